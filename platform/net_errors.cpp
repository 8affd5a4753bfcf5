/*
 * Puts Qt's network errors into Chinese for the user, limits how much a reply holds unread and
 * compares the servers of two addresses. The reply form of errorText() hands the error code and
 * Qt's own text to the other form, which sets the words from errorWords() in front of that text.
 * No state is kept between calls.
 */
#include "platform/net_errors.h"

namespace tw::net {

QString errorWords(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError: return QStringLiteral("没有错误");
    case E::ConnectionRefusedError: return QStringLiteral("无法连接到服务器（连接被拒绝）");
    case E::RemoteHostClosedError: return QStringLiteral("服务器中途断开了连接");
    case E::HostNotFoundError: return QStringLiteral("找不到服务器（请检查服务器地址和网络连接）");
    case E::TimeoutError: return QStringLiteral("连接服务器超时");
    case E::OperationCanceledError: return QStringLiteral("传输已中止");
    case E::SslHandshakeFailedError: return QStringLiteral("无法建立安全连接（证书或加密协商失败）");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError: return QStringLiteral("网络暂时不可用");
    case E::BackgroundRequestNotAllowedError: return QStringLiteral("不允许在后台访问网络");
    case E::TooManyRedirectsError: return QStringLiteral("服务器的转向次数过多");
    case E::InsecureRedirectError: return QStringLiteral("服务器把请求转向了不安全的地址");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError: return QStringLiteral("代理服务器出错");
    case E::ContentAccessDenied:
    case E::AuthenticationRequiredError: return QStringLiteral("服务器拒绝访问");
    case E::ContentNotFoundError: return QStringLiteral("服务器上没有这个文件");
    case E::ContentOperationNotPermittedError:
    case E::ContentConflictError:
    case E::ContentGoneError: return QStringLiteral("服务器不提供这个文件");
    case E::InternalServerError:
    case E::OperationNotImplementedError:
    case E::ServiceUnavailableError:
    case E::UnknownServerError: return QStringLiteral("服务器出错");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure: return QStringLiteral("服务器的回复不合通信协议");
    // Codes without a case of their own, such as UnknownNetworkError, end here, so callers get a
    // non-empty text for them too.
    default: return QStringLiteral("网络传输出错");
    }
}

QString errorText(QNetworkReply::NetworkError error, const QString &technical)
{
    const QString words = errorWords(error);
    const QString t = technical.trimmed();
    // A blank technical text gives the words alone, without an empty pair of brackets.
    return t.isEmpty() ? words : words + QStringLiteral("（") + t + QStringLiteral("）");
}

QString errorText(const QNetworkReply &reply) { return errorText(reply.error(), reply.errorString()); }

void boundReadBuffer(QNetworkReply *reply)
{
    const auto bound = [reply] { reply->setReadBufferSize(kReadBufferBytes); };
    bound();
    // The reply is also the context object of both connections, so they end with it and the
    // captured pointer is not used after its deletion.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, bound);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, bound);
}

bool sameServer(const QUrl &from, const QUrl &to)
{
    const QString scheme = from.scheme().toLower();
    // With https, a missing port equals an explicit 443. Other schemes get -1: two missing ports
    // still match, but a missing one never equals a written one.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return to.scheme().compare(scheme, Qt::CaseInsensitive) == 0
           && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
           && to.port(defaultPort) == from.port(defaultPort);
}

} // namespace tw::net

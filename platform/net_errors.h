#pragma once
#include <QNetworkReply>
#include <QString>
#include <QUrl>

// Network failures in words a user reads: what went wrong in Chinese, the
// technical reason (Qt's text) after it in brackets for whoever looks into
// it, e.g. "无法连接到服务器（连接被拒绝）（Connection refused）".
namespace tw::net {

// The Chinese description of an error of a network reply.
QString errorWords(QNetworkReply::NetworkError error);
// The description and, when there is one, the technical reason after it.
QString errorText(QNetworkReply::NetworkError error, const QString &technical);
QString errorText(const QNetworkReply &reply);

// True when `to` lies on the same server as `from`: the same scheme, host
// and port (a missing port is the scheme's default). Redirects are followed
// only so.
bool sameServer(const QUrl &from, const QUrl &to);

// Bytes a reply may hold unread. Qt's network thread otherwise takes a
// body as fast as the server sends it and, for a chunked one, hands it on
// only at its end: an endless body fills the memory before any limit is
// looked at. With this bound the server waits until the reply is read.
inline constexpr qint64 kReadBufferBytes = 256 * 1024;

// Gives a new reply that bound. It is given again when the request goes
// out: a POST starts its transfer later, and a size set before that would
// not reach it.
void boundReadBuffer(QNetworkReply *reply);

} // namespace tw::net

/*
 * Downloads one file over HTTP and reports the end through the finished signal. start() resets the
 * counters and connects the reply; the first data makes acceptReply check status and length and
 * open the file, after which onReadyRead writes block by block and onFinished compares the totals.
 * Failures go through fail(), which drops the reply and deletes the file before it emits.
 * cleanUp() sets reply_ to null, and the handlers test it because a receiver of a signal may have
 * stopped the transfer in between.
 */
#include "updater/transfer.h"
#include "platform/net_errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <limits>
#include <unistd.h>

namespace tw::updater {
namespace {

// A Content-Length is a plain decimal number; anything else is no length
// (-1). A number past what a file can hold is reported as kTooLarge.
constexpr qint64 kTooLarge = std::numeric_limits<qint64>::max();
qint64 contentLength(const QByteArray &raw)
{
    const QByteArray v = raw.trimmed();
    if (v.isEmpty())
        return -1;
    for (char c : v)
        if (c < '0' || c > '9')
            return -1;
    // Only digits are left at this point, so a failed conversion means a number too large for
    // qint64, as with 99999999999999999999.
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : kTooLarge;
}

} // namespace

Transfer::Transfer(QObject *parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

// path_ stays set after a success, so a finished file still lying there is removed as well; the
// same goes for abort().
Transfer::~Transfer() { cleanUp(true); }

void Transfer::start(const QUrl &url, const QString &filePath, qint64 maxBytes, int deadlineMs)
{
    if (running())
        return;
    path_ = filePath;
    maxBytes_ = maxBytes;
    accepted_ = false;
    total_ = 0;
    written_ = 0;
    QNetworkRequest request(url);
    // The body must arrive as served: no transparent decompression, so
    // that Content-Length counts the bytes written.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Each redirect is looked at (onRedirected): only the same server counts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    reply_ = manager_->get(request);
    net::boundReadBuffer(reply_);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &Transfer::onFinished);
    connect(reply_, &QNetworkReply::redirected, this, &Transfer::onRedirected);
    // A server that trickles a byte now and then never trips the
    // inactivity timeout: the whole transfer has a deadline too.
    QTimer::singleShot(deadlineMs, reply_, [this, deadlineMs] {
        if (running())
            fail(tr("升级服务器在 %1 秒内没有送完文件，已停止下载。").arg((deadlineMs + 999) / 1000));
    });
}

void Transfer::onRedirected(const QUrl &to)
{
    if (!reply_)
        return;
    const QUrl from = reply_->request().url();
    if (!net::sameServer(from, to)) {
        // User name, password and query are left out of the address shown.
        fail(tr("升级服务器要把下载转到别处（%1），没有跟随：只从设置的升级服务器下载。")
                 .arg(to.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    // Under the user-verified policy Qt follows a redirect only after this signal.
    emit reply_->redirectAllowed();
}

void Transfer::abort() { cleanUp(true); }

void Transfer::cleanUp(bool removeFile)
{
    if (reply_) {
        // reply_ is cleared and the signals cut before abort(), which emits finished at once and
        // would otherwise lead back into onFinished. deleteLater is needed because this often runs
        // inside one of the reply's own signals.
        QNetworkReply *r = reply_;
        reply_ = nullptr;
        disconnect(r, nullptr, this, nullptr);
        if (!r->isFinished())
            r->abort();
        r->deleteLater();
    }
    if (file_.isOpen())
        file_.close();
    if (removeFile && !path_.isEmpty())
        QFile::remove(path_);
}

void Transfer::fail(const QString &error)
{
    cleanUp(true);
    emit finished(false, error);
}

// Runs until it has succeeded once per transfer. On false the transfer is over and reply_ must not
// be used.
bool Transfer::acceptReply()
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        fail(tr("升级服务器没有给出有效的回复。"));
        return false;
    }
    const int code = status.toInt();
    if (code < 200 || code >= 300) {
        const QString reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString text = tr("升级服务器回复错误：HTTP %1").arg(code);
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        fail(text + tr("。"));
        return false;
    }
    total_ = contentLength(reply_->rawHeader("Content-Length"));
    // Covers a missing or malformed header (-1) and a declared length of 0.
    if (total_ <= 0) {
        fail(tr("升级服务器的回复没有给出文件长度，不能确认文件完整。"));
        return false;
    }
    if (total_ > maxBytes_) {
        // Quotes the header's own text, since total_ may be kTooLarge instead of the number sent.
        fail(tr("升级服务器声明的文件长度 %1 字节超过了允许的 %2 字节，没有下载。")
                 .arg(QString::fromLatin1(reply_->rawHeader("Content-Length").trimmed()))
                 .arg(maxBytes_));
        return false;
    }
    // Removing first creates a new file instead of writing into an old one or through a symbolic
    // link.
    QFile::remove(path_);
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(tr("无法写入文件“%1”：%2").arg(path_, file_.errorString()));
        return false;
    }
    accepted_ = true;
    emit receivingStarted(total_);
    // A receiver of receivingStarted may have aborted, so this is asked again.
    return running();
}

void Transfer::onReadyRead()
{
    if (!reply_)
        return;
    if (!accepted_ && !acceptReply())
        return;
    while (reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray block = reply_->read(kBlockSize);
        // Checked before the write, so the file never grows past the declared length.
        if (written_ + block.size() > total_) {
            fail(tr("升级服务器送来的数据多于声明的 %1 字节。").arg(total_));
            return;
        }
        if (file_.write(block) != block.size()) {
            fail(tr("无法写入文件“%1”：%2").arg(path_, file_.errorString()));
            return;
        }
        written_ += block.size();
        emit progress(written_, total_);
    }
}

void Transfer::onFinished()
{
    if (!reply_)
        return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Comes before the error check, as Qt reports a status such as 404 as an error too and the
    // message should name the status.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300)) {
        acceptReply(); // reports the status
        return;
    }
    const QNetworkReply::NetworkError error = reply_->error();
    // The inactivity timeout cancels the reply and ends here; cancelling through cleanUp() does
    // not, as it disconnects first.
    if (error == QNetworkReply::OperationCanceledError) {
        fail(tr("升级服务器在 %1 秒内没有应答。").arg((timeoutMs_ + 999) / 1000));
        return;
    }
    // A connection that breaks after the reply was accepted falls through, so the user is told how
    // much arrived, such as 10 of 31 bytes.
    if (error != QNetworkReply::NoError && !(accepted_ && written_ < total_)) {
        fail(tr("无法从升级服务器取得文件：%1").arg(net::errorText(*reply_)));
        return;
    }
    onReadyRead(); // whatever is still buffered
    if (!reply_)
        return;
    if (written_ != total_) {
        fail(tr("下载不完整：只收到 %1 字节，应为 %2 字节。").arg(written_).arg(total_));
        return;
    }
    // flush() hands Qt's buffer to the system and fsync() puts it on disk, so success is not
    // reported for data that a power cut could still lose.
    if (!file_.flush() || ::fsync(file_.handle()) != 0) {
        fail(tr("无法写入文件“%1”：%2").arg(path_, file_.errorString()));
        return;
    }
    cleanUp(false);
    emit finished(true, {});
}

} // namespace tw::updater

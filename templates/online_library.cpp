/*
 * Talks to a template library server over HTTP: it posts a search and parses the reply lines,
 * downloads a package to a temporary file, and fetches background pictures. Each of the three has
 * its own reply slot, so they can run side by side. Every request passes through the same guard
 * for redirects, deadline and announced size, and the received bytes are counted again as they are
 * read. A refusal is stored on the reply before it is aborted, so the finished handler can tell it
 * from a network error. The client's results arrive as signals, and a false return means that no
 * request was started.
 */
#include "templates/online_library.h"
#include "platform/net_errors.h"
#include "platform/settings.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <utility>

namespace tw::templates::online {

namespace {
// Bytes written to the file per step; a progress text follows each step.
constexpr qint64 kChunk = 1024;

// Stops a running request without telling the receiver.
void dropReply(QPointer<QNetworkReply> &slot, QObject *receiver)
{
    if (QNetworkReply *reply = slot) {
        // The slot is cleared and the receiver disconnected before abort(), because abort() emits
        // finished() and would otherwise run the receiver's handler for a request it has given up.
        slot = nullptr;
        reply->disconnect(receiver);
        reply->abort();
        reply->deleteLater();
    }
}
} // namespace

QString serverAddress()
{
    return settings::value(kServerSetting).toString().trimmed();
}

bool sendsUtf8()
{
    return settings::value(kCharsetSetting).toString().trimmed().compare(QLatin1String("UTF-8"),
                                                                          Qt::CaseInsensitive) == 0;
}

QString notFoundMessage(const QString &findText)
{
    return QStringLiteral("找不到符合\"") + findText + QStringLiteral("\"的模板！");
}

QByteArray searchBody(const QString &findText, bool utf8)
{
    QByteArray bytes;
    if (utf8) {
        bytes = findText.toUtf8();
    } else {
        QStringEncoder enc("GBK");
        bytes = enc.encode(findText);
    }
    // Percent-encoding works on the encoded bytes and also escapes "&" and "=", so the search text
    // cannot end the form field early.
    return QByteArrayLiteral("FindText=") + bytes.toPercentEncoding();
}

QUrl searchUrl(const QString &server)
{
    // One trailing slash is dropped because kSearchPath starts with one. A path on the server is
    // kept: "/lib/" leads to "/lib/SQLActive/Tname.asp".
    QUrl url(server.endsWith(QLatin1Char('/')) ? server.chopped(1) : server);
    url.setPath(url.path() + kSearchPath);
    return url;
}

QString decodeReply(const QByteArray &body)
{
    // UTF-8 goes first because its strict byte patterns reveal a wrong guess, while GBK would
    // accept many UTF-8 texts as other characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(body);
}

QString formatUpdateDate(const QString &text)
{
    const QString t = text.trimmed();
    // The first format that fits wins, and any time of day is discarded: "2024/3/5" becomes
    // "2024-03-05".
    for (const char *format : {"yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy-M-d", "yyyy/M/d", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return text;
}

SearchReply parseSearchReply(const QString &text)
{
    SearchReply reply;
    if (text == kNotFoundReply) {
        reply.notFound = true;
        return reply;
    }
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        // value() gives an empty string for a missing field, so a short line still makes a row;
        // fields after the fifth are ignored.
        const QStringList f = line.split(QLatin1Char('|'));
        FoundTemplate t;
        t.name = f.value(0);
        t.updated = formatUpdateDate(f.value(1));
        t.length = f.value(2);
        t.width = f.value(3);
        t.picture = f.value(4);
        reply.rows.push_back(t);
    }
    return reply;
}

bool isLibraryReply(const QString &text)
{
    if (text == kNotFoundReply)
        return true;
    // Four separators make five fields. Blank lines are skipped, so an empty reply also passes and
    // later parses to no rows.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (!line.trimmed().isEmpty() && line.count(QLatin1Char('|')) < 4)
            return false;
    return true;
}

QString packageAddress(const QString &pictureAddress)
{
    QString out = pictureAddress;
    return out.replace(QStringLiteral(".jpg"), QStringLiteral(".T13"));
}

bool isWebAddress(const QUrl &url)
{
    // The host is checked too, since a URL can be valid without one. QUrl lower-cases the scheme,
    // so "HTTP" passes as well.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString progressText(qint64 written, qint64 length)
{
    // This also keeps a zero length out of the division below. The percentage is cut, not rounded:
    // 1536 of 4096 bytes shows 37%.
    if (length <= 0)
        return kDownloading + sizeText(written);
    return kDownloading + QString::number(written * 100 / length) + QLatin1Char('%');
}

std::optional<QString> importDownloadedPackage(db::Connection &c, const QString &path, ImportOptions options,
                                               QWidget *parent)
{
    options.anyExtension = true;
    const ImportResult result = importTemplateFiles(c, {path}, options, parent);
    // Tested before ok, so that a user's decision to keep the existing template is not reported as
    // a failed import.
    if (result.declined)
        return std::nullopt;
    return result.ok ? kDownloadImported : kDownloadImportFailed;
}

QString badPackageAddressMessage(const QString &address)
{
    return QStringLiteral("模板文件的地址\"") + address + QStringLiteral("\"不是网络地址，无法下载！");
}

// ---- the client ----------------------------------------------------------------

namespace {
// The reason a reply was refused, kept on the reply until it finishes.
const char *const kRefusal = "twRefusal";

// An unset property reads as an empty string, which means the reply was not refused.
QString refusalOf(const QNetworkReply *reply) { return reply->property(kRefusal).toString(); }

void refuse(QNetworkReply *reply, const QString &why)
{
    // The first reason is kept. It must be set before abort(), whose finished() handlers read it
    // to choose the message.
    if (refusalOf(reply).isEmpty())
        reply->setProperty(kRefusal, why);
    reply->abort();
}

// The length a reply announces, -1 when it gives none.
qint64 announcedLength(const QNetworkReply *reply)
{
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    bool ok = false;
    const qint64 n = len.toLongLong(&ok);
    // With -1 the size check in guard() passes, and the limit then rests on counting the bytes as
    // they arrive.
    return len.isValid() && ok && n >= 0 ? n : -1;
}

// A request whose redirects are each looked at (guard): only the same
// server is followed.
QNetworkRequest requestTo(const QUrl &url)
{
    QNetworkRequest request(url);
    // Under this policy a redirect waits for redirectAllowed(), which guard() emits, so each
    // request made here must also be given to guard().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// A failure in words: the refusal, else the network's error.
QString failureText(const QNetworkReply *reply)
{
    const QString refusal = refusalOf(reply);
    return refusal.isEmpty() ? net::errorText(*reply) : refusal;
}
} // namespace

QString sizeText(qint64 bytes)
{
    // Below 10 MB only exact multiples are shown in MB, so that cutting does not distort small
    // sizes: 1.5 MB reads "1536 KB", while 11.5 MB reads "11 MB".
    if (bytes >= (qint64(1) << 20) && (bytes % (qint64(1) << 20) == 0 || bytes >= (qint64(10) << 20)))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

QString timeoutText(int ms)
{
    // Rounds up to whole seconds, so 1500 ms reads as 2 and a short deadline never reads as 0.
    return QStringLiteral("云端模板服务器在 %1 秒内没有完成回复，已停止等待。").arg((ms + 999) / 1000);
}

QString redirectText(const QUrl &to)
{
    // User name, password and query are left out of the message, as they may carry private data.
    return QStringLiteral("云端模板服务器要把请求转到别的服务器（%1），没有跟随。")
        .arg(to.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
}

QString notLibraryText()
{
    return QStringLiteral("云端模板服务器的回复不是模板列表，无法显示。");
}

QString tooLargeText(const QString &what, qint64 limit)
{
    return QStringLiteral("%1超过 %2，已拒收。").arg(what, sizeText(limit));
}

LibraryClient::LibraryClient(const QString &server, QObject *parent)
    : QObject(parent), server_(server), net_(new QNetworkAccessManager(this))
{
}

// Requests stop while the buffers and the file still exist; the network manager, a child object,
// is only deleted later by QObject's destructor.
LibraryClient::~LibraryClient() { abortAll(); }

QString LibraryClient::downloadPath() const { return file_ ? file_->fileName() : QString(); }

void LibraryClient::abortAll()
{
    abortDownload();
    dropReply(search_, this);
    dropReply(picture_, this);
}

void LibraryClient::guard(QNetworkReply *reply, int ms, qint64 maxBytes, const QString &what)
{
    net::boundReadBuffer(reply);
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        if (net::sameServer(reply->request().url(), to))
            emit reply->redirectAllowed();
        else
            refuse(reply, redirectText(to));
    });
    // The deadline covers the whole request and is not restarted by arriving data. With the reply
    // as context, the timer does nothing once the reply is deleted.
    QTimer::singleShot(ms, reply, [reply, ms] { refuse(reply, timeoutText(ms)); });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, what] {
        if (announcedLength(reply) > maxBytes)
            refuse(reply, tooLargeText(what, maxBytes));
    });
}

bool LibraryClient::collect(QNetworkReply *reply, QByteArray &body, qint64 maxBytes, const QString &what)
{
    if (!refusalOf(reply).isEmpty())
        return false;
    // Checked before reading, so body never grows past maxBytes; a body of exactly that size is
    // accepted.
    if (body.size() + reply->bytesAvailable() > maxBytes) {
        refuse(reply, tooLargeText(what, maxBytes));
        return false;
    }
    body += reply->readAll();
    return true;
}

bool LibraryClient::fetchPicture(const QString &pictureAddress)
{
    const QUrl url(pictureAddress);
    if (!isWebAddress(url))
        return false;
    // The earlier fetch is dropped silently, without pictureFailed(), and before the shared buffer
    // is cleared, so none of its bytes can mix with the new picture.
    dropReply(picture_, this);
    QNetworkReply *reply = net_->get(requestTo(url));
    picture_ = reply;
    pictureBody_.clear();
    // Room for the largest picture at once: growing a body by copying it
    // would hold it twice (the pages are only taken as bytes arrive).
    pictureBody_.reserve(limits_.pictureBytes);
    const QString what = QStringLiteral("背景图片");
    guard(reply, limits_.pictureMs, limits_.pictureBytes, what);
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, what] { collect(reply, pictureBody_, limits_.pictureBytes, what); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, what] {
        picture_ = nullptr;
        reply->deleteLater();
        // Takes the bytes that no readyRead() delivered. This last read can still refuse the
        // reply, which is why the refusal is checked again below.
        if (reply->error() == QNetworkReply::NoError)
            collect(reply, pictureBody_, limits_.pictureBytes, what);
        // The body is moved out before any signal, so a receiver that starts another fetch does
        // not change the data being handed out.
        QByteArray body = std::exchange(pictureBody_, {});
        if (reply->error() != QNetworkReply::NoError || !refusalOf(reply).isEmpty()) {
            emit pictureFailed(failureText(reply));
            return;
        }
        emit pictureReady(body);
    });
    return true;
}

bool LibraryClient::search(const QString &findText, bool utf8)
{
    if (search_ || server_.isEmpty())
        return false;
    const QUrl url = searchUrl(server_);
    if (!isWebAddress(url))
        return false;
    QNetworkRequest request = requestTo(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = net_->post(request, searchBody(findText, utf8));
    search_ = reply;
    searchBody_.clear();
    searchBody_.reserve(limits_.replyBytes);
    const QString what = QStringLiteral("云端模板服务器的回复");
    guard(reply, limits_.searchMs, limits_.replyBytes, what);
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, what] { collect(reply, searchBody_, limits_.replyBytes, what); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, what] {
        search_ = nullptr;
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            collect(reply, searchBody_, limits_.replyBytes, what);
        const QByteArray body = std::exchange(searchBody_, {});
        if (reply->error() != QNetworkReply::NoError || !refusalOf(reply).isEmpty()) {
            emit searchFailed(failureText(reply), !refusalOf(reply).isEmpty());
            return;
        }
        const QString text = decodeReply(body);
        // A server may send an error page with a success status; without this check its lines
        // would be listed as templates.
        if (!isLibraryReply(text)) {
            emit searchFailed(notLibraryText(), true);
            return;
        }
        emit searchFinished(parseSearchReply(text));
    });
    return true;
}

bool LibraryClient::download(const QString &pictureAddress)
{
    if (download_)
        return false;
    const QUrl url(packageAddress(pictureAddress));
    if (!isWebAddress(url))
        return false;
    // The folder comes first because the file lies in it. Each failure from here on must release
    // what was already created.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        dir_.reset();
        return false;
    }
    file_ = std::make_unique<QFile>(dir_->filePath(kDownloadFileName));
    if (!file_->open(QIODevice::WriteOnly)) {
        endDownload();
        return false;
    }
    // These members are shared by successive downloads, so nothing of the previous one may remain
    // in the counts or the buffer.
    length_ = -1;
    written_ = 0;
    pending_.clear();
    QNetworkRequest request = requestTo(url);
    // The package must arrive as served, so that its length counts its bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = net_->get(request);
    download_ = reply;
    guard(reply, limits_.downloadMs, limits_.packageBytes, QStringLiteral("模板文件"));
    // Stays -1 when no length is announced; progress then shows a size, and finishDownload() looks
    // for chunked transfer instead.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { length_ = announcedLength(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this] { readChunks(false); });
    connect(reply, &QNetworkReply::finished, this, [this] { finishDownload(); });
    return true;
}

void LibraryClient::readChunks(bool final)
{
    QNetworkReply *reply = download_;
    if (!reply || !refusalOf(reply).isEmpty())
        return;
    // Counts what is on disk, what is buffered and what is waiting in the reply, before any more
    // is read.
    if (written_ + pending_.size() + reply->bytesAvailable() > limits_.packageBytes) {
        refuse(reply, tooLargeText(QStringLiteral("模板文件"), limits_.packageBytes));
        return;
    }
    pending_ += reply->readAll();
    // With 2500 bytes pending, two chunks of 1024 are written and 452 bytes wait for more data;
    // only the final call writes such a remainder.
    while (pending_.size() >= kChunk || (final && !pending_.isEmpty())) {
        const QByteArray chunk = pending_.left(kChunk);
        pending_.remove(0, chunk.size());
        if (file_->write(chunk) != chunk.size()) {
            refuse(reply, QStringLiteral("无法写入下载的模板文件：%1").arg(file_->errorString()));
            // Leave at once after a refusal: abort() can run finishDownload() before it returns,
            // and that deletes file_.
            return;
        }
        written_ += chunk.size();
        emit downloadProgress(progressText(written_, length_));
    }
}

void LibraryClient::finishDownload()
{
    QNetworkReply *reply = download_;
    if (!reply)
        return;
    // Noted before the last read, so that a refusal made there is not mistaken for a network
    // failure.
    const bool networkOk = reply->error() == QNetworkReply::NoError;
    if (networkOk)
        readChunks(true);
    // Cleared only after readChunks(true), which finds the reply through this member.
    download_ = nullptr;
    reply->deleteLater();
    // Read after the last chunks, because writing them can itself cause a refusal.
    QString refusal = refusalOf(reply);
    // A body whose end the protocol marks: a length, or chunks that end.
    const bool framed = length_ >= 0 || reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    if (refusal.isEmpty() && networkOk) {
        if (!framed)
            refusal = QStringLiteral("服务器没有给出模板文件的长度，无法确认文件完整，没有导入。");
        else if (length_ >= 0 && written_ != length_)
            refusal = QStringLiteral("模板文件没有下载完整（收到 %1 字节，应为 %2 字节），没有导入。")
                          .arg(written_)
                          .arg(length_);
        else if (written_ == 0)
            refusal = QStringLiteral("服务器送来的模板文件是空的，没有导入。");
    }
    // Flushing brings out a write error still held back by the file's buffer, so such a package is
    // not handed out.
    const bool complete = networkOk && refusal.isEmpty() && file_ && file_->flush();
    if (file_)
        file_->close();
    if (!complete) {
        // The state is released before the signal, so a receiver may start a new download at once.
        endDownload();
        emit downloadFailed(refusal.isEmpty() ? net::errorText(*reply) : refusal, !refusal.isEmpty());
        return;
    }
    const QString path = file_->fileName();
    // The file exists only while this signal is delivered. Receivers must be connected directly
    // and finish with the path before returning; a queued one would find it gone.
    emit packageReady(path);
    endDownload();
}

void LibraryClient::endDownload()
{
    // The file object goes first, so that its handle is closed when the folder is removed.
    file_.reset();
    dir_.reset(); // removes the folder and the file in it
}

void LibraryClient::abortDownload()
{
    // The reply is dropped before the file, so no late data reaches a deleted file_. No
    // downloadFailed() is sent for this stop.
    dropReply(download_, this);
    endDownload();
}

} // namespace tw::templates::online

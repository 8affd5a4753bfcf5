#include "templates/online_library.h"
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

namespace tw::templates::online {

namespace {
constexpr qint64 kChunk = 1024;

// Stops a running request without telling the receiver.
void dropReply(QPointer<QNetworkReply> &slot, QObject *receiver)
{
    if (QNetworkReply *reply = slot) {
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
    return QByteArrayLiteral("FindText=") + bytes.toPercentEncoding();
}

QUrl searchUrl(const QString &server)
{
    QUrl url(server.endsWith(QLatin1Char('/')) ? server.chopped(1) : server);
    url.setPath(url.path() + kSearchPath);
    return url;
}

QString decodeReply(const QByteArray &body)
{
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

QString packageAddress(const QString &pictureAddress)
{
    QString out = pictureAddress;
    return out.replace(QStringLiteral(".jpg"), QStringLiteral(".T13"));
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString progressText(qint64 written, qint64 length)
{
    if (length <= 0)
        return kDownloading;
    return kDownloading + QString::number(written * 100 / length) + QLatin1Char('%');
}

QString importDownloadedPackage(db::Connection &c, const QString &path, const QString &folder,
                                const DeleteTemplate &deleteTemplate, QWidget *parent)
{
    ImportOptions options;
    options.folder = folder;
    options.deleteTemplate = deleteTemplate;
    options.anyExtension = true;
    return importTemplateFiles(c, {path}, options, parent).ok ? kDownloadImported : kDownloadImportFailed;
}

// ---- the client ----------------------------------------------------------------

LibraryClient::LibraryClient(const QString &server, QObject *parent)
    : QObject(parent), server_(server), net_(new QNetworkAccessManager(this))
{
}

LibraryClient::~LibraryClient() { abortAll(); }

QString LibraryClient::downloadPath() const { return file_ ? file_->fileName() : QString(); }

void LibraryClient::abortAll()
{
    abortDownload();
    dropReply(search_, this);
    dropReply(picture_, this);
}

bool LibraryClient::fetchPicture(const QString &pictureAddress)
{
    const QUrl url(pictureAddress);
    if (!isWebAddress(url))
        return false;
    dropReply(picture_, this);
    QNetworkReply *reply = net_->get(QNetworkRequest(url));
    picture_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        picture_ = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit pictureFailed();
            return;
        }
        emit pictureReady(reply->readAll());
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
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = net_->post(request, searchBody(findText, utf8));
    search_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        search_ = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit searchFailed();
            return;
        }
        emit searchFinished(parseSearchReply(decodeReply(reply->readAll())));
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
    length_ = -1;
    written_ = 0;
    pending_.clear();
    QNetworkReply *reply = net_->get(QNetworkRequest(url));
    download_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        length_ = len.isValid() ? len.toLongLong() : -1;
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] { readChunks(false); });
    connect(reply, &QNetworkReply::finished, this, [this] { finishDownload(); });
    return true;
}

void LibraryClient::readChunks(bool final)
{
    if (!download_)
        return;
    pending_ += download_->readAll();
    while (pending_.size() >= kChunk || (final && !pending_.isEmpty())) {
        const QByteArray chunk = pending_.left(kChunk);
        pending_.remove(0, chunk.size());
        if (file_->write(chunk) != chunk.size()) {
            download_->abort();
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
    const bool networkOk = reply->error() == QNetworkReply::NoError;
    if (networkOk)
        readChunks(true);
    download_ = nullptr;
    reply->deleteLater();
    const bool complete = networkOk && file_ && file_->flush() && (length_ < 0 || written_ == length_) && written_ > 0;
    if (file_)
        file_->close();
    if (!complete) {
        endDownload();
        emit downloadFailed();
        return;
    }
    const QString path = file_->fileName();
    emit packageReady(path);
    endDownload();
}

void LibraryClient::endDownload()
{
    file_.reset();
    dir_.reset(); // removes the folder and the file in it
}

void LibraryClient::abortDownload()
{
    dropReply(download_, this);
    endDownload();
}

} // namespace tw::templates::online

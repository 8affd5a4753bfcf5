#pragma once
#include "templates/template_import.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

class QFile;
class QNetworkAccessManager;
#include <QNetworkReply>
class QTemporaryDir;

// The client of the online template library: the search request and its
// reply lines, and the download of a template package. The server address
// is a setting; none is built in.
namespace tw::templates::online {

inline const QString kServerSetting = QStringLiteral("OnlineTemplates/Server");
// "UTF-8" sends the search text in UTF-8; anything else in GBK.
inline const QString kCharsetSetting = QStringLiteral("OnlineTemplates/Charset");
inline const QString kSearchPath = QStringLiteral("/SQLActive/Tname.asp");
inline const QString kNotFoundReply = QStringLiteral("找不到符合条件的模板！");
inline const QString kMsgNetworkError = QStringLiteral("网络连接错误");
inline const QString kMsgNoServer = QStringLiteral("没有设置云端模板服务器的地址，无法查找在线模板！");
inline const QString kCountPrefix = QStringLiteral("累计个数:");
inline const QString kDownloading = QStringLiteral("正在下载...");
inline const QString kDownloadImported = QStringLiteral("下载并导入成功");
inline const QString kDownloadImportFailed = QStringLiteral("下载并导入失败");
inline const QString kDownloadFileName = QStringLiteral("Tmp.T13");

// The configured server (settings), empty when none is set.
QString serverAddress();
bool sendsUtf8();

// "找不到符合\"<text>\"的模板！"
QString notFoundMessage(const QString &findText);
// "FindText=" and the text percent-encoded in GBK (or UTF-8).
QByteArray searchBody(const QString &findText, bool utf8);
// The search address on a server ("http://host[:port]" or with a path).
QUrl searchUrl(const QString &server);
// A reply valid as UTF-8 is read so, otherwise as GBK.
QString decodeReply(const QByteArray &body);

struct FoundTemplate {
    QString name;
    QString updated; // "yyyy-MM-dd" when the server's date can be read, else as sent
    QString length;  // mm
    QString width;   // mm
    QString picture; // address of the background picture
};

struct SearchReply {
    bool notFound = false;
    std::vector<FoundTemplate> rows;
};

// Lines split at CR LF, fields at "|"; empty lines add no row.
SearchReply parseSearchReply(const QString &text);
QString formatUpdateDate(const QString &text);
// The package lies at the picture address with every ".jpg" replaced by ".T13".
QString packageAddress(const QString &pictureAddress);
// Only http and https addresses are followed.
bool isWebAddress(const QUrl &url);
// "正在下载...<percent>%", or without a percentage when the length is unknown.
QString progressText(qint64 written, qint64 length);

// The online window's import of one downloaded package: read by the
// current layout whatever its name, the same overwrite question, no
// further files. Returns the text for the download cell.
QString importDownloadedPackage(db::Connection &c, const QString &path, const QString &folder,
                                const DeleteTemplate &deleteTemplate = {}, QWidget *parent = nullptr);

// Sends searches and downloads packages. A download goes to "Tmp.T13" in a
// temporary folder of its own; packageReady() hands out its path, and the
// file and folder are removed as soon as the receivers return.
class LibraryClient : public QObject {
    Q_OBJECT
public:
    explicit LibraryClient(const QString &server, QObject *parent = nullptr);
    ~LibraryClient() override;

    // False when a search is still running or no server is set.
    bool search(const QString &findText, bool utf8);
    bool searching() const { return search_ != nullptr; }
    // False when a download is running or the address is refused.
    bool download(const QString &pictureAddress);
    bool downloading() const { return download_ != nullptr; }
    // The file a running download writes to (empty when none runs).
    QString downloadPath() const;
    void abortDownload();
    // Fetches a background picture (http and https only); false when the
    // address is refused. A later fetch replaces an earlier one.
    bool fetchPicture(const QString &pictureAddress);
    // Stops the search, the download and the picture (closing the window).
    void abortAll();

signals:
    void searchFinished(const tw::templates::online::SearchReply &reply);
    void searchFailed();
    void downloadProgress(const QString &text);
    void downloadFailed();
    void packageReady(const QString &path);
    void pictureReady(const QByteArray &data);
    void pictureFailed();

private:
    void readChunks(bool final);
    void finishDownload();
    void endDownload();

    QString server_;
    QNetworkAccessManager *net_;
    QPointer<QNetworkReply> search_;
    QPointer<QNetworkReply> download_;
    QPointer<QNetworkReply> picture_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QFile> file_;
    qint64 length_ = -1;
    qint64 written_ = 0;
    QByteArray pending_;
};

} // namespace tw::templates::online

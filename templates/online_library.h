#pragma once
#include "templates/template_import.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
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
// A download the network failed: the prefix of the network's error.
inline const QString kMsgDownloadFailed = QStringLiteral("模板文件下载失败：");
// "模板文件的地址\"<address>\"不是网络地址，无法下载！"
QString badPackageAddressMessage(const QString &address);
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
// The library's answer: its "not found" text, or lines of (at least) the
// five fields of a found template. An error page is neither.
bool isLibraryReply(const QString &text);
QString formatUpdateDate(const QString &text);
// The package lies at the picture address with every ".jpg" replaced by ".T13".
QString packageAddress(const QString &pictureAddress);
// Only http and https addresses are followed.
bool isWebAddress(const QUrl &url);
// "正在下载...<percent>%", or the size received so far ("正在下载...12 KB")
// when the length is unknown.
QString progressText(qint64 written, qint64 length);

// The online window's import of one downloaded package: the run of the
// file import with its options (the folder, how a replaced template and its
// windows go), read by the current layout whatever its name, the same
// overwrite question, no further files. Returns the text for the download
// cell; nullopt when the user kept the existing template (No to the
// overwrite question, or Cancel in a window of it), which is no failure:
// the cell keeps its text.
std::optional<QString> importDownloadedPackage(db::Connection &c, const QString &path, ImportOptions options,
                                               QWidget *parent = nullptr);

// What a request may take: each has an overall deadline (a server that
// stalls or trickles a byte now and then is given up), and replies,
// packages and pictures have a largest size (a reply that says or turns
// out to be larger is refused as soon as that shows: bytes are counted as
// they arrive). A redirect is followed only on the same server.
struct Limits {
    int searchMs = 30'000;
    int downloadMs = 10 * 60'000;
    int pictureMs = 60'000;
    qint64 replyBytes = qint64(4) << 20;
    qint64 packageBytes = qint64(64) << 20;
    qint64 pictureBytes = qint64(20) << 20;
};

// Texts of the refusals (the failure signals carry them).
QString timeoutText(int ms);
QString tooLargeText(const QString &what, qint64 limit);
QString redirectText(const QUrl &to);
QString notLibraryText();
// "1 MB", "64 MB", "512 KB", "12 字节"; from 10 MB on in whole MB.
QString sizeText(qint64 bytes);

// Sends searches and downloads packages. A download goes to "Tmp.T13" in a
// temporary folder of its own; packageReady() hands out its path, and the
// file and folder are removed as soon as the receivers return. A package
// is handed out only when it arrived whole: its length was given (or its
// chunks ended the body) and every byte of it came.
class LibraryClient : public QObject {
    Q_OBJECT
public:
    explicit LibraryClient(const QString &server, QObject *parent = nullptr);
    ~LibraryClient() override;

    void setLimits(const Limits &limits) { limits_ = limits; }
    const Limits &limits() const { return limits_; }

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
    // refused: a reply the client would not take (too large, past its
    // deadline), said in why; otherwise the network failed (why in words).
    void searchFailed(const QString &why, bool refused);
    void downloadProgress(const QString &text);
    // refused: a package the client would not take (too large, no length,
    // incomplete, past its deadline), said in why; otherwise the network
    // failed (why in words).
    void downloadFailed(const QString &why, bool refused);
    void packageReady(const QString &path);
    void pictureReady(const QByteArray &data);
    void pictureFailed(const QString &why);

private:
    void readChunks(bool final);
    void finishDownload();
    void endDownload();
    // Arms the reply's deadline and its size limit (checked against the
    // length it announces); a refusal aborts it with its reason.
    void guard(QNetworkReply *reply, int ms, qint64 maxBytes, const QString &what);
    // Reads what arrived into body; false (the reply refused) past maxBytes.
    bool collect(QNetworkReply *reply, QByteArray &body, qint64 maxBytes, const QString &what);

    QString server_;
    Limits limits_;
    QNetworkAccessManager *net_;
    QPointer<QNetworkReply> search_;
    QPointer<QNetworkReply> download_;
    QPointer<QNetworkReply> picture_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QFile> file_;
    qint64 length_ = -1;
    qint64 written_ = 0;
    QByteArray pending_;
    QByteArray searchBody_;
    QByteArray pictureBody_;
};

} // namespace tw::templates::online

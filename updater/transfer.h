#pragma once
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One GET from the update server, its body written block by block into a
// file. A reply counts only with a 2xx status, a numeric Content-Length
// above zero and no larger than the transfer's limit, and exactly that many
// body bytes, all within the inactivity timeout and the overall deadline; a
// redirect is followed only on the same server (scheme, host and port).
// Anything else ends with a message and removes the file, so an error page,
// a cut-off body or a file from elsewhere is never taken for the file asked
// for.
namespace tw::updater {

class Transfer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBlockSize = 1024;

    explicit Transfer(QObject *parent = nullptr);
    ~Transfer() override;

    // Milliseconds without any data after which the request is given up.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Starts the GET of url into filePath (an earlier file of that name is
    // replaced, never appended to): at most maxBytes, all of it within
    // deadlineMs. Does nothing while a request runs.
    void start(const QUrl &url, const QString &filePath, qint64 maxBytes, int deadlineMs);
    // Stops a running request and removes its file; emits nothing more.
    void abort();

    bool running() const { return reply_ != nullptr; }
    // True once the reply was accepted and its file created.
    bool receiving() const { return file_.isOpen(); }
    qint64 total() const { return total_; }
    qint64 written() const { return written_; }
    QString filePath() const { return path_; }

signals:
    // The reply was accepted: its file is created, total bytes announced.
    void receivingStarted(qint64 total);
    // After every block written.
    void progress(qint64 written, qint64 total);
    // ok: the file holds exactly the announced bytes and is closed.
    // Otherwise error holds a message for the user and the file is gone.
    void finished(bool ok, const QString &error);

private:
    void onReadyRead();
    void onFinished();
    void onRedirected(const QUrl &to);
    // Accepts the reply's status and length; false (after fail()) otherwise.
    bool acceptReply();
    void fail(const QString &error);
    void cleanUp(bool removeFile);

    QNetworkAccessManager *manager_;
    QNetworkReply *reply_ = nullptr;
    QFile file_;
    QString path_;
    int timeoutMs_ = 30000;
    qint64 maxBytes_ = 0;
    bool accepted_ = false;
    qint64 total_ = 0;
    qint64 written_ = 0;
};

} // namespace tw::updater

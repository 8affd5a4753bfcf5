#pragma once
#include "platform/messages.h"
#include "updater/install.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tw::updater {

class Transfer;

// Where the updater meets the system: the program folder, the running main
// program, starting a program, and its time limits. The defaults are the
// real ones; tests replace them.
struct UpdaterEnvironment {
    QString programDir;                                   // empty: the folder of this executable
    // The first running process of this user whose executable is that file
    // (the main program of this folder, not one elsewhere or of another user).
    std::function<std::optional<qint64>(const QString &program)> findProcess;
    std::function<bool(qint64)> terminate;                  // SIGTERM, then SIGKILL
    std::function<bool(const QString &)> startProgram;      // detached, no arguments
    int transferTimeoutMs = 30000;                          // without any data
    int noticeDeadlineMs = 60'000;                          // the whole notice
    int programDeadlineMs = 30 * 60'000;                    // the whole program
    qint64 noticeMaxBytes = qint64(1) << 20;
    qint64 programMaxBytes = qint64(512) << 20;
    qint64 signatureMaxBytes = 1024;
};

// The settings key of the update server's address (scheme, host and port,
// e.g. "https://updates.example.com:8443").
inline const QString kServerSetting = QStringLiteral("Updater/Server");
// "true" lets an http:// server be used (the window then says the
// connection is not encrypted); otherwise only https:// is.
inline const QString kAllowHttpSetting = QStringLiteral("Updater/AllowHttp");
inline const QString kInsecureNote = QStringLiteral("注意：设置允许以不加密的 http 连接升级，下载的程序可能在途中被篡改。");
inline const QString kNoticePath = QStringLiteral("/updatesoft/Tallisk/LastUpdate2013.txt");
inline const QString kProgramPath = QStringLiteral("/updatesoft/Tallisk/Tallworks.exe");
// The detached Ed25519 signature of the program, beside it on the server.
inline const QString kSignaturePath = QStringLiteral("/updatesoft/Tallisk/Tallworks.sig");
// The public key the program's signature must verify with (the base64
// text of "openssl pkey -pubout"). When it is set, a program without a
// valid signature is refused; without it, the updater trusts the https
// connection to the server alone.
inline const QString kPublicKeySetting = QStringLiteral("Updater/PublicKey");
inline const QString kUpdaterTitle = QStringLiteral("Kestrun");

// The update server's base address from the settings; an empty URL (the
// reason in problem) when it is not set, not an http(s) address, or an
// http address that the setting AllowHttp does not allow.
QUrl serverAddress(QString *problem);

// The updater's only window: reads the update notice, tells whether the
// main program is up to date, and on 开始升级 closes the running main
// program, downloads the new one with progress and puts it in place.
// Closing by the title bar counts as 取消.
class FrmUpdate : public QWidget {
    Q_OBJECT
public:
    explicit FrmUpdate(UpdaterEnvironment env = {}, QWidget *parent = nullptr);
    ~FrmUpdate() override;

    // 1 while the notice is fetched, 2 while the main program is, 3 while
    // its signature is.
    qint16 TransferMode = 1;
    // Set by 取消 and by declining to close the main program.
    bool Cancelled = false;

    // Start-up: icon, then the request of the notice.
    void LoadUpdateWindow();
    // 开始升级.
    void StartUpdate();
    // 取消: ends the window; a running download is abandoned.
    void CancelUpdate();
    // Finds the running main program by name and closes it after asking;
    // declining sets Cancelled and closes the window.
    // The running main program is the one whose executable is this folder's
    // program file, of this user.
    void CloseRunningProgram(const QString &program);

    const ProgramFiles &files() const { return files_; }
    // True once the window has come to its end (closed for good).
    bool ended() const { return ended_; }

    QLabel *Image1;
    QLabel *UpdatesTitle;
    QLabel *LblV;
    QLabel *LblDate;
    QGroupBox *GroupBox1;
    QListWidget *ListBox1;
    QProgressBar *ProgressBar1;
    QLabel *Lbl_Pro;
    QLabel *Lbl_Detail;
    QFrame *Line1;
    QLabel *LblInsecure; // shown when the server is reached over plain http
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

signals:
    void windowEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDesign();
    void onReceivingStarted(qint64 total);
    void onProgress(qint64 written, qint64 total);
    void onFinished(bool ok, const QString &error);
    void readNotice();
    void installDownload();
    void fetchSignature();
    // Stops whatever runs, as 取消 does.
    void abandon();
    // Closes the window for good.
    void finish();
    // After an update that did not put a new program in place: starts the
    // unchanged main program again when this run closed it.
    void restartClosedProgram();
    void message(const QString &text, ui::Icon icon);

    UpdaterEnvironment env_;
    ProgramFiles files_;
    Transfer *transfer_;
    QUrl server_;
    QByteArray publicKey_; // DER; empty: no signature asked for
    qint64 programBytes_ = 0;
    bool downloading_ = false;
    bool ended_ = false;
    bool closedProgram_ = false; // this run ended the running main program
    int barScale_ = 1; // bytes per progress-bar step (a bar counts in int)
};

} // namespace tw::updater

/*
 * Drives one update run from a single window: up to three GETs, one after another, through the
 * same Transfer object, with TransferMode telling the shared signal handlers which one they serve.
 * LoadUpdateWindow fetches the notice, and readNotice decides from its date line whether to offer
 * the program. StartUpdate then closes the running program and downloads the new one; with a
 * public key set, a signature follows before installDownload checks, replaces and starts. Failures
 * and cancelling lead to ended_, set in finish or closeEvent, which also restart a program this
 * run closed. TransferMode must be set before each start, and downloading_ stays true from program
 * request to signature.
 */
#include "updater/update_window.h"
#include "platform/units.h"

#include "platform/db_file.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "updater/notice.h"
#include "updater/transfer.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <algorithm>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <climits>

namespace tw::updater {
namespace {

int px(int twips) { return units::twipsToWholePixels(twips); }

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The picture at the window's left: 250 by 500 pixels, scaled to its box.
QPixmap sidePicture()
{
    QPixmap pm(250, 500);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 500);
    g.setColorAt(0, QColor(24, 92, 160));
    g.setColorAt(1, QColor(18, 150, 120));
    p.fillRect(pm.rect(), g);
    // two arrows circling a disc, as on the updater's icon
    const QRectF disc(45, 120, 160, 160);
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(disc);
    QPen pen(Qt::white, 14, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring = disc.adjusted(30, 30, -30, -30);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arcs run from 20 to 160 and from 200 to 340 degrees, leaving a 40-degree gap at each side
    // for the arrow heads.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c = ring.center();
    const double r = ring.width() / 2;
    for (int k = 0; k < 2; ++k) {
        // The sign mirrors the head through the ring's centre. With centre (125, 200) and radius
        // 50, the first tip is at (172, 228) with its base above it, so it points down; the second
        // is at (78, 172) and points up.
        const double sign = k == 0 ? 1 : -1;
        QPainterPath head;
        const QPointF tip(c.x() + sign * r * 0.94, c.y() + sign * 28);
        head.moveTo(tip);
        head.lineTo(tip.x() - sign * 20, tip.y() - sign * 26);
        head.lineTo(tip.x() + sign * 20, tip.y() - sign * 26);
        head.closeSubpath();
        p.drawPath(head);
    }
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 320, 250, 50), Qt::AlignCenter, QStringLiteral("Kestrun"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(0, 370, 250, 30), Qt::AlignCenter, QStringLiteral("Tallworks 在线升级"));
    return pm;
}

std::optional<qint64> firstProcessRunning(const QString &program)
{
    const QList<qint64> pids = instance::processesRunning(program);
    if (pids.isEmpty())
        return std::nullopt;
    return pids.front();
}

// Anything but "true" in any letter case or "1" counts as no, a missing setting included, so http
// stays refused unless it is switched on explicitly.
bool httpAllowed()
{
    const QString v = settings::value(kAllowHttpSetting).toString().trimmed();
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// Appended to failure messages as a promise that the old program is intact, so it must not be used
// once replaceProgram has succeeded.
const QString kProgramUnchanged = QStringLiteral("\nTallworks主程序没有改变。");

} // namespace

// Writes problem only on failure, which LoadUpdateWindow relies on when it passes the same string
// on to readPublicKey.
QUrl serverAddress(QString *problem)
{
    const QString text = settings::value(kServerSetting).toString().trimmed();
    if (text.isEmpty()) {
        *problem = QStringLiteral("没有设置升级服务器的地址。\n请在设置文件“%1”的 [Updater] 一节写入 "
                                  "Server=服务器地址（例如 https://服务器名）。")
                       .arg(settings::filePath());
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host name without a scheme parses as a path, so its host is empty and it is refused
    // here.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *problem = QStringLiteral("升级服务器的地址“%1”无效：应为 https:// 开头的地址。").arg(text);
        return {};
    }
    if (scheme == QLatin1String("http") && !httpAllowed()) {
        *problem = QStringLiteral("升级服务器的地址“%1”不是加密的 https 地址：以 http 下载的程序可能在途中被篡改，"
                                  "没有连接。\n如确需使用 http，请在设置文件“%2”的 [Updater] 一节写入 AllowHttp=true。")
                       .arg(text, settings::filePath());
        return {};
    }
    // Rebuilt from three parts so that a path, query or user name in the setting is dropped;
    // callers add their own path. Without a port in the setting, port() gives -1, which leaves the
    // port unset.
    QUrl base;
    base.setScheme(scheme);
    base.setHost(url.host());
    base.setPort(url.port());
    return base;
}

FrmUpdate::FrmUpdate(UpdaterEnvironment env, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      env_(std::move(env)), transfer_(new Transfer(this))
{
    // Empty members are filled in before files_.dir and the timeout are taken from env_, so a
    // caller may replace just some of them.
    if (env_.programDir.isEmpty())
        env_.programDir = paths::programDir();
    if (!env_.findProcess)
        env_.findProcess = firstProcessRunning;
    if (!env_.terminate)
        env_.terminate = [](qint64 pid) { return instance::terminateProcess(pid); };
    if (!env_.startProgram)
        env_.startProgram = startDetached;
    files_.dir = env_.programDir;
    transfer_->setTimeoutMs(env_.transferTimeoutMs);
    connect(transfer_, &Transfer::receivingStarted, this, &FrmUpdate::onReceivingStarted);
    connect(transfer_, &Transfer::progress, this, &FrmUpdate::onProgress);
    connect(transfer_, &Transfer::finished, this, &FrmUpdate::onFinished);
    buildDesign();
}

// Stops the request while this object is still whole; the transfer is a child, deleted only later
// by the base class destructor.
FrmUpdate::~FrmUpdate() { transfer_->abort(); }

void FrmUpdate::buildDesign()
{
    setWindowTitle(kUpdaterTitle);
    setFixedSize(px(8490), px(5655));

    Image1 = new QLabel(this);
    place(Image1, 0, 0, 2500, 5000);
    Image1->setScaledContents(true);
    Image1->setPixmap(sidePicture());

    auto label = [this](const QString &text, int l, int t, int w, int h) {
        auto *lbl = new QLabel(text, this);
        place(lbl, l, t, w, h);
        // The size given to place is only a start: the label shrinks or grows to its text, so text
        // in a wider font is not cut off.
        lbl->adjustSize();
        return lbl;
    };
    UpdatesTitle = label(QStringLiteral("当前有以下可用更新"), 2760, 240, 1755, 180);
    QFont bold(QStringLiteral("宋体"), 9);
    bold.setBold(true);
    UpdatesTitle->setFont(bold);
    // The first fit used the default font, so the size is taken again for the bold one.
    UpdatesTitle->adjustSize();
    LblV = label(QStringLiteral("最新版本："), 2760, 570, 900, 180);
    LblDate = label(QStringLiteral("更新日期："), 2760, 900, 900, 180);

    GroupBox1 = new QGroupBox(QStringLiteral("详细信息"), this);
    place(GroupBox1, 2760, 1200, 5480, 3015);
    ListBox1 = new QListWidget(GroupBox1);
    place(ListBox1, 120, 240, 5235, 2655);

    ProgressBar1 = new QProgressBar(this);
    place(ProgressBar1, 2760, 4320, 5175, 255);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Lbl_Pro = label(QStringLiteral("0%"), 8040, 4350, 180, 180);
    // Room for "100%" at the font in use, inside the window: the bar gives way.
    const int proWidth = Lbl_Pro->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 2;
    // Moves left only if the text would come closer than 8 pixels to the window's edge. In a
    // window 566 pixels wide with a 32-pixel label, x is at most 566 - 8 - 32 = 526, and the bar
    // then ends by 520.
    Lbl_Pro->setGeometry(std::min(Lbl_Pro->x(), width() - 8 - proWidth), Lbl_Pro->y(), proWidth, Lbl_Pro->height());
    ProgressBar1->resize(std::min(ProgressBar1->width(), Lbl_Pro->x() - 6 - ProgressBar1->x()), ProgressBar1->height());
    setTextColour(Lbl_Pro, QColor(0, 0, 255));
    Lbl_Detail = new QLabel(this);
    place(Lbl_Detail, 2760, 4660, 5130, 300);
    setTextColour(Lbl_Detail, QColor(0, 0, 192));

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setGeometry(px(120), px(5040), px(8370) - px(120), 1);
    // A child widget lets its parent show through unless it fills its own background; without this
    // the silver set below would not appear.
    Line1->setAutoFillBackground(true);
    QPalette silver = Line1->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Line1->setPalette(silver);

    LblInsecure = new QLabel(kInsecureNote, this);
    place(LblInsecure, 120, 5100, 5520, 480);
    LblInsecure->setWordWrap(true);
    setTextColour(LblInsecure, QColor(192, 0, 0));
    LblInsecure->hide();

    BtnOK = new QPushButton(QStringLiteral("开始升级"), this);
    place(BtnOK, 5760, 5160, 1185, 360);
    // Stays disabled until readNotice has found an update to offer.
    BtnOK->setEnabled(false);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    place(BtnCancel, 7080, 5160, 1185, 360);
    connect(BtnOK, &QPushButton::clicked, this, &FrmUpdate::StartUpdate);
    connect(BtnCancel, &QPushButton::clicked, this, &FrmUpdate::CancelUpdate);

    // Subtracting half the window from the centre of the free screen area gives the top left
    // corner: centre (959, 519) and a 566 by 377 window give (677, 331).
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void FrmUpdate::message(const QString &text, ui::Icon icon)
{
    ui::msgBox(text, ui::Buttons::OK, icon, kUpdaterTitle, this);
}

void FrmUpdate::LoadUpdateWindow()
{
    const QIcon icon(QDir(files_.dir).filePath(QStringLiteral("Bin/Update_32.ico")));
    // An icon made from a missing file need not be null, so the list of sizes is asked as well.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        setWindowIcon(icon);

    // What a killed run left: a half download, a half notice.
    db::removeStaleFiles(files_.dir,
                         QRegularExpression(QStringLiteral("^(Tallworks_Tmp|Tallworks_Sig|LastUpdateMsg\\.txt)$")));

    TransferMode = 1;
    QString problem;
    server_ = serverAddress(&problem);
    if (server_.isEmpty()) {
        message(problem, ui::Icon::Warning);
        finish();
        return;
    }
    publicKey_.clear();
    // A false result with no message is not an error: the run goes on, and if publicKey_ is empty
    // the signature step is skipped. A message means the key was unusable, and the run ends before
    // any request.
    if (!readPublicKey(settings::value(kPublicKeySetting).toString(), &publicKey_, &problem) && !problem.isEmpty()) {
        message(problem + QStringLiteral("\n没有检查更新。"), ui::Icon::Warning);
        finish();
        return;
    }
    LblInsecure->setVisible(server_.scheme() == QLatin1String("http"));
    QUrl url = server_;
    url.setPath(kNoticePath);
    transfer_->start(url, files_.notice(), env_.noticeMaxBytes, env_.noticeDeadlineMs);
}

void FrmUpdate::onReceivingStarted(qint64 total)
{
    if (TransferMode != 2)
        return;
    // Keeps the bar's maximum within int. For 5,000,000,000 bytes the scale is 2 + 1 = 3 and the
    // maximum 1,666,666,666; up to INT_MAX bytes the scale is 1.
    barScale_ = total > INT_MAX ? int(total / INT_MAX + 1) : 1;
    ProgressBar1->setMaximum(int(total / barScale_));
}

void FrmUpdate::onProgress(qint64 written, qint64 total)
{
    if (TransferMode != 2)
        return;
    ProgressBar1->setValue(int(written / barScale_));
    // total is above zero because a reply without a positive length is refused. The division
    // rounds down: 1024 of 3000 bytes shows 34%, and 100% appears only with the last byte.
    Lbl_Pro->setText(QString::number(written * 100 / total) + QLatin1Char('%'));
    Lbl_Pro->adjustSize();
    Lbl_Detail->setText(QStringLiteral("完成进度 %1/ %2 KB").arg(written / 1024).arg(total / 1024));
}

void FrmUpdate::onFinished(bool ok, const QString &error)
{
    if (TransferMode == 1) {
        if (!ok) {
            message(QStringLiteral("无法读取更新说明：") + error, ui::Icon::Warning);
            finish();
            return;
        }
        readNotice();
        return;
    }
    if (TransferMode == 3) {
        downloading_ = false;
        if (!ok) {
            // The transfer removes just its own file, the signature; the finished program beside
            // it has to be removed here.
            QFile::remove(files_.download());
            message(QStringLiteral("无法取得Tallworks主程序的签名“Tallworks.sig”：") + error
                        + QStringLiteral("\n设置了升级公钥，没有有效签名的程序不会被安装。") + kProgramUnchanged,
                    ui::Icon::Warning);
            finish();
            return;
        }
        installDownload();
        return;
    }
    if (!ok) {
        downloading_ = false;
        message(QStringLiteral("下载Tallworks主程序失败：") + error + kProgramUnchanged, ui::Icon::Warning);
        finish();
        return;
    }
    // Kept now because the signature goes through the same transfer, whose total() will then
    // describe the signature.
    programBytes_ = transfer_->total();
    // downloading_ is left true on this path, so a click on BtnOK cannot start a second download
    // while the signature is fetched.
    if (!publicKey_.isEmpty()) {
        fetchSignature();
        return;
    }
    downloading_ = false;
    installDownload();
}

void FrmUpdate::fetchSignature()
{
    TransferMode = 3;
    QUrl url = server_;
    url.setPath(kSignaturePath);
    // Called from the finished signal of the program's transfer. start does nothing while a
    // request runs, so the transfer must have let go of its reply before it emits finished.
    transfer_->start(url, files_.signature(), env_.signatureMaxBytes, env_.noticeDeadlineMs);
}

void FrmUpdate::readNotice()
{
    QFile file(files_.notice());
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    // Removed before the content is judged, so none of the returns below leaves it behind.
    QFile::remove(files_.notice());

    const QStringList lines = noticeLines(bytes);
    if (lines.size() < 2) {
        // One line (an error page, say): no date line, no notice.
        message(QStringLiteral("更新说明没有第二行（更新日期），不是有效的更新说明，不能判断是否需要更新。"),
                ui::Icon::Warning);
        finish();
        return;
    }
    // n is the kind of line expected: 1 version, 2 date, 3 details. A notice of four lines fills
    // both labels and adds two list entries, the latter only if the date line leads to an offer.
    int n = 1;
    for (const QString &line : lines) {
        if (n == 1) {
            LblV->setText(line);
            LblV->adjustSize();
            n = 2;
        } else if (n == 2) {
            LblDate->setText(line);
            LblDate->adjustSize();
            switch (checkInstalled(line, files_.mainProgram())) {
            case Verdict::Missing:
                message(QStringLiteral("找不到Tallworks主程序"), ui::Icon::Warning);
                finish();
                return;
            case Verdict::BadDate:
                message(QStringLiteral("更新说明的第二行“%1”中没有可读的日期，不能判断是否需要更新。").arg(line),
                        ui::Icon::Warning);
                finish();
                return;
            case Verdict::UpToDate:
                message(QStringLiteral("已是最新版本，无需更新！"), ui::Icon::Information);
                finish();
                return;
            case Verdict::Offer:
                break;
            }
            n = 3;
        } else {
            ListBox1->addItem(line);
        }
    }
    BtnOK->setEnabled(true);
}

void FrmUpdate::StartUpdate()
{
    // A second click while the program downloads starts nothing.
    if (downloading_ || Cancelled || ended_ || transfer_->running())
        return;
    CloseRunningProgram(files_.mainProgram());
    // Declining the question has already ended the window through finish, so nothing may be
    // requested after it.
    if (Cancelled)
        return;
    TransferMode = 2;
    downloading_ = true;
    QUrl url = server_;
    url.setPath(kProgramPath);
    transfer_->start(url, files_.download(), env_.programMaxBytes, env_.programDeadlineMs);
}

void FrmUpdate::CloseRunningProgram(const QString &program)
{
    const std::optional<qint64> pid = env_.findProcess(program);
    if (!pid)
        return;
    const ui::Answer a = ui::msgBox(QStringLiteral("Kestrun必须关闭正在运行的Tallisk软件，是否继续？"), ui::Buttons::YesNo,
                                    ui::Icon::Question, kUpdaterTitle, this);
    if (a != ui::Answer::Yes) {
        Cancelled = true;
        finish();
        return;
    }
    // A process that cannot be ended is not reported; the download goes on.
    env_.terminate(*pid);
    // Makes finish and closeEvent start the program again, unless installDownload clears the flag
    // first.
    closedProgram_ = true;
}

void FrmUpdate::installDownload()
{
    const QString download = files_.download();
    // The checks run before the old program is touched: first the file against the announced
    // length, then, with a key set, the signature. The first problem found skips the rest.
    QString problem = verifyDownload(download, programBytes_);
    if (problem.isEmpty() && !publicKey_.isEmpty()) {
        QFile sig(files_.signature());
        // A signature file that cannot be opened gives empty bytes, which still go through
        // verifySignature rather than around it.
        const QByteArray signature = sig.open(QIODevice::ReadOnly) ? sig.read(env_.signatureMaxBytes) : QByteArray();
        sig.close();
        QFile::remove(files_.signature());
        problem = verifySignature(download, signature, publicKey_);
    }
    if (!problem.isEmpty()) {
        QFile::remove(download);
        // Needed when the length check failed, since the block above, which removes the signature,
        // was then skipped.
        QFile::remove(files_.signature());
        message(QStringLiteral("下载的Tallworks主程序没有通过检查：") + problem + kProgramUnchanged, ui::Icon::Warning);
        finish();
        return;
    }
    message(QStringLiteral("下载完成！"), ui::Icon::Information);
    // The failure message says the old program is unchanged, so replaceProgram must leave it in
    // place whenever it returns a problem.
    problem = replaceProgram(download, files_.mainProgram());
    if (!problem.isEmpty()) {
        QFile::remove(download);
        message(QStringLiteral("无法替换Tallworks主程序：") + problem + kProgramUnchanged, ui::Icon::Warning);
        finish();
        return;
    }
    // Cleared before the start, or finish would launch the program a second time.
    closedProgram_ = false; // started below, as the new program
    if (!env_.startProgram(files_.mainProgram()))
        message(QStringLiteral("Tallworks主程序已更新，但无法启动“%1”。").arg(files_.mainProgram()), ui::Icon::Warning);
    finish();
}

void FrmUpdate::CancelUpdate()
{
    abandon();
    finish();
}

void FrmUpdate::abandon()
{
    Cancelled = true;
    if (!transfer_->running())
        return;
    // Read before abort, which ends the transfer these answers describe. A notice, or a program
    // whose reply is not yet accepted, is dropped without a message.
    const bool wasDownloading = TransferMode == 3 || (TransferMode == 2 && transfer_->receiving());
    transfer_->abort(); // removes the partial file
    if (TransferMode == 3)
        QFile::remove(files_.download()); // the program waited for its signature
    downloading_ = false;
    if (wasDownloading)
        message(QStringLiteral("下载中止！"), ui::Icon::Warning);
}

void FrmUpdate::finish()
{
    if (ended_)
        return;
    // Set before close() so that closeEvent skips its own ending; otherwise the run would be
    // abandoned as cancelled and windowEnded emitted twice.
    ended_ = true;
    restartClosedProgram();
    close();
    emit windowEnded();
}

void FrmUpdate::restartClosedProgram()
{
    if (!closedProgram_)
        return;
    // Cleared first, so the restart is tried once even if it fails.
    closedProgram_ = false;
    const QString program = files_.mainProgram();
    if (!QFileInfo(program).isFile() || !env_.startProgram(program))
        message(QStringLiteral("无法重新启动Tallworks主程序“%1”。").arg(program), ui::Icon::Warning);
}

void FrmUpdate::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar counts as 取消.
    if (!ended_) {
        // Repeats the steps of finish without calling it, as finish would call close() again from
        // inside the closing.
        abandon();
        ended_ = true;
        restartClosedProgram();
        emit windowEnded();
    }
    event->accept();
}

} // namespace tw::updater

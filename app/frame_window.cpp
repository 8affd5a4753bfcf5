/*
 * Hosts the program's work area and status bar and ties them to the login session. On construction
 * the frame registers itself with the session; loading then opens the account set, sets the tray
 * icon and the panes from it and creates the inner window. Status panes are addressed by fixed
 * position, for the session as well as for mouse clicks. Window-state, move and resize events work
 * together to hide a minimised frame in the tray and to bring a frame restored from maximised back
 * onto the screen.
 */
#include "app/frame_window.h"
#include "core/form_icon.h"
#include "platform/version.h"
#include "datatables/catalogue.h"
#include "core/account_settings.h"
#include "core/schema_upgrade.h"
#include "core/work_area.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

namespace tw::app {

QString trayTip(const QString &version)
{
    // The cut is made on the finished text, so an overlong version loses its end together with the
    // closing bracket.
    return (ui::kAppTitle + QStringLiteral("(版本 ") + version + QLatin1Char(')')).left(63);
}

MDIFrm::MDIFrm(core::Session &session, QWidget *parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("MDIFrm"));
    setWindowTitle(ui::kAppTitle);
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(palette().brush(QPalette::Dark));
    core::setUpWorkArea(mdi_);
    setCentralWidget(mdi_);
    menuBar()->hide();
    buildStatusBar();
    session_.setPanes(this);
    session_.setMainWindow(this);
}

MDIFrm::~MDIFrm()
{
    // Another frame may have registered itself since; its registration must stay.
    if (session_.panes() == this)
        session_.setPanes(nullptr);
}

void MDIFrm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setVisible(true);
    bar->setSizeGripEnabled(true);
    // A width of 0 leaves the label at its natural size, and stretch lets the pane take the spare
    // room.
    auto makePane = [&](const QString &text, int width, bool stretch) {
        auto *l = new QLabel(text, bar);
        if (width > 0)
            l->setFixedWidth(width);
        bar->addPermanentWidget(l, stretch ? 1 : 0);
        return l;
    };
    const QColor workspace = palette().color(QPalette::Dark);
    auto separator = [&]() {
        QLabel *l = makePane(QStringLiteral("|"), 0, false);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, workspace);
        l->setPalette(p);
        return l;
    };
    panes_.clear();
    // Each append must land on the position noted beside it, because the pane numbers are used
    // directly as list indexes.
    panes_ << makePane(core::StatusPanes::kReady, 0, true); // 0
    progress_ = new QProgressBar(bar);
    progress_->setFixedWidth(150);
    progress_->hide();
    bar->addPermanentWidget(progress_);
    // The null keeps the later positions right: without it the company pane would slide from 3 to
    // 2. Code that reads panes_ has to test for null.
    panes_ << nullptr;          // 1: the progress pane
    QLabel *sep2 = separator(); // 2, hidden
    sep2->hide();
    panes_ << sep2;
    panes_ << makePane(QString(), 250, false) << separator(); // 3, 4
    panes_ << makePane(QString(), 125, false) << separator(); // 5, 6
    panes_ << makePane(QString(), 70, false) << separator();  // 7, 8
    // The filter turns mouse releases on these labels into pane clicks; needs panes_ to be filled
    // up to 7.
    panes_[7]->installEventFilter(this);
    panes_[3]->installEventFilter(this);
    panes_[5]->installEventFilter(this);
}

QString MDIFrm::paneText(int position) const
{
    // Covers positions out of range as well as the progress pane's null slot, so the caller gets
    // an empty text for both.
    if (position < 0 || position >= panes_.size() || !panes_[position])
        return {};
    return panes_[position]->text();
}

void MDIFrm::setPaneText(int position, const QString &text)
{
    if (position < 0 || position >= panes_.size() || !panes_[position])
        return;
    panes_[position]->setText(text);
}

bool MDIFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < panes_.size(); ++i)
            if (panes_[i] == watched) {
                StatusBar_PaneClick(i);
                // Returning true ends the event here, so the label itself does not see the
                // release.
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIFrm::StatusBar_PaneClick(int position)
{
    if (position == 7 && onUserPaneClick)
        onUserPaneClick();
}

void MDIFrm::Load()
{
    core::SetFormIcon(this);
    // An error from here passes to the caller before the main window is made, so none appears
    // without an open account set.
    AddAccount();
    // A second load refreshes the account state but keeps the existing main window.
    if (mainWindowFactory && !mainWindow_)
        mainWindow_ = mainWindowFactory(this);
}

void MDIFrm::AddAccount()
{
    // Must come first: openConnection() below uses the session's connection string.
    session_.setConStr(db::buildConStr(session_.dataSource()));
    db::Connection c = openConnection();
    setTray(core::settings::frameSettings(c).trayWanted);
    core::UpgradeSchema(c);
    datatables::ensureCatalogue(c); // the data-table catalogue, for account sets made before it came
    // Read a second time, after the schema and catalogue steps, so the panes show what the account
    // set holds now.
    const core::settings::FrameSettings shown = core::settings::frameSettings(c);
    if (shown.hasTable) {
        setPaneText(core::StatusPanes::Company, shown.company);
        setPaneText(core::StatusPanes::Period, shown.period);
    }
}

void MDIFrm::setTray(bool wanted)
{
    // Keeps the account set's wish even when no icon can be shown; changeEvent therefore also
    // tests that the icon is visible.
    trayFlag_ = wanted;
    if (!wanted) {
        // An icon of an earlier account set goes when this one does not want it.
        if (tray_)
            tray_->hide();
        return;
    }
    // The icon is made once and reused by later account sets, which also keeps its click handler
    // from being connected twice.
    if (!tray_) {
        tray_ = new QSystemTrayIcon(this);
        const QString iconFile = paths::binFile(QStringLiteral("MyIcon.ico"));
        if (QFileInfo(iconFile).isFile())
            tray_->setIcon(QIcon(iconFile));
        tray_->setToolTip(trayTip(QString::fromLatin1(programVersion())));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            // wasMaximized_ is not updated while the frame is minimised, so it still tells the
            // state before.
            if (wasMaximized_)
                showMaximized();
            else
                showNormal();
            activateWindow();
        });
    }
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
}

void MDIFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        // Without a visible icon the user would have no way to bring a hidden frame back. The hide
        // is queued so that it runs after the current state change has been dealt with.
        if (trayFlag_ && tray_ && tray_->isVisible())
            QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    } else {
        // Has to be worked out before wasMaximized_ is overwritten: true before and normal now
        // means the frame has just been restored.
        const bool leftMaximised = wasMaximized_ && !isMaximized();
        wasMaximized_ = isMaximized();
        restoring_ = leftMaximised;
        if (leftMaximised)
            QTimer::singleShot(0, this, &MDIFrm::afterRestore);
    }
}

// A frame shown maximised from the start has never been placed by the
// window manager in its normal state: when it is restored, its frame may
// reach past the work area (its title bar above the screen). Once the
// restored place has arrived, the frame is moved and shrunk onto the screen.
void MDIFrm::afterRestore()
{
    // Several timers can be waiting at once. The first that finds the restored place clears
    // restoring_, and the others end here, as they do if the state changed again meanwhile.
    if (!restoring_ || isMaximized() || isMinimized())
        return;
    // The flag stays set, so the next move or resize queues another try through followGeometry().
    if (frameGeometry() == maximisedFrame_)
        return; // still the maximised place: wait for the restored one
    restoring_ = false;
    core::keepFrameOnScreen(this);
}

void MDIFrm::followGeometry()
{
    // Remembered while maximised so that afterRestore() can tell a stale geometry from the
    // restored one.
    if (isMaximized())
        maximisedFrame_ = frameGeometry();
    else if (restoring_)
        QTimer::singleShot(0, this, &MDIFrm::afterRestore);
}

void MDIFrm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    followGeometry();
}

void MDIFrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    followGeometry();
}

void MDIFrm::closeEvent(QCloseEvent *event)
{
    // Hidden as soon as closing starts, so no icon is left in the tray for a closed window.
    if (tray_)
        tray_->hide();
    QMainWindow::closeEvent(event);
}

} // namespace tw::app

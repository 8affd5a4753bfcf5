#pragma once
#include "core/session.h"
#include "platform/db.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QMdiArea;
class QProgressBar;
class QSystemTrayIcon;

namespace tw::app {

// The tray tip: "CorvaneTallisk(版本 13.1.0)", at most 63 characters.
QString trayTip(const QString &version);

// The outer window of the program. The state of the current login lives in
// the session it is given (account set, connection string, mode text,
// user); the frame shows the status bar panes (0 messages, 1 hidden
// progress, 3 company, 5 period, 7 user; 2, 4, 6, 8 separators) for the
// session and owns the windows opened without an owner.
class MDIFrm : public QMainWindow, public core::StatusPanes {
    Q_OBJECT
public:
    explicit MDIFrm(core::Session &session, QWidget *parent = nullptr);
    ~MDIFrm() override;

    core::Session &session() const { return session_; }

    QProgressBar *ProgressPane() const { return progress_; }
    QString paneText(int position) const override;
    void setPaneText(int position, const QString &text) override;
    QString currentUser() const { return session_.user(); }

    QMdiArea *mdiArea() const { return mdi_; }
    bool trayFlag() const { return trayFlag_; }
    QSystemTrayIcon *trayIcon() const { return tray_; }

    // The frame's load: icon, status bar, AddAccount, then the main window.
    void Load();
    // Rebuilds the account-set state from the session's account set.
    // Throws db::DbError when the account set cannot be opened.
    void AddAccount();
    // A new connection from the session's connection string for a window.
    db::Connection openConnection() const { return session_.openConnection(); }

    // Opens the login from the user pane (set by the program's start-up).
    std::function<void()> onUserPaneClick;
    // Creates and shows the main window inside the frame (set by start-up).
    std::function<QWidget *(MDIFrm *)> mainWindowFactory;
    QWidget *mainWindow() const { return mainWindow_; }

    // Pane clicks: only the user pane (7) opens the login.
    void StatusBar_PaneClick(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStatusBar();
    void setTray(bool wanted);

    core::Session &session_;
    QMdiArea *mdi_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QList<QLabel *> panes_; // by position; the progress pane's slot is null
    QSystemTrayIcon *tray_ = nullptr;
    bool trayFlag_ = false;
    bool wasMaximized_ = true;
    // Restored from maximised, until the window manager has given the frame
    // its restored place: then it is kept on the screen.
    bool restoring_ = false;
    QRect maximisedFrame_;
    void afterRestore();
    // After a move or resize: keeps the maximised frame, or fits a restored one.
    void followGeometry();
    QWidget *mainWindow_ = nullptr;
};

} // namespace tw::app

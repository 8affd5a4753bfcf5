#pragma once
#include "platform/db.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class QLabel;
class QMdiArea;
class QProgressBar;
class QSystemTrayIcon;

namespace tw::app {

// Adds the columns older account sets lack: 账套设置.显示背景 (yes/no,
// false) and 打印方案表.连续纸误差 (double, 0); creates 打印方案表 when it is
// missing. Returns what was added, as "table.column" or "table".
QStringList UpgradeSchema(db::Connection &connection);

// The tray tip: "CorvaneTallisk(版本 13.1.0)", at most 63 characters.
QString trayTip(const QString &version);

// The outer window of the program; holds the state of the current login
// for the whole run: CnDataSource, ConStr, LoadCaption and the status bar
// panes (0 messages, 1 hidden progress, 3 company, 5 period, 7 user; 2, 4,
// 6, 8 separators).
class MDIFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrm(QWidget *parent = nullptr);
    ~MDIFrm() override;

    // The frame of the running program; null before the first login.
    static MDIFrm *instance();

    QString CnDataSource;
    QString ConStr;
    QString LoadCaption;

    QStatusBar *StatusBar() const;
    QProgressBar *ProgressPane() const { return progress_; }
    QString paneText(int position) const;
    void setPaneText(int position, const QString &text);
    QString currentUser() const { return paneText(7); }

    QMdiArea *mdiArea() const { return mdi_; }
    bool trayFlag() const { return trayFlag_; }
    QSystemTrayIcon *trayIcon() const { return tray_; }

    // The frame's load: icon, status bar, AddAccount, then the main window.
    void Load();
    // Rebuilds the account-set state from CnDataSource. Throws db::DbError
    // when the account set cannot be opened.
    void AddAccount();
    // A new connection from ConStr for a window.
    db::Connection openConnection() const;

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

private:
    void buildStatusBar();
    void setTray(bool wanted);

    QMdiArea *mdi_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QList<QLabel *> panes_; // by position; the progress pane's slot is null
    QSystemTrayIcon *tray_ = nullptr;
    bool trayFlag_ = false;
    bool wasMaximized_ = true;
    QWidget *mainWindow_ = nullptr;
};

} // namespace tw::app

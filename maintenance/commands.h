#pragma once
#include <QDate>
#include <QString>

class QWidget;

namespace tw::db {
class Connection;
}

// The main window's maintenance commands, driven through a host that
// stands for the program around them (tests pass a fake). Every question,
// file dialog and message goes through the message service.
namespace tw::maintenance {

class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    // The open account set's file (the frame's CnDataSource).
    virtual QString accountSet() const = 0;
    // The main window's own connection to it.
    virtual db::Connection &connection() = 0;
    virtual void closeConnection() = 0;
    virtual void reopenConnection() = 0;
    // The rights check: true when the right is denied (the warning shown).
    virtual bool denied(const QString &right) = 0;
    // The login window over the frame with the account-set box holding
    // path and enabled; afterwards, whatever its outcome, the frame's
    // AddAccount, the main window's new connection and its folder tabs.
    virtual void loginTo(const QString &path) = 0;
    // Status pane 3 shows the company name.
    virtual void showCompanyName(const QString &name) = 0;
    virtual QWidget *parentWindow() = 0;
    // Today, for the proposed backup name and the backup stamp.
    virtual QDate today() const;
};

inline const QString kMsgBackupDone = QStringLiteral("备份成功！");
inline const QString kMsgRestoreDone = QStringLiteral("恢复成功！");
inline const QString kMsgCompactDone = QStringLiteral("账套整理成功！");
inline const QString kBackupFilter = QStringLiteral("账套备份文件(*.KVR)|*.KVR");
inline const QString kAccountSetFilter = QStringLiteral("账套文件(*.KVB)|*.KVB");

// 账套备份: the right inside; the proposed name in 备份路径; the backup;
// then 最后备份日期 and "备份成功！". A failure shows its message and
// stamps nothing.
void BackUpAcc(MaintenanceHost &host);
// 账套恢复 (the caller has tested the right): the backup to read, the
// target (".KVR" proposed as ".KVB"), the restore, "恢复成功！", then the
// login hand-over. A failure shows its message and ends.
void RestoreAcc(MaintenanceHost &host);
// 账套整理 (the caller has tested the right): VACUUM in place with the
// main window's connection closed meanwhile and reopened afterwards; a
// failure shows the engine's text with OK and no icon.
void CompactAcc(MaintenanceHost &host);

// 备份路径 of the settings row; empty when it cannot be read.
QString backupFolder(db::Connection &c);

} // namespace tw::maintenance

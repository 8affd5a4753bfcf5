#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace tw::db {
class Connection;
}

// The settings row of the account set (账套设置): company, period, the
// tray and backup settings. Every read and write of the table goes through
// here. An account set without the table or a column reads as empty/false.
namespace tw::core::settings {

inline const QString kTable = QStringLiteral("账套设置");

// What the frame shows and does for the account set.
struct FrameSettings {
    bool hasTable = false;
    QString company; // 单位名称
    QString period;  // 当前期间
    bool trayWanted = false; // 允许最小化到任务栏
};
FrameSettings frameSettings(db::Connection &c);

// The backup reminder at exit: the last backup and the interval in days of
// the first row that asks for it (退出提醒备份); nullopt when none asks.
struct BackupReminder {
    QVariant lastBackup; // 最后备份日期
    QVariant interval;   // 备份周期
};
std::optional<BackupReminder> backupReminder(db::Connection &c);

// The row as the settings dialog edits it.
struct AccountSettings {
    QString companyName;          // 单位名称
    bool printSavesBill = false;  // 打印后自动保存票据
    bool printSavesData = false;  // 打印后自动保存资料
    bool saveAdvancesNumber = false; // 保存后自动编号累加1
    bool allowTray = false;       // 允许最小化到任务栏
    bool shopPrinting = false;    // 开启网店打印管理功能
    bool backupBeforeClosing = false; // 结账前备份
    bool remindOnExit = false;    // 退出提醒备份
    int backupDays = 7;           // 备份周期
    QString backupPath;           // 备份路径
    QString firstPeriod;          // 启用期间, shown only
    QString currentPeriod;        // 当前期间, shown only

    bool operator==(const AccountSettings &) const = default;
};
AccountSettings loadAccountSettings(db::Connection &c);
// One UPDATE of the ten edited columns (the periods are not written).
void saveAccountSettings(db::Connection &c, const AccountSettings &s);

// 备份路径; empty when it cannot be read.
QString backupFolder(db::Connection &c);
// 最后备份日期 after a backup.
void stampLastBackup(db::Connection &c, const QDate &date);
// A new account set's company and its first (and current) period.
void startAccountSet(db::Connection &c, const QString &companyName, const QString &period);

} // namespace tw::core::settings

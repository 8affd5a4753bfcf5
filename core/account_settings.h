#pragma once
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

} // namespace tw::core::settings

#pragma once
#include <QString>

namespace tw::db {
class Connection;
}

// The settings row of an account set (the one row of 账套设置) as the
// settings dialog edits it.
namespace tw::maintenance {

inline const QString kSettingsTable = QStringLiteral("账套设置");
inline const QString kMsgCompanyNameEmpty = QStringLiteral("单位名称不能为空！");
inline const QString kMsgBackupPathWrong = QStringLiteral("备份路径错误，请检查！");
inline constexpr int kMinBackupDays = 1;
inline constexpr int kMaxBackupDays = 365;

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

// The first warning that refuses saving, in the order the dialog tests:
// an empty company name, then a backup path that is no existing folder.
// Empty when the settings may be saved.
QString settingsProblem(const AccountSettings &s);

// One UPDATE of the ten edited columns (the periods are not written).
void saveAccountSettings(db::Connection &c, const AccountSettings &s);

} // namespace tw::maintenance

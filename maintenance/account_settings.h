#pragma once
#include "core/account_settings.h"

#include <QString>

namespace tw::db {
class Connection;
}

// The settings row of an account set (the one row of 账套设置) as the
// settings dialog edits it.
namespace tw::maintenance {

inline const QString kSettingsTable = core::settings::kTable;
inline const QString kMsgCompanyNameEmpty = QStringLiteral("单位名称不能为空！");
inline const QString kMsgBackupPathWrong = QStringLiteral("备份路径错误，请检查！");
inline constexpr int kMinBackupDays = 1;
inline constexpr int kMaxBackupDays = 365;

// The row's records live with the table's other reads and writes.

// The first warning that refuses saving, in the order the dialog tests:
// an empty company name, then a backup path that is no existing folder.
// Empty when the settings may be saved.
QString settingsProblem(const core::settings::AccountSettings &s);

// The backup folder the settings dialog shows: the stored one, or, when
// none is stored, the folder of the account set itself (when it exists), so
// that a set without a backup folder can be saved at once.
QString proposedBackupFolder(const QString &stored, const QString &accountSetPath);

} // namespace tw::maintenance

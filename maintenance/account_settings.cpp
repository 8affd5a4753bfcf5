#include "maintenance/account_settings.h"

#include "platform/db.h"

#include <QFileInfo>

namespace tw::maintenance {

QString settingsProblem(const core::settings::AccountSettings &s)
{
    if (s.companyName.isEmpty())
        return kMsgCompanyNameEmpty;
    if (s.backupPath.isEmpty() || !QFileInfo(s.backupPath).isDir())
        return kMsgBackupPathWrong;
    return {};
}

} // namespace tw::maintenance

/*
 * Checks the account-set settings before they are saved and proposes a backup folder when none is
 * stored; both only read the file system.
 */
#include "maintenance/account_settings.h"

#include "platform/db.h"

#include <QDir>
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

QString proposedBackupFolder(const QString &stored, const QString &accountSetPath)
{
    // A stored text of blanks counts as none, yet comes back unchanged when no folder can be
    // proposed.
    if (!stored.trimmed().isEmpty() || accountSetPath.isEmpty())
        return stored;
    const QFileInfo set(accountSetPath);
    if (!set.absoluteDir().exists())
        return stored;
    return QDir::toNativeSeparators(set.absolutePath());
}

} // namespace tw::maintenance

/*
 * Runs the backup, restore and compact commands from the first dialog to the closing message. The
 * file work is done by functions that return an error text, and an empty one means success. Each
 * command stops at the first cancelled dialog or error, and the host supplies the account-set
 * path, the connection and the parent window.
 */
#include "maintenance/commands.h"
#include "core/account_settings.h"

#include "maintenance/account_files.h"
#include "maintenance/jet_account_set.h"
#include "maintenance/kvr.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"

namespace tw::maintenance {

QDate MaintenanceHost::today() const { return dates::today(); }

QString backupFolder(db::Connection &c) { return core::settings::backupFolder(c); }

void BackUpAcc(MaintenanceHost &host)
{
    if (host.denied(QStringLiteral("账套备份")))
        return;
    const QString set = host.accountSet();
    ui::FileRequest request;
    request.title = QStringLiteral("账套备份");
    request.defaultExt = QStringLiteral("KVR");
    request.filter = kBackupFilter;
    request.fileName = backupProposal(set, host.today());
    request.directory = backupFolder(host.connection());
    const std::optional<QString> target = ui::saveFileName(request, host.parentWindow());
    if (!target)
        return;
    const QString error = backupAccountSet(set, *target);
    if (!error.isEmpty()) {
        ui::error(QStringLiteral("账套备份失败：") + error, host.parentWindow());
        return;
    }
    // The stamp comes after the backup has succeeded, so a failed or cancelled run leaves the old
    // date standing.
    try {
        stampLastBackup(host.connection(), host.today());
    } catch (const db::DbError &) {
        // the backup is written; a stamp that cannot be set is not reported
    }
    ui::inform(kMsgBackupDone, host.parentWindow());
}

void RestoreAcc(MaintenanceHost &host)
{
    ui::FileRequest pick;
    pick.title = QStringLiteral("选择备份账套");
    pick.defaultExt = QStringLiteral("KVR");
    pick.filter = kBackupFilter;
    pick.directory = backupFolder(host.connection());
    const std::optional<QString> backup = ui::openFileName(pick, host.parentWindow());
    if (!backup)
        return;
    ui::FileRequest place;
    place.title = QStringLiteral("恢复到...");
    place.defaultExt = QStringLiteral("KVB");
    place.filter = kAccountSetFilter;
    // The proposal keeps the backup's folder: "D:/set/a.KVR" is offered as "D:/set/a.KVB".
    place.fileName = restoreProposal(*backup);
    const std::optional<QString> target = ui::saveFileName(place, host.parentWindow());
    if (!target)
        return;
    QString error;
    // The content decides the route, not the file name; whatever is not recognised as Jet goes to
    // restoreAccountSet(), which reports its own errors.
    if (backupContent(*backup) == BackupContent::Jet) {
        // A backup of a Jet 4 account set: converted into the target, after a
        // question that names both files and before anything is written.
        error = restoreTargetProblem(*backup, *target, host.accountSet());
        // A target that would be refused is reported at once, without asking the user to confirm
        // it first.
        if (error.isEmpty()) {
            if (ui::msgBox(restoreConversionQuestion(*backup, *target), ui::Buttons::YesNo, ui::Icon::Question,
                           ui::kAppTitle, host.parentWindow()) != ui::Answer::Yes)
                return;
            error = restoreJetBackupShowingProgress(*backup, *target, host.accountSet(), host.parentWindow());
        }
    } else {
        error = restoreAccountSet(*backup, *target, host.accountSet());
    }
    if (!error.isEmpty()) {
        ui::error(QStringLiteral("账套恢复失败：") + error, host.parentWindow());
        return;
    }
    ui::inform(kMsgRestoreDone, host.parentWindow());
    // Reached only after a successful restore, so the login window is never offered a set that was
    // not written.
    host.loginTo(*target);
}

void CompactAcc(MaintenanceHost &host)
{
    // VACUUM cannot run while another connection is in the middle of a transaction, so the main
    // window's own one is closed first.
    host.closeConnection();
    const QString error = compactAccountSet(host.accountSet());
    // Reopened before the error is looked at, so the main window gets its connection back on both
    // paths.
    host.reopenConnection();
    if (!error.isEmpty()) {
        ui::msgBox(error, ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, host.parentWindow());
        return;
    }
    ui::inform(kMsgCompactDone, host.parentWindow());
}

} // namespace tw::maintenance

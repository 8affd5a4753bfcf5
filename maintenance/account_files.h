#pragma once
#include <QDate>
#include <QString>

namespace tw::db {
class Connection;
}

// Backup, restore and compacting of an account-set file, without windows.
// Each returns an empty text on success, else a message for the user; a
// failure leaves every existing file as it was.
namespace tw::maintenance {

// The proposed backup name: the account set's base name and the date,
// "甲公司(2013-05-08)"; empty when the path names no file.
QString backupProposal(const QString &accountSet, const QDate &date);
// The proposed restore target: a ".KVR" ending (upper case) becomes ".KVB";
// any other path is proposed as it stands.
QString restoreProposal(const QString &backupFile);

// A consistent copy of an open account set (SQLite's online backup), taken
// while other connections keep it open.
QString snapshotAccountSet(const QString &accountSet, const QString &copyPath);

// Writes the backup (.KVR, level 2) of the open account set at target: the
// set read under a read transaction, so that no writer changes it
// meanwhile (a consistent snapshot without a copy; a set in WAL mode is
// copied by SQLite's online backup first), compressed into a scratch file
// beside the target, synced and renamed.
QString backupAccountSet(const QString &accountSet, const QString &target);
// Stamps 最后备份日期 of the settings row.
void stampLastBackup(db::Connection &c, const QDate &date);

// Why target cannot take a restored backup: it is the open account set or
// the backup itself; empty when it can.
QString restoreTargetProblem(const QString &backupFile, const QString &target, const QString &openAccountSet);
// Restores a backup to target: refused when target is the open account set
// or the backup itself; decompressed into a scratch file beside target,
// which must pass PRAGMA integrity_check before it is renamed over target.
QString restoreAccountSet(const QString &backupFile, const QString &target, const QString &openAccountSet);

// Why a database file fails PRAGMA integrity_check; empty when it passes.
QString integrityProblem(const QString &path);

// Rebuilds the account-set file in place (VACUUM); idle connections of
// other windows may stay open. The error text of the engine on failure.
QString compactAccountSet(const QString &accountSet);

// True when both paths name the same file (an existing one by identity).
bool sameFile(const QString &a, const QString &b);

} // namespace tw::maintenance

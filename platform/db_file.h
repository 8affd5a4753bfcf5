#pragma once
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Account-set files on disk: putting a complete new file in the place of
// one (restore, a new account set, a converted set), and clearing away the
// scratch files that a killed run of ours left behind.
namespace tw::db {

// The files SQLite keeps beside a database: "-journal", "-wal", "-shm".
QStringList sideFiles(const QString &database);

// Puts the complete database file `source` (in the target's folder) in
// place of `target` in one rename, so that the target is always either the
// old file or the new one, and nothing of the old file can be applied to
// the new one:
// - refused while any process (this one too) has the target open: another
//   program's connection would go on writing into the old file;
// - an unfinished change the old file's journal or WAL still holds is first
//   rolled into the old file, so that the old file is whole even if the
//   replacement stops half-way; then its journal, WAL and shared-memory
//   files are removed;
// - the rename and the folder are synced.
// Empty on success, else a message for the user; `source` is left where it
// is on failure (its owner removes it).
QString replaceDatabaseFile(const QString &source, const QString &target);

// Syncs a written file, or a folder after a rename in it, to the disk;
// false when the system reports an error.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);


// Scratch files older than this are taken as left by a run that was killed;
// one that is being written is younger (its time changes with each write).
inline constexpr int kStaleScratchSeconds = 10 * 60;

// Removes from `folder` the files whose names match `names` and that were
// last changed before `olderThan`. Returns how many were removed.
int removeStaleFiles(const QString &folder, const QRegularExpression &names, const QDateTime &olderThan);
// The same with the usual age: changed more than kStaleScratchSeconds ago.
int removeStaleFiles(const QString &folder, const QRegularExpression &names);
// Removes from `folder`, with all they hold, the sub-folders (never links)
// whose names match `names` and in which nothing changed since `olderThan`
// (the folder itself and each entry in it). Returns how many were removed.
int removeStaleFolders(const QString &folder, const QRegularExpression &names, const QDateTime &olderThan);

} // namespace tw::db

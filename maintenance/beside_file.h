#pragma once
#include <QDateTime>
#include <QFile>
#include <QString>

// A scratch file in the folder of a target file: written in full, synced,
// then renamed over the target in one step. Until commit() the target is
// untouched, and a scratch file that is not committed is removed, so a
// failed run leaves neither a half file nor a lost old one. Scratch files
// ("<target>.XXXXXX.tmp" and SQLite's files beside them) that a killed run
// left in the folder are removed when a new one is created.
namespace tw::maintenance {

class BesideFile {
public:
    explicit BesideFile(const QString &target);
    ~BesideFile();
    BesideFile(const BesideFile &) = delete;
    BesideFile &operator=(const BesideFile &) = delete;

    // Creates the empty scratch file; false with a message when it cannot.
    bool create(QString *error);
    QString path() const { return path_; }
    QString target() const { return target_; }

    // Syncs the scratch file, renames it over the target and syncs the
    // folder. Empty on success, else a message (the scratch file is gone).
    QString commit();
    // The same for an account set (an SQLite file): the target's journal,
    // WAL and shared-memory files go with the old file, and a target that
    // another process has open is not replaced (db::replaceDatabaseFile).
    // Empty on success, else a whole message for the user.
    QString commitDatabase();
    // Removes the scratch file.
    void discard();

private:
    QString target_;
    QString path_;
    QFile::Permissions permissions_; // of the file once it is the target
};

// The scratch folders of a restore (".restore-XXXXXX" beside the target),
// readable by the user only.
inline const QString kRestoreFolderPattern = QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$");

// Removes the scratch files of killed runs beside a target: its own
// ("<name>.XXXXXX.tmp" and the journal of such a file), those of any
// ".KVB" or ".KVR" in its folder and the scratch folders of restores, last
// changed before olderThan (by default db::kStaleScratchSeconds ago).
// Returns how many were removed.
int removeStaleScratchFiles(const QString &target, const QDateTime &olderThan);
int removeStaleScratchFiles(const QString &target);

// Syncs a written file to the disk; false when the system reports an error.
bool syncFile(const QString &path);

} // namespace tw::maintenance

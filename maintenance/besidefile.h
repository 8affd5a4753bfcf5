#pragma once
#include <QString>

// A scratch file in the folder of a target file: written in full, synced,
// then renamed over the target in one step. Until commit() the target is
// untouched, and a scratch file that is not committed is removed, so a
// failed run leaves neither a half file nor a lost old one.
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
    // Removes the scratch file.
    void discard();

private:
    QString target_;
    QString path_;
};

// Syncs a written file to the disk; false when the system reports an error.
bool syncFile(const QString &path);

} // namespace tw::maintenance

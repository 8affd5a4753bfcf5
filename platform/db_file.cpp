/*
 * Swaps a finished database file into the place of an old one, and clears away leftover scratch
 * files and folders. The swap runs in a fixed order: pending SQLite work in the old file is
 * finished, a lease or a search through /proc shows whether the file is open somewhere, the side
 * files are deleted, then one rename puts the new file in place and the folder is synced. Failures
 * of the swap travel as text for the user. The clean-up functions are independent of it and choose
 * by name and modification time.
 */
#include "platform/db_file.h"
#include "platform/db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::db {
namespace {

// Reads errno, so call it before anything else that may set it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString inUseMessage(const QString &path, const QString &who)
{
    return QStringLiteral("“%1”正被%2打开使用，现在不能替换它。\n请关闭使用它的程序或窗口，再试一次。")
        .arg(QDir::toNativeSeparators(path), who.isEmpty() ? QStringLiteral("其他程序") : who);
}

// Rolls a hot journal back into the file and checkpoints its WAL (the last
// connection to close does), so that the file is whole on its own.
void settle(const QString &path)
{
    // An empty journal has nothing to roll back and is ignored, while a WAL file counts by its
    // mere presence.
    const QFileInfo journal(path + QStringLiteral("-journal"));
    const QFileInfo wal(path + QStringLiteral("-wal"));
    if (!(journal.isFile() && journal.size() > 0) && !wal.isFile())
        return;
    try {
        // The connection lives only for this block. It must be closed before replaceDatabaseFile()
        // asks for the lease, since a write lease is refused while any other descriptor, even one
        // of this process, is open on the file.
        Connection c(path, Connection::Mode::ReadWrite);
    } catch (const DbError &) {
        // Not a database, or busy: what follows decides.
    }
}

// Holds a write lease on a file: while it is held, nobody else has the file
// open, and an open() by anyone else waits until it is let go.
class Lease {
public:
    // InUse stops the replacement, while Unsupported says nothing about use and sends the caller
    // to the process table.
    enum class State { Held, InUse, Unsupported };

    explicit Lease(const QString &path)
    {
        // With O_NONBLOCK the open fails with EWOULDBLOCK when someone else holds a conflicting
        // lease, instead of waiting for it. O_CLOEXEC keeps the descriptor out of programs started
        // meanwhile.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            state_ = errno == EWOULDBLOCK ? State::InUse : State::Unsupported;
            return;
        }
        if (::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) {
            state_ = State::Held;
            return;
        }
        // The kernel answers EAGAIN when the file is open elsewhere. Other errors, such as a file
        // system without leases, leave the question open.
        state_ = errno == EAGAIN || errno == EBUSY ? State::InUse : State::Unsupported;
        // Closes the descriptor at once, so that a later whoHasOpen() does not find this very
        // object holding the file.
        release();
    }
    ~Lease() { release(); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    State state() const { return state_; }
    void release()
    {
        // The reset to -1 makes a second call do nothing, so the destructor may follow an explicit
        // release.
        if (fd_ >= 0) {
            if (state_ == State::Held)
                ::fcntl(fd_, F_SETLEASE, F_UNLCK);
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    State state_ = State::Unsupported;
};

// The process that has the file open, by the process table: "程序“name”（进程 pid）".
QString whoHasOpen(const QString &path)
{
    // Files are compared by device and inode, not by path, so a process that opened the file
    // through a link or another name is found too.
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            struct stat st {};
            // stat() follows the /proc link to the open file itself. A descriptor closed since the
            // listing just fails here and is skipped.
            if (::stat(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), &st) != 0)
                continue;
            if (st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
                QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
                // The process may have ended by now; the name is then empty and the message still
                // carries its number.
                const QString name =
                    comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
                return QStringLiteral("程序“%1”（进程 %2）").arg(name, pid);
            }
        }
    }
    // Empty when no descriptor that this process can see refers to the file.
    return {};
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool syncFile(const QString &path) { return syncPath(path, O_RDONLY); }

// O_DIRECTORY makes the open fail when the path is not a folder.
bool syncFolder(const QString &folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); }

QStringList sideFiles(const QString &database)
{
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"), database + QStringLiteral("-shm")};
}

QString replaceDatabaseFile(const QString &source, const QString &target)
{
    const QFileInfo info(target);
    const QString targetPath = info.absoluteFilePath();
    // Declared outside the block so that a held lease lasts until the function returns and covers
    // both the deletions and the rename.
    std::optional<Lease> lease;
    if (info.exists()) {
        settle(targetPath);
        lease.emplace(targetPath);
        if (lease->state() == Lease::State::InUse)
            return inUseMessage(targetPath, whoHasOpen(targetPath));
        if (lease->state() == Lease::State::Unsupported) {
            // No lease on this file system: the process table tells.
            lease.reset();
            if (const QString who = whoHasOpen(targetPath); !who.isEmpty())
                return inUseMessage(targetPath, who);
        }
    }
    // Nothing of the old file may outlive it: a journal left beside the new
    // file would be rolled into it at its first opening.
    for (const QString &side : sideFiles(targetPath)) {
        // A side file that cannot be deleted stops the swap before the rename, so the target
        // itself is still the old file.
        if (QFileInfo::exists(side) && !QFile::remove(side))
            return QStringLiteral("无法删除“%1”，没有替换“%2”。").arg(QDir::toNativeSeparators(side),
                                                                      QDir::toNativeSeparators(targetPath));
    }
    // rename() replaces an existing target atomically, but only within one file system, which is
    // why the source has to lie in the target's folder.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(targetPath).constData()) != 0)
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(targetPath), systemError());
    syncFolder(info.absolutePath());
    return {};
}

int removeStaleFiles(const QString &folder, const QRegularExpression &names, const QDateTime &olderThan)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : entries) {
        // hasMatch() also accepts a match inside a name, so a pattern meant for whole names must
        // carry its own anchors. A file changed exactly at olderThan stays.
        if (!names.match(f.fileName()).hasMatch() || f.lastModified() >= olderThan)
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

int removeStaleFolders(const QString &folder, const QRegularExpression &names, const QDateTime &olderThan)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : entries) {
        if (d.isSymLink() || !names.match(d.fileName()).hasMatch() || d.lastModified() >= olderThan)
            continue;
        bool stale = true;
        QDirIterator it(d.absoluteFilePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // Writing to a file deep inside does not change the folder's own time, so the entries are
        // checked too, and the first young one ends the search. A folder untouched for an hour
        // stays if a file in it was written after olderThan.
        while (stale && it.hasNext()) {
            it.next();
            stale = it.fileInfo().lastModified() < olderThan;
        }
        if (stale && QDir(d.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

int removeStaleFiles(const QString &folder, const QRegularExpression &names)
{
    // With 600 seconds, a call at 12:00:00 removes a file last changed at 11:49:59 and keeps one
    // changed at 11:50:00.
    return removeStaleFiles(folder, names, QDateTime::currentDateTime().addSecs(-kStaleScratchSeconds));
}

} // namespace tw::db

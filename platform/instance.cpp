/*
 * Keeps one copy of a program per lock file through a QLockFile, and finds and ends the processes
 * of a program file through /proc and signals. The two halves share no state; ids from
 * processesRunning are what terminateProcess takes.
 */
#include "platform/instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::instance {

SingleInstance::SingleInstance(const QString &key, const QString &dir)
{
    QString folder = dir;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt can have no runtime folder to offer; the temp folder then serves.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(key + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0); // a lock of a dead process is taken over
}

// Defined here because the header only declares QLockFile, and unique_ptr needs the full type to
// delete it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (lock_->isLocked())
        return true;
    if (lock_->tryLock(0))
        return true;
    // Only a lock held by someone is worth a second try; other errors, such as a missing
    // permission, end in false.
    if (lock_->error() == QLockFile::LockFailedError && lock_->removeStaleLockFile())
        return lock_->tryLock(0);
    return false;
}

bool SingleInstance::held() const { return lock_->isLocked(); }
void SingleInstance::release() { lock_->unlock(); }

QList<qint64> processesRunning(const QString &program)
{
    QList<qint64> out;
    const QFileInfo file(program);
    // canonicalFilePath is empty for a file that does not exist; the absolute path still serves
    // the link comparison below.
    const QString wanted = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    struct stat target {};
    const bool exists = ::stat(QFile::encodeName(wanted).constData(), &target) == 0;
    const qint64 self = qint64(::getpid());
    const uid_t user = ::getuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        const QByteArray dir = QFile::encodeName(QStringLiteral("/proc/%1").arg(pid));
        struct stat owner {};
        // A failed stat means the process ended after the folder was listed.
        if (::stat(dir.constData(), &owner) != 0 || owner.st_uid != user)
            continue;
        // The same file by identity; or, for a program replaced since the
        // process started, the path it was started from.
        struct stat exe {};
        if (exists && ::stat((dir + "/exe").constData(), &exe) == 0 && exe.st_dev == target.st_dev
            && exe.st_ino == target.st_ino) {
            out << pid;
            continue;
        }
        QString link = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        // The kernel adds these 10 characters to the link once the file has been removed or
        // replaced.
        if (link.endsWith(QLatin1String(" (deleted)")))
            link.chop(10);
        if (!link.isEmpty() && link == wanted)
            out << pid;
    }
    return out;
}

bool terminateProcess(qint64 pid, int waitMs)
{
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    // Signal 0 only tests whether the process still exists. With waitMs 2000 the loop looks up to
    // 40 times, 50 ms apart; with 0 it goes straight to SIGKILL.
    for (int waited = 0; waited < waitMs; waited += 50) {
        if (::kill(pid_t(pid), 0) != 0)
            return true;
        QThread::msleep(50);
    }
    ::kill(pid_t(pid), SIGKILL);
    return true;
}

} // namespace tw::instance

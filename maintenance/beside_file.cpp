/*
 * Replaces a file by way of a scratch file in the same folder, so the old content stays until the
 * new is complete. A caller runs create(), writes to path(), then calls commit() or
 * commitDatabase(); each of these needs a new create() afterwards. The state they share is path_,
 * which is non-empty only while a scratch file is owned, so the destructor's discard() does
 * nothing after a successful commit.
 */
#include "maintenance/beside_file.h"
#include "platform/db_file.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tw::maintenance {
namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

int removeStaleScratchFiles(const QString &target, const QDateTime &olderThan)
{
    const QFileInfo t(target);
    // This target's scratch files whatever its extension, and those of any
    // account set or backup in the folder.
    const QString tail = QStringLiteral("\\.[A-Za-z0-9]{6}\\.tmp(-journal|-wal|-shm)?$");
    // The target's name is escaped because backup names hold brackets and dots:
    // "甲公司(2013-05-08).KVR" must match literally, as in "甲公司(2013-05-08).KVR.a1B2c3.tmp".
    const QRegularExpression names(QStringLiteral("^(%1|.+\\.(kvb|kvr))").arg(QRegularExpression::escape(t.fileName())) + tail,
                                   QRegularExpression::CaseInsensitiveOption);
    return db::removeStaleFiles(t.absolutePath(), names, olderThan)
           + db::removeStaleFolders(t.absolutePath(), QRegularExpression(kRestoreFolderPattern), olderThan);
}

int removeStaleScratchFiles(const QString &target)
{
    // The age limit spares younger scratch files, which a run still at work may be writing.
    return removeStaleScratchFiles(target, QDateTime::currentDateTime().addSecs(-db::kStaleScratchSeconds));
}

bool syncFile(const QString &path) { return db::syncFile(path); }

BesideFile::BesideFile(const QString &target) : target_(QFileInfo(target).absoluteFilePath()) {}

BesideFile::~BesideFile() { discard(); }

bool BesideFile::create(QString *error)
{
    discard();
    removeStaleScratchFiles(target_);
    QTemporaryFile tmp(target_ + QStringLiteral(".XXXXXX.tmp"));
    // tmp is local and would otherwise delete the file on return; from here discard() is what
    // removes it.
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        *error = QStringLiteral("无法在“%1”中写入文件：%2").arg(QFileInfo(target_).absolutePath(), tmp.errorString());
        return false;
    }
    path_ = tmp.fileName();
    tmp.close();
    // Account data: only the user reads the scratch file while it is
    // written (and whatever a killed run leaves of it). The new file gets
    // the old one's permissions, or the usual ones, when it takes its place.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo old(target_);
    permissions_ = old.exists() ? old.permissions()
                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    return true;
}

QString BesideFile::commit()
{
    if (path_.isEmpty())
        return QStringLiteral("没有要写入的文件。");
    // Permissions change before the rename, so the target never appears under its own name with
    // the owner-only ones.
    QFile::setPermissions(path_, permissions_);
    if (!syncFile(path_)) {
        // The error text is taken before discard(), since removing the file can overwrite errno.
        const QString e = systemError();
        discard();
        return e;
    }
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0) {
        const QString e = systemError();
        discard();
        return e;
    }
    path_.clear();
    db::syncFolder(QFileInfo(target_).absolutePath());
    return {};
}

QString BesideFile::commitDatabase()
{
    if (path_.isEmpty())
        return QStringLiteral("没有要写入的文件。");
    QFile::setPermissions(path_, permissions_);
    if (!syncFile(path_)) {
        const QString e = QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target_), systemError());
        discard();
        return e;
    }
    const QString e = db::replaceDatabaseFile(path_, target_);
    if (!e.isEmpty()) {
        discard();
        return e;
    }
    path_.clear();
    return {};
}

void BesideFile::discard()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
    path_.clear();
}

} // namespace tw::maintenance

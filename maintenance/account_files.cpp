/*
 * Backs up, restores, checks and compacts account-set files, which are SQLite databases. A backup
 * compresses the file's bytes straight from under a read lock where it can, and otherwise
 * compresses a snapshot made by SQLite's online backup. A restore first refuses unsuitable
 * targets, then has the unpacked scratch file checked for integrity. Backup, restore, the checks
 * and compacting report by text: an empty string means success or no problem, anything else is the
 * message.
 */
#include "maintenance/account_files.h"
#include "core/account_settings.h"

#include "maintenance/beside_file.h"
#include "maintenance/kvr.h"
#include "platform/db.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace tw::maintenance {

QString backupProposal(const QString &accountSet, const QDate &date)
{
    // Only the last suffix is dropped: "a.b.db" gives "a.b". A name with nothing before its only
    // dot gives an empty proposal.
    const QString base = QFileInfo(accountSet).completeBaseName();
    if (base.isEmpty())
        return {};
    return base + QLatin1Char('(') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

QString restoreProposal(const QString &backupFile)
{
    // The test is case-sensitive: "x.KVR" becomes "x.KVB", while "x.kvr" comes back unchanged, a
    // target that restoreTargetProblem() refuses as the backup itself.
    if (backupFile.endsWith(QLatin1String(".KVR")))
        return backupFile.left(backupFile.size() - 4) + QStringLiteral(".KVB");
    return backupFile;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Canonical paths resolve symbolic links but are empty for a missing file, so two missing
    // files would look equal. Unless both exist, the cleaned absolute paths are compared instead.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString snapshotAccountSet(const QString &accountSet, const QString &copyPath)
{
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    const auto closeBoth = [&] {
        sqlite3_close(src);
        sqlite3_close(dst);
    };
    if (sqlite3_open_v2(accountSet.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing. A failed open can
        // still leave a handle to close, and closing a null one does nothing.
        const QString e = QString::fromUtf8(sqlite3_errmsg(src));
        closeBoth();
        return QStringLiteral("无法打开账套“%1”：%2").arg(accountSet, e);
    }
    sqlite3_busy_timeout(src, db::busyTimeoutMs());
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return QStringLiteral("无法写入“%1”：%2").arg(copyPath, e);
    }
    // The copy is a scratch file: no journal, no syncs of its own.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        return QStringLiteral("无法复制账套“%1”：%2").arg(accountSet, e);
    }
    int rc = SQLITE_OK;
    do {
        // -1 copies all remaining pages in one step, which ends in SQLITE_DONE on success. A busy
        // or locked database is tried again after 50 ms; any other result ends the loop.
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Has to come before the connections are closed. It also leaves a step's error in dst, where
    // the message is read next.
    sqlite3_backup_finish(b);
    const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
    closeBoth();
    if (rc != SQLITE_DONE)
        return QStringLiteral("无法复制账套“%1”：%2").arg(accountSet, e);
    return {};
}

namespace {

// Reads the account-set file through SQLite's own file handle while a read
// transaction holds its shared lock: no writer can change the file
// meanwhile, so the bytes are a consistent snapshot, read once and without
// a copy. (A second descriptor of our own would drop SQLite's POSIX locks
// when closed.) Only for a rollback journal; a WAL set keeps committed
// pages outside the file.
class LockedRead {
public:
    explicit LockedRead(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            error_ = QStringLiteral("无法打开账套“%1”：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
            return;
        }
        sqlite3_busy_timeout(db_, db::busyTimeoutMs());
        // BEGIN alone takes no lock; the SELECT makes the first read and with it gets the shared
        // lock, which is held until the destructor's COMMIT.
        if (sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error_ = QStringLiteral("无法读取账套“%1”：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
            return;
        }
        // Both values are read inside the transaction, so their product fits the locked file: 4096
        // × 25 pages is 102400 bytes.
        const qint64 pageSize = pragma("PRAGMA page_size");
        const qint64 pages = pragma("PRAGMA page_count");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr);
        const bool wal = sqlite3_step(st) == SQLITE_ROW
                         && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower() == "wal";
        sqlite3_finalize(st);
        // A WAL set or an unavailable file handle is not an error: error() stays empty and
        // usable() is false, which sends the caller to the snapshot route.
        if (wal || sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_
            || !file_->pMethods) {
            file_ = nullptr;
            return;
        }
        size_ = pageSize * pages;
    }
    ~LockedRead()
    {
        // file_ belongs to this connection and is not closed separately; it is invalid once db_ is
        // closed.
        if (db_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
    }
    QString error() const { return error_; }
    bool usable() const { return file_ != nullptr; }
    qint64 size() const { return size_; }

    qint64 read(char *buffer, qint64 max)
    {
        // Capped at the size because xRead reports a short read past the end as an error. For
        // 10000 bytes and a buffer of 4096 the calls return 4096, 4096, 1808 and then 0; -1 means
        // a failed read.
        const qint64 amount = qMin(max, size_ - offset_);
        if (amount <= 0)
            return 0;
        if (file_->pMethods->xRead(file_, buffer, int(amount), offset_) != SQLITE_OK)
            return -1;
        offset_ += amount;
        return amount;
    }

private:
    qint64 pragma(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        qint64 v = 0;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

    sqlite3 *db_ = nullptr;
    sqlite3_file *file_ = nullptr;
    QString error_;
    qint64 size_ = 0;
    qint64 offset_ = 0;
};

} // namespace

QString backupAccountSet(const QString &accountSet, const QString &target)
{
    // Checked before anything is opened or written, since the target would otherwise replace the
    // set being backed up.
    if (sameFile(target, accountSet))
        return QStringLiteral("不能把备份写到正在使用的账套文件“%1”上。").arg(target);
    {
        // The enclosing block ends the read transaction and closes this connection before the
        // snapshot route opens the set again.
        LockedRead source(accountSet);
        if (!source.error().isEmpty())
            return source.error();
        if (source.usable())
            return BackupCompressor()
                .CompressStream([&](char *buffer, qint64 max) { return source.read(buffer, max); }, source.size(),
                                accountSet, target, 2)
                .error;
    }
    // A set in WAL mode: a copy by SQLite's online backup first.
    BesideFile snapshot(accountSet);
    QString error;
    if (!snapshot.create(&error))
        return error;
    // The snapshot must be complete before it is compressed; on failure its message is returned
    // and the target is not touched.
    error = snapshotAccountSet(accountSet, snapshot.path());
    if (!error.isEmpty())
        return error;
    return BackupCompressor().CompressFile(snapshot.path(), target, 2).error;
}

void stampLastBackup(db::Connection &c, const QDate &date)
{
    core::settings::stampLastBackup(c, date);
}

QString integrityProblem(const QString &path)
{
    try {
        db::Connection c(path, db::Connection::Mode::ReadOnly);
        const db::ResultSet rs = c.query(QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        for (int i = 0; i < rs.size(); ++i)
            problems << db::toText(rs.value(i, 0));
        // SQLite answers a sound database with the single row "ok". Otherwise each row is a
        // problem, and only the first five are returned. A database error thrown on the way also
        // counts as a problem.
        if (problems == QStringList{QStringLiteral("ok")})
            return {};
        return problems.mid(0, 5).join(QLatin1Char('\n'));
    } catch (const db::DbError &e) {
        return e.message();
    }
}

QString restoreTargetProblem(const QString &backupFile, const QString &target, const QString &openAccountSet)
{
    if (sameFile(target, openAccountSet))
        return QStringLiteral("“%1”是正在使用的账套，不能恢复到它上面。请恢复到另一个文件，再登录该文件。").arg(target);
    if (sameFile(target, backupFile))
        return QStringLiteral("不能把备份恢复到备份文件“%1”本身。").arg(target);
    return {};
}

QString restoreAccountSet(const QString &backupFile, const QString &target, const QString &openAccountSet)
{
    if (const QString refused = restoreTargetProblem(backupFile, target, openAccountSet); !refused.isEmpty())
        return refused;
    // The callback checks the scratch file it is handed and answers with an empty string for a
    // sound set, or with the message for a damaged one.
    const KvrResult r = BackupCompressor().DecompressFile(backupFile, target, [&](const QString &scratch) {
        const QString problem = integrityProblem(scratch);
        if (problem.isEmpty())
            return QString();
        return QStringLiteral("备份中的账套已损坏（%1），没有恢复。").arg(problem);
    });
    return r.error;
}

QString compactAccountSet(const QString &accountSet)
{
    try {
        // VACUUM rewrites the file and cannot run inside a transaction, so it gets a connection of
        // its own that is not read-only.
        db::Connection c(accountSet);
        c.exec(QStringLiteral("VACUUM"));
        return {};
    } catch (const db::DbError &e) {
        return e.message();
    }
}

} // namespace tw::maintenance

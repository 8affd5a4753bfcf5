#include "maintenance/account_files.h"

#include "maintenance/besidefile.h"
#include "maintenance/kvr.h"
#include "platform/db.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace tw::maintenance {

QString backupProposal(const QString &accountSet, const QDate &date)
{
    const QString base = QFileInfo(accountSet).completeBaseName();
    if (base.isEmpty())
        return {};
    return base + QLatin1Char('(') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

QString restoreProposal(const QString &backupFile)
{
    if (backupFile.endsWith(QLatin1String(".KVR")))
        return backupFile.left(backupFile.size() - 4) + QStringLiteral(".KVB");
    return backupFile;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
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
        const QString e = QString::fromUtf8(sqlite3_errmsg(src));
        closeBoth();
        return QStringLiteral("无法打开账套“%1”：%2").arg(accountSet, e);
    }
    sqlite3_busy_timeout(src, 5000);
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
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    const QString e = QString::fromUtf8(sqlite3_errmsg(dst));
    closeBoth();
    if (rc != SQLITE_DONE)
        return QStringLiteral("无法复制账套“%1”：%2").arg(accountSet, e);
    return {};
}

QString backupAccountSet(const QString &accountSet, const QString &target)
{
    BesideFile snapshot(accountSet);
    QString error;
    if (!snapshot.create(&error))
        return error;
    error = snapshotAccountSet(accountSet, snapshot.path());
    if (!error.isEmpty())
        return error;
    const KvrResult r = clsCryptoAPI().CompressFile(snapshot.path(), target, 2);
    return r.error;
}

void stampLastBackup(db::Connection &c, const QDate &date)
{
    c.exec(QStringLiteral("UPDATE 账套设置 SET 最后备份日期=?"), {date});
}

QString integrityProblem(const QString &path)
{
    try {
        db::Connection c(path, db::Connection::Mode::ReadOnly);
        const db::ResultSet rs = c.query(QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        for (int i = 0; i < rs.size(); ++i)
            problems << db::toText(rs.value(i, 0));
        if (problems == QStringList{QStringLiteral("ok")})
            return {};
        return problems.mid(0, 5).join(QLatin1Char('\n'));
    } catch (const db::DbError &e) {
        return e.message();
    }
}

QString restoreAccountSet(const QString &backupFile, const QString &target, const QString &openAccountSet)
{
    if (sameFile(target, openAccountSet))
        return QStringLiteral("“%1”是正在使用的账套，不能恢复到它上面。请恢复到另一个文件，再登录该文件。").arg(target);
    if (sameFile(target, backupFile))
        return QStringLiteral("不能把备份恢复到备份文件“%1”本身。").arg(target);
    const KvrResult r = clsCryptoAPI().DecompressFile(backupFile, target, [&](const QString &scratch) {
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
        db::Connection c(accountSet);
        c.exec(QStringLiteral("VACUUM"));
        return {};
    } catch (const db::DbError &e) {
        return e.message();
    }
}

} // namespace tw::maintenance

// Putting a new account-set file in the place of an old one (restore, a new
// account set): nothing of the old file reaches the new one, a file in use
// is left alone, and the scratch files of killed runs are cleared away.
#include "maintenance/account_files.h"
#include "maintenance/beside_file.h"
#include "maintenance/new_account_set.h"
#include "maintenance_fixture.h"
#include "platform/db.h"

#include <QProcess>
#include <functional>

using namespace tw;
using namespace tw::maintenance;

namespace {

int rowsOf(const QString &path, const QString &table)
{
    db::Connection c(path);
    return int(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteTrusted(table))));
}

// A journal as a program killed in the middle of a change leaves it: its
// header written, the old pages in it, the change never finished.
void leaveHotJournal(const QString &path)
{
    QByteArray journal;
    {
        db::Connection c(path);
        c.execScript(QStringLiteral("PRAGMA synchronous=OFF; PRAGMA cache_size=-64000;"
                                    "CREATE TABLE IF NOT EXISTS 填充 (ID INTEGER PRIMARY KEY, 内容 TEXT);"));
        {
            db::Transaction tx(c);
            for (int i = 0; i < 3000; ++i)
                c.exec(QStringLiteral("INSERT INTO 填充 (内容) VALUES (?)"), {QString(200, QChar(u'填'))});
            tx.commit();
        }
        c.execScript(QStringLiteral("BEGIN; DELETE FROM 填充; UPDATE 票据种类表 SET 排序=排序+1;"));
        journal = test::readAll(path + QStringLiteral("-journal"));
        c.execScript(QStringLiteral("ROLLBACK"));
    }
    ASSERT_GT(journal.size(), 4096);
    ASSERT_NE(journal.at(0), '\0'); // a journal with its header: SQLite rolls it back at the next opening
    test::writeAll(path + QStringLiteral("-journal"), journal);
}

struct Replacement {
    const char *name;
    // Puts a new account set at target; empty or the message.
    std::function<QString(const QString &openSet, const QString &target, test::Scratch &s)> run;
    QString marker; // a folder the new file holds and the old one does not
};

const Replacement kReplacements[] = {
    {"restore",
     [](const QString &openSet, const QString &target, test::Scratch &s) {
         const QString backup = s.path("b.KVR");
         if (!QFile::exists(backup)) {
             db::Connection c(openSet);
             c.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES ('备份里的', 99)"));
             c.close();
             EXPECT_EQ(backupAccountSet(openSet, backup), QString());
         }
         return restoreAccountSet(backup, target, openSet);
     },
     QStringLiteral("备份里的")},
    {"new account set",
     [](const QString &openSet, const QString &target, test::Scratch &) {
         db::Connection c(openSet);
         NewAccountSet r;
         r.companyName = QStringLiteral("新公司");
         r.startPeriod = QDate(2026, 1, 1);
         r.target = target;
         r.nodes = copyTreeNodes(c);
         for (const CopyNode &n : r.nodes)
             r.states.insert(n.key, NodeState::Ticked);
         c.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) SELECT '新建的', 98 WHERE NOT EXISTS "
                               "(SELECT 1 FROM 票据种类表 WHERE 票据种类='新建的')"));
         c.close();
         return createAccountSet(openSet, r);
     },
     QStringLiteral("新建的")},
};

bool hasFolder(const QString &path, const QString &folder)
{
    db::Connection c(path);
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 票据种类表 WHERE 票据种类=?"), {folder})) == 1;
}

TEST(ReplaceAccountSet, TheOldFilesJournalNeverReachesTheNewFile)
{
    for (const Replacement &r : kReplacements) {
        SCOPED_TRACE(r.name);
        test::Scratch s;
        const QString open = s.copyAccountSet(QStringLiteral("open.KVB"));
        const QString target = s.copyAccountSet(QStringLiteral("X.KVB"));
        leaveHotJournal(target);

        ASSERT_EQ(r.run(open, target, s), QString());
        for (const QString &side : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            EXPECT_FALSE(QFile::exists(target + side)) << side.toStdString();
        // The login opens the file for writing first: a journal beside it
        // would be rolled into the new file there.
        db::recoverHotJournal(target);
        EXPECT_TRUE(hasFolder(target, r.marker));
        EXPECT_EQ(integrityProblem(target), QString());
        EXPECT_EQ(rowsOf(target, QStringLiteral("票据种类表")), rowsOf(open, QStringLiteral("票据种类表")));
    }
}

// A shell that keeps the file open on descriptor 3 until its input ends.
class Holder {
public:
    explicit Holder(const QString &path)
    {
        p_.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo ready; read x"),
                                        QStringLiteral("sh"), path});
        EXPECT_TRUE(p_.waitForStarted());
        EXPECT_TRUE(p_.waitForReadyRead());
        EXPECT_EQ(p_.readAll().trimmed(), QByteArray("ready"));
    }
    ~Holder() { release(); }
    void release()
    {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.closeWriteChannel();
        p_.waitForFinished();
    }

private:
    QProcess p_;
};

TEST(ReplaceAccountSet, AFileOpenElsewhereIsNotReplaced)
{
    for (const Replacement &r : kReplacements) {
        SCOPED_TRACE(r.name);
        test::Scratch s;
        const QString open = s.copyAccountSet(QStringLiteral("open.KVB"));
        const QString target = s.copyAccountSet(QStringLiteral("X.KVB"));
        const QByteArray old = test::readAll(target);
        {
            Holder other(target);
            // (the restore makes its backup first)
            const auto files = [&] { return test::filesIn(s.path("")).filter(QRegularExpression("^(?!b\\.KVR$)")); };
            const QStringList before = files();
            const QString error = r.run(open, target, s);
            EXPECT_TRUE(error.contains(QStringLiteral("正被")) && error.contains(QStringLiteral("“sh”")))
                << error.toStdString();
            EXPECT_EQ(test::readAll(target), old);
            EXPECT_EQ(files(), before); // no scratch file left
        }
        {
            // A connection of this program counts as well.
            db::Connection mine(target);
            EXPECT_TRUE(r.run(open, target, s).contains(QStringLiteral("正被")));
        }
        EXPECT_EQ(test::readAll(target), old);
        ASSERT_EQ(r.run(open, target, s), QString());
        EXPECT_TRUE(hasFolder(target, r.marker));
    }
}

void touch(const QString &path, const QDateTime &when)
{
    test::writeAll(path, "scratch");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(ReplaceAccountSet, ScratchFilesOfKilledRunsAreRemoved)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // Left by killed backups, new account sets and restores.
    for (const char *name : {"b.KVR.AbC123.tmp", "new.KVB.x1y2z3.tmp", "new.KVB.x1y2z3.tmp-journal", "r.kvb.QwErTy.tmp",
                             "test.KVB.a1b2c3.tmp"})
        touch(s.path(name), old);
    // Not ours, or still being written.
    touch(s.path("notes.abcdef.tmp"), old);
    touch(s.path("b.KVR.Young1.tmp"), QDateTime::currentDateTime());

    ASSERT_EQ(backupAccountSet(set, s.path("b.KVR")), QString());
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"b.KVR", "b.KVR.Young1.tmp", "notes.abcdef.tmp", "test.KVB"}));
}

} // namespace

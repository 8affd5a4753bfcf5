/*
 * Backs up, restores and compacts scratch copies of an account set, then checks and saves the
 * settings row. The functions that do the work report by text: an empty string is success,
 * anything else is the reason for the failure. The tests therefore pair that result with the state
 * on disk, comparing row counts, file bytes and folder listings before and after. A test that
 * fills a table closes its own connection before the call under test, while others keep a second
 * connection open on purpose to see how the call copes with it.
 */
#include "maintenance/account_files.h"
#include "maintenance/account_settings.h"
#include "maintenance/kvr.h"
#include "maintenance_fixture.h"
#include "platform/db.h"

using namespace tw;
using namespace tw::maintenance;

namespace {

// The tables and their row counts: what a copy of an account set must keep.
QStringList contents(const QString &path)
{
    db::Connection c(path, db::Connection::Mode::ReadOnly);
    QStringList out;
    // A table name cannot be a bound parameter, so it is quoted into the SQL. A table of 20000
    // rows gives an entry such as "大表=20000".
    for (const QString &t : c.tables())
        out << t + QLatin1Char('=') + db::toText(c.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteTrusted(t)));
    return out;
}

TEST(AccountFiles, Proposals)
{
    EXPECT_EQ(backupProposal(QStringLiteral("/data/账套/甲公司.KVB"), QDate(2013, 5, 8)), QStringLiteral("甲公司(2013-05-08)"));
    // Only the last suffix is dropped: "a.b.KVB" keeps "a.b".
    EXPECT_EQ(backupProposal(QStringLiteral("/data/a.b.KVB"), QDate(2013, 12, 31)), QStringLiteral("a.b(2013-12-31)"));
    EXPECT_EQ(restoreProposal(QStringLiteral("/备份/KVR/甲公司(2013-05-08).KVR")), QStringLiteral("/备份/KVR/甲公司(2013-05-08).KVB"));
    // The lower-case suffix is not replaced, so the proposal is the backup's own path, a target
    // that restoreAccountSet refuses.
    EXPECT_EQ(restoreProposal(QStringLiteral("/备份/甲公司.kvr")), QStringLiteral("/备份/甲公司.kvr"));
}

TEST(AccountFiles, BackupAndRestoreRoundTrip)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    {
        db::Connection c(set);
        c.exec(QStringLiteral("CREATE TABLE 大表 (ID INTEGER PRIMARY KEY, 摘要 TEXT)"));
        // One transaction for the 20000 inserts; without it SQLite would commit each row
        // separately, which is far slower.
        db::Transaction tx(c);
        for (int i = 0; i < 20000; ++i)
            c.exec(QStringLiteral("INSERT INTO 大表 (摘要) VALUES (?)"), {QStringLiteral("第%1笔 支付办公用品费用").arg(i)});
        tx.commit();
    }
    ASSERT_EQ(backupAccountSet(set, s.path("b.KVR")), QString());
    // only the backup is new beside the set
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"b.KVR", "test.KVB"}));

    // The target exists already, so the restore has to replace it and not merely create it.
    test::writeAll(s.path("restored.KVB"), "an older file");
    ASSERT_EQ(restoreAccountSet(s.path("b.KVR"), s.path("restored.KVB"), set), QString());
    EXPECT_EQ(contents(s.path("restored.KVB")), contents(set));
    EXPECT_EQ(integrityProblem(s.path("restored.KVB")), QString());
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"b.KVR", "restored.KVB", "test.KVB"}));
}

// The backup holds what was committed, while another connection keeps a
// transaction open on the set; in either journal mode.
TEST(AccountFiles, BackupIsAConsistentSnapshotOfTheOpenSet)
{
    for (const char *mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        test::Scratch s;
        const QString set = s.copyAccountSet();
        db::Connection other(set);
        other.query(QStringLiteral("PRAGMA journal_mode=") + QString::fromLatin1(mode));
        // Committed on its own, before the transaction below begins, so the restored copy must
        // count it once.
        other.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES ('已提交', 9)"));
        db::Transaction open(other);
        // Still uncommitted when the backup runs, so the restored copy must not have it.
        other.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES ('未提交', 10)"));

        ASSERT_EQ(backupAccountSet(set, s.path("b.KVR")), QString());
        ASSERT_EQ(restoreAccountSet(s.path("b.KVR"), s.path("r.KVB"), set), QString());
        db::Connection r(s.path("r.KVB"));
        EXPECT_EQ(db::toInt(r.scalar(QStringLiteral("SELECT count(*) FROM 票据种类表 WHERE 票据种类='已提交'"))), 1);
        EXPECT_EQ(db::toInt(r.scalar(QStringLiteral("SELECT count(*) FROM 票据种类表 WHERE 票据种类='未提交'"))), 0);
    }
}

TEST(AccountFiles, RestoreRefusals)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    ASSERT_EQ(backupAccountSet(set, s.path("b.KVR")), QString());
    const QByteArray setBytes = test::readAll(set);

    // a backup whose account set is damaged inside: the SQLite header is
    // there, the pages behind it are not
    QByteArray broken = setBytes;
    // Overwrites the bytes at 4096, 4103, 4110 and so on; the first 4096 bytes keep their values.
    for (qsizetype i = 4096; i < broken.size(); i += 7)
        broken[i] = char(0xEE);
    // The damaged set is compressed properly and given with its real length, so the refusal must
    // come from the set inside and not from the unpacking.
    test::writeAll(s.path("broken.KVR"), test::kvr(qint32(broken.size()), test::compress2Level2(broken)));
    test::writeAll(s.path("target.KVB"), "kept");

    struct Case {
        const char *name;
        QString backup, target;
        const char *fragment;
    };
    // The second case spells the open set's path differently, so comparing the two strings would
    // not catch it.
    const Case cases[] = {
        {"the open set", s.path("b.KVR"), set, "正在使用的账套"},
        {"the open set by another path", s.path("b.KVR"), s.path("./sub/../test.KVB"), "正在使用的账套"},
        {"the backup itself", s.path("b.KVR"), s.path("b.KVR"), "备份文件"},
        {"a damaged account set inside", s.path("broken.KVR"), s.path("target.KVB"), "已损坏"},
    };
    // The folder must exist for "./sub/../test.KVB" to resolve, and it is made before the listing
    // that the cases compare with.
    QDir(s.path("")).mkdir(QStringLiteral("sub"));
    const QStringList files = test::filesIn(s.path(""));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = restoreAccountSet(c.backup, c.target, set);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.fragment))) << error.toStdString();
        // A refusal leaves the set, the existing target and the folder listing as they were, so no
        // temporary file may stay behind either.
        EXPECT_EQ(test::readAll(set), setBytes);
        EXPECT_EQ(test::readAll(s.path("target.KVB")), QByteArray("kept"));
        EXPECT_EQ(test::filesIn(s.path("")), files);
    }
}

TEST(AccountFiles, CompactAfterMassDeletes)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    {
        db::Connection c(set);
        c.exec(QStringLiteral("CREATE TABLE 临时 (ID INTEGER PRIMARY KEY, 摘要 TEXT)"));
        db::Transaction tx(c);
        for (int i = 0; i < 20000; ++i)
            c.exec(QStringLiteral("INSERT INTO 临时 (摘要) VALUES (?)"), {QString(200, QLatin1Char('x'))});
        tx.commit();
        // SQLite normally keeps the pages of deleted rows in the file as free space, so the file
        // stays large until it is compacted.
        c.exec(QStringLiteral("DELETE FROM 临时"));
    }
    const qint64 before = QFileInfo(set).size();
    const QStringList rows = contents(set);
    db::Connection idle(set); // another window's idle connection stays open
    ASSERT_EQ(compactAccountSet(set), QString());
    // The deleted text alone was 20000 * 200 = 4,000,000 characters, so the file must fall below a
    // quarter of its former size.
    EXPECT_LT(QFileInfo(set).size(), before / 4);
    EXPECT_EQ(integrityProblem(set), QString());
    EXPECT_EQ(contents(set), rows);
    // The connection opened before the compaction must still be able to read the set afterwards.
    EXPECT_EQ(db::toInt(idle.scalar(QStringLiteral("SELECT count(*) FROM 系统登录表"))), 1);

    // a writer in the middle of a transaction makes it fail with the
    // engine's message
    test::ShortBusyTimeout shortWait;
    db::Transaction busy(idle);
    // The insert makes the transaction hold SQLite's write lock, which the compaction then cannot
    // get.
    idle.exec(QStringLiteral("INSERT INTO 临时 (摘要) VALUES ('x')"));
    EXPECT_FALSE(compactAccountSet(set).isEmpty());
}

TEST(AccountSettingsRow, ValidationOrderAndSaving)
{
    test::Scratch s;
    db::Connection c(s.copyAccountSet());
    tw::core::settings::AccountSettings a = tw::core::settings::loadAccountSettings(c);
    EXPECT_EQ(a.companyName, QStringLiteral("演示公司"));

    tw::core::settings::AccountSettings bad = a;
    bad.companyName.clear();
    // Both fields are wrong here, which shows that the name is checked before the folder.
    bad.backupPath = s.path("gone");
    EXPECT_EQ(settingsProblem(bad), kMsgCompanyNameEmpty);
    bad.companyName = QStringLiteral("甲");
    EXPECT_EQ(settingsProblem(bad), kMsgBackupPathWrong);
    bad.backupPath.clear();
    // An empty path gets the same message as a folder that does not exist.
    EXPECT_EQ(settingsProblem(bad), kMsgBackupPathWrong);

    tw::core::settings::AccountSettings b = a;
    // Both kinds of quote are in the name, so saving fails or alters it if the text is not passed
    // to SQL correctly.
    b.companyName = QStringLiteral("O'Brien \"甲\" 公司");
    b.printSavesBill = b.printSavesData = b.allowTray = b.shopPrinting = true;
    b.backupBeforeClosing = b.remindOnExit = true;
    // Inverted, so the saved value differs from the stored one whatever the set started with.
    b.saveAdvancesNumber = !a.saveAdvancesNumber;
    b.backupDays = 30;
    b.backupPath = s.path("");
    EXPECT_EQ(settingsProblem(b), QString());
    tw::core::settings::saveAccountSettings(c, b);
    EXPECT_EQ(tw::core::settings::loadAccountSettings(c), b);
    EXPECT_EQ(tw::core::settings::loadAccountSettings(c).currentPeriod, a.currentPeriod);
}

} // namespace

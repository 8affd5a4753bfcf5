#include "jetaccountset.h"
#include "core/schema_upgrade.h"
#include "maintenance/account_files.h"
#include "maintenance/commands.h"
#include "maintenance/jet_account_set.h"
#include "maintenance/kvr.h"
#include "maintenance_fixture.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;
using namespace tw::maintenance;

namespace {

using tw::test::S;

QStringList folderFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The converted set holds what the set of the twin held: the same tables,
// each with the same columns as ours declare them (NOT NULL kept only on
// keys and yes/no columns) and the same rows.
void expectSameSet(const QString &converted, const QString &source)
{
    db::Connection a(converted, db::Connection::Mode::ReadOnly);
    db::Connection b(source, db::Connection::Mode::ReadOnly);
    ASSERT_EQ(a.tables(), b.tables());
    for (const QString &t : b.tables()) {
        SCOPED_TRACE(t.toStdString());
        const std::vector<db::ColumnInfo> ca = a.columns(t), cb = b.columns(t);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i) {
            EXPECT_EQ(ca[i].name, cb[i].name);
            EXPECT_EQ(ca[i].declaredType, cb[i].declaredType) << ca[i].name.toStdString();
            EXPECT_EQ(ca[i].defaultSql, cb[i].defaultSql) << ca[i].name.toStdString();
            EXPECT_EQ(ca[i].noCase, cb[i].noCase) << ca[i].name.toStdString();
            EXPECT_EQ(ca[i].autoIncrementKey, cb[i].autoIncrementKey) << ca[i].name.toStdString();
            EXPECT_EQ(ca[i].primaryKey, cb[i].primaryKey) << ca[i].name.toStdString();
            if (cb[i].type == db::ColumnType::YesNo || cb[i].primaryKey)
                EXPECT_EQ(ca[i].notNull, cb[i].notNull) << ca[i].name.toStdString();
        }
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(t));
        const db::ResultSet ra = a.query(all), rb = b.query(all);
        ASSERT_EQ(ra.size(), rb.size());
        for (int r = 0; r < ra.size(); ++r)
            for (int k = 0; k < int(ra.columns.size()); ++k)
                EXPECT_EQ(ra.value(r, k), rb.value(r, k)) << ra.columns[k].toStdString() << " row " << r;
    }
}

class JetAccountSetTest : public ::testing::Test {
protected:
    test::Scratch s;

    // A Jet set with 120 bills and 80 journal rows, made and checked once
    // per process for the tests that only read it (it is never written:
    // ConvertsEveryTableColumnAndRow compares its bytes afterwards).
    static const test::JetAccountSet &sharedSet()
    {
        static const test::Scratch folder;
        static const test::JetAccountSet set = test::makeJetAccountSet(folder, S("甲公司"), 120, 80);
        return set;
    }
};

// Every table, column, row and picture of a Jet set comes across; the
// bills and the journal keep their counts and sums to the cent; the Jet
// file is never written; progress reaches the total.
TEST_F(JetAccountSetTest, ConvertsEveryTableColumnAndRow)
{
    const test::JetAccountSet &set = sharedSet();
    ASSERT_EQ(set.diffs, QStringList());
    const QByteArray before = test::readAll(set.jet);
    // The converted set goes beside the Jet file: a copy of it here.
    const QString jet = s.path(S("甲公司.KVB"));
    ASSERT_TRUE(QFile::copy(set.jet, jet));
    const QString target = convertedSetPath(jet);
    EXPECT_EQ(QFileInfo(target).fileName(), S("甲公司(转换).KVB"));
    qint64 lastDone = -1, lastTotal = -1;
    ASSERT_EQ(convertJetAccountSet(jet, target, [&](qint64 done, qint64 total) {
                  lastDone = done;
                  lastTotal = total;
              }),
              QString());
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_GE(lastTotal, 120 + 80);
    EXPECT_EQ(test::readAll(jet), before);

    expectSameSet(target, set.sqlite);
    db::Connection converted(target), source(set.sqlite);
    for (const auto &[table, column] : {std::pair{S("票据查询_现金支票"), S("金额")}, {S("出纳凭证"), S("借方金额")},
                                        {S("出纳凭证"), S("贷方金额")}})
        EXPECT_EQ(test::books(converted, table, column), test::books(source, table, column)) << table.toStdString();
    EXPECT_EQ(test::books(converted, S("票据查询_现金支票"), S("金额")).count, 120);
    EXPECT_EQ(integrityProblem(target), QString());
    // New bills get the next keys.
    converted.exec(S("INSERT INTO 票据查询_现金支票 (收款人) VALUES ('新')"));
    EXPECT_EQ(converted.lastInsertId(), 121);
    // A second conversion does not overwrite the first.
    EXPECT_EQ(QFileInfo(convertedSetPath(jet)).fileName(), S("甲公司(转换2).KVB"));
}

// An older set without the tables and columns later versions added gets
// them from the schema upgrade, as any older set does.
TEST_F(JetAccountSetTest, SchemaUpgradeRunsAfterwards)
{
    const QString sqlite = s.copyAccountSet(QStringLiteral("old.sqlite"));
    {
        db::Connection c(sqlite);
        c.dropTable(S("打印方案表"));
        c.dropColumn(S("账套设置"), S("显示背景"));
    }
    const QString jet = s.path(QStringLiteral("old.KVB"));
    ASSERT_EQ(test::jetcheck::writeChecked(jet, test::jetcheck::twinOfSqliteFile(sqlite)), QStringList());
    const QString target = s.path(QStringLiteral("new.KVB"));
    ASSERT_EQ(convertJetAccountSet(jet, target), QString());
    db::Connection c(target);
    EXPECT_TRUE(c.hasTable(S("打印方案表")));
    EXPECT_TRUE(c.hasColumn(S("账套设置"), S("显示背景")));
    EXPECT_FALSE(db::toBool(c.scalar(S("SELECT 显示背景 FROM 账套设置"))));
}

// Decimal (Numeric) columns come across exactly: whole numbers as
// integers, two decimals as amounts, up to 15 digits as doubles, longer
// ones as their text.
TEST_F(JetAccountSetTest, DecimalColumnsComeAcrossExactly)
{
    const QString sqlite = s.copyAccountSet(QStringLiteral("dec.sqlite"));
    std::vector<test::jetwriter::Table> tables = test::jetcheck::twinOfSqliteFile(sqlite);
    namespace jw = test::jetwriter;
    jw::Table t{S("小数表"), {}, {}, {}};
    for (const auto &[name, precision, scale] : {std::tuple{"whole", 18, 0}, {"cents", 10, 2}, {"rate", 12, 4}, {"wide", 28, 6}}) {
        jw::Column c{QString::fromLatin1(name), jw::Type::Numeric};
        c.precision = precision;
        c.scale = scale;
        t.columns.push_back(c);
    }
    t.rows = {{S("1"), S("12.34"), S("1.2345"), S("1234567890123456789012.123456")},
              {S("0"), S("0.1"), S("-0.0001"), S("-0.5")},
              {S("4"), S("-99999999.99"), S("3"), S("0")},
              {S("-1"), S("0.03"), S("0.0007"), S("1")}};
    tables.push_back(t);
    const QString jet = s.path(QStringLiteral("dec.KVB"));
    ASSERT_EQ(test::jetcheck::writeChecked(jet, tables), QStringList());
    const QString target = s.path(QStringLiteral("dec-new.KVB"));
    ASSERT_EQ(convertJetAccountSet(jet, target), QString());

    db::Connection c(target, db::Connection::Mode::ReadOnly);
    QStringList declared;
    for (const db::ColumnInfo &info : c.columns(t.name))
        declared << info.declaredType;
    EXPECT_EQ(declared, (QStringList{"INTEGER", "CURRENCY", "DOUBLE", "TEXT(30)"}));
    const db::ResultSet rows = c.query(S("SELECT typeof(whole), whole, typeof(cents), cents, typeof(rate), rate, "
                                         "typeof(wide), wide FROM 小数表 ORDER BY rowid"));
    const std::vector<QVariantList> want = {
        {"integer", qint64(1), "real", 12.34, "real", 1.2345, "text", "1234567890123456789012.123456"},
        {"integer", qint64(0), "real", 0.1, "real", -0.0001, "text", "-0.5"},
        {"integer", qint64(4), "real", -99999999.99, "real", 3.0, "text", "0"},
        {"integer", qint64(-1), "real", 0.03, "real", 0.0007, "text", "1"},
    };
    ASSERT_EQ(rows.size(), int(want.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int k = 0; k < int(want[size_t(r)].size()); ++k)
            EXPECT_EQ(rows.value(r, k).toString(), want[size_t(r)].at(k).toString()) << rows.columns[k].toStdString() << " row " << r;
    EXPECT_EQ(db::toDouble(c.scalar(S("SELECT money_sum(cents) FROM 小数表"))), -99999987.52);
}

// A conversion that fails leaves no file behind and a target as it was.
TEST_F(JetAccountSetTest, FailedConversionLeavesNothing)
{
    const test::JetAccountSet &set = sharedSet();
    ASSERT_EQ(set.diffs, QStringList());
    QDir(s.path(QString())).mkdir(QStringLiteral("out"));
    const QString folder = s.path(QStringLiteral("out"));
    const QByteArray whole = test::readAll(set.jet);
    const QString damaged = folder + S("/坏.KVB");
    test::writeAll(damaged, whole.left(whole.size() - 4096 * 4));
    const QString target = folder + S("/新.KVB");
    test::writeAll(target, "already here");
    const QString error = convertJetAccountSet(damaged, target);
    EXPECT_TRUE(error.contains(S("坏.KVB"))) << error.toStdString();
    EXPECT_EQ(test::readAll(target), QByteArray("already here"));
    EXPECT_EQ(folderFiles(folder), (QStringList{S("坏.KVB"), S("新.KVB")}));
    // Not even the target's folder is written when the source is the target.
    EXPECT_FALSE(convertJetAccountSet(damaged, damaged).isEmpty());
}

// Restoring a backup of a Jet set: the question names both files before
// anything is written; Yes converts into the target and hands over to the
// login, No writes nothing. The backup's content is recognised without
// being expanded to disk.
TEST_F(JetAccountSetTest, RestoreConvertsAJetBackup)
{
    const test::JetAccountSet &set = sharedSet();
    ASSERT_EQ(set.diffs, QStringList());
    QDir(s.path(QString())).mkdir(QStringLiteral("备份"));
    const QString backup = s.path(S("备份/丙公司(2013-05-08).KVR"));
    ASSERT_TRUE(BackupCompressor().CompressFile(set.jet, backup).ok());
    EXPECT_EQ(backupContent(backup), BackupContent::Jet);
    const QString open = s.copyAccountSet(QStringLiteral("open.KVB"));
    const QString sqliteBackup = s.path(QStringLiteral("备份/open.KVR"));
    ASSERT_EQ(backupAccountSet(open, sqliteBackup), QString());
    EXPECT_EQ(backupContent(sqliteBackup), BackupContent::SQLite);

    struct FakeHost : MaintenanceHost {
        explicit FakeHost(const QString &set) : set_(set), cn_(set) {}
        QString accountSet() const override { return set_; }
        db::Connection &connection() override { return cn_; }
        void closeConnection() override {}
        void reopenConnection() override {}
        bool denied(const QString &) override { return false; }
        void loginTo(const QString &path) override { logins << path; }
        void showCompanyName(const QString &) override {}
        QWidget *parentWindow() override { return nullptr; }
        QStringList logins;
        QString set_;
        db::Connection cn_;
    };
    const QString target = restoreProposal(backup);
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
        FakeHost host(open);
        ui::ScopedResponder r;
        r.script.answerText(backup).answerText(target).answer(answer);
        RestoreAcc(host);
        ASSERT_GE(r.script.calls().size(), 3u);
        const ui::Call &question = r.script.calls()[2];
        EXPECT_EQ(question.icon, ui::Icon::Question);
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(backup)));
        EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(target)));
        if (answer == ui::Answer::No) {
            EXPECT_EQ(r.script.calls().size(), 3u);
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(host.logins.isEmpty());
            EXPECT_EQ(folderFiles(s.path(S("备份"))), (QStringList{S("open.KVR"), S("丙公司(2013-05-08).KVR")}));
            continue;
        }
        EXPECT_EQ(r.script.lastText(), kMsgRestoreDone);
        EXPECT_EQ(host.logins, QStringList{target});
        expectSameSet(target, set.sqlite);
        EXPECT_EQ(folderFiles(s.path(S("备份"))),
                  (QStringList{S("open.KVR"), S("丙公司(2013-05-08).KVB"), S("丙公司(2013-05-08).KVR")}));
    }
}

// A damaged Jet backup is refused with its reason and nothing written.
TEST_F(JetAccountSetTest, DamagedJetBackupIsRefused)
{
    const test::JetAccountSet &set = sharedSet();
    ASSERT_EQ(set.diffs, QStringList());
    const QString open = s.copyAccountSet(QStringLiteral("open.KVB"));
    QByteArray jet = test::readAll(set.jet);
    jet.truncate(jet.size() - 3 * 4096);
    const QString cut = s.path(QStringLiteral("cut.mdb"));
    test::writeAll(cut, jet);
    const QString backup = s.path(QStringLiteral("cut.KVR"));
    ASSERT_TRUE(BackupCompressor().CompressFile(cut, backup).ok());
    const QString target = s.path(QStringLiteral("cut.KVB"));
    const QString error = restoreJetBackup(backup, target, open);
    EXPECT_TRUE(error.contains(QStringLiteral("cut.KVR"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(folderFiles(s.path(QString())).filter(QStringLiteral("restore")), QStringList());
    // Not onto the open set.
    EXPECT_FALSE(restoreJetBackup(backup, open, open).isEmpty());
}

// A restore killed (SIGKILL) while it converts leaves its scratch copies of
// the company's data, readable by the user only; the next restore into the
// folder, once they are stale, clears them all away.
TEST_F(JetAccountSetTest, KilledRestoreLeavesNothingAfterTheNextStart)
{
    const test::JetAccountSet &set = sharedSet();
    ASSERT_EQ(set.diffs, QStringList());
    const QString open = s.copyAccountSet(QStringLiteral("open.KVB"));
    const QString backup = s.path(QStringLiteral("j.KVR"));
    ASSERT_TRUE(BackupCompressor().CompressFile(set.jet, backup).ok());
    const QString target = s.path(QStringLiteral("j.KVB"));
    const QStringList before = folderFiles(s.path(QString()));

    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stops in the middle of the conversion until it is killed.
        restoreJetBackup(backup, target, open, [&](qint64, qint64) {
            (void)!::write(started[1], "x", 1);
            for (;;)
                ::pause();
        });
        ::_exit(1);
    }
    char c = 0;
    const bool reached = ::read(started[0], &c, 1) == 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(started[0]);
    ::close(started[1]);
    ASSERT_TRUE(reached);

    QStringList left = folderFiles(s.path(QString()));
    for (const QString &f : before)
        left.removeOne(f);
    ASSERT_EQ(left.filter(QRegularExpression(QStringLiteral("^\\.restore-"))).size(), 1) << left.join(' ').toStdString();
    ASSERT_EQ(left.filter(QRegularExpression(QStringLiteral("\\.tmp$"))).size(), 1) << left.join(' ').toStdString();
    // Only the user reads them; and they are made old, as after a while.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    QDirIterator it(s.path(QString()), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(s.path(QString())).relativeFilePath(path);
        if (before.contains(name) || name.startsWith(QLatin1String("备份")))
            continue;
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << name.toStdString();
        const timespec times[2] = {{0, UTIME_OMIT}, {longAgo.toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
    }

    EXPECT_EQ(restoreJetBackup(backup, target, open), QString());
    QStringList after = folderFiles(s.path(QString()));
    for (const QString &f : before)
        after.removeOne(f);
    EXPECT_EQ(after, QStringList{QStringLiteral("j.KVB")});
    expectSameSet(target, set.sqlite);
}

} // namespace

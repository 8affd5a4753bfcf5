/*
 * Covers the way into an account set: the file name kept in Login.ini, the check of the chosen
 * file, the user, password and version checks, the schema upgrade and the frame that shows the
 * result. CheckAccountSet examines a file and lists its users, Login then decides on an open
 * connection, and the frame opens whatever the session names as data source. Program folder,
 * iteration count and date formats are shared by the whole process, so they are put back after
 * use.
 */
#include "app/login_core.h"
#include "app/frame_window.h"
#include "core/schema_upgrade.h"
#include "core/session.h"
#include "app/passwords.h"
#include "platform/dates.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

namespace {
// A program folder of its own with a copy of the supplied account set.
struct LoginFixture : ::testing::Test {
    tw::test::Scratch scratch;
    QString programDir;
    QString accountSet;

    void SetUp() override
    {
        programDir = scratch.path(QStringLiteral("prog"));
        // Creates prog and prog/sub in one call; the subfolder serves the test of the box text.
        QDir().mkpath(programDir + QStringLiteral("/sub"));
        paths::setProgramDir(programDir);
        accountSet = programDir + QStringLiteral("/演示.KVB");
        QFile::copy(scratch.copyAccountSet(), accountSet);
        // This setting is stored outside the fixture, so TearDown has to remove it again.
        settings::setValue(QStringLiteral("Security/PasswordIterations"), 1000);
    }
    void TearDown() override
    {
        paths::setProgramDir(QString());
        settings::remove(QStringLiteral("Security/PasswordIterations"));
    }
};
} // namespace

TEST_F(LoginFixture, LoginIniIsOneLineWithCrLf)
{
    // With no Login.ini yet, reading gives an empty text and no error.
    EXPECT_EQ(readLoginIni(), QString());
    ASSERT_TRUE(writeLoginIni(QStringLiteral("演示.KVB")));
    QFile f(programDir + QStringLiteral("/Login.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are compared to pin down UTF-8 and the line end, which readLoginIni strips
    // again.
    EXPECT_EQ(f.readAll(), QStringLiteral("演示.KVB\r\n").toUtf8());
    EXPECT_EQ(readLoginIni(), QStringLiteral("演示.KVB"));
}

TEST_F(LoginFixture, AccountSetBoxTextAndCheck)
{
    // A file directly in the program folder is shown by its bare name, while one in a subfolder
    // keeps its full path. resolveAccountPath turns both forms back into a full path.
    EXPECT_EQ(boxTextForChosenFile(accountSet), QStringLiteral("演示.KVB"));
    const QString inSub = programDir + QStringLiteral("/sub/x.KVB");
    EXPECT_EQ(boxTextForChosenFile(inSub), inSub);
    EXPECT_EQ(resolveAccountPath(QStringLiteral("演示.KVB")), accountSet);
    EXPECT_EQ(resolveAccountPath(accountSet), accountSet);

    AccountCheck ok = CheckAccountSet(QStringLiteral("演示.KVB"));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.users, QStringList{QStringLiteral("系统管理员")});

    AccountCheck missing = CheckAccountSet(QStringLiteral("没有.KVB"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, QStringLiteral("指定账套不存在或账套路径不正确！"));

    QFile junk(programDir + QStringLiteral("/junk.KVB"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database at all, just some text to fill a page.............");
    junk.close();
    // SQLite can open a file without looking at its content and reports a foreign format at the
    // first read, so a successful open alone proves nothing.
    AccountCheck bad = CheckAccountSet(QStringLiteral("junk.KVB"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.users.isEmpty());
    EXPECT_EQ(bad.message, kMsgNotAnAccountSet);

    // An Access 2007 database (.accdb) is refused by name.
    QFile accdb(programDir + QStringLiteral("/新版.KVB"));
    ASSERT_TRUE(accdb.open(QIODevice::WriteOnly));
    // The length 21 is given because the header contains NUL bytes, at which a plain C string
    // would end: 4 + 15 + 2. The padding brings the file to exactly 3 * 4096 bytes.
    accdb.write(QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21) + QByteArray(3 * 4096 - 21, '\0'));
    accdb.close();
    AccountCheck newer = CheckAccountSet(QStringLiteral("新版.KVB"));
    EXPECT_FALSE(newer.ok);
    EXPECT_TRUE(newer.message.contains(QStringLiteral("Access 2007")) && newer.message.contains(QStringLiteral("新版.KVB")))
        << newer.message.toStdString();
}

TEST_F(LoginFixture, PasswordVersionAndUserChecks)
{
    db::Connection c(accountSet);
    // the empty password of the administrator works once as plain text,
    // then is stored as a password record
    EXPECT_EQ(Login(c, QStringLiteral("系统管理员"), QStringLiteral("x")).message, QStringLiteral("密码错误！"));
    EXPECT_EQ(Login(c, QStringLiteral("系统管理员"), QString()).outcome, LoginOutcome::LoggedIn);
    // The refused attempt changed nothing that matters here; the successful login replaced the
    // plain text by a record.
    const QString stored = db::toText(c.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表")));
    EXPECT_TRUE(isPasswordRecord(stored));
    EXPECT_EQ(Login(c, QStringLiteral("系统管理员"), QString()).outcome, LoginOutcome::LoggedIn);
    // A second login checks against the record and leaves it as it is.
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表"))), stored);

    EXPECT_EQ(Login(c, QStringLiteral("无此人"), QString()).outcome, LoginOutcome::NoUserRow);

    // The user and password are still right, so the refusal comes from the version alone.
    c.exec(QStringLiteral("UPDATE VER SET Ver=12"));
    LoginResult old = Login(c, QStringLiteral("系统管理员"), QString());
    EXPECT_EQ(old.outcome, LoginOutcome::BadVersion);
    EXPECT_EQ(old.message, QStringLiteral("您打开的账套版本不正确，请检查！"));
    c.exec(QStringLiteral("DELETE FROM VER"));
    // Without a version row the login must fail too; which outcome it reports is left open.
    EXPECT_NE(Login(c, QStringLiteral("系统管理员"), QString()).outcome, LoginOutcome::LoggedIn);
}

TEST(LoginPassword, PlaceholderIsNotPartOfThePassword)
{
    // The flag, not the text, decides whether the box still shows the placeholder.
    EXPECT_EQ(typedPassword(kPasswordPlaceholder, true), QString());
    // a real password that contains the placeholder text stays whole
    const QString real = QStringLiteral("a") + kPasswordPlaceholder;
    EXPECT_EQ(typedPassword(real, false), real);
}

TEST(LoginWeekday, RepairOnlyOnLocale2052)
{
    // Kept to restore the process-wide formats at the end.
    const dates::LocaleFormats saved = dates::localeFormats();
    dates::LocaleFormats f = saved;
    f.longDate = QStringLiteral("yyyy'年'M'月'd'日' dddd");
    f.defaultLocale = 1033;
    dates::setLocaleFormats(f);
    EXPECT_TRUE(dateFormatsShowWeekday());
    // Locale 1033 also shows the weekday, but nothing is repaired and the format stays.
    EXPECT_FALSE(repairDateFormats());
    EXPECT_TRUE(dateFormatsShowWeekday());
    f.defaultLocale = 2052;
    dates::setLocaleFormats(f);
    EXPECT_TRUE(repairDateFormats());
    EXPECT_FALSE(dateFormatsShowWeekday());
    // Only the weekday part dddd and the blank before it are cut from the format; the quoted 年, 月
    // and 日 stay.
    EXPECT_EQ(dates::longDateFormat(), QStringLiteral("yyyy'年'M'月'd'日'"));
    dates::setLocaleFormats(saved);
}

TEST_F(LoginFixture, UpgradeCreatesTheSchemeTableOfOlderSets)
{
    db::Connection c(accountSet);
    ASSERT_TRUE(c.hasTable(QStringLiteral("打印方案表"))); // supplied with the account set
    c.dropTable(QStringLiteral("打印方案表"));
    // The result lists what was added, so an up-to-date set gives an empty list, as the last check
    // shows.
    EXPECT_EQ(UpgradeSchema(c), QStringList{QStringLiteral("打印方案表")});
    c.exec(QStringLiteral("INSERT INTO 打印方案表 (打印机名称) VALUES ('P1')"));
    const db::ResultSet row = c.query(QStringLiteral("SELECT 默认, 上, 左, 连续纸误差 FROM 打印方案表"));
    // The row was inserted with a printer name alone, so these values are the column defaults of
    // the new table.
    EXPECT_EQ(row.rows.front(), (QVariantList{0, 567.0, 567.0, 0.0}));
    EXPECT_TRUE(UpgradeSchema(c).isEmpty());
}

TEST_F(LoginFixture, AddAccountUpgradesOlderSetsAndFillsPanes)
{
    {
        // Turns the copy into an older set by taking columns away. The inner scope closes this
        // connection before the frame opens the same file.
        db::Connection c(accountSet);
        c.dropColumn(QStringLiteral("账套设置"), QStringLiteral("显示背景"));
        if (!c.hasTable(QStringLiteral("打印方案表")))
            c.exec(QStringLiteral("CREATE TABLE 打印方案表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 打印机名称 TEXT(255))"));
        else
            c.dropColumn(QStringLiteral("打印方案表"), QStringLiteral("连续纸误差"));
        c.exec(QStringLiteral("INSERT INTO 打印方案表 (打印机名称) VALUES ('P1')"));
        c.exec(QStringLiteral("UPDATE 账套设置 SET 单位名称='测试公司', 当前期间='2013年05月'"));
    }
    core::Session session;
    MDIFrm frame(session);
    session.setDataSource(accountSet);
    frame.AddAccount();
    EXPECT_TRUE(session.conStr().contains(QStringLiteral("Data Source=") + accountSet + QStringLiteral(";")));
    EXPECT_EQ(frame.paneText(3), QStringLiteral("测试公司"));
    EXPECT_EQ(frame.paneText(5), QStringLiteral("2013年05月"));
    EXPECT_EQ(frame.paneText(0), QStringLiteral("就绪"));
    EXPECT_EQ(frame.paneText(4), QStringLiteral("|"));
    db::Connection c(accountSet);
    EXPECT_EQ(c.column(QStringLiteral("账套设置"), QStringLiteral("显示背景"))->type, db::ColumnType::YesNo);
    // The row existed before the column did, so it must read as false after the upgrade.
    EXPECT_FALSE(db::toBool(c.scalar(QStringLiteral("SELECT 显示背景 FROM 账套设置"))));
    EXPECT_EQ(db::toDouble(c.scalar(QStringLiteral("SELECT 连续纸误差 FROM 打印方案表"))), 0.0);
    EXPECT_TRUE(UpgradeSchema(c).isEmpty()); // a second run adds nothing

    int opened = 0;
    frame.onUserPaneClick = [&] { ++opened; };
    // Clicks on panes 3 and 5 are ignored; pane 7 runs the callback.
    frame.StatusBar_PaneClick(3);
    frame.StatusBar_PaneClick(5);
    EXPECT_EQ(opened, 0);
    frame.StatusBar_PaneClick(7);
    EXPECT_EQ(opened, 1);
}

TEST(TrayTip, VersionAndLength)
{
    EXPECT_EQ(trayTip(QStringLiteral("13.1.0")), QStringLiteral("CorvaneTallisk(版本 13.1.0)"));
    // A version of 100 characters is too long by itself, so the text must be cut to at most 63.
    EXPECT_LE(trayTip(QString(100, QLatin1Char('9'))).size(), 63);
}

TEST_F(LoginFixture, AccountSetLeftWithAHotJournalByACrashIsRecoveredAndLogsIn)
{
    const QString crashed = programDir + QStringLiteral("/崩溃.KVB");
    {
        db::Connection c(accountSet);
        // 2000 rows of 200 characters are about 400,000 bytes, far more than a cache of 10 pages
        // holds. The update below is therefore forced into the file before any commit.
        c.execScript(QStringLiteral("CREATE TABLE filler (x TEXT);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                    "INSERT INTO filler SELECT printf('%.200c', 'a') FROM n;"
                                    "PRAGMA cache_size=10;"));
        // A change in the middle of its transaction: pages spilled into the
        // file, the journal beside it. Copying both is a crash at this moment.
        db::Transaction tx(c);
        c.exec(QStringLiteral("UPDATE filler SET x='changed'"));
        c.exec(QStringLiteral("UPDATE 系统登录表 SET 用户名称='半途'"));
        // Without a filled journal there would be nothing to recover and the test would pass for
        // no reason.
        ASSERT_TRUE(QFileInfo(accountSet + QStringLiteral("-journal")).size() > 0);
        // Both files are copied while the transaction is open; the database without its journal
        // could not be rolled back.
        ASSERT_TRUE(QFile::copy(accountSet, crashed));
        ASSERT_TRUE(QFile::copy(accountSet + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    }
    const AccountCheck check = CheckAccountSet(QStringLiteral("崩溃.KVB"));
    EXPECT_TRUE(check.ok) << check.message.toStdString();
    EXPECT_EQ(check.users, QStringList{QStringLiteral("系统管理员")}) << "the unfinished change was rolled back";
    // SQLite deletes the journal once the rollback is complete, so its absence shows that recovery
    // ran.
    EXPECT_FALSE(QFileInfo::exists(crashed + QStringLiteral("-journal")));
    db::Connection c(crashed);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM filler WHERE x='changed'"))), 0);
    EXPECT_EQ(Login(c, QStringLiteral("系统管理员"), QString()).outcome, LoginOutcome::LoggedIn);
}

TEST_F(LoginFixture, ReadOnlyAccountSetIsRefusedWithItsOwnMessage)
{
    {
        db::Connection c(accountSet, db::Connection::Mode::ReadOnly);
        EXPECT_TRUE(accountSetReadOnly(c));
        const LoginResult r = Login(c, QStringLiteral("系统管理员"), QString());
        EXPECT_EQ(r.outcome, LoginOutcome::ReadOnly);
        EXPECT_EQ(r.message, kMsgReadOnlyAccountSet);
        EXPECT_NE(r.message, kMsgNotAnAccountSet);
    }
    db::Connection c(accountSet);
    EXPECT_FALSE(accountSetReadOnly(c));
    // A successful login would have replaced the empty password by a record, as the last line does
    // on the writable connection, so the refusal must come before that write.
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表"))), QString()) << "nothing written";
    EXPECT_EQ(Login(c, QStringLiteral("系统管理员"), QString()).outcome, LoginOutcome::LoggedIn);
}

TEST_F(LoginFixture, FrameOpensExactlyTheFileOfAnOddPath)
{
    // Paths that hold connection-string keys, beside a decoy the old reading
    // of the connection string would have opened.
    QDir().mkpath(programDir + QStringLiteral("/x;Data Source=") + programDir);
    const QString odd[] = {
        programDir + QStringLiteral("/a.KVB;Persist Security Info=x.KVB"),
        programDir + QStringLiteral("/x;Data Source=") + programDir + QStringLiteral("/b.KVB"),
    };
    // The decoy sits where the first odd path would end if it were cut at the semicolon, so a
    // wrong reading would open a valid file and not fail.
    QFile::copy(accountSet, programDir + QStringLiteral("/a.KVB"));
    for (const QString &path : odd) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::copy(accountSet, path));
        {
            db::Connection c(path);
            // Each copy stores its own path as the company name, so pane 3 shows which file was
            // really read.
            c.exec(QStringLiteral("UPDATE 账套设置 SET 单位名称=?"), {path});
        }
        ASSERT_TRUE(CheckAccountSet(path).ok);
        core::Session session;
        MDIFrm frame(session);
        session.setDataSource(path);
        frame.AddAccount();
        // The session, the frame's connection and the displayed data are checked separately, since
        // each could have taken the path from a different place.
        EXPECT_EQ(session.openConnection().path(), path);
        EXPECT_EQ(frame.openConnection().path(), path);
        EXPECT_EQ(frame.paneText(3), path);
    }
}

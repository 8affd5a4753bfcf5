/*
 * Tests who may do what and how passwords are stored. The rights part follows a right from the
 * tree through the caller's naming to a column of the user table, and on to the warning shown when
 * it is denied. The password part checks that HashPassword and VerifyPassword agree, that plain
 * stored passwords are still accepted but marked for replacement, and that iteration counts stay
 * within bounds. The count comes from a process-wide setting, so the tests that change it remove
 * it at their end.
 */
#include "app/passwords.h"
#include "core/rights.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

TEST(RightsTree, NodesKeysAndOrder)
{
    const auto &tree = rightsTree();
    // ASSERT, because the lines below index into the tree.
    ASSERT_EQ(tree.size(), 91u);
    EXPECT_EQ(tree[0].key, QStringLiteral("全部权限"));
    EXPECT_EQ(tree[1].key, QStringLiteral("R票据打印"));
    EXPECT_EQ(tree[2].key, QStringLiteral("票据打印"));
    EXPECT_EQ(tree[3].key, QStringLiteral("票据查询"));
    EXPECT_EQ(tree[4].key, QStringLiteral("票据查询_修改"));
    EXPECT_EQ(tree[4].caption, QStringLiteral("修改"));
    // The parent is an index into the same list: entry 3 is 票据查询, under which 修改 stands.
    EXPECT_EQ(tree[4].parent, 3);
    EXPECT_EQ(tree.back().key, QStringLiteral("Kestrun"));
    // Five of the 91 nodes have no right of their own; R票据打印 is one of them, as isRightKey shows
    // below.
    EXPECT_EQ(rightKeys().size(), 86);
    QSet<QString> unique;
    for (const auto &n : tree)
        unique.insert(n.key);
    EXPECT_EQ(unique.size(), 91);
    EXPECT_TRUE(isRightKey(QStringLiteral("票据设计_直线")));
    EXPECT_FALSE(isRightKey(QStringLiteral("R票据打印")));
    // A genuine column of the user table, yet not a right.
    EXPECT_FALSE(isRightKey(QStringLiteral("用户名称")));
}

TEST(RightsTree, CallerVariants)
{
    // The name asked for, the column that decides, and the name used in the message. They can all
    // differ by caller: the designer's 直线 is decided by 票据设计_直线 but still shown as 直线, while
    // 单票汇总_导出 is decided by 票据查询_汇总.
    struct Case { RightsCaller caller; const char *asked; const char *column; const char *shown; };
    const Case cases[] = {
        {RightsCaller::MainWindow, "新建票夹", "新建票夹", "新建票夹"},
        {RightsCaller::Designer, "直线", "票据设计_直线", "直线"},
        {RightsCaller::DataTable, "新增行", "资料表_新增行", "新增行"},
        {RightsCaller::Register, "票据管理_导出", "票据查询_导出", "票据查询_导出"},
        {RightsCaller::Register, "单票汇总_导出", "票据查询_汇总", "单票汇总_导出"},
        {RightsCaller::Register, "多票联查_导出", "多票联查", "多票联查"},
    };
    for (const Case &c : cases) {
        RightLookup l = resolveRight(c.caller, QString::fromUtf8(c.asked));
        EXPECT_EQ(l.column, QString::fromUtf8(c.column)) << c.asked;
        EXPECT_EQ(l.shownName, QString::fromUtf8(c.shown)) << c.asked;
    }
}

TEST(RightsCheck, GrantsDeniesAndWarns)
{
    tw::test::Scratch scratch;
    db::Connection c(scratch.copyAccountSet());
    // the supplied account set has exactly the right columns of the tree
    QStringList columns;
    for (const auto &col : c.columns(QStringLiteral("系统登录表")))
        columns << col.name;
    for (const QString &k : rightKeys())
        EXPECT_TRUE(columns.contains(k)) << k.toStdString();

    ui::ScopedResponder r;
    EXPECT_FALSE(rightDenied(c, QStringLiteral("系统管理员"), QStringLiteral("新建票夹")));
    // A granted right must not bring up a message.
    EXPECT_TRUE(r.script.calls().empty());

    c.exec(QStringLiteral("UPDATE 系统登录表 SET 票据设计_直线=0 WHERE 用户名称=?"), {QStringLiteral("系统管理员")});
    EXPECT_TRUE(rightDenied(c, QStringLiteral("系统管理员"), QStringLiteral("直线"), RightsCaller::Designer));
    // The message carries the short name the designer asked for, not the column.
    EXPECT_EQ(r.script.lastText(), QStringLiteral("用户\"系统管理员\"没有\"直线\"权限！"));
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);

    // unknown users, unknown rights and names that try to be SQL are denied
    EXPECT_TRUE(rightDenied(c, QStringLiteral("无此人"), QStringLiteral("新建票夹")));
    // This column exists, so only the check against the known rights keeps it from being read as
    // one.
    EXPECT_TRUE(rightDenied(c, QStringLiteral("系统管理员"), QStringLiteral("用户密码")));
    EXPECT_TRUE(rightDenied(c, QStringLiteral("系统管理员"), QStringLiteral("新建票夹\" FROM 系统登录表 --")));
    // One message for each of the four denials, none for the grant at the start.
    EXPECT_EQ(r.script.calls().size(), 4u);
}

TEST(Passwords, RecordsAndPlainPasswords)
{
    // The lowest permitted count keeps the test quick; it is the 100000 seen in the record below.
    settings::setValue(QStringLiteral("Security/PasswordIterations"), kMinIterations);
    const QString a = HashPassword(QStringLiteral("秘密 pw"));
    const QString b = HashPassword(QStringLiteral("秘密 pw"));
    EXPECT_NE(a, b); // new salt each time
    EXPECT_TRUE(isPasswordRecord(a));
    EXPECT_LE(a.size(), 94);
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    for (const QString &rec : {a, b}) {
        PasswordCheck ok = VerifyPassword(rec, QStringLiteral("秘密 pw"));
        EXPECT_TRUE(ok.matches);
        // A match against a full record asks for no replacement, unlike the plain passwords
        // further down.
        EXPECT_FALSE(ok.replace);
        EXPECT_FALSE(VerifyPassword(rec, QStringLiteral("秘密 PW")).matches);
    }
    // a record made with another count still verifies
    settings::setValue(QStringLiteral("Security/PasswordIterations"), 200000);
    // The count is read from the record, 100000 here, so a changed setting does not lock out
    // existing users.
    EXPECT_TRUE(VerifyPassword(a, QStringLiteral("秘密 pw")).matches);

    // A plain stored text is compared with case, so abc does not open Abc, and a match sets
    // replace so that the caller can store a record instead. A null stored value matches nothing.
    // A text that merely begins like a record is treated as plain.
    struct Case { QVariant stored; const char *typed; bool matches; bool replace; };
    const Case cases[] = {
        {QVariant(), "", false, false},
        {QString(""), "", true, true},
        {QString(""), "x", false, false},
        {QStringLiteral("Abc"), "Abc", true, true},
        {QStringLiteral("Abc"), "abc", false, false},
        {QStringLiteral("pbkdf2-sha256$10$short$key"), "pbkdf2-sha256$10$short$key", true, true}, // malformed: plain
    };
    for (const Case &c : cases) {
        PasswordCheck r = VerifyPassword(c.stored, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.matches, c.matches) << c.typed;
        EXPECT_EQ(r.replace, c.replace) << c.typed;
    }
    // an absurd iteration count is refused, not computed
    QString absurd = a;
    for (const char *count : {"$999999999999$", "$10000000$", "$1000001$", "$0$"}) {
        // Start again from the good record, because replace changes the string in place and the
        // old count would no longer be found.
        absurd = a;
        absurd.replace(QStringLiteral("$100000$"), QString::fromLatin1(count));
        // The text still counts as a record, so it is not compared as a plain password; the
        // refusal comes from VerifyPassword. $1000001$ is just one above the upper limit.
        EXPECT_TRUE(isPasswordRecord(absurd));
        EXPECT_FALSE(VerifyPassword(absurd, QStringLiteral("秘密 pw")).matches) << count;
    }
    settings::remove(QStringLiteral("Security/PasswordIterations"));
}

TEST(Passwords, IterationSettingIsKeptWithinItsBounds)
{
    struct Case { QVariant setting; int used; };
    // Values are pulled to the nearest limit: 1000 and -5 become 100000, 10000000 becomes 1000000.
    // An unset or non-numeric setting gives 600000. The text 99999999999 does not fit a 32-bit int
    // and must still end at the upper limit, not wrap round or fall back to the default.
    const Case cases[] = {
        {QVariant(), 600000},          {1000, 100000},          {0, 100000},
        {-5, 100000},                  {250000, 250000},        {10000000, 1000000},
        {QStringLiteral("abc"), 600000}, {QStringLiteral("99999999999"), 1000000},
    };
    for (const Case &c : cases) {
        if (c.setting.isValid())
            settings::setValue(QStringLiteral("Security/PasswordIterations"), c.setting);
        else
            settings::remove(QStringLiteral("Security/PasswordIterations"));
        EXPECT_EQ(passwordIterations(), c.used) << c.setting.toString().toStdString();
    }
    // Without the setting, the next record must be made with the default count.
    settings::remove(QStringLiteral("Security/PasswordIterations"));
    // new records carry 600000
    EXPECT_TRUE(HashPassword(QStringLiteral("x")).startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    // an older record with a small count still verifies (a standard
    // PBKDF2-HMAC-SHA256 of the UTF-8 password)
    const QString older = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$xRIkiNBMk3kGMZAQh+gxHYGP6EDg89mtEn0HdNJhwwg=");
    // 1000 lies below the minimum for the setting, but that minimum governs new records only;
    // existing ones are verified with the count they carry.
    EXPECT_TRUE(VerifyPassword(older, QStringLiteral("秘密 pw")).matches);
    EXPECT_FALSE(VerifyPassword(older, QStringLiteral("秘密 pW")).matches);
}

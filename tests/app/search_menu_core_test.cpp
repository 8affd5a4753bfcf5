/*
 * Runs the search functions against a small database, and the menu functions and the command
 * dispatcher against fixed inputs, without a main window. The search tests share a fixture that
 * builds a fresh account file, then compare candidate lists, typed suggestions and exact lookups.
 * The menu tests flatten the planned menu bar into one list, work out backup reminders from a
 * fixed clock, and run commands by caption. The program folder is global state, so the test that
 * sets it also clears it.
 */
#include "app/menu_commands.h"
#include "app/search_core.h"
#include "mainwin_fixture.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tw;
using namespace tw::app;
namespace mw = tw::test::mainwin;

namespace {
// GoogleTest constructs a new fixture for each test, so each one fills its own file in its own
// scratch folder and no rows carry over from one test to the next.
struct SearchCore : ::testing::Test {
    tw::test::Scratch scratch;
    db::Connection c;
    void SetUp() override
    {
        c = db::Connection(scratch.path(QStringLiteral("s.KVB")), db::Connection::Mode::Create);
        // Schema and rows go in as one transaction, so the commit has to come after both calls.
        db::Transaction tx(c);
        mw::createSchema(c);
        mw::fillStandard(c, QString());
        tx.commit();
    }
};
} // namespace

TEST_F(SearchCore, CandidatesPerScope)
{
    const QStringList folder = search::candidates(c, search::Scope::Folder, QStringLiteral("进账单"));
    EXPECT_EQ(folder.size(), 4);
    EXPECT_TRUE(folder.contains(QStringLiteral("支票单")));
    EXPECT_FALSE(folder.contains(QStringLiteral("A现金支票")));
    // Local scope needs no folder: an empty one still yields 32 names, against the 4 that folder
    // scope gives for 进账单.
    EXPECT_EQ(search::candidates(c, search::Scope::Local, QString()).size(), 6 + 22 + 4);
    EXPECT_TRUE(search::candidates(c, search::Scope::Online, QStringLiteral("进账单")).isEmpty());
    EXPECT_TRUE(search::candidates(c, search::Scope::Folder, QStringLiteral("空票夹")).isEmpty());

    // Items are parted by CR LF with none after the last; suggestions() takes its list in this
    // same joined form.
    EXPECT_EQ(search::joinItemData({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb"));
    EXPECT_EQ(search::joinItemData({}), QString());
}

TEST_F(SearchCore, SuggestionsCompareCharactersExactly)
{
    const QString data = search::joinItemData(
        {QStringLiteral("支票单"), QStringLiteral("进账单"), QStringLiteral("汇票"), QStringLiteral("ABC")});
    // A suggestion matches anywhere in the name and keeps the order of the list. Letter case
    // counts here, so "BC" finds "ABC" while "abc" finds nothing; find() differs and accepts
    // "abc".
    EXPECT_EQ(search::suggestions(data, QStringLiteral("单")), (QStringList{QStringLiteral("支票单"), QStringLiteral("进账单")}));
    EXPECT_EQ(search::suggestions(data, QStringLiteral("票")),
              (QStringList{QStringLiteral("支票单"), QStringLiteral("汇票")}));
    EXPECT_TRUE(search::suggestions(data, QStringLiteral("abc")).isEmpty());
    EXPECT_EQ(search::suggestions(data, QStringLiteral("BC")), QStringList{QStringLiteral("ABC")});
    EXPECT_TRUE(search::suggestions(data, QStringLiteral("无此")).isEmpty());
    EXPECT_TRUE(search::suggestions(QString(), QStringLiteral("单")).isEmpty());
}

TEST_F(SearchCore, FindUsesTheDatabaseComparisonAndWholeNames)
{
    // local: any folder, letter case by the database
    auto hit = search::find(c, search::Scope::Local, QStringLiteral("支票"), QStringLiteral("abc"));
    // The result must be tested before it is dereferenced. The folder passed was 支票 but the hit
    // lies in 进账单, which shows that local scope ignores that argument.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, QStringLiteral("ABC"));
    EXPECT_EQ(hit->folder, QStringLiteral("进账单"));
    // part of a name finds nothing
    EXPECT_FALSE(search::find(c, search::Scope::Local, QString(), QStringLiteral("支票")));
    // folder scope: only within the folder
    EXPECT_FALSE(search::find(c, search::Scope::Folder, QStringLiteral("支票"), QStringLiteral("ABC")));
    hit = search::find(c, search::Scope::Folder, QStringLiteral("进账单"), QStringLiteral("Abc"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, QStringLiteral("ABC"));
    // text that tries to be SQL is only a name
    EXPECT_FALSE(search::find(c, search::Scope::Local, QString(), QStringLiteral("' OR 1=1 --")));
    EXPECT_FALSE(search::find(c, search::Scope::Local, QString(), QString()));
    // Online scope gives no result even for a name that local scope finds.
    EXPECT_FALSE(search::find(c, search::Scope::Online, QString(), QStringLiteral("ABC")));
    EXPECT_EQ(search::notFoundMessage(QStringLiteral("支")), QStringLiteral("找不到模板\"支\"！"));
}

TEST(MenuCore, MenuBarTable)
{
    const core::BarPlan bar = core::planBars(menu::menuBarCommands({}), menu::menuTitles(), core::kEveryMode);
    ASSERT_EQ(bar.menus.size(), 2u);
    EXPECT_EQ(bar.menus[0].title, QStringLiteral("文件(&F)"));
    EXPECT_EQ(bar.menus[1].title, QStringLiteral("帮助(&H)"));
    struct Row {
        int menu, id;
        const char *caption;
        bool line;
    };
    const Row rows[] = {{0, 101, "打开账套", false}, {0, 103, "退出", true}, {1, 201, "帮助手册", false},
                        {1, 202, "Corvane软件官网", true}, {1, 204, "关于CorvaneTallisk", true}};
    // The items of both menus are joined in order, so one running index can be compared with the
    // rows above.
    std::vector<core::BarItem> all;
    for (const auto &m : bar.menus)
        all.insert(all.end(), m.items.begin(), m.items.end());
    // This has to stop the test on a mismatch, because the loop below indexes the list without a
    // bounds check.
    ASSERT_EQ(all.size(), 5u);
    int i = 0;
    for (const Row &r : rows) {
        EXPECT_EQ(all[i].id, r.id);
        EXPECT_EQ(all[i].caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(all[i].separator, r.line);
        ++i;
    }
    EXPECT_EQ(menu::userManagementDenied(), QStringLiteral("【用户管理】权限只限于\"系统管理员\"拥有！"));
}

TEST(MenuCore, ExitReminderDayCount)
{
    const QDateTime now(QDate(2026, 5, 20), QTime(9, 30));
    // The expected value is the number of days from last backup plus interval to now, or none
    // while that moment lies ahead. For example 2026-01-01 plus 30 days is 2026-01-31, which is
    // 109 days before 2026-05-20. A time of day counts too: 05-19 10:00 plus one day is still
    // ahead at 09:30, but 08:00 has passed and gives 0.
    struct Case {
        const char *what;
        QVariant last;
        QVariant interval;
        std::optional<int> days;
    };
    const Case cases[] = {
        {"three days ago, every day", QStringLiteral("2026-05-17"), 1, 2},
        {"due today counts 0", QStringLiteral("2026-05-13"), 7, 0},
        {"due tomorrow: none", QStringLiteral("2026-05-14"), 7, std::nullopt},
        {"stamped with a time", QStringLiteral("2026-05-19 10:00:00"), 1, std::nullopt},
        {"stamped with an earlier time", QStringLiteral("2026-05-19 08:00:00"), 1, 0},
        {"long overdue", QStringLiteral("2026-01-01"), 30, 109},
        {"interval stored as text", QStringLiteral("2026-05-10"), QStringLiteral("5"), 5},
        {"no date", QVariant(), 7, std::nullopt},
        {"no interval", QStringLiteral("2026-05-01"), QVariant(), std::nullopt},
        {"empty interval", QStringLiteral("2026-05-01"), QStringLiteral(""), std::nullopt},
        {"unreadable date", QStringLiteral("gestern"), 1, std::nullopt},
        {"interval 0", QStringLiteral("2026-05-18"), 0, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menu::overdueBackupDays(c.last, c.interval, now), c.days) << c.what;
    EXPECT_EQ(menu::backupReminder(2), QStringLiteral("您已超过2天未备份，是否现在备份？"));
    EXPECT_EQ(menu::backupReminder(0), QStringLiteral("您已超过0天未备份，是否现在备份？"));
}

TEST(MenuCore, DispatcherByCaption)
{
    core::Dispatcher d;
    QStringList ran;
    d.add(QStringLiteral("新建票据账户"), [&] { ran << QStringLiteral("new"); });
    d.add(QStringLiteral("修改票据账户"), [&] { ran << QStringLiteral("edit"); });
    d.add(QStringLiteral("坏命令"), [] { throw std::runtime_error("broken"); });
    EXPECT_TRUE(d.run(QStringLiteral("修改票据账户")));
    EXPECT_TRUE(d.run(QStringLiteral("新建票据账户")));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("edit"), QStringLiteral("new")}));
    EXPECT_FALSE(d.run(QStringLiteral("搜索内容")));
    ui::ScopedResponder r;
    // A command that throws still counts as run: the exception stays inside run() and its text is
    // shown as a message, which the responder catches. False means only that the caption is
    // unknown.
    EXPECT_TRUE(d.run(QStringLiteral("坏命令")));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("broken"));
    d.remove(QStringLiteral("坏命令"));
    EXPECT_FALSE(d.has(QStringLiteral("坏命令")));
    EXPECT_EQ(d.captions().size(), 2);

    // the help file and the updater lie in the program's folder
    paths::setProgramDir(QStringLiteral("/opt/tallworks"));
    EXPECT_EQ(menu::updaterProgram(), QStringLiteral("/opt/tallworks/Kestrun"));
    EXPECT_EQ(menu::helpFile(), QStringLiteral("/opt/tallworks/帮助.chm"));
    // The folder outlives this test, so it is cleared for the tests that follow in the same
    // process.
    paths::setProgramDir(QString());
}

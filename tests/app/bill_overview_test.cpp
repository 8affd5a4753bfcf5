/*
 * Tests the bill overview, the main window's table that counts each account's bills by state and
 * shows how many are due. The fixture builds frame and main window on a scratch copy of the
 * account set; the tests add accounts and bills through their own connection and read the cells
 * back from the widget. Those rows bypass the windows, so a fresh read has to be triggered, by
 * AddManager(), a change notice or the tab's return, before new counts can be expected. Selection,
 * double click and the linked query are followed up to the request for the register window, which
 * a stub records.
 */
#include "app/bill_overview.h"
#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/task_commands.h"
#include "core/work_area.h"
#include "mainwin_fixture.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "registers/bill_account_core.h"
#include "registers/bill_windows.h"
#include "templates/field_record.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace tw;
using namespace tw::app;
namespace mw = tw::test::mainwin;

namespace {

// The main window on a copy of the supplied account set with its overview,
// today fixed at 2024-03-31.
struct BillOverviewTest : ::testing::Test {
    test::Scratch scratch;
    QString path;
    core::Session session;
    std::unique_ptr<MDIFrm> frame;
    std::unique_ptr<MainFrm> w;
    db::Connection c;
    ui::ScopedResponder r;
    BillOverview *overview = nullptr;

    // The order matters: the program directory is set before any window exists, the account set
    // and user are in the session before the main window is built, and today is fixed before
    // load(), so no count is made against the real date.
    void SetUp() override
    {
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        QDir().mkpath(scratch.path(QStringLiteral("prog/Bin")));
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        frame = std::make_unique<MDIFrm>(session);
        session.setDataSource(path);
        frame->AddAccount();
        session.setUser(QStringLiteral("系统管理员"));
        w = std::make_unique<MainFrm>(frame.get());
        // An empty function, so that nothing the main window does in a test can end the test
        // program.
        w->endProgram = [] {};
        w->taskPanelBuilder = BuildTaskPanel;
        overview = &installBillOverview(*w);
        overview->today = [] { return QDate(2024, 3, 31); };
        w->load();
    }
    void TearDown() override
    {
        // The main window was built on the frame's pointer and must go before it.
        w.reset();
        frame.reset();
        paths::setProgramDir(QString());
    }

    void makeTemplate(const QString &name, bool dated)
    {
        templates::createTemplate(c, templates::newTemplate(QStringLiteral("支票"), name));
        std::vector<templates::FieldRecord> fields{
            templates::newField(templates::FieldType::TextBox, name, QStringLiteral("客户"), 0, 0)};
        if (dated)
            fields.push_back(templates::newField(templates::FieldType::Date, name, QStringLiteral("日期"), 0, 0));
        templates::saveFields(c, name, fields);
        // The account's limit is 30 days. Counted back from 2024-03-31 that is 2024-03-01, so a
        // bill of that day is still within it and one of 2024-02-29 is past it. An undated
        // template passes an empty field name.
        core::bills::createAccount(c, name, 30, dated ? QStringLiteral("日期") : QString());
    }
    // Both statements name the column 日期, so this serves templates made with dated = true. The
    // mark is a column name and cannot be bound as a parameter; it goes into the SQL text, and an
    // empty one leaves the row unmarked. It must not be null, as its first character is read.
    void bill(const QString &templateName, const char *date, const char *mark)
    {
        const QString table = QStringLiteral("\"票据查询_%1\"").arg(templateName);
        if (mark[0])
            c.exec(QStringLiteral("INSERT INTO %1 (日期, %2) VALUES (?, '√')").arg(table, QString::fromUtf8(mark)),
                   {QString::fromUtf8(date)});
        else
            c.exec(QStringLiteral("INSERT INTO %1 (日期) VALUES (?)").arg(table), {QString::fromUtf8(date)});
    }
    // A cell without an item reads as an empty string, the same as an item with empty text, so the
    // expected lists need not tell the two apart.
    QStringList row(int r) const
    {
        QStringList out;
        for (int col = 0; col < 8; ++col) {
            const QTableWidgetItem *item = overview->fpSpread1->item(r, col);
            out << (item ? item->text() : QString());
        }
        return out;
    }
};

TEST_F(BillOverviewTest, CountsDueAndAccountsWithoutDateOrRegister)
{
    w->AddManager();
    EXPECT_EQ(overview->fpSpread1->rowCount(), 0); // no accounts: the header alone
    EXPECT_EQ(overview->fpSpread1->horizontalHeaderItem(7)->text(), QStringLiteral("到期"));

    makeTemplate(QStringLiteral("甲单"), true);
    bill(QStringLiteral("甲单"), "2024-03-01", "出票"); // on the limit: not due
    bill(QStringLiteral("甲单"), "2024-02-29", "出票"); // due
    bill(QStringLiteral("甲单"), "2024-01-01", "作废"); // void: never due
    bill(QStringLiteral("甲单"), "2024-01-01", "报销");
    bill(QStringLiteral("甲单"), "2024-01-01", "");
    bill(QStringLiteral("甲单"), "", "");
    makeTemplate(QStringLiteral("乙单"), true); // empty register
    makeTemplate(QStringLiteral("丙单"), false);
    // Inserted directly because bill() would name the date column this template was made without.
    c.exec(QStringLiteral("INSERT INTO \"票据查询_丙单\" (出票) VALUES ('√')"));
    makeTemplate(QStringLiteral("丁单"), true);
    // Only the register goes; the account stays and must still get its row, with the name and
    // empty cells.
    c.exec(QStringLiteral("DROP TABLE \"票据查询_丁单\""));

    session.notifyChanged(QStringLiteral("票据账户")); // the overview follows the accounts
    ASSERT_EQ(overview->fpSpread1->rowCount(), 4);
    // The six bills split into 2 blank, 2 issued and one each void and 报销, which add up to the 6
    // in the total column. Just one is due: the old blank and 报销 bills are past the limit too but
    // do not count.
    EXPECT_EQ(row(0), (QStringList{"甲单", "2", "2", "1", "0", "1", "6", "1"}));
    EXPECT_EQ(row(1), (QStringList{"乙单", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(2), (QStringList{"丙单", "0", "1", "0", "0", "0", "1", ""})); // no date field
    EXPECT_EQ(row(3), (QStringList{"丁单", "", "", "", "", "", "", ""}));       // register missing
    EXPECT_EQ(overview->fpSpread1->rowHeight(0), 25);

    // A new bill of number registration counts as blank.
    c.exec(QStringLiteral("INSERT INTO \"票据查询_乙单\" (票据号码) VALUES ('NO.1')"));
    w->AddManager();
    EXPECT_EQ(row(1).mid(1, 6), (QStringList{"1", "0", "0", "0", "0", "1"}));
}

// The counts follow what other windows did while the main window's tab was
// behind them (numbers registered, bills issued): they are read again when
// the tab comes back.
TEST_F(BillOverviewTest, CountsAreReadAgainWhenTheMainWindowsTabComesBack)
{
    makeTemplate(QStringLiteral("甲单"), true);
    // The fixture's main window is dropped so that createMainWindow() can put one into the frame
    // as a tab, which the tab switch below needs.
    w.reset();
    frame->resize(1024, 700);
    frame->show();
    auto *main = static_cast<MainFrm *>(createMainWindow(frame.get()));
    main->endProgram = [] {};
    main->showSectionHover(50, 100);
    main->openHoveredSection();
    auto *counts = main->findChild<QTableWidget *>(QStringLiteral("fpSpread1"));
    ASSERT_TRUE(counts);
    ASSERT_EQ(counts->rowCount(), 1);
    // Column 6 is the total. It also counts bills without a date, so it does not matter that today
    // is not fixed for this window's overview.
    EXPECT_EQ(counts->item(0, 6)->text(), QStringLiteral("0"));

    auto *other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    core::showWorkWindow(session, other);
    QApplication::processEvents();
    c.exec(QStringLiteral("INSERT INTO \"票据查询_甲单\" (票据号码) VALUES ('NO.1')"));
    // The row was inserted without a change notice and the tab is still behind, so the old count
    // must stand; this shows that the later 1 comes from the switch.
    EXPECT_EQ(counts->item(0, 6)->text(), QStringLiteral("0"));
    // The list comes in order of creation by default, so the main window's tab is first; the next
    // line makes sure of it.
    QMdiSubWindow *mainTab = frame->mdiArea()->subWindowList().first();
    ASSERT_EQ(mainTab->widget(), main);
    frame->mdiArea()->setActiveSubWindow(mainTab);
    QApplication::processEvents();
    EXPECT_EQ(counts->item(0, 6)->text(), QStringLiteral("1"));
}

TEST_F(BillOverviewTest, SelectionAndDoubleClickOpenTheManagementRegister)
{
    mw::RegistryStub stub(session.windows(), {kRegisterWindowName});
    makeTemplate(QStringLiteral("甲单"), true);
    w->AddManager();
    EXPECT_TRUE(w->billAccountSelection().isEmpty());
    overview->fpSpread1->setCurrentCell(0, 3);
    EXPECT_EQ(w->billAccountSelection(), QStringLiteral("甲单"));

    overview->fpSpread1_DblClick(2, 0); // the header row
    EXPECT_TRUE(stub.opened.empty());
    // The handler takes the column first, then a row counted from 1 below the header: row 1 here
    // is row 0 of the table widget, the account 甲单.
    overview->fpSpread1_DblClick(5, 1);
    ASSERT_EQ(stub.opened.size(), 1u);
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("票据管理 - 甲单"));
    EXPECT_FALSE(stub.opened[0].modal);
    EXPECT_EQ(stub.opened[0].members.at(QStringLiteral("FilterStr")), QString());
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据管理 - 甲单"));
}

TEST_F(BillOverviewTest, LinkedQueryResultReachesTheSharedRegisterWithItsValues)
{
    mw::RegistryStub stub(session.windows(), {kRegisterWindowName});
    const QString values = QStringLiteral("encoded values");
    // Plays a dialog confirmed by the user, handing back statement, values and grouping. It
    // captures the local string by reference, so it must not be called once the test body has
    // ended.
    session.windows().add(registers::kLinkedQueryDialog, [&](const core::OpenRequest &) {
        return core::OpenResult{true, true,
                                {{core::windows::kMySum, QStringLiteral("SELECT 1")},
                                 {core::windows::kMySumParams, values},
                                 {core::windows::kMyGroup, QStringLiteral("True")}}};
    });
    RunTaskItem(*w, QStringLiteral("多票联查"));
    session.windows().remove(kLinkedQueryWindowName);
    ASSERT_EQ(stub.opened.size(), 1u);
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("多票联查"));
    EXPECT_EQ(stub.opened[0].members.at(core::windows::kMySum), QStringLiteral("SELECT 1"));
    // The values must arrive exactly as the dialog gave them; the text is no real encoding, so any
    // attempt to decode or rebuild it on the way would show.
    EXPECT_EQ(stub.opened[0].members.at(core::windows::kMySumParams), values);
    EXPECT_EQ(stub.opened[0].members.at(core::windows::kMyGroup), QStringLiteral("True"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("多票联查"));
}

} // namespace

/*
 * Drives the modal cashier dialogs through the session's window registry and checks what they
 * leave in the shared book view, the status panes, the database and the scripted messages. An open
 * call returns after its dialog has closed, so each test first queues its steps with whenShown and
 * its message answers in the responder, and calls open last. The steps then run inside the
 * dialog's own event loop. The book view is shared through the session, so what one filter writes
 * is still there when a later filter in the same test opens.
 */
#include "cashier/book_view_window.h"
#include "cashier/cash_count.h"
#include "cashier/cashier_dialogs.h"
#include "cashier/cashier_windows.h"
#include "cashier/report_filter_core.h"
#include "cashier_fixture.h"
#include "core/session.h"
#include "platform/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace tw;
using namespace tw::cashier;

namespace {

struct DialogsFixture : CashierFixture {
    core::Session session;
    Panes panes;
    ui::ScopedResponder responder;
    int backups = 0;

    void SetUp() override
    {
        // The base set-up comes first because it opens c, whose path goes into the connection
        // string. It stores 2013年05月 as the current period while the pane gets 2016年02月, so a test
        // can tell which of the two a dialog read.
        CashierFixture::SetUp();
        session.setConStr(db::buildConStr(c.path()));
        panes.texts[core::StatusPanes::Period] = QStringLiteral("2016年02月");
        session.setPanes(&panes);
        registerCashierWindows(session);
        // Counts the backup requests and reports success, so a period closing can go on without
        // copying an account set.
        session.windows().add(QStringLiteral("BackUpAcc"), [this](const core::OpenRequest &) {
            ++backups;
            return core::OpenResult{true, true, {}};
        });
    }
    // If no view was made and the call gives null, delete does nothing.
    void TearDown() override { delete sharedBookView(session, false); }

    core::OpenResult open(const QString &name, const QString &caption = {})
    {
        return session.open({name, caption, nullptr, true, {}});
    }
};

} // namespace

TEST_F(DialogsFixture, ReportFiltersWriteTheBookMembers)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    whenShown<FrmReportFilter>([](FrmReportFilter *f) {
        // The date starts at the last day of the pane's month; 2016 is a leap year, which gives
        // the 29th.
        EXPECT_EQ(f->DateTimePicker1->date(), QDate(2016, 2, 29));
        f->accept();
    });
    EXPECT_TRUE(open(kDailyFilterName, QStringLiteral("现金日报表")).accepted);
    EXPECT_EQ(sharedBookView(session, false)->members.beginDate, QStringLiteral("2016-02-29"));

    // No bank account in use: the message, and the report does not open.
    responder.script.answer(ui::Answer::OK);
    EXPECT_FALSE(open(kAdjustmentFilterName).accepted);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("账户为空,请在账户管理中添加账户后再操作！"));

    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    // This answer is for the refusal inside the steps: with -1 days accept shows a message and
    // leaves the dialog open, so the same dialog can be corrected to 30 and accepted.
    responder.script.answer(ui::Answer::OK);
    whenShown<FrmReportFilter>([](FrmReportFilter *f) {
        f->EndDate->setText(QStringLiteral("-1"));
        f->accept();
        EXPECT_TRUE(f->isVisible());
        f->EndDate->setText(QStringLiteral("30"));
        f->ChoiceButtons[1]->setChecked(true);
        f->accept();
    });
    EXPECT_TRUE(open(kOutstandingFilterName).accepted);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("未达天数不能小于零！"));
    const BookMembers &m = sharedBookView(session, false)->members;
    EXPECT_EQ(m.myAcc, QStringLiteral("1002"));
    EXPECT_EQ(m.endDate, QStringLiteral("30"));
    // Checking the second choice button reaches the members as the text False, not as a bool.
    EXPECT_EQ(m.c1, QStringLiteral("False"));
    EXPECT_EQ(m.beginDate, QStringLiteral("2016-02-29"));

    whenShown<FrmReportFilter>([](FrmReportFilter *f) {
        // With 1001 and 1002 in the list, the range starts at the first account and ends at the
        // last, so myAcc2 becomes 1002 without a selection being made.
        EXPECT_EQ(f->AccountList->currentIndex(), 0);
        EXPECT_EQ(f->LastAccountList->currentIndex(), 1);
        f->accept();
    });
    EXPECT_TRUE(open(kMonthlyFilterName, QStringLiteral("资金月报表")).accepted);
    EXPECT_EQ(sharedBookView(session, false)->members.myAcc2, QStringLiteral("1002"));
}

TEST_F(DialogsFixture, PeriodClosingBacksUpAndUpdatesPaneFive)
{
    // December is chosen so that closing has to carry into the next year: 2013年12月 becomes
    // 2014年01月. The pane still reads 2016年02月 at this point, so the new text must come from the
    // stored period.
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"当前期间\" = '2013年12月', \"结账前备份\" = 1"));
    responder.script.answer(ui::Answer::OK);
    // Start is the whole step: the dialog closes itself as accepted once the closing has
    // succeeded.
    whenShown<FrmPeriodClosing>([](FrmPeriodClosing *d) { d->Start(); });
    EXPECT_TRUE(open(kPeriodClosingName).accepted);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(panes.texts[core::StatusPanes::Period], QStringLiteral("2014年01月"));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("结账成功！"));
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Information);
}

TEST_F(DialogsFixture, CashCountShowsTheDifference)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    c.exec(QStringLiteral("UPDATE \"账户管理\" SET \"日记账调整后余额\" = 1350"));
    responder.script.answer(ui::Answer::OK);
    whenShown<FrmCashCount>([](FrmCashCount *d) {
        // Column 3 holds the amounts: row 0 the counted cash, row 1 the book balance and row 2 the
        // difference. 1350 - 1300 shows as 50.00, while no difference shows as an empty cell and
        // not as 0.00.
        QTableWidget *g = d->fpSpread1;
        EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("1,350.00"));
        d->setCounted(QStringLiteral("1300"));
        EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("50.00"));
        d->setCounted(QStringLiteral("1350"));
        EXPECT_EQ(g->item(2, 3)->text(), QString());
        // Text that is not a number uses up the queued OK for its message and leaves the counted
        // cell empty.
        d->setCounted(QStringLiteral("abc"));
        EXPECT_EQ(g->item(0, 3)->text(), QString());
        EXPECT_FALSE(g->item(1, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(g->item(0, 3)->flags() & Qt::ItemIsEditable);
        d->accept();
    });
    open(kCashCountName);
    EXPECT_EQ(responder.script.lastText(), CountNotNumberMessage);
}

TEST_F(DialogsFixture, PickListEditorAsksBeforeClosingWithChanges)
{
    // The table is emptied so that the row counts below start from zero.
    c.exec(QStringLiteral("DELETE FROM \"凭证字\""));
    // Add 现 and 银, cancel an add; close: No keeps the table as it was.
    responder.script.answerText(QStringLiteral("现")).answerText(QStringLiteral("银")).cancel().answer(ui::Answer::No);
    whenShown<FrmBasicList>([](FrmBasicList *d) {
        d->Add();
        d->Add();
        d->Add();
        EXPECT_EQ(d->ListBox1->count(), 2);
        // The row added last is selected, and with nothing under it only the move up is enabled.
        EXPECT_EQ(d->ListBox1->currentRow(), 1);
        EXPECT_TRUE(d->BtnUp->isEnabled());
        EXPECT_FALSE(d->BtnDown->isEnabled());
        d->reject();
    });
    EXPECT_FALSE(open(kBasicListName, QStringLiteral("凭证字")).accepted);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("是否保存对数据更改？"));
    EXPECT_EQ(responder.script.calls().front().text, QStringLiteral("凭证字："));
    EXPECT_EQ(responder.script.calls().front().title, QStringLiteral("新增"));
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"凭证字\""))), 0);

    // Yes saves.
    responder.script.clear();
    responder.script.answerText(QStringLiteral("转")).answer(ui::Answer::Yes);
    whenShown<FrmBasicList>([](FrmBasicList *d) {
        d->Add();
        d->reject();
    });
    // The dialog was closed with reject, yet answering Yes saves and makes the open count as
    // accepted.
    EXPECT_TRUE(open(kBasicListName, QStringLiteral("凭证字")).accepted);
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT \"项目名称\" FROM \"凭证字\""))), QStringLiteral("转"));

    // Only the two lists can be edited.
    responder.script.answer(ui::Answer::OK);
    // The refusal comes before a dialog is shown, so no step is queued, just the answer to the
    // message.
    EXPECT_FALSE(open(kBasicListName, QStringLiteral("账户管理")).accepted);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("基础资料\"账户管理\"不存在！"));
}

/*
 * Runs the bank reconciliation window the way the application does: registered with a session,
 * opened by name after its filter dialog, then driven by command captions. The window works on the
 * fixture's database, so results are checked twice, in its two grid models and in the stored 勾对
 * marks. Ticks are stored, whereas the marks for manual matching live in the grid until a command
 * uses them.
 */
#include "cashier/bank_recon_window.h"
#include "cashier/cashier_windows.h"
#include "cashier_fixture.h"
#include "core/session.h"
#include "platform/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTableView>
#include <QDateEdit>
#include <QCheckBox>
#include <QTimer>
#include <functional>

using namespace tw;
using namespace tw::cashier;

TEST_F(CashierFixture, ReconciliationWindowThroughTheRegistry)
{
    core::Session session;
    Panes panes;
    // Answers message boxes from a script, so none waits for a user; an answer is queued before
    // the command that asks.
    ui::ScopedResponder responder;
    session.setConStr(db::buildConStr(c.path()));
    // The filter takes its default dates from this pane, here 1 to 31 May, so it is filled before
    // the dialog opens.
    panes.texts[core::StatusPanes::Period] = QStringLiteral("2013年05月");
    session.setPanes(&panes);
    registerCashierWindows(session);

    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    // This pair matches for 自动: 500 on opposite sides, one day apart. The next two rows differ,
    // 120,050 against 100,000, and stay open.
    const qint64 j = row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 5, 3), 0, 500);
    const qint64 s = row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 5, 4), 500, 0);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 5, 5), 120050, 0);
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 5, 6), 0, 100000);

    // Has to be armed before the open call, which returns only once the dialog has been accepted.
    whenShown<FrmReconFilter>([](FrmReconFilter *f) {
        EXPECT_EQ(f->DateTimePicker1->date(), QDate(2013, 5, 1));
        EXPECT_EQ(f->DateTimePicker2->date(), QDate(2013, 5, 31));
        EXPECT_FALSE(f->CheckBox1->isChecked());
        f->accept();
    });
    ASSERT_TRUE(session.open({kReconFilterName, QString(), nullptr, true, {}}).accepted);
    session.open({kReconWindowName, QString(), nullptr, false, {}});
    FrmBankRecon *w = reconWindow(session, false);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->statementModel()->rowCount(), 2);
    EXPECT_EQ(w->journalModel()->rowCount(), 2);
    EXPECT_EQ(w->journalModel()->view().columns.at(3), QStringLiteral("凭证字号"));

    w->RunReconCommand(QStringLiteral("自动"));
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT \"勾对\" FROM \"出纳凭证\" WHERE \"ID\" = ?"), {j})), QStringLiteral("√"));
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT \"勾对\" FROM \"出纳凭证\" WHERE \"ID\" = ?"), {s})), QStringLiteral("√"));
    EXPECT_EQ(w->statementModel()->rowCount(), 1); // ticked rows leave the view

    // Marks live in the grid; unequal marked sums are refused with both figures.
    w->ToggleReconMark(false, 0);
    w->ToggleReconMark(true, 0);
    EXPECT_EQ(w->journalModel()->view().rows[0].value(1).toString(), QStringLiteral("*"));
    responder.script.answer(ui::Answer::OK);
    w->RunReconCommand(QStringLiteral("手工"));
    EXPECT_EQ(responder.script.lastText(),
              QStringLiteral("银行对账单的贷方金额为：100,000.00，银行日记账的借方金额为：120,050.00，两者不相等！"));
    // The two ticks are those of the automatic pair; the refused match added none.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"勾对\" IS NOT NULL"))), 2);
    w->ToggleReconMark(false, 0);
    EXPECT_EQ(w->journalModel()->view().rows[0].value(1).toString(), QString());

    // 全消 over a view without ticked rows changes nothing; Cancel asks and stops.
    responder.script.answer(ui::Answer::OK);
    w->RunReconCommand(QStringLiteral("全消"));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("确定取消当前所有已勾对的记录？"));
    // The ticked pair is no longer in the view, so 全消 does not reach it.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"勾对\" IS NOT NULL"))), 2);

    // Each frame's caption shows above its grid, whole.
    w->resize(1000, 700);
    w->show();
    // Lets the layout run first; before that the positions compared below are not final.
    QApplication::processEvents();
    EXPECT_GE(w->fpSpread1->y(), w->GroupBox1->contentsRect().top());
    EXPECT_GE(w->fpSpread2->y(), w->GroupBox2->contentsRect().top());
    EXPECT_LE(w->fpSpread1->geometry().bottom(), w->GroupBox1->height());
    // The test deletes the window itself, while the session and the panes it was opened with still
    // exist.
    delete w;
}

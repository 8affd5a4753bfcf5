#include "cashier/book_command_core.h"
#include "cashier/cashier_windows.h"
#include "cashier/period_closing.h"
#include "cashier_fixture.h"
#include "core/windows.h"
#include "platform/messages.h"

using namespace tw;
using namespace tw::cashier;

namespace {

// The book window as the commands see it, over a view built from the
// scratch account set; records what the commands asked of the window.
struct FakeHost : BookCommandHost {
    QString path;
    QString viewName;
    // Passed to buildBookView, so a test about bank accounts in the account list has to change it
    // before show().
    QString cls = accountClass::Cash;
    BookMembers m;
    BookView v;
    // -1 means no current row.
    int row = -1;
    // The result handed back for every window a command opens; false plays the part of Cancel.
    bool accept = true;
    // Holds each painted cell as row, column and value. An empty list proves that a command
    // touched nothing on screen.
    std::vector<std::tuple<int, int, QVariant>> cells;
    std::vector<core::OpenRequest> opened;
    std::vector<std::pair<QString, QString>> entries, openingItems;
    QStringList tools;
    // Counts re-queries asked for by commands. A direct rebuild() from show() is not counted, so
    // the figure belongs to the commands alone.
    int requeries = 0;

    // Reads the view afresh over its own connection, so it shows what is stored in the file. Rows
    // may sit at other positions afterwards, and an index taken earlier has to be looked up again.
    void rebuild()
    {
        db::Connection c(path);
        v = buildBookView(c, viewName, m, cls);
    }
    QString caption() const override { return viewName; }
    const BookView &view() const override { return v; }
    int currentRow() const override { return row; }
    QString accountClass() const override { return cls; }
    BookMembers &members() override { return m; }
    QWidget *dialogParent() const override { return nullptr; }
    // Each call opens the same scratch file that the fixture's c uses, which is how the tests see
    // the commands' changes through c.
    db::Connection openConnection() override { return db::Connection(path); }
    // Writes the value into the view besides recording it, so that checks on v.rows see what the
    // user would see without a re-query.
    void setCell(int r, int c, const QVariant &value) override
    {
        cells.emplace_back(r, c, value);
        v.rows.at(r)[c] = value;
    }
    // The flag is ignored; counting and rebuilding is enough for these tests.
    void requery(bool) override { ++requeries; rebuild(); }
    core::OpenResult openWindow(const core::OpenRequest &request) override
    {
        opened.push_back(request);
        return {true, accept, {}};
    }
    void openEntry(const QString &id, const QString &caption) override { entries.emplace_back(id, caption); }
    void openOpeningItems(const QString &caption, const QString &account) override
    {
        openingItems.emplace_back(caption, account);
    }
    void pageSetup() override { tools << QStringLiteral("pageSetup"); }
    void printReport(bool preview) override { tools << (preview ? QStringLiteral("preview") : QStringLiteral("print")); }
    void exportGrid() override { tools << QStringLiteral("export"); }
    void closeWindow() override { tools << QStringLiteral("close"); }
};

// Joins the scratch account set, the fake window and the scripted answers. The usual order in a
// test is accounts and rows first, then show(), then host.row, then run().
struct BookCommands : CashierFixture {
    FakeHost host;
    ui::ScopedResponder responder;

    // The base class goes first because host.path is taken from c. The range spans all of 2013, so
    // rows of that year are not lost to the date filter.
    void SetUp() override
    {
        CashierFixture::SetUp();
        host.path = c.path();
        host.m.beginDate = QStringLiteral("2013-01-01");
        host.m.endDate = QStringLiteral("2013-12-31");
    }
    // Sets the caption and account before the rebuild that reads them. It leaves host.row alone,
    // so the row has to be chosen again after each call.
    void show(const QString &view, const QString &acc = QStringLiteral("1001"))
    {
        host.viewName = view;
        host.m.myAcc = acc;
        host.rebuild();
    }
    // Finds a row by the ID in column 0. A missing ID gives -1, the same value as no current row,
    // hence the ASSERT_GE checks where that would hide a failure.
    int rowOfId(qint64 id) const
    {
        for (int r = 0; r < int(host.v.rows.size()); ++r)
            if (host.v.rows[r].value(0).toLongLong() == id)
                return r;
        return -1;
    }
    // Opening and total rows share the ID -1, so this finds the first of them, which in a journal
    // is the opening row.
    int rowOfId(const QString &minusOne) const
    {
        for (int r = 0; r < int(host.v.rows.size()); ++r)
            if (db::toText(host.v.rows[r].value(0)) == minusOne)
                return r;
        return -1;
    }
    // The column name is put into the SQL text because an identifier cannot be bound as a
    // parameter; the ID is bound. Callers pass fixed column names only.
    QString stored(qint64 id, const char *column)
    {
        return db::toText(c.scalar(QStringLiteral("SELECT \"%1\" FROM \"出纳凭证\" WHERE \"ID\" = ?").arg(QString::fromUtf8(column)), {id}));
    }
    void run(const char *caption) { runBookCommand(host, QString::fromUtf8(caption)); }
};

} // namespace

TEST_F(BookCommands, MarksOnJournalRowsSkipOpeningAndTotalRows)
{
    account(accountClass::Cash, QStringLiteral("1001"), 100, 0, QDate(2013, 1, 1));
    const qint64 a = row(kind::CashJournal, QStringLiteral("1001"), QDate(2013, 6, 3), 50, 0); // open periods
    const qint64 b = row(kind::CashJournal, QStringLiteral("1001"), QDate(2013, 7, 4), 0, 20);
    show(kind::CashJournal);
    const int auditCol = host.v.column(QStringLiteral("审核"));
    const int postCol = host.v.column(QStringLiteral("过账"));

    // Opening and total rows (ID -1): every row command is silent and inert.
    host.row = rowOfId(QStringLiteral("-1"));
    // Without this check a missing opening row would leave no row selected, and the silence of the
    // commands would prove nothing.
    ASSERT_GE(host.row, 0);
    for (const char *cmd : {"审核", "过账", "反审核", "反过账", "修改", "删除"})
        run(cmd);
    EXPECT_TRUE(host.cells.empty());
    EXPECT_TRUE(host.entries.empty());
    EXPECT_TRUE(responder.script.calls().empty());

    // One row: the stored mark and the cell of that name, no re-query.
    host.row = rowOfId(a);
    run("审核");
    run("过账");
    EXPECT_EQ(stored(a, "审核"), Mark);
    EXPECT_EQ(stored(a, "过账"), Mark);
    // The neighbouring row stays unmarked, so the single command kept to the current row.
    EXPECT_EQ(stored(b, "审核"), QString());
    EXPECT_EQ(host.v.rows[host.row][auditCol].toString(), Mark);
    EXPECT_EQ(host.v.rows[host.row][postCol].toString(), Mark);
    run("反审核"); // a posted row can be un-audited
    EXPECT_EQ(stored(a, "审核"), QString());
    EXPECT_EQ(stored(a, "过账"), Mark);
    EXPECT_EQ(host.requeries, 0);

    // Every shown detail row, none of the -1 rows; a second run changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        // Cleared in each pass, since the count below is per run. Rows already marked are painted
        // again, so the second pass also gives two cells, one for each detail row.
        host.cells.clear();
        run("全部审核");
        EXPECT_EQ(stored(a, "审核"), Mark);
        EXPECT_EQ(stored(b, "审核"), Mark);
        EXPECT_EQ(host.cells.size(), 2u);
        for (const auto &[r, col, value] : host.cells)
            EXPECT_NE(db::toText(host.v.rows[r].value(0)), QStringLiteral("-1"));
    }
    // Only row a was posted, and it loses the mark without a question or a message.
    run("全部反过账");
    EXPECT_EQ(stored(a, "过账"), QString());
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(BookCommands, AuditedRowsRefuseChangeAndDeleteUntilUnaudited)
{
    account(accountClass::Cash, QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    // Dated in the current period, so that the audit mark and not a closed month is the reason for
    // the refusals.
    const qint64 a = row(kind::CashJournal, QStringLiteral("1001"), QDate(2013, 5, 3), 50, 0); // the open period
    show(kind::CashJournal);
    host.row = rowOfId(a);
    run("审核");

    run("修改");
    run("删除");
    // Just these two texts: an audited row is refused before the delete question is ever asked.
    EXPECT_EQ(responder.script.texts(),
              (QStringList{QStringLiteral("凭证已审核，不能修改！"), QStringLiteral("凭证已审核，不能删除！")}));
    EXPECT_TRUE(host.entries.empty());

    run("反审核");
    run("修改");
    ASSERT_EQ(host.entries.size(), 1u);
    // The entry window gets the row's ID and the view's caption with 录入 added.
    EXPECT_EQ(host.entries[0], std::make_pair(QString::number(a), QStringLiteral("现金日记账录入")));

    // Drops the two refusals recorded above, and the Cancel is queued before the command that will
    // ask.
    responder.script.clear();
    responder.script.answer(ui::Answer::Cancel);
    run("删除");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("确定删除该记录吗？"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\"")).toInt(), 1);
    responder.script.answer(ui::Answer::OK);
    run("删除");
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\"")).toInt(), 0);
    // Only the confirmed deletion re-queries. The cancelled one and the opened entry window leave
    // the count alone.
    EXPECT_EQ(host.requeries, 1);

    // A new row is requested with an empty ID, whatever row is current.
    run("新增");
    EXPECT_EQ(host.entries.back(), std::make_pair(QString(), QStringLiteral("现金日记账录入")));
}

TEST_F(BookCommands, StatementLinesKeepTheirMarksApartFromTheTicks)
{
    account(accountClass::Bank, QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    const qint64 s = row(kind::Statement, QStringLiteral("1002"), QDate(2013, 5, 3), 50, 0); // the open period
    // The tick is written straight to the table. 审核 stays empty, so the line is reconciled but not
    // audited.
    c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = ? WHERE \"ID\" = ?"), {Mark, s});
    show(kind::Statement, QStringLiteral("1002"));
    host.row = rowOfId(s);
    // A copy of the whole row, so that a change to any cell would show in the comparison below.
    const QVariantList before = host.v.rows[host.row];

    // A reconciled line is not an audited one.
    run("修改");
    ASSERT_EQ(host.entries.size(), 1u);
    EXPECT_EQ(host.entries[0].second, QStringLiteral("银行对账单录入"));

    // 审核 stores the mark and paints neither 勾对 nor 日期.
    run("审核");
    EXPECT_EQ(stored(s, "审核"), Mark);
    EXPECT_TRUE(host.cells.empty());
    EXPECT_EQ(host.v.rows[host.row], before);
    // The row on screen is the same as before 审核, so this refusal has to come from the stored mark
    // rather than from the view.
    run("删除");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("凭证已审核，不能删除！"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\"")).toInt(), 1);
}

TEST_F(BookCommands, AccountListCommands)
{
    // Three accounts for three rules: 1001 is in use, 1009 is neither in use nor has rows, and
    // 1008 is not in use but has one cashier row.
    const qint64 cash = account(accountClass::Cash, QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1), true);
    const qint64 spare = account(accountClass::Cash, QStringLiteral("1009"), 0, 0, QDate(2013, 1, 1), false);
    const qint64 used = account(accountClass::Cash, QStringLiteral("1008"), 0, 0, QDate(2013, 1, 1), false);
    row(kind::CashJournal, QStringLiteral("1008"), QDate(2013, 2, 3), 50, 0);
    show(QStringLiteral("出纳初始数据"));
    // Looks the position up by ID each time, because deleting an account shifts the rows below it.
    auto at = [&](qint64 id) { host.row = rowOfId(id); ASSERT_GE(host.row, 0); };
    // Reads the stored mark, so that it can be checked apart from the cell in the view.
    auto enabledMark = [&](qint64 id) {
        return db::toText(c.scalar(QStringLiteral("SELECT \"启用\" FROM \"账户管理\" WHERE \"ID\" = ?"), {id}));
    };

    at(cash);
    run("修改");
    run("删除");
    run("启用");
    // All three are refused with a plain message. No question is asked and no dialog is opened.
    EXPECT_EQ(responder.script.texts(),
              (QStringList{QStringLiteral("账户已启用，不能修改！"), QStringLiteral("账户已启用，不能删除！"),
                           QStringLiteral("账户代码\"1001\"已启用！")}));
    EXPECT_TRUE(host.opened.empty());

    // 停用 asks; Cancel keeps the mark, OK clears it and the cell.
    responder.script.clear();
    responder.script.answer(ui::Answer::Cancel);
    run("停用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("确定停用账户代码\"1001\"吗？"));
    EXPECT_EQ(enabledMark(cash), Mark);
    // Two answers, because a confirmed 停用 shows two boxes: the question and then the success
    // message.
    responder.script.answer(ui::Answer::OK).answer(ui::Answer::OK);
    run("停用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("停用成功！"));
    EXPECT_EQ(enabledMark(cash), QString());
    EXPECT_EQ(host.v.rows[host.row][host.v.column(QStringLiteral("启用"))].toString(), QString());
    run("停用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("账户代码\"1001\"尚未启用！"));

    // Now it can be changed: the account dialog gets ID, AccItem and caption.
    run("修改");
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].name, kAccountDialogName);
    EXPECT_EQ(host.opened[0].caption, QStringLiteral("修改账户"));
    // The dialog finds the account by this ID, the row's own, and not by its code.
    EXPECT_EQ(host.opened[0].members.at(kID), QString::number(cash));
    EXPECT_EQ(host.opened[0].members.at(kAccItem), accountClass::Cash);
    // One re-query in total up to here, after the stop and the accepted dialog.
    EXPECT_EQ(host.requeries, 1);

    // An account with cashier rows is never deleted; one without, after OK.
    at(used);
    run("删除");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("账户代码\"1008\"已有出纳记录，不能删除！"));
    // 1009 has no rows, so it gets as far as the question.
    at(spare);
    responder.script.answer(ui::Answer::OK);
    run("删除");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("确定删除账户代码为\"1009\"的账户吗？"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\" WHERE \"ID\" = ?"), {spare}).toInt(), 0);
    // 1001 and 1008 remain, so the deletion took only the selected account.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\"")).toInt(), 2);

    // A cash account is enabled whatever its balances.
    at(used);
    run("启用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("启用成功！"));
    EXPECT_EQ(enabledMark(used), Mark);
}

TEST_F(BookCommands, BankAccountEnablesOnlyWithBalancedAdjustedBalances)
{
    // Has no opening items, so the adjusted balances equal the opening ones, 100 and 90, and do
    // not agree.
    const qint64 uneven = account(accountClass::Bank, QStringLiteral("1002"), 100, 90, QDate(2013, 3, 1), false);
    const qint64 even = account(accountClass::Bank, QStringLiteral("1003"), 100, 90, QDate(2013, 3, 1), false);
    // 1003: a bank-journal debit of 10 before the start makes both sides 100.
    row(kind::BankJournal, QStringLiteral("1003"), QDate(2013, 2, 20), 10, 0);
    // Set before show(), because the rebuild passes the class on and the default would list cash
    // accounts.
    host.cls = accountClass::Bank;
    show(QStringLiteral("出纳初始数据"));

    host.row = rowOfId(uneven);
    run("启用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("日记账和对账单调整后余额不平衡，不能启用！"));
    host.row = rowOfId(even);
    run("启用");
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("启用成功！"));

    // 企业未达 / 银行未达: the account becomes MyAcc here and in the new window.
    host.row = rowOfId(uneven);
    run("银行未达");
    run("企业未达");
    // show() had left the default 1001 here, so the value proves that the command took the account
    // from the current row.
    EXPECT_EQ(host.m.myAcc, QStringLiteral("1002"));
    // Recorded in the order of the two commands. 银行未达 and 企业未达 each open their own caption for the
    // same account.
    EXPECT_EQ(host.openingItems,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("银行期初未达账"), QStringLiteral("1002")},
                                                        {QStringLiteral("企业期初未达账"), QStringLiteral("1002")}}));
}

TEST_F(BookCommands, FilterColumnsPrintAndExportReachTheirDialogs)
{
    // An empty dialog name stands for a view without a filter.
    struct Case { const char *view; QString dialog; QString caption; };
    const Case cases[] = {
        {"现金日记账", kJournalFilterName, QStringLiteral("现金日记账")},
        {"银行对账单", kJournalFilterName, QStringLiteral("银行对账单")},
        {"银行存款日报表", QStringLiteral("Frm出纳管理_账表过滤"), QStringLiteral("银行存款日报表")},
        {"资金月报表", QStringLiteral("Frm出纳管理_月报表过滤"), QStringLiteral("资金月报表")},
        {"银行存款余额调节表", QStringLiteral("Frm出纳管理_余额调节表过滤"), QString()},
        {"长期未达账", QStringLiteral("Frm出纳管理_长期未达账过滤"), QString()},
        {"出纳初始数据", QString(), QString()},
        {"企业期初未达账", QString(), QString()},
    };
    for (const Case &k : cases) {
        // A lookup by caption that needs neither host nor database, so the whole table can be
        // checked before any account exists.
        const FilterDialogRef ref = filterDialogOf(QString::fromUtf8(k.view));
        EXPECT_EQ(ref.name, k.dialog) << k.view;
        EXPECT_EQ(ref.caption, k.caption) << k.view;
    }

    account(accountClass::Cash, QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    show(QStringLiteral("银行期初未达账"));
    // The refusals below depend on a view without rows.
    ASSERT_TRUE(host.v.rows.empty());
    run("过滤"); // no filter dialog in this view
    run("打印");
    run("预览");
    // One message each for 打印 and 预览; 过滤 adds none and, as the next check shows, opens nothing.
    EXPECT_EQ(responder.script.texts(), (QStringList{kNothingToPrint, kNothingToPrint}));
    EXPECT_TRUE(host.opened.empty());

    // 列属性: the window's own caption, up and down hidden; OK re-queries.
    run("列属性");
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].name, core::windows::kColumnPropsName);
    EXPECT_EQ(host.opened[0].members.at(core::windows::kMoveButtons), QStringLiteral("0"));
    EXPECT_EQ(host.opened[0].caption, QStringLiteral("银行期初未达账"));
    EXPECT_EQ(host.requeries, 1);
    // From here on dialogs are cancelled. 列属性 still opens, but the count must stay at 1.
    host.accept = false;
    run("列属性");
    EXPECT_EQ(host.requeries, 1);

    show(kind::CashJournal);
    run("过滤");
    // The list still holds the two 列属性 requests, so the latest entry is the one to check.
    EXPECT_EQ(host.opened.back().name, kJournalFilterName);
    run("页面设置");
    run("打印"); // the journal always shows its opening row
    run("预览");
    run("导出");
    run("退出");
    // Exactly these five, in order: the print and preview refused on the empty view never reached
    // the host.
    EXPECT_EQ(host.tools, (QStringList{QStringLiteral("pageSetup"), QStringLiteral("print"),
                                       QStringLiteral("preview"), QStringLiteral("export"), QStringLiteral("close")}));
}

// After closing, the rows of the closed months can be neither changed nor
// deleted; 反结账 opens the month again. An account's opening items belong
// to no month and stay open.
TEST_F(BookCommands, ClosedPeriodsRefuseChangeAndDeleteUntilReopened)
{
    // 启用期间 2013年01月, 当前期间 2013年05月: January to April are closed.
    account(accountClass::Bank, QStringLiteral("1002"), 0, 0, QDate(2013, 3, 1), false);
    // The last closed day; the next row, 1 May, is the first open one. The pair fixes the border
    // between closed and open periods.
    const qint64 april = row(kind::BankJournal, QStringLiteral("1002"), QDate(2013, 4, 30), 10, 0);
    const qint64 may = row(kind::BankJournal, QStringLiteral("1002"), QDate(2013, 5, 1), 10, 0);
    // Dated in February, which is closed, yet before the account's start on 1 March. That makes it
    // an opening item, which the lock does not cover.
    const qint64 opening = row(kind::Statement, QStringLiteral("1002"), QDate(2013, 2, 27), 0, 5);
    show(kind::BankJournal, QStringLiteral("1002"));

    host.row = rowOfId(april);
    run("修改");
    run("删除");
    // The refusal comes at once, with its own wording for change and for delete, and before any
    // question.
    EXPECT_EQ(responder.script.texts(), (QStringList{kMsgClosedChange, kMsgClosedDelete}));
    EXPECT_TRUE(host.entries.empty());
    // Only the date part is compared. Finding it also proves that the row still exists.
    EXPECT_EQ(stored(april, "日期").left(10), QStringLiteral("2013-04-30"));

    host.row = rowOfId(may);
    run("修改");
    ASSERT_EQ(host.entries.size(), 1u);
    EXPECT_EQ(host.entries.back().first, QString::number(may));

    // Statement rows before the start date are listed here, so the February row is selected in a
    // view where it really appears.
    show(QStringLiteral("企业期初未达账"), QStringLiteral("1002"));
    host.row = rowOfId(opening);
    run("修改");
    EXPECT_EQ(host.entries.back().first, QString::number(opening));

    // Reverse closing back to April opens its rows again.
    EXPECT_TRUE(closeCashierPeriod(c, true, {}).done);
    // Shown again after the closing was reversed, and the April row is selected anew by ID.
    show(kind::BankJournal, QStringLiteral("1002"));
    host.row = rowOfId(april);
    responder.script.clear();
    responder.script.answer(ui::Answer::OK);
    run("删除");
    // The question is the only text now, so the closed-month refusal is gone.
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("确定删除该记录吗？")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"ID\" = ?"), {april}).toInt(), 0);
}

// Posting and audit marks of a closed month are locked like its rows: the
// single commands refuse, the commands on every row leave the closed rows
// and say so; 反结账 frees them. The opening items stay free.
TEST_F(BookCommands, ClosedPeriodsLockPostingAndAuditMarks)
{
    // 当前期间 2013年05月: April is closed.
    account(accountClass::Bank, QStringLiteral("1002"), 0, 0, QDate(2013, 3, 1));
    // Two April rows, so that the number in the message can be told apart from a plain yes or no.
    const qint64 april = row(kind::BankJournal, QStringLiteral("1002"), QDate(2013, 4, 30), 10, 0);
    const qint64 april2 = row(kind::BankJournal, QStringLiteral("1002"), QDate(2013, 4, 2), 0, 3);
    const qint64 may = row(kind::BankJournal, QStringLiteral("1002"), QDate(2013, 5, 1), 10, 0);
    const qint64 opening = row(kind::Statement, QStringLiteral("1002"), QDate(2013, 2, 27), 0, 5);
    // Written straight to the table, because the posting command would refuse these closed rows.
    for (qint64 id : {april, april2})
        c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"过账\" = ? WHERE \"ID\" = ?"), {Mark, id});
    show(kind::BankJournal, QStringLiteral("1002"));
    const int postCol = host.v.column(QStringLiteral("过账"));

    host.row = rowOfId(april);
    for (const char *cmd : {"反过账", "审核"})
        run(cmd);
    // Setting a mark and clearing one are both refused, with the same text as a change to the row.
    EXPECT_EQ(responder.script.texts(), (QStringList{kMsgClosedChange, kMsgClosedChange}));
    EXPECT_EQ(stored(april, "过账"), Mark);
    EXPECT_EQ(stored(april, "审核"), QString());
    EXPECT_TRUE(host.cells.empty());

    // Every row: May changes, the April rows keep their marks, one message.
    responder.script.clear();
    run("全部审核");
    EXPECT_EQ(stored(may, "审核"), Mark);
    EXPECT_EQ(stored(april, "审核"), QString());
    EXPECT_EQ(stored(april2, "审核"), QString());
    // The number counts the closed rows whose mark would have changed, here both April rows.
    // Closed rows that already have the wanted mark are not counted, which is why 全部过账 further
    // down gives no message.
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgClosedMarks.arg(2)});
    responder.script.clear();
    run("全部反过账");
    EXPECT_EQ(stored(april, "过账"), Mark);
    EXPECT_EQ(stored(april2, "过账"), Mark);
    // The cell must agree with the table: a closed row that is skipped is not painted either.
    EXPECT_EQ(host.v.rows[rowOfId(april)][postCol].toString(), Mark);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgClosedMarks.arg(2)});
    // Nothing to change in April: 全部过账 changes May quietly.
    responder.script.clear();
    run("全部过账");
    EXPECT_EQ(stored(may, "过账"), Mark);
    EXPECT_TRUE(responder.script.calls().empty());

    // The opening items belong to no month.
    show(QStringLiteral("企业期初未达账"), QStringLiteral("1002"));
    host.row = rowOfId(opening);
    run("审核");
    EXPECT_EQ(stored(opening, "审核"), Mark);
    EXPECT_TRUE(responder.script.calls().empty());

    // 反结账 to April frees its marks.
    EXPECT_TRUE(closeCashierPeriod(c, true, {}).done);
    show(kind::BankJournal, QStringLiteral("1002"));
    // With April open again the same command that left two rows before now clears both, without a
    // message.
    run("全部反过账");
    EXPECT_EQ(stored(april, "过账"), QString());
    EXPECT_EQ(stored(april2, "过账"), QString());
    EXPECT_TRUE(responder.script.calls().empty());
}

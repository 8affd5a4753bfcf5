/*
 * Checks the rows the book views produce: journals with their opening, detail and total rows, the
 * account list with its adjusted balances, opening items, the adjustment statement and the fund
 * reports. The tests store accounts and rows, describe the wanted range in a BookMembers, call the
 * builder for one view, and compare it with rows flattened to text. Balances are traced from the
 * account's opening figure, so the start dates matter: the account set's first period and the
 * account's own start decide what is a movement and what is an opening item.
 */
#include "cashier/book_views.h"
#include "cashier/fund_reports.h"
#include "cashier/recon_core.h"
#include "cashier_fixture.h"

using namespace tw::cashier;

namespace {

// Builds the members in the form the views expect: dates as ISO text and the four switches as the
// words TRUE and FALSE. The switches default to on, so a test names only those it turns off.
BookMembers range(const QString &acc, QDate from, QDate to, bool c1 = true, bool c2 = true, bool c3 = true,
                  bool c4 = true)
{
    BookMembers m;
    m.myAcc = acc;
    m.beginDate = from.toString(Qt::ISODate);
    m.endDate = to.toString(Qt::ISODate);
    auto f = [](bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    m.c1 = f(c1); m.c2 = f(c2); m.c3 = f(c3); m.c4 = f(c4);
    return m;
}

// One line per row: 摘要|日期|借|贷|方向|余额
QStringList lines(const BookView &v)
{
    QStringList out;
    // Cells are fetched by column caption, so the result does not depend on column order. Amounts
    // are taken as the view formats them, and a blank amount leaves nothing between two bars.
    for (int i = 0; i < int(v.rows.size()); ++i)
        out << QStringList{v.value(i, QStringLiteral("摘要")).toString(),
                           v.value(i, QStringLiteral("日期")).toDate().toString(Qt::ISODate),
                           v.value(i, QStringLiteral("借方金额")).toString(),
                           v.value(i, QStringLiteral("贷方金额")).toString(),
                           v.value(i, QStringLiteral("借贷方向")).toString(),
                           v.value(i, QStringLiteral("余额")).toString()}.join(QLatin1Char('|'));
    return out;
}

} // namespace

TEST_F(CashierFixture, CashJournalOfAMonthWithEveryRowKind)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 1000, 0, QDate(2013, 1, 1));
    const qint64 id = row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 3), 200, 0,
                          QStringLiteral("收款"));
    const BookView v = buildJournal(c, QStringLiteral("现金日记账"),
                                    range(QStringLiteral("1001"), QDate(2013, 5, 1), QDate(2013, 5, 31)));
    // The opening 1,000.00 plus 200.00 gives 1,200.00, repeated by each total because nothing else
    // moves. A zero side is blank in the detail, day and period rows but reads 0.00 in the year
    // line.
    EXPECT_EQ(lines(v), (QStringList{
        "年初余额|2013-05-01|||借|1,000.00",
        "收款|2013-05-03|200.00||借|1,200.00",
        "本日合计|2013-05-03|200.00||借|1,200.00",
        "本期合计|2013-05-31|200.00||借|1,200.00",
        "本年累计|2013-05-31|200.00|0.00|借|1,200.00"}));
    EXPECT_EQ(v.value(1, QStringLiteral("ID")).toLongLong(), id);
    // Rows that are not stored entries have the ID -1, which is how the commands tell them from
    // detail rows.
    EXPECT_EQ(v.value(0, QStringLiteral("ID")).toLongLong(), -1);
    EXPECT_EQ(v.kinds.front(), RowKind::Opening);
    EXPECT_EQ(v.redColumn, -1); // the cash journal's 审核 keeps the default colour
    ASSERT_EQ(v.spans.size(), 1u);
    // The span begins at the direction column and carries the heading 余额.
    EXPECT_EQ(v.columns.at(v.spans[0].column), QStringLiteral("借贷方向"));
    EXPECT_EQ(v.spans[0].text, QStringLiteral("余额"));
}

TEST_F(CashierFixture, JournalSwitchesOpeningWordingAndEmptyRanges)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 3), 200, 0);
    // Mid-month start: 期初余额; a zero figure reads 平 with an empty balance.
    auto v = buildJournal(c, QStringLiteral("现金日记账"),
                          range(QStringLiteral("1001"), QDate(2013, 5, 15), QDate(2013, 5, 15)));
    // The 200 of 3 May lies before the range, so it is already in the opening figure. With no
    // movement inside the range there are no total rows either, although all switches are on.
    EXPECT_EQ(lines(v), QStringList{"期初余额|2013-05-15|||借|200.00"});
    v = buildJournal(c, QStringLiteral("现金日记账"),
                     range(QStringLiteral("1001"), QDate(2013, 4, 1), QDate(2013, 4, 30)));
    // April ends before the only movement, so the balance is zero.
    EXPECT_EQ(lines(v), QStringList{"年初余额|2013-04-01|||平|"});
    // All switches off: the opening row alone.
    v = buildJournal(c, QStringLiteral("现金日记账"),
                     range(QStringLiteral("1001"), QDate(2013, 5, 1), QDate(2013, 5, 31), false, false, false, false));
    EXPECT_EQ(v.rows.size(), 1u);
    // An account that does not exist gives an empty journal.
    v = buildJournal(c, QStringLiteral("现金日记账"),
                     range(QStringLiteral("9999"), QDate(2013, 5, 1), QDate(2013, 5, 31)));
    // No opening row appears either, since there is no account to take a balance from; the view
    // itself is still a known one.
    EXPECT_TRUE(v.rows.empty());
    EXPECT_TRUE(v.known);
}

// Changed from the row-by-摘要 rule: balances run over every selected row
// whatever the detail switch shows, and a detail row whose own 摘要 reads
// like a total still moves the balance.
TEST_F(CashierFixture, TotalsShowTheClosingBalanceEvenWithDetailsHidden)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 1000, 0, QDate(2013, 1, 1));
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 3), 200, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 4), 0, 50, QStringLiteral("本日合计"));
    auto v = buildJournal(c, QStringLiteral("现金日记账"),
                          range(QStringLiteral("1001"), QDate(2013, 5, 1), QDate(2013, 5, 31), false, true, false, false));
    // The first day total includes the hidden 200: 1,000 + 200 = 1,200. The second takes off the
    // 50 whose text imitates a total: 1,200 - 50 = 1,150.
    EXPECT_EQ(lines(v), (QStringList{
        "年初余额|2013-05-01|||借|1,000.00",
        "本日合计|2013-05-03|200.00||借|1,200.00",
        "本日合计|2013-05-04||50.00|借|1,150.00"}));
    v = buildJournal(c, QStringLiteral("现金日记账"),
                     range(QStringLiteral("1001"), QDate(2013, 5, 1), QDate(2013, 5, 31), true, false, false, false));
    EXPECT_EQ(lines(v).last(), QStringLiteral("本日合计|2013-05-04||50.00|借|1,150.00"));
    // The text of this row reads like a day total, but its kind is Detail. Code that has to tell
    // rows apart must go by kinds, not by 摘要.
    EXPECT_EQ(v.kinds.back(), RowKind::Detail);
}

TEST_F(CashierFixture, StatementKeepsTheBanksSideAndBankKindsStartAtTheFirstPeriod)
{
    // Two different openings, 5,000 for the journal and 1,000 for the statement, show which of
    // them each book starts from.
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 5000, 1000, QDate(2013, 1, 1));
    // Before the first period (2013年01月): an opening item, not counted.
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2012, 12, 20), 0, 999);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2012, 12, 20), 777, 0);
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 5, 6), 0, 500);
    auto v = buildJournal(c, QStringLiteral("银行对账单"),
                          range(QStringLiteral("1002"), QDate(2013, 5, 1), QDate(2013, 5, 31), true, false, false, false));
    // The statement grows on the credit side: 1,000 + 500 = 1,500, marked 贷. With the 999 of
    // December 2012 counted, it would open at 1,999.
    EXPECT_EQ(lines(v), (QStringList{"年初余额|2013-05-01|||贷|1,000.00", "摘要|2013-05-06||500.00|贷|1,500.00"}));
    EXPECT_EQ(v.columns.at(v.redColumn), QStringLiteral("勾对"));
    v = buildJournal(c, QStringLiteral("银行日记账"),
                     range(QStringLiteral("1002"), QDate(2013, 5, 1), QDate(2013, 5, 31)));
    // The 777 of December 2012 is left out in the same way, and the journal opens at 5,000.00.
    EXPECT_EQ(lines(v), QStringList{"年初余额|2013-05-01|||借|5,000.00"});
    EXPECT_EQ(v.columns.at(v.redColumn), QStringLiteral("审核"));
}

// A bank account taken into the books in December of an account set that
// starts in January: its items dated before its own start are opening items,
// already in its opening balances. They count once: in the adjustment by
// the unreconciled items, never as movements of its journals, reports or
// year-to-date lines.
TEST_F(CashierFixture, OpeningItemsBeforeTheAccountsOwnStartCountOnce)
{
    // Done before the accounts and rows, so that the account's start in December falls well after
    // the first period.
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"启用期间\" = '2026年01月', \"当前期间\" = '2026年12月'"));
    const QString acc = QStringLiteral("1002"), journal = QStringLiteral("银行日记账"),
                  statement = QStringLiteral("银行对账单");
    account(QStringLiteral("银行存款"), acc, 10000, 10700, QDate(2026, 12, 1));
    row(statement, acc, QDate(2026, 11, 30), 0, 500, QStringLiteral("银行已收"));
    row(journal, acc, QDate(2026, 11, 30), 0, 200, QStringLiteral("企业已付"));
    // Journal and statement rows alternate, each pair with one amount on opposite sides: 1,234.56
    // is a journal debit and a statement credit.
    const QList<qint64> pairs = {
        row(journal, acc, QDate(2026, 12, 5), 1234.56, 0, QStringLiteral("收款")),
        row(statement, acc, QDate(2026, 12, 6), 0, 1234.56, QStringLiteral("收款")),
        row(journal, acc, QDate(2026, 12, 10), 0, 300.25, QStringLiteral("付款")),
        row(statement, acc, QDate(2026, 12, 11), 300.25, 0, QStringLiteral("付款")),
        row(journal, acc, QDate(2026, 12, 10), 0, 0.65, QStringLiteral("手续费")),
        row(statement, acc, QDate(2026, 12, 11), 0.65, 0, QStringLiteral("手续费"))};
    // The bank's interest has no journal row and no tick, so it is the one item of December still
    // open at the end.
    row(statement, acc, QDate(2026, 12, 21), 0, 50, QStringLiteral("利息"));
    for (qint64 id : pairs) // the three pairs of the automatic reconciliation
        c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = '√' WHERE \"ID\" = ?"), {id});

    // The opening figures: 10,000 + 500 and 10,700 - 200 agree.
    const BookView initial = buildInitialData(c, QStringLiteral("银行存款"));
    EXPECT_DOUBLE_EQ(initial.value(0, QStringLiteral("日记账调整后余额")).toDouble(), 10500);
    EXPECT_DOUBLE_EQ(initial.value(0, QStringLiteral("对账单调整后余额")).toDouble(), 10500);

    const BookMembers december = range(acc, QDate(2026, 12, 1), QDate(2026, 12, 31), false);
    // 10,000.00 + 1,234.56 = 11,234.56, and 11,234.56 - 300.90 = 10,933.66. The 300.90 joins the
    // two payments of the 10th, 300.25 and 0.65. The 200 of November must not appear as a
    // movement, because that would end the balance at 10,733.66.
    EXPECT_EQ(lines(buildJournal(c, journal, december)), (QStringList{
        "年初余额|2026-12-01|||借|10,000.00",
        "本日合计|2026-12-05|1,234.56||借|11,234.56",
        "本日合计|2026-12-10||300.90|借|10,933.66",
        "本期合计|2026-12-31|1,234.56|300.90|借|10,933.66",
        "本年累计|2026-12-31|1,234.56|300.90|借|10,933.66"}));
    // mid(1) drops the opening row. The credits are 1,234.56 + 50 = 1,284.56, and 10,700 +
    // 1,284.56 - 300.90 = 11,683.66.
    EXPECT_EQ(lines(buildJournal(c, statement, range(acc, QDate(2026, 12, 1), QDate(2026, 12, 31), false, false)))
                  .mid(1),
              (QStringList{"本期合计|2026-12-31|300.90|1,284.56|贷|11,683.66",
                           "本年累计|2026-12-31|300.90|1,284.56|贷|11,683.66"}));
    // A journal begun before the account's start lists no opening item.
    EXPECT_EQ(lines(buildJournal(c, journal, range(acc, QDate(2026, 11, 1), QDate(2026, 11, 30)))),
              QStringList{"年初余额|2026-11-01|||借|10,000.00"});

    // The adjustment statement: 10,933.66 + 550 and 11,683.66 - 200 agree.
    BookMembers asOf;
    asOf.myAcc = acc;
    // The adjustment statement is drawn up as of one day, taken from beginDate; endDate stays
    // unset.
    asOf.beginDate = QStringLiteral("2026-12-31");
    asOf.c1 = QStringLiteral("FALSE");
    const BookView adjust = buildAdjustmentStatement(c, asOf);
    QStringList figures;
    // Each row has two halves, journal on the left and statement on the right. Columns 1 and 6 are
    // the labels, 5 and 11 their amounts.
    for (const QVariantList &r : adjust.rows)
        figures << r.at(1).toString() + QLatin1Char('|') + QString::number(r.at(5).toDouble(), 'f', 2)
                       + QLatin1Char('|') + r.at(6).toString() + QLatin1Char('|')
                       + QString::number(r.at(11).toDouble(), 'f', 2);
    // The 550 is the November receipt of 500 plus the interest of 50, and the 200 is the November
    // payment. 10,933.66 + 550 and 11,683.66 - 200 both give 11,483.66. The ticked pairs play no
    // part.
    EXPECT_EQ(figures, (QStringList{"银行日记账余额|10933.66|银行对账单余额|11683.66",
                                    "加：银行已收企业未收|550.00|加：企业已收银行未收|0.00",
                                    "减：银行已付企业未付|0.00|减：企业已付银行未付|200.00",
                                    "日记账调整后余额|11483.66|对账单调整后余额|11483.66"}));

    // The fund reports start from the same opening balance.
    BookMembers month;
    // The same code in both members limits the report to this one account.
    month.myAcc = month.myAcc2 = acc;
    month.beginDate = QStringLiteral("2026-12-01");
    month.endDate = QStringLiteral("2026-12-31");
    const BookView monthly = buildMonthlyReport(c, month);
    ASSERT_EQ(monthly.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(monthly.value(0, QStringLiteral("期初余额")).toDouble(), 10000);
    EXPECT_DOUBLE_EQ(monthly.value(0, QStringLiteral("本期贷方")).toDouble(), 300.90);
    EXPECT_DOUBLE_EQ(monthly.value(0, QStringLiteral("期末余额")).toDouble(), 10933.66);
    // No account is named here; the caption selects the bank accounts, and there is only one.
    BookMembers day;
    day.beginDate = QStringLiteral("2026-12-01");
    const BookView daily = buildDailyReport(c, QStringLiteral("银行存款日报表"), day);
    ASSERT_EQ(daily.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(daily.value(0, QStringLiteral("上日余额")).toDouble(), 10000);
}

// Four rows of one day, stored in an order that differs from the expected one, so the order cannot
// come from insertion.
TEST_F(CashierFixture, JournalOrderWithinADay)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    const QDate d(2013, 5, 3);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 1, 0, QStringLiteral("二"), QStringLiteral("记"), 2);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 1, 0, QStringLiteral("十二"), QStringLiteral("记"), 12);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 5, 0, QStringLiteral("无字大"));
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 3, 0, QStringLiteral("无字小"));
    const auto v = buildJournal(c, QStringLiteral("现金日记账"),
                                range(QStringLiteral("1001"), d, d, true, false, false, false));
    QStringList order;
    // Starts at 1 to leave out the opening row.
    for (int i = 1; i < int(v.rows.size()); ++i)
        order << v.value(i, QStringLiteral("摘要")).toString();
    // Rows without a voucher word come first, the debit of 3 before that of 5. Among the 记 rows 12
    // stands before 2, so the order within a day must not be taken as ascending by number.
    EXPECT_EQ(order, (QStringList{"无字小", "无字大", "十二", "二"}));
    // The number is padded with blanks on its left.
    EXPECT_EQ(v.value(3, QStringLiteral("凭证字号")).toString(), QStringLiteral("记 -  12"));
}

// The year to date runs from 1 January of the period's year to the period's
// end, never across a year end and whatever day the range starts.
TEST_F(CashierFixture, YearToDateIsTheCalendarYearToThePeriodEnd)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2012, 1, 1));
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2012, 12, 10), 100, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 3, 10), 10, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 6, 10), 1, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 10, 5), 0, 2);
    // Picks the year lines by kind, not by text, and keeps only the date and the two amounts.
    auto yearRows = [](const BookView &v) {
        QStringList out;
        for (int i = 0; i < int(v.rows.size()); ++i)
            if (v.kinds[i] == RowKind::YearTotal)
                out << v.value(i, QStringLiteral("日期")).toDate().toString(Qt::ISODate) + QLatin1Char('|')
                        + v.value(i, QStringLiteral("借方金额")).toString() + QLatin1Char('|')
                        + v.value(i, QStringLiteral("贷方金额")).toString();
        return out;
    };
    auto v = buildJournal(c, QStringLiteral("现金日记账"),
                          range(QStringLiteral("1001"), QDate(2012, 12, 1), QDate(2013, 1, 31)));
    // January 2013 has no movement, so December gives the only year line, with the 100 of 2012.
    EXPECT_EQ(yearRows(v), QStringList{"2012-12-31|100.00|0.00"});
    v = buildJournal(c, QStringLiteral("现金日记账"),
                     range(QStringLiteral("1001"), QDate(2013, 6, 1), QDate(2013, 10, 15)));
    // June adds the March entry from before the range: 10 + 1 = 11. By October the credit of 2 has
    // joined. The last line is dated 31 October although the range stops on the 15th, and the 100
    // of 2012 is in neither.
    EXPECT_EQ(yearRows(v), (QStringList{"2013-06-30|11.00|0.00", "2013-10-31|11.00|2.00"}));
}

TEST_F(CashierFixture, BalancesStayExactWhereDoubleSumsDrift)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0.1, 0, QDate(2013, 1, 1));
    // Groups the 2000 inserts into one commit instead of one for each row.
    tw::db::Transaction t(c);
    for (int i = 0; i < 1000; ++i)
        row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 1 + i % 28), 0.1, 0);
    // Uses the same spread over 1 to 28 May as the debits, so each day's debits and credits cancel
    // out.
    for (int i = 0; i < 1000; ++i)
        row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 5, 1 + i % 28), 0, 0.1);
    t.commit();
    const auto v = buildJournal(c, QStringLiteral("现金日记账"),
                                range(QStringLiteral("1001"), QDate(2013, 5, 2), QDate(2013, 5, 31)));
    // 0.1 + 36*0.1 - 36*0.1 before the 2nd; every later row ends where it began.
    EXPECT_EQ(v.value(0, QStringLiteral("余额")).toString(), QStringLiteral("0.10"));
    // The last row comes after all remaining movements. Comparing text makes even a small
    // remainder that reaches the cents visible.
    EXPECT_EQ(v.value(int(v.rows.size()) - 1, QStringLiteral("余额")).toString(), QStringLiteral("0.10"));
    EXPECT_EQ(v.value(int(v.rows.size()) - 1, QStringLiteral("借贷方向")).toString(), QStringLiteral("借"));
}

TEST_F(CashierFixture, InitialDataSumsOpeningItemsPerAccount)
{
    // Start on 1 March and not in use; the items of 20 February belong to its opening, the row of
    // 1 March does not.
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 10000, 10700, QDate(2013, 3, 1), false);
    account(QStringLiteral("现金"), QStringLiteral("1001"), 50, 0, QDate(2013, 3, 1));
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 2, 20), 0, 500);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 2, 20), 0, 200);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 3, 1), 0, 9999); // not an opening item
    auto v = buildInitialData(c, QStringLiteral("银行存款"));
    // Only the bank account is listed, as the class argument asks; the cash account appears in the
    // second call.
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(v.value(0, QStringLiteral("银收企未收")).toDouble(), 500);
    // A sum without any items is NULL rather than zero, so the cell stays blank.
    EXPECT_TRUE(v.value(0, QStringLiteral("银付企未付")).isNull());
    EXPECT_TRUE(v.value(0, QStringLiteral("企收银未收")).isNull());
    EXPECT_DOUBLE_EQ(v.value(0, QStringLiteral("企付银未付")).toDouble(), 200);
    // 10,000 + 500 = 10,500 here and 10,700 - 200 = 10,500 below. The 9,999 would have thrown the
    // statement side far off.
    EXPECT_DOUBLE_EQ(v.value(0, QStringLiteral("日记账调整后余额")).toDouble(), 10500);
    EXPECT_DOUBLE_EQ(v.value(0, QStringLiteral("对账单调整后余额")).toDouble(), 10500);
    EXPECT_EQ(v.value(0, QStringLiteral("启用")).toString(), QString());
    EXPECT_TRUE(v.hiddenColumns.empty());
    EXPECT_EQ(v.columns.at(v.redColumn), QStringLiteral("启用"));

    v = buildInitialData(c, QStringLiteral("现金"));
    ASSERT_EQ(v.rows.size(), 1u);
    QStringList shown;
    // Starts at 1 because column 0 holds the ID, which is not part of this comparison.
    for (int i = 1; i < v.columns.size(); ++i)
        if (std::find(v.hiddenColumns.begin(), v.hiddenColumns.end(), i) == v.hiddenColumns.end())
            shown << v.columns.at(i);
    // A cash account has no bank statement, so the statement and opening-item columns are hidden
    // rather than removed from the view.
    EXPECT_EQ(shown, (QStringList{"账户代码", "账户名称", "币别", "日记账启用期初余额", "启用日期", "启用"}));
}

TEST_F(CashierFixture, OpeningItemViewsListRowsBeforeTheStartDate)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 3, 1), false);
    account(QStringLiteral("银行存款"), QStringLiteral("1003"), 0, 0, QDate(2013, 3, 1), false);
    const qint64 early = row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 2, 20), 1, 0,
                             QStringLiteral("早"), QStringLiteral("银"), 12);
    // Dated on the start date itself, which no longer counts as before it. The next row is early
    // enough but belongs to another account.
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 3, 1), 1, 0);
    row(QStringLiteral("银行日记账"), QStringLiteral("1003"), QDate(2013, 2, 1), 1, 0);
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 2, 21), 0, 500);
    // The captions cross over: 银行期初未达账 lists the journal's rows, and 企业期初未达账 further down lists
    // the statement's.
    auto v = buildOpeningItems(c, QStringLiteral("银行期初未达账"), QStringLiteral("1002"));
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.value(0, QStringLiteral("ID")).toLongLong(), early);
    EXPECT_EQ(v.value(0, QStringLiteral("凭证字号")).toString(), QStringLiteral("银 -  12"));
    EXPECT_EQ(v.columns.at(v.redColumn), QStringLiteral("审核"));
    v = buildOpeningItems(c, QStringLiteral("企业期初未达账"), QStringLiteral("1002"));
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.value(0, QStringLiteral("贷方")).toString(), QStringLiteral("500.00"));
    // A zero amount is shown as blank, not as 0.00.
    EXPECT_EQ(v.value(0, QStringLiteral("借方")).toString(), QString());
    EXPECT_EQ(v.columns.at(v.redColumn), QStringLiteral("日期"));
}

TEST_F(CashierFixture, UnknownCaptionGivesAnEmptyView)
{
    const auto v = buildBookView(c, QStringLiteral("没有这个视图"), {}, QStringLiteral("现金"));
    // known is what separates a caption nobody handles from a known view that merely has no rows.
    EXPECT_FALSE(v.known);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_EQ(summaryRowColour(QStringLiteral("本年累计")), QColor(222, 239, 199));
    // An invalid colour means that the text is not that of a summary row and the row gets no
    // colour of its own.
    EXPECT_FALSE(summaryRowColour(QStringLiteral("收款")).isValid());
}

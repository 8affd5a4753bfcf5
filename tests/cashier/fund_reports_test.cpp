/*
 * Builds the daily and monthly fund reports from a few accounts and rows, then compares each
 * report row as one joined text. The opening amount of an account plus its earlier rows gives the
 * balance brought forward, and the rows of the day or months give the turnover, the closing
 * balance and the entry counts. Some rows are there to be left out, such as those of another kind
 * or from before the start, so a wrong filter changes a figure.
 */
#include "cashier/fund_reports.h"
#include "cashier_fixture.h"

using namespace tw::cashier;

namespace {

// The daily reports cover a single day, so only beginDate is set, as ISO text.
BookMembers day(QDate d)
{
    BookMembers m;
    m.beginDate = d.toString(Qt::ISODate);
    return m;
}

// 方向1|上日|借|贷|方向2|本日|借笔|贷笔 of one report row (daily or monthly).
QString figures(const BookView &v, int row)
{
    // Starts at the first direction column and runs to the last, so the columns before it do not
    // matter. A null becomes an empty field while a zero would print as 0, which keeps the two
    // apart in the comparison.
    QStringList out;
    for (int c = v.column(QStringLiteral("借贷方向1")); c < int(v.columns.size()); ++c) {
        const QVariant x = v.rows.at(row).at(c);
        out << (x.isNull() ? QString() : x.toString());
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST_F(CashierFixture, DailyReportsPerKindOfAccount)
{
    const QDate d(2013, 5, 10);
    account(QStringLiteral("现金"), QStringLiteral("1001"), 1000, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("1003"), 0, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("1009"), 7, 0, QDate(2013, 1, 1), false); // not in use
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 300, 5000, QDate(2013, 1, 1));
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 200, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 0, 50);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 0, 80); // a zero debit counts no debit
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), d, 0, 1000);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2012, 12, 31), 99, 0); // before the start day
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 1, 2), 1, 0);

    auto v = buildDailyReport(c, QStringLiteral("现金日报表"), day(d));
    // Account 1009 is not in use and 1002 is a bank account, so only 1001 and 1003 remain.
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.value(0, QStringLiteral("账户代码")).toString(), QStringLiteral("1001"));
    // 1000 brought forward plus 200 less 130 (50 and 80) gives 1070, from one debit and two
    // credits.
    EXPECT_EQ(figures(v, 0), QStringLiteral("借|1000|200|130|借|1070|1|2"));
    // An account with no balance and no rows shows 平 as its direction, and its amounts and counts
    // stay empty.
    EXPECT_EQ(figures(v, 1), QStringLiteral("平||||平|||"));
    ASSERT_EQ(v.spans.size(), 2u);
    EXPECT_EQ(v.columns.at(v.spans[0].column), QStringLiteral("借贷方向1"));
    EXPECT_EQ(v.spans[1].text, QStringLiteral("本日余额"));

    v = buildDailyReport(c, QStringLiteral("银行对账日报表"), day(d));
    ASSERT_EQ(v.rows.size(), 1u);
    // The statement side starts from the account's second amount, 5000 in credit, and the credit
    // of 1000 raises it to 6000.
    EXPECT_EQ(figures(v, 0), QStringLiteral("贷|5000||1000|贷|6000||1"));
    v = buildDailyReport(c, QStringLiteral("银行存款日报表"), day(d));
    // The journal side starts from 300 and adds the 1 of 2 January. The 99 dated before the start
    // is not counted, and a day without rows leaves turnover and counts empty.
    EXPECT_EQ(figures(v, 0), QStringLiteral("借|301|||借|301||"));
    EXPECT_EQ(v.columns.at(v.spans[0].column), QStringLiteral("借贷方向1"));
    EXPECT_EQ(v.spans[0].column, 5);
}

TEST_F(CashierFixture, MonthlyReportCoversWholeMonthsAndACodeRange)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 1000, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("1001"), 10, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("2001"), 10, 0, QDate(2013, 1, 1)); // outside the range
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 1, 15), 100, 0);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 2, 15), 0, 30);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 3, 1), 5, 0);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 3, 31), 0, 2);
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 3, 10), 777, 0); // never counted
    // An opening item before the first period: not counted again (changed
    // from counting every earlier row).
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2012, 12, 20), 500, 0);
    BookMembers m;
    m.myAcc = QStringLiteral("1001");
    m.myAcc2 = QStringLiteral("1999");
    // The begin date is later than the end date, but both lie in March and the report covers whole
    // months. The rows of 1 and 31 March are therefore both counted.
    m.beginDate = QStringLiteral("2013-03-20");
    m.endDate = QStringLiteral("2013-03-05");
    const auto v = buildMonthlyReport(c, m);
    ASSERT_EQ(v.rows.size(), 2u);
    // Rows come in order of account code, though 1002 was created first.
    EXPECT_EQ(v.value(0, QStringLiteral("账户代码")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(v.value(1, QStringLiteral("账户代码")).toString(), QStringLiteral("1002"));
    EXPECT_EQ(v.value(1, QStringLiteral("ID")).toLongLong(), 0);
    // 1000 plus 100 less 30 brings 1070 forward from January and February, then 5 less 2 makes
    // 1073. The opening item of 500 would have raised both balances.
    EXPECT_EQ(figures(v, 1), QStringLiteral("借|1070|5|2|借|1073|1|1"));
    EXPECT_EQ(figures(v, 0), QStringLiteral("借|10|||借|10||"));
}

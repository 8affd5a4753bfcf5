/*
 * Checks the rules behind the cashier dialogs by calling them directly, with no window involved.
 * The filter functions take the user's choices and the previous members, and return either updated
 * members or a message that explains the refusal. The database tests write accounts and entries
 * through the fixture, run one operation, and compare its result or what it stored. Period closing
 * and list editing depend on earlier steps, so their cases reset the tables they use first.
 */
#include "cashier/basic_list.h"
#include "cashier/cash_count.h"
#include "cashier/period_closing.h"
#include "cashier/report_filter_core.h"
#include "cashier_fixture.h"

using namespace tw::cashier;

TEST(ReportFilters, DefaultsChecksAndMembers)
{
    // February shows that the last day follows the calendar: 29 in the leap year 2016, 28 in 2013.
    EXPECT_EQ(lastDayOfPeriod(QStringLiteral("2016年02月")), QDate(2016, 2, 29));
    EXPECT_EQ(lastDayOfPeriod(QStringLiteral("2013年02月")), QDate(2013, 2, 28));
    EXPECT_EQ(firstDayOfPeriod(QStringLiteral("2013年02月")), QDate(2013, 2, 1));

    BookMembers before;
    before.myAcc = QStringLiteral("keep");
    before.c1 = QStringLiteral("TRUE");
    auto daily = acceptDailyFilter(QDate(2013, 2, 28), before);
    EXPECT_EQ(daily.members->beginDate, QStringLiteral("2013-02-28"));
    EXPECT_EQ(daily.members->myAcc, QStringLiteral("keep")); // a member it does not write stays

    const QStringList accounts = {"1001 - 现金", "1002 - 银行"};
    struct Case { QDate first, last; int a, b; const char *message; };
    // The first case has both months and accounts reversed and must report the months. In the
    // third, the 20th comes before the 1st of the same month and still passes, because days are
    // ignored when months are compared.
    const Case cases[] = {
        {QDate(2013, 3, 1), QDate(2013, 2, 1), 1, 0, "终止月份不能小于起始月份！"}, // months first
        {QDate(2013, 2, 1), QDate(2013, 2, 1), 1, 0, "终止账户代码不能小于起始账户代码！"},
        {QDate(2013, 2, 20), QDate(2013, 2, 1), 1, 1, ""},                   // one month, one account
    };
    for (const Case &k : cases) {
        const auto out = acceptMonthlyFilter(k.first, k.last, accounts, k.a, k.b, before);
        EXPECT_EQ(out.message, QString::fromUtf8(k.message));
        // A result holds members exactly when it has no message, so a caller can test either one.
        EXPECT_EQ(out.members.has_value(), out.message.isEmpty());
    }
    const auto monthly = acceptMonthlyFilter(QDate(2013, 2, 1), QDate(2013, 4, 1), accounts, 0, 1, before);
    // Only the code in front of " - " is kept from the chosen text, not the account name.
    EXPECT_EQ(monthly.members->myAcc, QStringLiteral("1001"));
    EXPECT_EQ(monthly.members->myAcc2, QStringLiteral("1002"));

    const auto adj = acceptAdjustmentFilter(accounts[1], QDate(2013, 2, 28), false, before);
    EXPECT_EQ(adj.members->myAcc, QStringLiteral("1002"));
    // This filter writes the flag as "FALSE", while the outstanding filter below writes "True".
    // The comparison is case sensitive, so each spelling is pinned as it is.
    EXPECT_EQ(adj.members->c1, QStringLiteral("FALSE"));

    struct Days { const char *text; const char *message; };
    // Text that is no number and a negative number get different messages; zero is the smallest
    // value accepted.
    const Days days[] = {{"abc", "未达天数必须为数字！"}, {"-1", "未达天数不能小于零！"}, {"0", ""}, {"30", ""}};
    for (const Days &k : days) {
        const auto out = acceptOutstandingFilter(accounts[1], QDate(2013, 2, 28), QString::fromUtf8(k.text), true, before);
        EXPECT_EQ(out.message, QString::fromUtf8(k.message)) << k.text;
        if (out.members) {
            // For this filter endDate carries the number of days as typed, not a date.
            EXPECT_EQ(out.members->endDate, QString::fromUtf8(k.text));
            EXPECT_EQ(out.members->c1, QStringLiteral("True"));
        }
    }
}

TEST_F(CashierFixture, ReportFilterAccountLists)
{
    // Written out of code order to show the sorting: 1001 must come before 1102. Account 1002 is
    // not in use and is missing from both lists.
    account(QStringLiteral("银行存款"), QStringLiteral("1102"), 0, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1), false);
    EXPECT_EQ(bankAccountTexts(c), QStringList{"1102 - 账户1102"});
    EXPECT_EQ(accountsInUseByCode(c), (QStringList{"1001 - 账户1001", "1102 - 账户1102"}));
}

TEST_F(CashierFixture, PeriodClosingForwardAndBack)
{
    struct Case {
        const char *current; bool reverse; bool unpostedJournal; const char *message; const char *after;
    };
    // Closing moves one month on and reopening one month back, across the year end both ways.
    // January 2013 is the start period: February can go back to it, but nothing goes back beyond
    // it.
    const Case cases[] = {
        {"2013年10月", false, false, "结账成功！", "2013年11月"},
        {"2013年10月", false, true, "本期有未过账凭证，不能结账！", "2013年10月"},
        {"2013年12月", false, false, "结账成功！", "2014年01月"},
        {"2014年01月", true, false, "反结账成功！", "2013年12月"},
        {"2013年01月", true, false, "出纳管理当前期间不能小于启用期间！", "2013年01月"},
        {"2013年02月", true, false, "反结账成功！", "2013年01月"},
    };
    for (const Case &k : cases) {
        // The cases share one database, so rows of the previous case must go, or its unposted
        // entry would carry over.
        c.exec(QStringLiteral("DELETE FROM \"出纳凭证\""));
        c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"当前期间\" = ?, \"结账前备份\" = 1"),
               {QString::fromUtf8(k.current)});
        // October rows carry 2013.1; an unposted statement row and an
        // unposted row of the next month never block.
        row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 10, 5), 1, 0);
        // In the December case this row lies in an earlier month, and it does not block the
        // closing there either.
        row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 11, 5), 1, 0);
        // A posted journal entry in the month being closed must not block it. The refusal comes
        // only from the extra unposted one added below on 7 October.
        const qint64 posted = row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 10, 6), 1, 0);
        c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"过账\" = '√' WHERE \"ID\" = ?"), {posted});
        if (k.unpostedJournal)
            row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 10, 7), 1, 0);
        int backups = 0;
        const auto out = closeCashierPeriod(c, k.reverse, [&] { ++backups; });
        EXPECT_EQ(out.message, QString::fromUtf8(k.message)) << k.current;
        EXPECT_EQ(backups, 1) << "the backup comes first, also before a refusal";
        EXPECT_EQ(tw::db::toText(c.scalar(QStringLiteral("SELECT \"当前期间\" FROM \"账套设置\""))),
                  QString::fromUtf8(k.after));
    }
    // With the setting off, closing must not call the backup function at all.
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"结账前备份\" = 0"));
    int backups = 0;
    closeCashierPeriod(c, false, [&] { ++backups; });
    EXPECT_EQ(backups, 0);
}

TEST_F(CashierFixture, CashCountFiguresAndDifference)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    account(QStringLiteral("现金"), QStringLiteral("1005"), 0, 0, QDate(2013, 1, 1), false);
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    // The count starts from the adjusted opening balance, so it is set directly here.
    c.exec(QStringLiteral("UPDATE \"账户管理\" SET \"日记账调整后余额\" = 1000 WHERE \"账户代码\" = '1001'"));
    const QDate d(2013, 5, 10);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d.addDays(-3), 500, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d.addDays(-2), 0, 200);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 100, 0);
    row(QStringLiteral("现金日记账"), QStringLiteral("1001"), d, 0, 50);
    // Account 1005 is not in use and 1002 is a bank account, so neither is offered for counting.
    EXPECT_EQ(cashAccountsInUse(c), QStringList{"1001 - 账户1001"});
    // Entries before the day go into the previous balance: 1000 + 500 - 200 = 1,300. The day's own
    // 100 and 50 stay separate and lead to 1,350.
    auto f = cashCountFigures(c, QStringLiteral("1001"), d);
    EXPECT_EQ(f.previous.formatted(), QStringLiteral("1,300.00"));
    EXPECT_EQ(f.debit.formatted(), QStringLiteral("100.00"));
    EXPECT_EQ(f.credit.formatted(), QStringLiteral("50.00"));
    EXPECT_EQ(f.balance().formatted(), QStringLiteral("1,350.00"));
    // One day later the same 100 and 50 belong to the past, so the day has no debit and the
    // balance stays 1,350.
    f = cashCountFigures(c, QStringLiteral("1001"), d.addDays(1));
    EXPECT_TRUE(f.debit.isZero());
    EXPECT_EQ(f.balance().formatted(), QStringLiteral("1,350.00"));
    // Equal amounts give no difference at all rather than zero; otherwise the second is taken from
    // the first, 1,350 - 1,300 = 50.
    EXPECT_FALSE(countDifference(tw::Money::fromCents(135000), tw::Money::fromCents(135000)));
    EXPECT_EQ(countDifference(tw::Money::fromCents(135000), tw::Money::fromCents(130000))->plain(),
              QStringLiteral("50.00"));
}

TEST_F(CashierFixture, BasicListEditing)
{
    EXPECT_FALSE(BasicList::load(c, QStringLiteral("账户管理"))); // only the two lists
    // SQL cannot bind a table name as a parameter, so load has to turn down names other than its
    // two lists.
    EXPECT_FALSE(BasicList::load(c, QStringLiteral("凭证字\"; DROP TABLE x; --")));
    c.exec(QStringLiteral("DELETE FROM \"结算方式\""));
    auto l = *BasicList::load(c, QStringLiteral("结算方式"));
    EXPECT_EQ(l.prompt(), QStringLiteral("结算方式："));
    EXPECT_FALSE(l.canDelete() || l.canModify() || l.canMoveUp() || l.canMoveDown());
    // Adding an empty text puts nothing in the list but still marks it as changed.
    l.add(QString());
    EXPECT_TRUE(l.changed());
    EXPECT_EQ(l.count(), 0);
    l.add(QStringLiteral("现"));
    EXPECT_TRUE(l.canDelete() && l.canModify());
    EXPECT_FALSE(l.canMoveUp() || l.canMoveDown());
    // Each added item becomes the selected one, so the move below acts on 转 and puts it ahead of
    // 银.
    l.add(QStringLiteral("银"));
    l.add(QStringLiteral("转"));
    l.moveUp();
    EXPECT_EQ(l.items(), (QStringList{"现", "转", "银"}));
    l.select(0);
    l.modify(QStringLiteral("现金"));
    l.save(c);
    EXPECT_FALSE(l.changed());
    // Joins each stored name with its place, so "转1" means 转 at place 1. Places count from 0 in
    // list order.
    auto read = [&] {
        QStringList out;
        for (const auto &r : c.query(QStringLiteral("SELECT \"项目名称\", \"排序\" FROM \"结算方式\" ORDER BY \"排序\"")).rows)
            out << tw::db::toText(r.at(0)) + QString::number(tw::db::toInt(r.at(1)));
        return out;
    };
    EXPECT_EQ(read(), (QStringList{"现金0", "转1", "银2"}));
    // Delete the last, then add: no two items share a place.
    l.select(2);
    // Removing the last item moves the selection to the one before it, and the next item added
    // takes the freed place 2.
    l.remove();
    EXPECT_EQ(l.selected(), 1);
    l.add(QStringLiteral("汇"));
    l.save(c);
    EXPECT_EQ(read(), (QStringList{"现金0", "转1", "汇2"}));
}

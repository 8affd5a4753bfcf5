/*
 * Turns the choices made in a report filter into a set of BookMembers, and supplies the default
 * dates and account lists those choices start from. Each accept function works on a copy of the
 * current members, so the caller's own set stays untouched. A refusal carries a message and no
 * members. The database is only read here, and no state is kept between calls.
 */
#include "cashier/report_filter_core.h"
#include "cashier/cashier_records.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/num_text.h"

namespace tw::cashier {

QDate firstDayOfPeriod(const QString &currentPeriodText)
{
    if (const auto d = periodStart(currentPeriodText))
        return *d;
    // Text that periodStart cannot read falls back to the first of today's month, so callers get a
    // date either way.
    const QDate t = dates::today();
    return QDate(t.year(), t.month(), 1);
}

QDate lastDayOfPeriod(const QString &currentPeriodText)
{
    // Stepping a month on and a day back avoids any table of month lengths: 1 February 2024
    // becomes 1 March, then 29 February.
    return firstDayOfPeriod(currentPeriodText).addMonths(1).addDays(-1);
}

namespace {

QStringList accountTexts(db::Connection &c, const QString &sql, const QVariantList &params)
{
    QStringList out;
    // Columns are taken by position, so the SQL passed in must select the code first and the name
    // second.
    for (const auto &r : c.query(sql, params).rows)
        out << accountListText(db::toText(r.at(0)), db::toText(r.at(1)));
    return out;
}

} // namespace

QStringList bankAccountTexts(db::Connection &c)
{
    return accountTexts(c, QStringLiteral("SELECT \"账户代码\", \"账户名称\" FROM \"账户管理\" "
                                          "WHERE \"账户类别\" = ? AND \"启用\" = ?"),
                        {accountClass::Bank, Mark});
}

QStringList accountsInUseByCode(db::Connection &c)
{
    // BINARY collation orders text codes byte by byte, so "10" comes before "9".
    return accountTexts(c, QStringLiteral("SELECT \"账户代码\", \"账户名称\" FROM \"账户管理\" WHERE \"启用\" = ? "
                                          "ORDER BY \"账户代码\" COLLATE BINARY"),
                        {Mark});
}

FilterOutcome acceptDailyFilter(const QDate &day, const BookMembers &current)
{
    BookMembers m = current;
    m.beginDate = dates::toStorage(day);
    return {m, {}};
}

FilterOutcome acceptMonthlyFilter(const QDate &firstMonth, const QDate &lastMonth, const QStringList &accounts,
                                  int firstIndex, int lastIndex, const BookMembers &current)
{
    if (periodKey(lastMonth) < periodKey(firstMonth))
        return {std::nullopt, QStringLiteral("终止月份不能小于起始月份！")};
    // Positions in the list are compared, not the codes, so the range follows the list's order.
    // Equal positions pass and select a single account.
    if (lastIndex < firstIndex)
        return {std::nullopt, QStringLiteral("终止账户代码不能小于起始账户代码！")};
    BookMembers m = current;
    m.myAcc = accountCodeFromListText(accounts.value(firstIndex));
    m.myAcc2 = accountCodeFromListText(accounts.value(lastIndex));
    m.beginDate = dates::toStorage(firstMonth);
    m.endDate = dates::toStorage(lastMonth);
    return {m, {}};
}

FilterOutcome acceptAdjustmentFilter(const QString &accountText, const QDate &day, bool details,
                                     const BookMembers &current)
{
    BookMembers m = current;
    m.myAcc = accountCodeFromListText(accountText);
    m.beginDate = dates::toStorage(day);
    m.c1 = details ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return {m, {}};
}

FilterOutcome acceptOutstandingFilter(const QString &accountText, const QDate &day, const QString &daysText,
                                      bool bankSide, const BookMembers &current)
{
    const auto days = num::toNumber(daysText);
    if (!days)
        return {std::nullopt, QStringLiteral("未达天数必须为数字！")};
    if (*days < 0)
        return {std::nullopt, QStringLiteral("未达天数不能小于零！")};
    BookMembers m = current;
    m.myAcc = accountCodeFromListText(accountText);
    m.beginDate = dates::toStorage(day);
    // endDate carries the day count here, exactly as typed, not a date. Zero is accepted.
    m.endDate = daysText;
    m.c1 = bankSide ? QStringLiteral("True") : QStringLiteral("False");
    return {m, {}};
}

} // namespace tw::cashier

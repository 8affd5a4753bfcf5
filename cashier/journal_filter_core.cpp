/*
 * Holds the journal filter's logic apart from its widgets: the date range to propose, the accounts
 * to offer, and the check that turns the user's choice into book members. A text offered by
 * inUseAccountTexts comes back in the choice and is cut down to the account code again.
 */
#include "cashier/journal_filter_core.h"
#include "cashier/cashier_records.h"
#include "platform/dates.h"
#include "platform/db.h"

namespace tw::cashier {

std::pair<QDate, QDate> defaultJournalRange(const QString &currentPeriodText)
{
    QDate first = periodStart(currentPeriodText).value_or(QDate());
    // Without a readable period the current month is proposed.
    if (!first.isValid()) {
        const QDate t = dates::today();
        first = QDate(t.year(), t.month(), 1);
    }
    // Going through the next month's first day takes care of month lengths: 2024-02-01 gives
    // 2024-02-29.
    return {first, first.addMonths(1).addDays(-1)};
}

QStringList inUseAccountTexts(db::Connection &c, const QString &journalCaption)
{
    const QString cls = journalCaption == kind::CashJournal ? accountClass::Cash : accountClass::Bank;
    const auto rs = c.query(QStringLiteral(
        "SELECT \"账户代码\", \"账户名称\" FROM \"账户管理\" WHERE \"启用\" = ? AND \"账户类别\" = ?"),
        {Mark, cls});
    QStringList out;
    for (const auto &r : rs.rows)
        out << accountListText(db::toText(r.at(0)), db::toText(r.at(1)));
    return out;
}

JournalFilterOutcome acceptJournalFilter(const JournalFilterChoice &ch, const BookMembers &current)
{
    JournalFilterOutcome out;
    // Equal dates pass, as a range of one day.
    if (ch.to < ch.from) {
        out.message = QStringLiteral("终止日期不能小于起始日期！");
        return out;
    }
    // Starting from a copy keeps the members this filter doesn't set.
    BookMembers m = current;
    m.myAcc = accountCodeFromListText(ch.accountText);
    m.beginDate = dates::toStorage(ch.from);
    m.endDate = dates::toStorage(ch.to);
    auto flag = [](bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    m.c1 = flag(ch.details);
    m.c2 = flag(ch.dayTotals);
    m.c3 = flag(ch.periodTotals);
    m.c4 = flag(ch.yearTotals);
    out.members = m;
    return out;
}

} // namespace tw::cashier

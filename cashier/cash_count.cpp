/*
 * Lists the cash accounts marked as in use, works out one account's figures for a day and compares
 * its balance with the counted cash, on the caller's connection.
 */
#include "cashier/cash_count.h"
#include "cashier/cashier_records.h"
#include "cashier/journal_rows.h"
#include "platform/db.h"

namespace tw::cashier {

QStringList cashAccountsInUse(db::Connection &c)
{
    QStringList out;
    const auto rs = c.query(QStringLiteral(
        "SELECT \"账户代码\", \"账户名称\" FROM \"账户管理\" WHERE \"账户类别\" = ? AND \"启用\" = ?"),
        {accountClass::Cash, Mark});
    for (const auto &r : rs.rows)
        out << accountListText(db::toText(r.at(0)), db::toText(r.at(1)));
    return out;
}

CashCountFigures cashCountFigures(db::Connection &c, const QString &code, const QDate &day)
{
    CashCountFigures f;
    f.previous = Money::fromStored(c.scalar(QStringLiteral(
        "SELECT \"日记账调整后余额\" FROM \"账户管理\" WHERE \"账户代码\" = ? LIMIT 1"), {code}));
    // Rows after the day are skipped. With an opening balance of 100 and earlier rows of 50 debit
    // and 20 credit, previous becomes 130.
    for (const JournalRow &j : readAccountRows(c, code)) {
        if (j.date < day) {
            f.previous += j.debit - j.credit;
        } else if (j.date == day) {
            f.debit += j.debit;
            f.credit += j.credit;
        }
    }
    return f;
}

std::optional<Money> countDifference(Money journalBalance, Money counted)
{
    if (journalBalance == counted)
        return std::nullopt;
    // Positive when the journal shows more than was counted.
    return journalBalance - counted;
}

} // namespace tw::cashier

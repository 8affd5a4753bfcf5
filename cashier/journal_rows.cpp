/*
 * Loads accounts and their journal rows from the database and turns stored values into dates,
 * amounts and period keys. The reports take the rows from readAccountRows and compare their dates
 * with the day from firstMovementDay, which combines the account's start date from readAccount
 * with the first cashier period where one is passed.
 */
#include "cashier/journal_rows.h"
#include "cashier/cashier_records.h"
#include "platform/dates.h"
#include "platform/db.h"

namespace tw::cashier {

// Stored dates are "yyyy-MM-dd[ hh:mm:ss]"; other forms go through the
// shared reader.
std::optional<QDate> storedDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    // Fixed positions ignore a time part: "2024-03-05 10:20:00" gives 2024-03-05. A part that
    // isn't a number reads as 0 and makes no valid date, so such text goes on to the shared
    // reader, as does 2024-02-30.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        const QStringView v(s);
        const QDate d(v.left(4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
        if (d.isValid())
            return d;
    }
    return dates::parseDate(s);
}

Account readAccount(db::Connection &c, const QString &code)
{
    Account a;
    const auto rs = c.query(QStringLiteral(
        "SELECT \"ID\", \"账户类别\", \"日记账启用期初余额\", \"对账单启用期初余额\", \"启用日期\" "
        "FROM \"账户管理\" WHERE \"账户代码\" = ? ORDER BY \"ID\" LIMIT 1"), {code});
    // found stays false, which is how a caller tells a missing account from one with zero
    // balances.
    if (rs.empty())
        return a;
    a.found = true;
    a.id = db::toInt(rs.value(0, 0));
    a.cls = db::toText(rs.value(0, 1));
    a.journalOpening = Money::fromStored(rs.value(0, 2));
    a.statementOpening = Money::fromStored(rs.value(0, 3));
    a.startDate = storedDate(rs.value(0, 4));
    return a;
}

// The first day of the account set's first cashier period (启用期间).
std::optional<QDate> firstPeriodDay(db::Connection &c)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT \"启用期间\" FROM \"账套设置\" LIMIT 1"));
    return periodStart(db::toText(v));
}

std::optional<QDate> firstMovementDay(const Account &a, std::optional<QDate> notBefore)
{
    if (!a.startDate)
        return notBefore;
    // The later day wins: a start of 2024-03-10 and a notBefore of 2024-03-01 give 2024-03-10.
    // With neither there is no limit.
    if (!notBefore || *notBefore < *a.startDate)
        return a.startDate;
    return notBefore;
}

std::vector<JournalRow> readAccountRows(db::Connection &c, const QString &code)
{
    // The query sets no order, so a caller that needs one sorts the rows itself.
    const auto rs = c.query(QStringLiteral(
        "SELECT \"ID\", \"所属窗体\", \"日期\", \"凭证字\", \"凭证号\", \"摘要\", \"结算方式\", \"结算号\", "
        "\"借方金额\", \"贷方金额\", \"制单人\", \"审核\", \"过账\", \"勾对\" "
        "FROM \"出纳凭证\" WHERE \"账户代码\" = ?"), {code});
    std::vector<JournalRow> out;
    out.reserve(rs.rows.size());
    for (const auto &r : rs.rows) {
        const auto d = storedDate(r.at(2));
        if (!d)
            continue; // a row without a date belongs to no day of any journal
        JournalRow j;
        j.id = db::toInt(r.at(0));
        j.kind = db::toText(r.at(1));
        j.date = *d;
        j.word = r.at(3);
        j.number = r.at(4);
        j.summary = db::toText(r.at(5));
        j.method = db::toText(r.at(6));
        j.methodNo = db::toText(r.at(7));
        j.debit = Money::fromStored(r.at(8));
        j.credit = Money::fromStored(r.at(9));
        // Taken from the converted amount: 0 counts as not set, a negative amount as set.
        j.debitSet = !j.debit.isZero();
        j.creditSet = !j.credit.isZero();
        j.maker = db::toText(r.at(10));
        j.audit = r.at(11);
        j.posted = r.at(12);
        j.ticked = r.at(13);
        j.period = periodKey(j.date);
        out.push_back(std::move(j));
    }
    return out;
}


} // namespace tw::cashier

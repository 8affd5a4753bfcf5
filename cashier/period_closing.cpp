/*
 * Moves the cashier's current period forward or back by one month and tells which dates it closes.
 * The state lies in 账套设置: closeCashierPeriod changes it, while a PeriodLock read earlier keeps the
 * old first day, so it has to be read again afterwards.
 */
#include "cashier/period_closing.h"
#include "cashier/cashier_records.h"
#include "platform/dates.h"
#include "platform/db.h"

namespace tw::cashier {

// Rounding comes before the cast because the cast cuts off decimals: a product just below 202403
// would become 202402. A NULL in 过账 is turned into '' since NULL <> ? would not count the row.
int unpostedRows(db::Connection &c, int key)
{
    // 会计期间 holds yyyy.MM as a number; ×100 rounded is the period key.
    return int(db::toInt(c.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"所属窗体\" <> ? "
        "AND CAST(ROUND(\"会计期间\" * 100) AS INTEGER) = ? AND COALESCE(\"过账\", '') <> ?"),
        {kind::Statement, key, Mark})));
}

bool PeriodLock::locks(const QDate &date, const std::optional<QDate> &accountStart) const
{
    // With openFrom at 2024-03-01, 2024-02-29 can be locked and 2024-03-01 can't; without a
    // readable period nothing is.
    if (!openFrom || !date.isValid() || !(date < *openFrom))
        return false;
    return !(accountStart && date < *accountStart);
}

PeriodLock readPeriodLock(db::Connection &c)
{
    return {periodStart(db::toText(c.scalar(QStringLiteral("SELECT \"当前期间\" FROM \"账套设置\" LIMIT 1"))))};
}

ClosingOutcome closeCashierPeriod(db::Connection &c, bool reverse, const std::function<void()> &backup)
{
    ClosingOutcome out;
    const auto settings = c.query(QStringLiteral(
        "SELECT \"当前期间\", \"启用期间\", \"结账前备份\" FROM \"账套设置\" LIMIT 1"));
    if (settings.empty()) {
        out.message = QStringLiteral("账套设置不存在！");
        return out;
    }
    if (db::toBool(settings.value(0, 2)) && backup)
        backup();
    const auto current = periodStart(db::toText(settings.value(0, 0)));
    if (!current) {
        out.message = QStringLiteral("当前期间\"") + db::toText(settings.value(0, 0)) + QStringLiteral("\"不正确！");
        return out;
    }
    QDate next;
    if (!reverse) {
        if (unpostedRows(c, periodKey(*current)) > 0) {
            out.message = QStringLiteral("本期有未过账凭证，不能结账！");
            return out;
        }
        next = current->addMonths(1);
    } else {
        const auto first = periodStart(db::toText(settings.value(0, 1)));
        next = current->addMonths(-1);
        // The first period itself can be reopened: with 启用期间 in January, February goes back to
        // January, but January is refused.
        if (first && next < *first) {
            out.message = QStringLiteral("出纳管理当前期间不能小于启用期间！");
            return out;
        }
    }
    out.newPeriod = dates::periodText(next);
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"当前期间\" = ?"), {out.newPeriod});
    out.done = true;
    out.message = reverse ? QStringLiteral("反结账成功！") : QStringLiteral("结账成功！");
    return out;
}

} // namespace tw::cashier

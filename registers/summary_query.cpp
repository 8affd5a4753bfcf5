/*
 * Holds the choices of a summary and writes the SQL for them. summaryListOf makes one row for each
 * shown column, the list's methods change grouping and order, and BuildSummaryQuery wraps the
 * register's own selection as a subquery and selects the aggregates from it in row order.
 */
#include "registers/summary_query.h"
#include "platform/db.h"
#include "platform/text_order.h"

#include <algorithm>

namespace tw::registers {

Aggregate aggregateFromText(const QString &text)
{
    if (text == kSumText)
        return Aggregate::Sum;
    if (text == kCountText)
        return Aggregate::Count;
    return Aggregate::None;
}

QStringList aggregateChoices(bool numberColumn)
{
    return numberColumn ? QStringList{kNoAggregate, kSumText, kCountText} : QStringList{kNoAggregate, kCountText};
}

// Keeps at most one row grouped: switching a row on clears the others, switching it off touches
// that row alone. With row 0 grouped, setGroup(2, true) leaves just row 2.
void SummaryList::setGroup(int row, bool on)
{
    for (int i = 0; i < int(rows.size()); ++i)
        rows[size_t(i)].group = i == row ? on : (on ? false : rows[size_t(i)].group);
}

// Returns where the row now stands, or the same index when it could not move.
int SummaryList::moveUp(int row)
{
    if (!canMoveUp(row))
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row - 1)]);
    return row - 1;
}

int SummaryList::moveDown(int row)
{
    if (!canMoveDown(row))
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row + 1)]);
    return row + 1;
}

SummaryList summaryListOf(const SummarySource &source)
{
    SummaryList list;
    for (const SummaryColumn &c : source.columns)
        if (!c.hidden)
            list.rows.push_back({c.header, c.number, false, QString(), c.decimals});
    return list;
}

SummaryQuery BuildSummaryQuery(const std::vector<SummaryRow> &rows, const SqlText &source)
{
    SummaryQuery out;
    QStringList items;
    QString groupColumn;
    for (const SummaryRow &r : rows) {
        const Aggregate a = aggregateFromText(r.choice);
        if (a == Aggregate::Sum) {
            // Two decimals or fewer need no second argument; 4 gives ", 4" and 8 is capped to ",
            // 6".
            const QString places = r.decimals > 2 ? QStringLiteral(", %1").arg(std::min(r.decimals, 6)) : QString();
            // The three texts go into one arg call, so a percent sign in a column name is not
            // taken for a placeholder.
            items << QStringLiteral("money_sum(%1%2) AS %3")
                         .arg(db::quoteIdent(r.column), places, db::quoteIdent(r.column + QLatin1Char('_') + r.choice));
        } else if (a == Aggregate::Count) {
            items << QStringLiteral("COUNT(%1) AS %2").arg(db::quoteIdent(r.column),
                                                            db::quoteIdent(r.column + QLatin1Char('_') + r.choice));
        }
        if (r.group)
            groupColumn = r.column;
    }
    if (items.isEmpty() && groupColumn.isEmpty()) {
        out.message = kSummaryEmpty;
        return out;
    }
    const QString from = QStringLiteral(" FROM (") + source.text + QLatin1Char(')');
    // Without a group the result is a single row of totals.
    if (groupColumn.isEmpty()) {
        out.sum = {QStringLiteral("SELECT ") + items.join(QLatin1Char(',')) + from, source.params};
        return out;
    }
    const QString g = db::quoteIdent(groupColumn);
    // Grouped under the program's text order, the groups come out in it.
    out.group = QStringLiteral(" GROUP BY ") + text::collated(g);
    const QString tail = items.isEmpty() ? QString() : QLatin1Char(',') + items.join(QLatin1Char(','));
    out.sum.text = QStringLiteral("SELECT ") + g + tail + from + out.group;
    out.sum.params = source.params;
    if (!items.isEmpty()) {
        // Adds a grand total row with NULL in the group column. Both halves use the same tail, so
        // their columns line up as UNION ALL requires.
        out.sum.text += QStringLiteral(" UNION ALL SELECT NULL AS ") + g + tail + from;
        // The subquery now stands in the text twice, so its parameters must too: two values become
        // four, in the same order.
        out.sum.params += source.params;
    }
    return out;
}

} // namespace tw::registers

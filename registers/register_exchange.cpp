/*
 * Builds the INSERT … SELECT that copies a register query's rows into another table, names the
 * columns to copy, and reads the frozen-column answer. Nothing here runs SQL; the statement goes
 * back to the caller with its bound values.
 */
#include "registers/register_exchange.h"

#include "platform/db.h"
#include "platform/num_text.h"
#include "templates/template_record.h"

#include <algorithm>
#include <cmath>

namespace tw::registers {


QStringList transferColumns(const QStringList &recordSetColumns)
{
    QStringList out;
    // Position 0 is skipped by place, not by name, so ID must come first in the record set.
    for (int i = 1; i < recordSetColumns.size(); ++i)
        if (!managementColumns().contains(recordSetColumns[i]))
            out << recordSetColumns[i];
    return out;
}

SqlText transferStatement(const RegisterQuery &query, const QString &target, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::quoteIdent(c);
    // One list serves both sides, so each value lands in the column of the same name whatever the
    // tables' column order.
    const QString list = quoted.join(QLatin1Char(','));
    SqlText s;
    s.text = QStringLiteral("INSERT INTO ") + db::quoteIdent(target) + QStringLiteral(" (") + list +
             QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + db::quoteIdent(query.table);
    if (!query.filter.isEmpty()) {
        s.text += query.filter.where;
        s.params = query.filter.params;
    }
    s.text += query.sort.orderBy();
    return s;
}

std::optional<int> parseFrozenAnswer(const QString &answer, int shownFieldColumns)
{
    const std::optional<double> n = num::toNumber(answer.trimmed());
    if (!n || answer.trimmed().isEmpty())
        return std::nullopt;
    // With 5 shown columns, 3.9 gives 3, 12 gives 5 and -2 gives 0; clamping before the cast keeps
    // huge answers within int.
    const double whole = std::trunc(*n);
    return int(std::clamp(whole, 0.0, double(std::max(0, shownFieldColumns))));
}

} // namespace tw::registers

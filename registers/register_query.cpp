/*
 * Builds the SQL that loads the register grid for a mode and keeps filter and sort beside it
 * instead of inside. buildRegisterQuery fills the parts; ordered() joins them when one statement
 * needs the same rows in the same order. Result modes carry no table name, and ordered() relies on
 * that to return their statement unchanged.
 */
#include "registers/register_query.h"

#include "platform/db.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <algorithm>

namespace tw::registers {

const QStringList &managementColumns()
{
    // The layout depends on this order and count: planTableMode matches widths in this order,
    // aligns the first entry differently, and freezes these five plus ID.
    static const QStringList cols{QStringLiteral("票据号码"), QStringLiteral("出票"), QStringLiteral("报销"),
                                  QStringLiteral("核销"), QStringLiteral("作废")};
    return cols;
}

datatables::SortOrder readTemplateSort(db::Connection &c, const QString &templateName)
{
    return datatables::readSortOrder(c, {templates::kBillRegisterPrefix, templateName});
}

SqlText RegisterQuery::ordered() const
{
    SqlText out = rows;
    if (table.isEmpty())
        return out;
    // The condition must precede the sort clause, and its values follow any that rows already has,
    // matching the order of the placeholders.
    if (!filter.isEmpty()) {
        out.text += filter.where;
        out.params += filter.params;
    }
    out.text += sort.orderBy();
    return out;
}

RegisterQuery buildRegisterQuery(db::Connection &c, RegisterMode mode, const QString &templateName,
                                 const QString &mySum, const RegisterFilter &filter, const SortSource &sort)
{
    RegisterQuery q;
    if (isResultMode(mode)) {
        // Blank text leaves bound false, so the grid stays empty.
        if (mySum.trimmed().isEmpty())
            return q;
        q.bound = true;
        q.rows.text = mySum;
        return q;
    }
    if (!isTableMode(mode))
        return q;
    q.bound = true;
    q.table = rowTable(mode, templateName);
    q.filter = filter;
    // An empty SortSource is allowed and leaves the query without sort keys.
    if (sort)
        q.sort = sort(c, templateName);
    if (mode != RegisterMode::Management) {
        q.rows.text = QStringLiteral("SELECT * FROM ") + db::quoteIdent(q.table);
        return q;
    }
    // The management columns, then the template's fields that the batch
    // table has, in the fields' register order.
    QStringList schema;
    for (const db::ColumnInfo &col : c.columns(templates::batchTable(templateName)))
        schema << col.name;
    std::vector<templates::FieldRecord> fields = templates::loadFields(c, templateName);
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto &a, const auto &b) { return a.registerOrder < b.registerOrder; });
    QString list = QStringLiteral("ID");
    for (const QString &m : managementColumns())
        list += QLatin1Char(',') + db::quoteIdent(m);
    // ID already heads the list, so a field of that name in any letter case is passed over to
    // avoid selecting it twice.
    for (const templates::FieldRecord &f : fields)
        if (f.name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0 && schema.contains(f.name))
            list += QLatin1Char(',') + db::quoteIdent(f.name);
    q.rows.text = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + db::quoteIdent(q.table);
    return q;
}

} // namespace tw::registers

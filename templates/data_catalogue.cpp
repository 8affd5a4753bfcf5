/*
 * Loads the catalogue rows of one account set once and answers questions about tables and columns
 * from that copy, so a later change in the database shows only after another read. Names are
 * compared without letter case but handed back as stored.
 */
#include "templates/data_catalogue.h"

#include "platform/db.h"

namespace tw::templates {

DataCatalogue DataCatalogue::read(db::Connection &c)
{
    if (!c.hasTable(kCatalogueTable))
        return {};
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                                         .arg(db::quoteIdent(QStringLiteral("表名")), db::quoteIdent(QStringLiteral("列名")),
                                              db::quoteIdent(kCatalogueTable), db::quoteIdent(QStringLiteral("ID"))));
    std::vector<Entry> rows;
    rows.reserve(size_t(rs.size()));
    for (const QVariantList &r : rs.rows)
        rows.push_back({db::toText(r.value(0)), db::toText(r.value(1))});
    return DataCatalogue(std::move(rows));
}

QStringList DataCatalogue::tableNames() const
{
    QStringList names;
    // The first spelling met is the one kept: rows for Orders, ORDERS and Items give Orders,
    // Items.
    for (const Entry &e : rows_)
        if (!names.contains(e.table, Qt::CaseInsensitive))
            names << e.table;
    return names;
}

QStringList DataCatalogue::columns(const QString &table) const
{
    QStringList names;
    for (const Entry &e : rows_)
        if (e.table.compare(table, Qt::CaseInsensitive) == 0
            && e.column.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0)
            names << e.column;
    return names;
}

} // namespace tw::templates

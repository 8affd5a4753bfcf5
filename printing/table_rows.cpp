/*
 * Reads a register table once on construction and answers cell lookups from that result by row
 * number and column name.
 */
#include "printing/table_rows.h"
#include "templates/row_writer.h"

namespace tw::printing {

TableRowSource::TableRowSource(db::Connection &connection, const QString &table, QStringList columns,
                               std::vector<int> blocks)
    : table_(table), columns_(std::move(columns)), blocks_(std::move(blocks))
{
    rows_ = templates::readRows(connection, table);
    if (columns_.isEmpty())
        columns_ = rows_.columns;
    // Indexes the table's own columns, not columns_, so value() also finds columns that the
    // caller's list leaves out.
    for (int i = 0; i < rows_.columns.size(); ++i)
        index_.insert(rows_.columns.at(i), i);
}

QVariant TableRowSource::value(int row, const QString &column) const
{
    const auto it = index_.constFind(column);
    if (row < 0 || row >= rows_.size() || it == index_.constEnd())
        return {};
    return rows_.value(row, *it);
}

} // namespace tw::printing

/*
 * Turns a record set into field records, one per row and in row order, reading the columns in the
 * order fieldColumns() lists them.
 */
#include "fillin/bill_fields.h"

#include "platform/recordset.h"

namespace tw::fillin {

templates::FieldRecord fieldAt(const db::RecordSet &records, int row)
{
    QVariantList values;
    values.reserve(templates::kFieldColumnCount);
    for (const QString &name : templates::fieldColumns()) {
        // A column the record set lacks becomes an invalid QVariant, so the values after it keep
        // their positions for fieldFromRow().
        const int col = records.columnIndex(name);
        values << (col < 0 ? QVariant() : records.value(row, col));
    }
    return templates::fieldFromRow(values);
}

std::vector<templates::FieldRecord> fieldList(const db::RecordSet &records)
{
    std::vector<templates::FieldRecord> out;
    out.reserve(size_t(records.rowCount()));
    for (int row = 0; row < records.rowCount(); ++row)
        out.push_back(fieldAt(records, row));
    return out;
}

} // namespace tw::fillin

/*
 * Connects a bill's fields with the data tables they are linked to. DataLinks answers from two
 * sources: the catalogue, held in memory, says what is listed, while physicalColumns and row ask
 * the database what exists. The free functions read field links and control values from the
 * window, and fillFromRow writes a row obtained from DataLinks::row back into the controls.
 */
#include "fillin/data_links.h"
#include "fields/field_control.h"
#include "fillin/fillin_window.h"
#include "platform/db.h"
#include "templates/field_record.h"

namespace tw::fillin {

using templates::FieldColumn;
using templates::fieldColumn;

QString dataTableName(const QString &table) { return kDataTablePrefix + table; }

// The connection is kept by reference and must outlive this object. Catalogue changes made later
// are not seen.
DataLinks::DataLinks(db::Connection &c) : c_(c), catalogue_(templates::DataCatalogue::read(c)) {}

bool DataLinks::listsTable(const QString &table) const
{
    return catalogue_.tableNames().contains(table, Qt::CaseInsensitive);
}

bool DataLinks::lists(const QString &table, const QString &column) const
{
    return catalogue_.columns(table).contains(column, Qt::CaseInsensitive);
}

bool DataLinks::listsColumn(const QString &column) const
{
    for (const QString &t : catalogue_.tableNames())
        if (lists(t, column))
            return true;
    return false;
}

QStringList DataLinks::physicalColumns(const QString &table) const
{
    QStringList names;
    const QString physical = dataTableName(table);
    // The name is checked before it is used for any lookup; a bad name and an absent table both
    // give an empty list.
    if (!db::nameProblem(physical).isEmpty() || !c_.hasTable(physical))
        return names;
    for (const db::ColumnInfo &col : c_.columns(physical))
        names << col.name;
    return names;
}

std::optional<QVariantMap> DataLinks::row(const QString &table, qint64 id) const
{
    const QString physical = dataTableName(table);
    if (!db::nameProblem(physical).isEmpty() || !c_.hasTable(physical))
        return std::nullopt;
    const db::ResultSet rs =
        c_.query(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(db::quoteIdent(physical), db::quoteTrusted(QStringLiteral("ID"))),
                 {id});
    if (rs.empty())
        return std::nullopt;
    QVariantMap row;
    for (int i = 0; i < rs.columns.size(); ++i)
        row.insert(rs.columns.at(i).toLower(), rs.value(0, i));
    return row;
}

// No value means the row lacks the column; a stored Null comes back as a null QVariant.
// fillFromRow treats the two differently.
std::optional<QVariant> columnValue(const QVariantMap &row, const QString &column)
{
    const auto it = row.find(column.toLower());
    if (it == row.end())
        return std::nullopt;
    return it.value();
}

bool isBound(const templates::FieldLink &f)
{
    auto set = [](const QString &v) { return !v.isEmpty() && v != templates::kNotSet; };
    return set(f.table) && set(f.column);
}

bool isPicture(const templates::FieldLink &f) { return f.type == templates::fieldTypeCaption(templates::FieldType::Image); }

std::vector<templates::FieldLink> windowFields(FillInWindow &w)
{
    std::vector<templates::FieldLink> out;
    const db::RecordSet &rs = w.fieldRecords();
    for (int r = 0; r < rs.rowCount(); ++r)
        out.push_back({rs.text(r, fieldColumn(FieldColumn::Name)), rs.text(r, fieldColumn(FieldColumn::Type)),
                       rs.text(r, fieldColumn(FieldColumn::LinkTable)), rs.text(r, fieldColumn(FieldColumn::LinkColumn)),
                       rs.text(r, fieldColumn(FieldColumn::Group))});
    return out;
}

std::vector<templates::FieldLink> groupFields(db::Connection &c, const QString &templateName, const QString &table,
                                     const QString &group)
{
    std::vector<templates::FieldLink> out = templates::linkedFields(c, templateName, table, group);
    std::erase_if(out, isPicture);
    return out;
}

// An empty result can mean an empty control or no field control of that name.
QString fieldValue(FillInWindow &w, const QString &field)
{
    auto *control = qobject_cast<fields::FieldControl *>(w.fieldControl(field));
    return control ? control->value() : QString();
}

QStringList fillFromRow(FillInWindow &w, const std::vector<templates::FieldLink> &fields, const QVariantMap &row,
                        const std::function<bool(const templates::FieldLink &)> &takes)
{
    QStringList filled;
    for (const templates::FieldLink &f : fields) {
        if (isPicture(f) || !takes(f))
            continue;
        const std::optional<QVariant> v = columnValue(row, f.column);
        // A column missing from the row leaves the control as it was, whereas a Null below clears
        // it.
        if (!v)
            continue;
        auto *control = qobject_cast<fields::FieldControl *>(w.fieldControl(f.name));
        if (!control)
            continue;
        control->setValue(v->isNull() ? QString() : db::toText(*v));
        // Stored empty text is not Null, so such a field is still reported as filled.
        if (!v->isNull())
            filled << f.name;
    }
    return filled;
}

} // namespace tw::fillin

/*
 * Turns a grid of templates, result columns and field names into one UNION ALL query, and keeps
 * such grids as named plans in the database. BuildLinkedQuery needs no connection and works on the
 * grid value alone; it neither checks that a table or field exists nor runs the SQL. Saving writes
 * one entry per cell through a field key subquery, and loading regroups those entries into rows
 * and columns, so the entry order (ID) decides the order of both.
 */
#include "registers/linked_query.h"
#include "templates/register_tables.h"
#include "templates/field_record.h"
#include "platform/db.h"
#include "templates/field_queries.h"
#include "templates/template_record.h"

#include <map>

namespace tw::registers {

void LinkedGrid::addRow(const QString &templateName)
{
    Row r{templateName, {}};
    // The new row gets as many cells as there are columns; removeColumn later removes the same
    // index from every row and relies on that.
    for (int i = 0; i < columns.size(); ++i)
        r.fields << QString();
    rows.push_back(r);
}

void LinkedGrid::addColumn(const QString &name)
{
    columns << name;
    for (Row &r : rows)
        r.fields << QString();
}

void LinkedGrid::removeColumn(int column)
{
    // An index such as -1 or columns.size() leaves the grid unchanged.
    if (column < 0 || column >= columns.size())
        return;
    columns.removeAt(column);
    for (Row &r : rows)
        r.fields.removeAt(column);
}

QString linkedNoTemplateMessage(int row) { return QStringLiteral("第%1行未设置票据模板名称！").arg(row); }
QString linkedReservedNameMessage(int row) { return QStringLiteral("第%1行票据名称不能为[票据模板名称]！").arg(row); }

LinkedQuery BuildLinkedQuery(const LinkedGrid &grid)
{
    LinkedQuery out;
    QStringList selects;
    QVariantList params;
    for (size_t i = 0; i < grid.rows.size(); ++i) {
        const LinkedGrid::Row &r = grid.rows[i];
        // Messages count rows from 1. In the dialog's table, row 0 holds the column names, so this
        // is also the table's row index.
        const int n = int(i) + 1;
        if (r.templateName.isEmpty()) {
            out.message = linkedNoTemplateMessage(n);
            return out;
        }
        if (r.templateName == kLinkedFirstColumn) {
            out.message = linkedReservedNameMessage(n);
            return out;
        }
        // Tested inside the loop, so a grid without rows passes without this message and a bad
        // template name in row 1 is reported first.
        if (grid.columns.isEmpty()) {
            out.message = kLinkedNoColumns;
            return out;
        }
        // The template name is a value and can be bound; the column, field and table names are
        // identifiers, which SQL cannot bind, so they go through quoteIdent.
        QStringList items{QStringLiteral("? AS ") + db::quoteIdent(kLinkedFirstColumn)};
        for (int j = 0; j < grid.columns.size(); ++j) {
            // A row shorter than the column list counts as having empty cells and is refused
            // below.
            const QString field = j < r.fields.size() ? r.fields[j] : QString();
            if (grid.columns[j].isEmpty() || field.isEmpty()) {
                out.message = kLinkedEmptyCell;
                return out;
            }
            items << db::quoteIdent(field) + QStringLiteral(" AS ") + db::quoteIdent(grid.columns[j]);
        }
        selects << QStringLiteral("SELECT %1 FROM %2")
                       .arg(items.join(QLatin1Char(',')), db::quoteIdent(templates::billRegisterTable(r.templateName)));
        // One value per SELECT, appended in the same order as the placeholders: rows A and B give
        // two "?" and the values A, B.
        params << r.templateName;
    }
    if (!selects.isEmpty())
        out.sql = {selects.join(QStringLiteral(" UNION ALL ")), params};
    return out;
}

QStringList linkedPlanNames(db::Connection &c)
{
    QStringList out;
    // A plan has one entry per cell, so grouping folds them to one name, placed by its smallest
    // ID.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT 方案名称 FROM 多票联查 GROUP BY 方案名称 ORDER BY min(ID)"));
    for (const QVariantList &row : rs.rows)
        out << db::toText(row.at(0));
    return out;
}

bool linkedPlanExists(db::Connection &c, const QString &plan)
{
    // The selected constant is never Null, so a Null result is taken as no matching entry.
    return !c.scalar(QStringLiteral("SELECT 1 FROM 多票联查 WHERE 方案名称=? LIMIT 1"), {plan}).isNull();
}

LinkedGrid loadLinkedPlan(db::Connection &c, const QString &plan)
{
    // Every entry in stored order with its field's current name.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT e.票据模板名称, e.列名, %1 FROM 多票联查 e WHERE e.方案名称=? ORDER BY e.ID")
            .arg(templates::fieldNameSubquery(QStringLiteral("e.控件名称ID"))),
        {plan});
    LinkedGrid grid;
    if (rs.empty())
        return grid;
    const QString first = db::toText(rs.value(0, 0));
    std::map<std::pair<QString, QString>, QString> cells; // first entry per (template, column)
    QStringList templatesInOrder;
    for (int i = 0; i < rs.size(); ++i) {
        const QString t = db::toText(rs.value(i, 0));
        const QString col = db::toText(rs.value(i, 1));
        // Only the first template's entries define columns; an entry of another template under a
        // different column name finds no place in the grid.
        if (t == first && !grid.columns.contains(col))
            grid.columns << col;
        if (!templatesInOrder.contains(t))
            templatesInOrder << t;
        cells.emplace(std::make_pair(t, col), db::toText(rs.value(i, 2)));
    }
    for (const QString &t : templatesInOrder) {
        LinkedGrid::Row r{t, {}};
        for (const QString &col : grid.columns) {
            auto it = cells.find({t, col});
            // A template without an entry for a column gets an empty cell, which keeps the row as
            // wide as the column list.
            r.fields << (it == cells.end() ? QString() : it->second);
        }
        grid.rows.push_back(r);
    }
    return grid;
}

void saveLinkedPlan(db::Connection &c, const QString &plan, const LinkedGrid &grid)
{
    // The delete and all inserts belong to one transaction, and commit is reached only when each
    // of them has succeeded.
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM 多票联查 WHERE 方案名称=?"), {plan});
    const QString insert =
        QStringLiteral("INSERT INTO 多票联查 (方案名称, 票据模板名称, 列名, 控件名称ID) VALUES (?,?,?,%1)")
            .arg(templates::fieldKeySubquery());
    for (const LinkedGrid::Row &r : grid.rows)
        for (int j = 0; j < grid.columns.size(); ++j) {
            const QString field = j < r.fields.size() ? r.fields[j] : QString();
            // The template name is passed twice: once for its own column, then with the field name
            // for the key subquery that fills 控件名称ID.
            c.exec(insert, {plan, r.templateName, grid.columns[j], r.templateName, field});
        }
    tx.commit();
}

void deleteLinkedPlan(db::Connection &c, const QString &plan)
{
    c.exec(QStringLiteral("DELETE FROM 多票联查 WHERE 方案名称=?"), {plan});
}

QStringList templateFieldNames(db::Connection &c, const QString &templateName)
{
    // Only fields that keep a value in the bill register can be joined on.
    QStringList out;
    for (const templates::FieldRecord &f : templates::loadFields(c, templateName))
        if (templates::isRegisterField(f))
            out << f.name;
    return out;
}

} // namespace tw::registers

/*
 * Builds and runs the SQL that writes, finds, reads, counts and deletes the rows of one table.
 * Names are quoted and spliced into the statement text, while row values and IDs are bound
 * separately, so each value list must keep the order of its question marks. No state is kept
 * between calls.
 */
#include "templates/row_writer.h"

#include <QStringList>

namespace tw::templates {

void insertRow(db::Connection &c, const QString &table, const std::vector<ColumnValue> &row)
{
    // SQLite has no INSERT with empty parentheses, so a row without columns needs its own
    // statement form.
    if (row.empty()) {
        c.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteTrusted(table)));
        return;
    }
    QStringList names;
    QVariantList values;
    for (const ColumnValue &v : row) {
        names << db::quoteTrusted(v.column);
        values << v.value;
    }
    // One mark per name: two columns give "?, ?", bound in the order of the loop above.
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::quoteTrusted(table), names.join(QStringLiteral(", ")),
                    QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
           values);
}

void updateRow(db::Connection &c, const QString &table, const QVariant &id, const std::vector<ColumnValue> &row)
{
    if (row.empty())
        return;
    QStringList names;
    QVariantList values;
    for (const ColumnValue &v : row) {
        names << db::quoteTrusted(v.column) + QStringLiteral("=?");
        values << v.value;
    }
    // The ID is bound last because its mark stands in WHERE, after those of SET.
    values << id;
    c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID=?").arg(db::quoteTrusted(table), names.join(QStringLiteral(", "))), values);
}

bool rowExists(db::Connection &c, const QString &table, const QVariant &id)
{
    // The table test comes first, so the SELECT never names a missing table.
    return c.hasTable(table)
        && db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=?").arg(db::quoteTrusted(table)), {id})) > 0;
}

QVariant rowValue(db::Connection &c, const QString &table, const QString &column, const QVariant &id)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(db::quoteTrusted(column), db::quoteTrusted(table)),
                    {id});
}

db::ResultSet readRows(db::Connection &c, const QString &table)
{
    return c.query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(db::quoteIdent(table)));
}

qint64 rowCount(db::Connection &c, const QString &table)
{
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(table)));
}

void deleteAllRows(db::Connection &c, const QString &table) { c.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(table)); }

} // namespace tw::templates

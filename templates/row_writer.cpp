#include "templates/row_writer.h"

#include <QStringList>

namespace tw::templates {

void insertRow(db::Connection &c, const QString &table, const std::vector<ColumnValue> &row)
{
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
    values << id;
    c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID=?").arg(db::quoteTrusted(table), names.join(QStringLiteral(", "))), values);
}

} // namespace tw::templates

/*
 * Sets up a data table for the tests in two halves that have to agree, catalogue rows first and
 * then the physical table, and fills in the given rows.
 */
#pragma once
#include "datatables/catalogue.h"
#include "platform/db.h"

#include <QStringList>
#include <QVariantList>

namespace tw::test {

// A data table with user columns (catalogue rows and the table 资料表_<name>)
// and rows (a null QVariant for a Null value).
inline void makeDataTable(db::Connection &c, const QString &name, const QStringList &cols,
                          const QList<QVariantList> &rows = {}, bool prot = false)
{
    c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序, 保护) VALUES (?, 'ID', 0, 0, ?)"), {name, prot ? 1 : 0});
    std::vector<db::ColumnDef> defs{db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true}};
    // The ID row takes order 0, so user columns count from 1: 名称 and 代码 get 1 and 2.
    for (int i = 0; i < cols.size(); ++i) {
        c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序) VALUES (?, ?, ?)"), {name, cols[i], i + 1});
        defs.push_back(db::ColumnDef{cols[i], db::ColumnType::Text});
    }
    c.createTable(datatables::physicalName(name), defs);
    QStringList marks(cols.size(), QStringLiteral("?"));
    QStringList quoted;
    for (const QString &col : cols)
        quoted << db::quoteTrusted(col);
    // ID is not named in the INSERT, so a row needs one value per entry of cols, in that order.
    for (const QVariantList &r : rows)
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db::quoteTrusted(datatables::physicalName(name)), quoted.join(','), marks.join(',')),
               r);
}

} // namespace tw::test

#pragma once
#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tw::core {

// A column older account sets lack: added with its type and every
// existing row set to the value.
struct SchemaUpgrade {
    QString table;
    QString column;
    db::ColumnType type;
    QVariant value;
};

// 账套设置.显示背景 (yes/no, false) and 打印方案表.连续纸误差 (double, 0).
const std::vector<SchemaUpgrade> &schemaUpgrades();

// A table older account sets lack, created whole as the supplied account
// set holds it.
struct SchemaTable {
    QString table;
    QString createSql;
};

// 打印方案表 (print schemes), 资料排序 and 查询排序 (stored sort keys), 过滤方案
// (filter schemes), 页面设置 (the page setup of grid reports), 关联方案 (the
// link plans of the fill-in window).
const std::vector<SchemaTable> &schemaTables();

// Creates the tables of schemaTables() and adds the columns of
// schemaUpgrades() that the account set lacks, in one transaction; a
// column's table that is missing otherwise is left alone. Returns what was
// added, as "table" or "table.column".
QStringList UpgradeSchema(db::Connection &connection);

} // namespace tw::core

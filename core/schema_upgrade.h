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

// Adds the columns of schemaUpgrades() that the account set lacks, in one
// transaction. A missing table is left alone. Returns the columns added,
// as "table.column".
QStringList UpgradeSchema(db::Connection &connection);

} // namespace tw::core

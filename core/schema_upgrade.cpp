/*
 * Brings an older account set up to the tables and columns listed here. Two fixed lists describe
 * what must exist, and UpgradeSchema compares the database with them, tables first and columns
 * second, in one transaction. Whatever is already there is skipped, so a second run after a
 * successful one adds nothing and returns an empty list.
 */
#include "core/schema_upgrade.h"

namespace tw::core {

const std::vector<SchemaUpgrade> &schemaUpgrades()
{
    static const std::vector<SchemaUpgrade> upgrades = {
        {QStringLiteral("账套设置"), QStringLiteral("显示背景"), db::ColumnType::YesNo, 0},
        {QStringLiteral("打印方案表"), QStringLiteral("连续纸误差"), db::ColumnType::Double, 0.0},
    };
    return upgrades;
}

// A table that exists is not compared with its script. A column added to a script alone therefore
// reaches only account sets that lack the whole table; the others need an entry in schemaUpgrades
// as well, as 连续纸误差 has.
const std::vector<SchemaTable> &schemaTables()
{
    static const std::vector<SchemaTable> tables = {
        {QStringLiteral("打印方案表"),
         QStringLiteral("CREATE TABLE \"打印方案表\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"打印机名称\" TEXT(255) NOT NULL, \"默认\" YESNO NOT NULL DEFAULT 0, "
                        "\"顶边距\" DOUBLE DEFAULT 10, \"左边距\" DOUBLE DEFAULT 10, "
                        "\"侧向\" YESNO NOT NULL DEFAULT 0, \"上\" DOUBLE DEFAULT 567, \"下\" DOUBLE DEFAULT 567, "
                        "\"左\" DOUBLE DEFAULT 567, \"右\" DOUBLE DEFAULT 567, \"连续纸误差\" DOUBLE DEFAULT 0)")},
        {QStringLiteral("资料排序"),
         QStringLiteral("CREATE TABLE \"资料排序\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"表名\" TEXT(255) COLLATE NOCASE, \"列名ID\" INTEGER, \"排序\" TEXT(10))")},
        {QStringLiteral("查询排序"),
         QStringLiteral("CREATE TABLE \"查询排序\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"票据模板名称\" TEXT(255) COLLATE NOCASE, \"控件名称ID\" INTEGER, \"排序\" TEXT(10))")},
        {QStringLiteral("过滤方案"),
         QStringLiteral("CREATE TABLE \"过滤方案\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"所属窗体\" TEXT(255) COLLATE NOCASE, \"方案名称\" TEXT(255) COLLATE NOCASE, "
                        "\"过滤条件\" LONGTEXT)")},
        {QStringLiteral("页面设置"),
         QStringLiteral("CREATE TABLE \"页面设置\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"所属窗体\" TEXT(50) NOT NULL, \"打印机\" TEXT(255), \"纸张\" TEXT(10) DEFAULT '9', "
                        "\"页宽\" DOUBLE DEFAULT 11906, \"页高\" DOUBLE DEFAULT 16838, "
                        "\"横向\" YESNO NOT NULL DEFAULT 0, \"上\" DOUBLE DEFAULT 567, \"下\" DOUBLE DEFAULT 567, "
                        "\"左\" DOUBLE DEFAULT 567, \"右\" DOUBLE DEFAULT 567)")},
        {QStringLiteral("关联方案"),
         QStringLiteral("CREATE TABLE \"关联方案\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "\"原票据\" TEXT(255) COLLATE NOCASE, \"关联票据\" TEXT(255) COLLATE NOCASE, "
                        "\"原票据控件ID\" INTEGER, \"关联目的控件ID\" INTEGER)")},
    };
    return tables;
}

QStringList UpgradeSchema(db::Connection &c)
{
    QStringList added;
    // The commit comes after both loops, so an exception in either one leaves before anything is
    // committed.
    db::Transaction tx(c);
    for (const SchemaTable &t : schemaTables()) {
        if (c.hasTable(t.table))
            continue;
        c.execScript(t.createSql);
        added << t.table;
    }
    for (const SchemaUpgrade &u : schemaUpgrades()) {
        // Runs after the tables are created, so a new 打印方案表 already has 连续纸误差 and is passed over.
        // 账套设置 has no script above, so a set without it is skipped.
        if (!c.hasTable(u.table) || c.hasColumn(u.table, u.column))
            continue;
        db::ColumnDef def;
        def.name = u.column;
        def.type = u.type;
        c.addColumn(u.table, def);
        // The definition above sets only a name and a type, so the rows already stored get their
        // value here. Identifiers cannot be bound as parameters and are quoted into the text; the
        // value is bound.
        c.exec(QStringLiteral("UPDATE %1 SET %2=?").arg(db::quoteIdent(u.table), db::quoteIdent(u.column)), {u.value});
        added << u.table + QLatin1Char('.') + u.column;
    }
    tx.commit();
    return added;
}

} // namespace tw::core

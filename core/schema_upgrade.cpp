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

QStringList UpgradeSchema(db::Connection &c)
{
    QStringList added;
    db::Transaction tx(c);
    for (const SchemaUpgrade &u : schemaUpgrades()) {
        if (!c.hasTable(u.table) || c.hasColumn(u.table, u.column))
            continue;
        db::ColumnDef def;
        def.name = u.column;
        def.type = u.type;
        c.addColumn(u.table, def);
        c.exec(QStringLiteral("UPDATE %1 SET %2=?").arg(db::quoteIdent(u.table), db::quoteIdent(u.column)), {u.value});
        added << u.table + QLatin1Char('.') + u.column;
    }
    tx.commit();
    return added;
}

} // namespace tw::core

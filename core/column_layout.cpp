/*
 * Reads and updates the 列属性 rows of one key. The store functions are plain UPDATEs by key and
 * column name, so a column without a row gets none from them.
 */
#include "core/column_layout.h"
#include "platform/db.h"

namespace tw::core {

std::vector<ColumnLayout> readColumnLayout(db::Connection &c, const QString &key)
{
    std::vector<ColumnLayout> out;
    // An account set without the table gives an empty layout, the same result as a key with no
    // rows.
    if (!c.hasTable(QStringLiteral("列属性")))
        return out;
    const auto rs = c.query(QStringLiteral(
        "SELECT \"列名\", \"列宽\", \"显示\", \"数据类型\" FROM \"列属性\" WHERE \"所属窗体\" = ? ORDER BY \"排序\""),
        {key});
    // Values are taken by place: the SELECT list has to keep the order of ColumnLayout's fields.
    for (const auto &r : rs.rows)
        out.push_back({db::toText(r.at(0)), db::toDouble(r.at(1)), db::toBool(r.at(2)), db::toText(r.at(3))});
    return out;
}

void storeColumnWidth(db::Connection &c, const QString &key, const QString &column, double pixels)
{
    c.exec(QStringLiteral("UPDATE \"列属性\" SET \"列宽\" = ? WHERE \"所属窗体\" = ? AND \"列名\" = ?"),
           {pixels, key, column});
}

void storeColumnPlace(db::Connection &c, const QString &key, const QString &column, double pixels, int order)
{
    c.exec(QStringLiteral("UPDATE \"列属性\" SET \"列宽\" = ?, \"排序\" = ? WHERE \"所属窗体\" = ? AND \"列名\" = ?"),
           {pixels, order, key, column});
}

} // namespace tw::core

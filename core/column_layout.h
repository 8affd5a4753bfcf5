#pragma once
#include <QString>
#include <vector>

namespace tw::db { class Connection; }

// Column layouts of the cashier grids: the 列属性 rows of one key
// (a view's caption, an entry caption, a reconciliation grid), in 排序 order.
// Read by the cashier windows, rewritten by the column-properties dialog.
namespace tw::core {

struct ColumnLayout {
    QString name;      // 列名: the query column shown, and its header text
    double width = 0;  // 列宽 in pixels
    bool shown = true; // 显示
    QString type;      // 数据类型: "文本", "整数", "实数", "日期", "是/否"
};

std::vector<ColumnLayout> readColumnLayout(db::Connection &c, const QString &key);

// Stores a column's new width (pixels) at once for the key and column name.
void storeColumnWidth(db::Connection &c, const QString &key, const QString &column, double pixels);
// Stores a column's width and its place (排序) for the key and column name.
void storeColumnPlace(db::Connection &c, const QString &key, const QString &column, double pixels, int order);

} // namespace tw::core

#pragma once
#include "core/window_registry.h"
#include "platform/db.h"

#include <QString>
#include <vector>

// The rules of the column-properties dialog without its window: which
// caller a work mode names, the rows it lists, how rows may move, and the
// save, one transaction per save (a failure writes nothing).
//
//   {<key>} (no subject)      cashier view key   列属性: 列宽, 排序
//   {资料表, <table>}          the table's columns 资料总表: 无重复, 保护, 显示, 列宽, 排序
//   {票据查询|批量套打, <t>}   fields with a register column   模板明细表: 显示, 列宽, 排序
//   {票据管理, <t>}            the management rows, then the fields
//                             票据管理属性: 显示, 列宽; 模板明细表 as above
namespace tw::datatables {

inline const QString kManagementTable = QStringLiteral("票据管理属性");
inline const QString kMsgWidthNumber = QStringLiteral("列宽必须为数字！");

enum class ColumnPropsMode { Cashier, DataTable, Register, Management, Other };

struct ColumnPropsKey {
    ColumnPropsMode mode = ColumnPropsMode::Other;
    QString kind; // the mode word; the whole key for a cashier view
    QString name; // the table or template

    static ColumnPropsKey of(const core::WorkMode &work);
    // The register table the fields are matched against.
    QString registerTable() const;
    bool shows(int gridColumn) const; // 2 无重复, 3 保护, 4 显示
};

struct ColumnPropsRow {
    QString name;
    bool unique = false;
    bool isProtected = false;
    bool shown = true;
    QString width; // as shown and typed
    bool operator==(const ColumnPropsRow &) const = default;
};

struct ColumnPropsList {
    std::vector<ColumnPropsRow> rows;
    int managementRows = 0; // the first rows that belong to 票据管理属性
};

ColumnPropsList loadColumnProps(db::Connection &c, const ColumnPropsKey &key);
// Writes every row with its new place (from 1); throws db::DbError and
// writes nothing when a statement fails or a width is not a number.
void saveColumnProps(db::Connection &c, const ColumnPropsKey &key, const ColumnPropsList &list);

// Whether the row (0-based) can move up or down.
bool canMoveUp(const ColumnPropsList &list, int row);
bool canMoveDown(const ColumnPropsList &list, int row);

// A width as the grid shows it: whole, with thousands separators.
QString widthText(double pixels);

} // namespace tw::datatables

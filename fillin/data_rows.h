#pragma once
#include <QString>
#include <vector>

namespace tw::db {
class Connection;
}

// Values of a bill's fields bound to data tables stored as new data rows
// (the command 保存资料 and the saving after printing), and the automatic
// numbers counted up after 保存.
namespace tw::fillin {

class DataLinks;
class FillInWindow;

inline const QString kMsgAllLinkedEmpty = QStringLiteral("所有关联资料表的控件数值为空，不能保存空数据！");
inline const QString kMsgDataRowSaved = QStringLiteral("保存资料成功！");
// "【资料表_" + table + "】已存在该记录,不能重复保存！"
QString duplicateRowMessage(const QString &table);
// Why 保存资料 stored nothing: no field is current; the current field is
// bound to no data table; its table is gone; no column of its group is in
// the table.
inline const QString kMsgNoCurrentDataField = QStringLiteral("请先将光标放在关联资料表的控件中，再保存资料！");
QString unboundFieldMessage(const QString &field);
QString missingDataTableMessage(const QString &table);
QString noDataColumnMessage(const QString &table);

// One member of a group to store: its column and its value as text.
struct GroupValue {
    QString column;
    QString value;
};

enum class RowStore {
    Stored,    // a new row was added
    Duplicate, // a stored row equals the values: nothing written
    NoColumn,  // no member's column is in the table: nothing written
};

// Stores a group's values as a new row of 资料表_<table>, the duplicate
// test and the insert in one transaction: members whose column the table
// does not hold are neither compared nor written; a column is written only
// when the catalogue lists it (for any table). A stored Null never equals
// a value. Throws db::DbError (nothing written).
RowStore storeGroupRow(db::Connection &c, const DataLinks &links, const QString &table,
                       const std::vector<GroupValue> &members);

// 保存资料: the group of the current field as a new data row, with its
// messages; when nothing can be stored (no current field, one bound to no
// data table, its table not in the catalogue, no column of its group in
// the table) a warning says why.
void SaveDataRows(FillInWindow &w);

// After a confirmed print that no empty required field stopped: saves the
// bill (打印后自动保存票据, not beside a register window) and every
// group of the bill as a data row (打印后自动保存资料), silently; the
// switches are read afresh.
void AfterPrintSave(FillInWindow &w);

// After a 保存 that wrote the bill: counts every automatic-number text box
// up by one when 保存后自动编号累加1 is on, then recalculates the formula.
void AutoNumberAfterSave(FillInWindow &w);

} // namespace tw::fillin

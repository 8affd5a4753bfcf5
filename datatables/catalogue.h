#pragma once
#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tw::grid {
class RecordSetModel;
}

// The data tables of an account set: the catalogue 资料总表 (one row per
// column, the row whose 列名 is "ID" standing for the table: its ID orders
// the tables, its 保护 protects the table) and one physical table
// 资料表_<name> per data table. The nine structure operations run without
// a window: they ask through the message service, write in one transaction
// (a failure shows its reason and changes nothing) and return what the
// window has to do next.
namespace tw::datatables {

inline const QString kCatalogue = QStringLiteral("资料总表");
inline const QString kPrefix = QStringLiteral("资料表_");
inline const QString kIdColumn = QStringLiteral("ID");

// "资料表_" + name.
QString physicalName(const QString &table);

// ---- the catalogue ------------------------------------------------------------

// Creates 资料总表 when the account set has none; returns true when it did.
bool ensureCatalogue(db::Connection &c);

struct TableEntry {
    QString name;
    qint64 id = 0;        // the ID row's ID
    bool isProtected = false;
};
// Every data table, in the order of its ID row.
std::vector<TableEntry> listTables(db::Connection &c);

struct ColumnEntry {
    qint64 id = 0;
    QString name;
    bool shown = true;
    bool unique = false;
    double width = 100; // pixels
    int order = 0;
    bool isProtected = false;
};
// The catalogue rows of a table (the ID row included) in ascending 排序.
std::vector<ColumnEntry> listColumns(db::Connection &c, const QString &table);

// 账套设置.资料表行高 in pixels (20 when unset).
double dataRowHeight(db::Connection &c);

// ---- the structure operations ---------------------------------------------------

// What the window knows and the operations use.
struct OpContext {
    db::Connection &c;
    // The window's rights check: true when the right is missing (the
    // warning has been shown). Given the right word without 资料表_.
    std::function<bool(const QString &right)> denied;
    QString table;               // the selected tab's table; empty without tabs
    bool tableProtected = false; // the selected tab shows the protection mark
};

enum class Result {
    Nothing,      // refused, cancelled or failed: nothing changed
    TableAdded,   // `table` is new: add its tab last and select it
    TableRenamed, // the selected tab is now `table`: reload
    TableRemoved, // remove the selected tab
    Reload,       // reload the selected table (its columns changed)
    RowsChanged,  // the grid's rows changed in the batch: TableChanged
};

struct Outcome {
    Result result = Result::Nothing;
    QString table;
    QList<int> unmark; // columns whose mark is to be cleared
};

Outcome AddDataTable(const OpContext &ctx);
Outcome RenameDataTable(const OpContext &ctx);
Outcome CopyDataTable(const OpContext &ctx);
Outcome DeleteDataTable(const OpContext &ctx);
Outcome AddDataColumn(const OpContext &ctx);
// columns: the grid's header texts by column; marked: the marked columns
// in ascending order.
Outcome RenameDataColumn(const OpContext &ctx, const QStringList &columns, const QList<int> &marked);
Outcome DeleteDataColumn(const OpContext &ctx, const QStringList &columns, const QList<int> &marked);
// Appends a pending new row to the grid's record set.
Outcome AddDataRow(const OpContext &ctx, grid::RecordSetModel &model);
// Deletes every row of every selected block (records of the model).
Outcome DeleteDataRow(const OpContext &ctx, grid::RecordSetModel &model, const std::vector<int> &records);

// ---- messages -------------------------------------------------------------------

QString tableExistsMessage(const QString &name);     // 表名"x"已存在，请重新命名！
QString columnExistsMessage(const QString &name);    // 列"x"已存在！
QString tableProtectedMessage(const QString &name, bool deleting);
QString columnProtectedMessage(const QString &name, bool deleting);
inline const QString kMsgNoTable = QStringLiteral("请先建立表！");
inline const QString kMsgNoColumn = QStringLiteral("请先建立列！");
inline const QString kMsgCopied = QStringLiteral("复制表成功！");

} // namespace tw::datatables

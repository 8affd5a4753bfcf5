#pragma once
#include "registers/register_query.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// Linked queries over several templates' bill registers, window-free: the
// plan grid as a value, the query built from it, and the plans kept in
// 多票联查 (one entry per template row and result column, the field named
// by its 模板明细ID so that a renamed field loads under its new name).
namespace tw::registers {

inline const QString kLinkedPlanTable = QStringLiteral("多票联查");
inline const QString kLinkedFirstColumn = QStringLiteral("票据模板名称");
inline const QString kLinkedNoColumns = QStringLiteral("需设置查询列！");
inline const QString kLinkedEmptyCell = QStringLiteral("列元素不能为空！");
inline const QString kLinkedGroupMark = QStringLiteral("True");

struct LinkedGrid {
    QStringList columns; // the result columns after 票据模板名称
    struct Row {
        QString templateName;
        QStringList fields; // one per result column
    };
    std::vector<Row> rows;

    // A row of empty field cells for the current columns.
    void addRow(const QString &templateName = QString());
    void addColumn(const QString &name = QString());
    void removeColumn(int column);
};

// "第<n>行未设置票据模板名称！" and "第<n>行票据名称不能为[票据模板名称]！".
QString linkedNoTemplateMessage(int row);
QString linkedReservedNameMessage(int row);

struct LinkedQuery {
    SqlText sql;     // MySum with its values (the template names)
    QString message; // the first refusal, empty when built or when there is no row
    bool built() const { return !sql.isEmpty(); }
};

// Checks the rows top to bottom (template empty, template named like the
// first column, no result column, an empty column name or field cell) and
// stops at the first failure; a grid without rows gives nothing and no
// message. Otherwise one SELECT per row over its bill register: the
// template's name (a value) as 票据模板名称, then each row's field as its
// column, joined by UNION ALL.
LinkedQuery BuildLinkedQuery(const LinkedGrid &grid);

// ---- plans ------------------------------------------------------------------

// The distinct plan names, in the order they were first stored.
QStringList linkedPlanNames(db::Connection &c);
bool linkedPlanExists(db::Connection &c, const QString &plan);
// A plan: its first template's columns in ID order, its templates ordered
// by their first entry, each cell the current name of the entry's field
// (empty when the entry names none or the field is gone).
LinkedGrid loadLinkedPlan(db::Connection &c, const QString &plan);
// Replaces the plan's entries by the grid's (rows top to bottom, columns
// left to right) in one transaction; a cell naming no field of its
// template is stored with a Null field.
void saveLinkedPlan(db::Connection &c, const QString &plan, const LinkedGrid &grid);
void deleteLinkedPlan(db::Connection &c, const QString &plan);

// The names (控件名称) of a template's fields that have a column in its bill
// register, in key order: the fields a linked query can show.
QStringList templateFieldNames(db::Connection &c, const QString &templateName);

} // namespace tw::registers

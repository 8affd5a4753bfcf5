#pragma once
#include "platform/db.h"
#include "templates/field_record.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Register-table upkeep: 票据查询_<template> and 批量套打_<template> hold the
// key ID and one column per register field, named after the field, of the
// type the column-type rule gives. On saving a template's fields both tables
// are brought in step by one diff of the wanted columns against the actual
// ones: columns are added, renamed (keeping their values), retyped and
// dropped; a table already in step is not touched at all.
namespace tw::templates {

// The bill-management columns of a bill register (票据号码, 出票, 报销, 核销,
// 作废). The upkeep never drops them, and refuses a field of the same name
// while the register holds them.
const QStringList &managementColumns();

// The first column of the template's bill register named like a management
// column, in any letter case, as the table names it; empty when none.
QString managementColumnClash(db::Connection &c, const QString &templateName);
// Adds the management columns to the template's bill register: 票据号码
// TEXT(255) and the four marks TEXT(1).
void addManagementColumns(db::Connection &c, const QString &templateName);
// Drops the management columns from the template's bill register, except
// one its batch table has too; a missing bill register is passed over.
void dropManagementColumns(db::Connection &c, const QString &templateName);

// The column of a field in the register tables: nullopt when the field is no
// register field (直线, 矩形, 按钮; 标签 or 图片 with 参与票据查询 0; an
// unknown type). Otherwise Time (DateTime) for 日期 with 日期格式 ≤ 3,
// OLEObject (Binary) for 图片 with 连接模式 1, DOUBLE for 标签/编辑框 with
// 分类 ≠ 0, 间隔框 with 类型 0 and 金额明细, TEXT(255) for every other
// register field. The type parameters are read by their captions in the
// field schema.
std::optional<db::ColumnType> registerColumnType(const FieldRecord &f);
inline bool isRegisterField(const FieldRecord &f) { return registerColumnType(f).has_value(); }

// Why a name cannot be the name of a field (empty, "ID", not usable as a
// column name); empty when it can.
QString fieldNameProblem(const QString &name);
// Why a template's fields cannot be saved: a name that cannot be used, a
// name used twice, or two register fields whose names differ only in letter
// case (they would share one column); empty when they can.
QString fieldsProblem(const std::vector<FieldRecord> &fields);

// ---- the diff ------------------------------------------------------------

// A column a register table should have: the field's current name and
// column type, and the name the field is stored under (empty for a field
// not stored yet), which finds the column it had.
struct WantedColumn {
    QString name;
    db::ColumnType type = db::ColumnType::Text;
    QString savedName;
};

// What to do to one register table.
struct RegisterTablePlan {
    QString table;
    bool create = false;   // the table is missing: create it with ID and every wanted column
    bool rebuild = false;  // rebuild it (db::Connection::rebuildTable) with columns/sourceOf
    std::vector<db::ColumnDef> columns; // create or rebuild: every column, ID first
    QStringList sourceOf;               // rebuild: the old column each takes its values from
    std::vector<db::ColumnDef> added;   // neither: columns added in place
    QStringList dropped;                // old columns that go (for messages and tests)
    QStringList renamed;                // "old→new" of columns that take another name

    bool empty() const { return !create && !rebuild && added.empty(); }
};

// The plan for one table. actual: its columns, or nullopt when it is
// missing. ownedNames: the stored names of the template's stored fields (a
// column of such a name belongs to that field and is never taken over by
// another one). keepUnwanted: columns kept although no field wants them
// (the management columns of the bill register). Binary columns are never
// converted to or from other types: such a column starts empty.
RegisterTablePlan planRegisterTable(const QString &table, const std::optional<std::vector<db::ColumnInfo>> &actual,
                                    const std::vector<WantedColumn> &wanted, const QStringList &ownedNames,
                                    const QStringList &keepUnwanted);

struct RegisterPlan {
    RegisterTablePlan billRegister;
    RegisterTablePlan batch;
    bool empty() const { return billRegister.empty() && batch.empty(); }
};

// The plan for both tables of a template whose fields are to become
// `fields` (their ids find their stored names). Throws db::NameError when
// the template name or a field cannot be used (fieldsProblem, or a field
// named like a management column of the bill register).
RegisterPlan planRegisterSync(db::Connection &c, const QString &templateName, const std::vector<FieldRecord> &fields);
// Carries out a plan, in one transaction.
void applyRegisterPlan(db::Connection &c, const RegisterPlan &plan);
// Plans and applies; returns false when both tables were in step already.
bool syncRegisterTables(db::Connection &c, const QString &templateName, const std::vector<FieldRecord> &fields);

} // namespace tw::templates

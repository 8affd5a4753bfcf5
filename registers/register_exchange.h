#pragma once
#include "registers/register_query.h"
#include "templates/template_record.h"

#include <QStringList>
#include <optional>

namespace tw::db {
class Connection;
}

// The register's statements outside its batch: the row copies between the
// bill register and the batch table, and the stored frozen columns.
namespace tw::registers {

// 数据转入查询表 / 数据转入套打表: appends the rows of the window's query
// (its table, filter with its values, and order) to the other table, into
// the field columns given (never ID; in the management view the
// template's field columns, not the numbers and marks).
SqlText transferStatement(const RegisterQuery &query, const QString &target, const QStringList &columns);
// The field columns of the grid's record set a copy names: every column
// after ID, less the management columns.
QStringList transferColumns(const QStringList &recordSetColumns);
inline const QString kMsgToQuery = QStringLiteral("数据转入查询表成功！");
inline const QString kMsgToBatch = QStringLiteral("数据转入套打表成功！");

// The answer of "冻结列：": a number, cut to a whole number and kept
// within 0 … the shown field columns; nullopt when not numeric.
std::optional<int> parseFrozenAnswer(const QString &answer, int shownFieldColumns);
// 冻结列 of the template record (nullopt when the template has no row or
// the value is empty), and storing it.
inline const QString kFrozenPrompt = QStringLiteral("冻结列：");

} // namespace tw::registers

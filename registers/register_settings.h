#pragma once
#include "templates/field_queries.h"
#include "templates/template_record.h"

#include <QString>
#include <optional>

namespace tw::db {
class Connection;
}

// The settings the register grid writes at once, outside its batch: a
// column's width and the row height, in pixels.
namespace tw::registers {

// 列宽 of the template's field record named `field`.
// 列宽 of the management column's row of 票据管理属性 (shared by all templates).
void saveManagementWidth(db::Connection &c, const QString &column, double pixels);
// 行高 of the template record.

// A row height typed into "行高：": a number above 0, else nullopt.
std::optional<double> parseRowHeight(const QString &answer);

} // namespace tw::registers

#pragma once
#include "core/column_layout.h"

// The cashier grids read their column layouts through core/column_layout.h
// (the column-properties dialog rewrites the same rows).
namespace tw::cashier {

// Horizontal alignment by 数据类型 (Qt::Alignment flags; 0 leaves it unchanged).
int alignmentOf(const QString &type);
// The workbook number format by 数据类型: amounts "#,##0.00", whole numbers
// "0"; empty for the other types.
QString numberFormatOf(const QString &type);

} // namespace tw::cashier

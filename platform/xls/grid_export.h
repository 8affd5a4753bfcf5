#pragma once
#include "platform/grid/grid_snapshot.h"
#include "platform/messages.h"
#include "platform/xls/workbook.h"

// A grid saved as a workbook: row 1 the column titles, then the rows as
// shown; the shown columns in view order without gaps, each as wide as in
// the grid (twips \ 126 characters); columns of numbers as numbers in the
// grid's number format; no protection. Every grid window's
// 导出 goes through it, each with its own default file name.
namespace tw::xls {

// The sheet of the grid; callers with more header rows insert them and
// add merged ranges before writing it.
SheetData sheetFromGrid(const grid::GridSnapshot &grid);
// Why the grid cannot become a sheet (over 65,536 rows with the title row,
// over 256 columns); empty when it can.
QString exportRefusal(const grid::GridSnapshot &grid);
bool exportGridToXls(const grid::GridSnapshot &grid, const QString &path, QString *error = nullptr);

// The save dialog of every grid export: title "保存", the workbook file
// type, the proposed name; ".xls" goes after a name typed without one.
ui::FileRequest exportFileRequest(const QString &proposedName);

} // namespace tw::xls

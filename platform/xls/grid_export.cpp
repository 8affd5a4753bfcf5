/*
 * Turns a grid snapshot into a workbook file: the size is checked first, and only a grid that fits
 * is built into a sheet and written.
 */
#include "platform/xls/grid_export.h"

namespace tw::xls {

SheetData sheetFromGrid(const grid::GridSnapshot &grid)
{
    SheetData s;
    QStringList titles;
    // Titles, widths and formats grow together, so one index means the same column in all three.
    for (const grid::GridColumn &c : grid.columns) {
        titles << c.header;
        s.widthsTwips.push_back(c.widthTwips);
        s.numberFormats << c.numberFormat;
    }
    s.rows.reserve(grid.rows.size() + 1);
    s.rows.push_back(titles);
    for (const QStringList &r : grid.rows)
        s.rows.push_back(r);
    return s;
}

QString exportRefusal(const grid::GridSnapshot &grid)
{
    // The title row takes one of the rows: 65,535 grid rows pass, 65,536 are refused.
    if (grid.rows.size() + 1 > std::size_t(kMaxRows))
        return QStringLiteral("表格共%1行，连同标题行超过%2行，无法导出！").arg(grid.rows.size()).arg(kMaxRows);
    if (grid.columns.size() > std::size_t(kMaxColumns))
        return QStringLiteral("表格共%1列，超过%2列，无法导出！").arg(grid.columns.size()).arg(kMaxColumns);
    return {};
}

bool exportGridToXls(const grid::GridSnapshot &grid, const QString &path, QString *error)
{
    // Refused before anything is written, so an existing file at the path stays untouched.
    if (const QString why = exportRefusal(grid); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return writeWorkbook(path, sheetFromGrid(grid), error);
}

ui::FileRequest exportFileRequest(const QString &proposedName)
{
    ui::FileRequest request;
    request.title = QStringLiteral("保存");
    request.filter = QStringLiteral("Excel 97-2003 文件(*.xls)|*.xls");
    request.defaultExt = QStringLiteral("xls");
    request.fileName = proposedName;
    return request;
}

} // namespace tw::xls

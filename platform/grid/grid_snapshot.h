#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QTableView;

// What a grid shows, taken out of its view: the shown columns in view order
// (hidden ones left out, so no gaps) with their titles, widths and
// alignment, and the cell texts as shown. The paged report and the
// workbook export read grids through it.
namespace tw::grid {

class GridView;

enum class ColumnAlign { Left, Center, Right };

struct GridColumn {
    QString header;
    double widthTwips = 0;
    ColumnAlign align = ColumnAlign::Left;
};

struct GridSnapshot {
    std::vector<GridColumn> columns;
    std::vector<QStringList> rows; // one text per column
};

// Any table view of a grid window (a GridView keeps its widths in twips).
// The logical columns of the view that are not hidden, in view order.
std::vector<int> shownColumns(const QTableView &view);
// The column as the view shows it: title, width and the body alignment
// the model gives its first row (left when it gives none).
GridColumn viewColumn(const QTableView &view, int logical);
// Every view row's texts of the shown columns.
GridSnapshot snapshotOf(const QTableView &view);

} // namespace tw::grid

#pragma once
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <Qt>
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
    // The workbook number format of a column of numbers ("General",
    // "#,##0.00"); empty for a column of texts.
    QString numberFormat = {};
};

// The horizontal header role through which a model names the number format
// of a column of numbers (as GridColumn::numberFormat); no value for texts.
inline constexpr int NumberFormatRole = Qt::UserRole + 40;

// A delegate that lays its column out otherwise than the model says
// (numbers right-aligned with fixed decimals) tells the report and the
// export so; its texts come from its displayText.
class ColumnPresentation {
public:
    virtual ~ColumnPresentation() = default;
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    virtual Qt::Alignment columnAlignment() const = 0;
    // As GridColumn::numberFormat.
    virtual QString numberFormat() const { return {}; }
};

struct GridSnapshot {
    std::vector<GridColumn> columns;
    std::vector<QStringList> rows; // one text per column
};

// Any table view of a grid window (a GridView keeps its widths in twips).
// The logical columns of the view that are not hidden, in view order.
std::vector<int> shownColumns(const QTableView &view);
// The column as the view shows it: title, width, the body alignment and
// number format its delegate gives (ColumnPresentation), else the
// alignment the model gives its first row (left when it gives none) and
// the model's NumberFormatRole.
GridColumn viewColumn(const QTableView &view, int logical);
// The text of a cell as the view shows it: the model's display value
// through the column's delegate.
QString shownText(const QTableView &view, const QModelIndex &index);
// Every view row's texts of the shown columns.
GridSnapshot snapshotOf(const QTableView &view);

} // namespace tw::grid

#pragma once
#include "core/commands.h"
#include "platform/db.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace tw::grid {
class RecordSetModel;
class GridProxy;
class GridView;
} // namespace tw::grid

// The steps of the data-table window's commands that work on the grid's
// record set without the window: find and replace, copy and paste of rows,
// the duplicate check, data optimisation, protection, the stored widths and
// the row height. The command table itself is the window's
// (DataTablesWindow::commandTable).
namespace tw::datatables {

// The window's modes as its command rows trim them.
inline constexpr core::ModeMask kEditMode = 1, kPickMode = 2;
inline constexpr int kPasteRowsId = 118;
inline constexpr int kProtectImageId = 119;

// ---- find and replace -----------------------------------------------------------

struct FindRequest {
    QString find;
    bool exact = false;        // the whole text equals it
    QString replace;
    bool wholeColumn = false;  // replace the chosen column in every row
    QString column;            // the chosen column's header

    // The one matcher of every find and replace loop: the whole text equals
    // `find` (exact) or holds it; letter case counts; an empty `find`
    // matches only an empty text, and only exactly.
    bool matches(const QString &text) const;
    // The text after replacing: the replacement (exact) or the text with
    // every occurrence of `find` replaced.
    QString replaced(const QString &text) const;
    bool operator==(const FindRequest &) const = default;
};

// Marks red every cell of the view's rows and the given columns that
// matches (letter case counts); clears earlier marks first. Returns the
// number of marked cells.
int findCells(grid::GridProxy &proxy, const std::vector<int> &columns, const FindRequest &request);
// A replacement the record set refused: the cell keeps its value.
struct CellRefusal {
    int viewRow = -1;
    QString column;
    QString message;
};
// Replaces in the record set as findCells would mark (or the whole chosen
// column); the marked cells turn red. Returns the number of cells written.
// Without `refused`, a value the record set refuses is shown and the run
// stops there; with it, the refusal is collected and the run goes on.
int replaceCells(grid::GridProxy &proxy, const std::vector<int> &columns, const FindRequest &request,
                 std::vector<CellRefusal> *refused = nullptr);

// 导出 of a grid window: the shown columns of the view into an Excel
// 97-2003 workbook the user names (title "保存", the proposed name);
// a grid too large for the format is refused, a failed write reported,
// a written one announced. True when written.
bool exportGridToWorkbook(const grid::GridView &view, const QString &proposedName, QWidget *owner);

// ---- rows -----------------------------------------------------------------------

// Pastes view rows [from, to] onto the view rows from dest on, every field
// after ID; rows past the end are appended. The texts are read before the
// first write, so pasting over the copied range uses the old texts.
// Returns the number of rows written.
int pasteRows(grid::GridProxy &proxy, int from, int to, int dest);

// The first other record (view order) whose text in the column equals
// the value exactly; empty never clashes. -1 when there is none.
int duplicateRow(grid::GridProxy &proxy, int column, int viewRow, const QString &value);
// The table's columns set to 无重复, as the catalogue names them.
QStringList uniqueColumns(db::Connection &c, const QString &table);
// 列【h】已设置了无重复,【v】内容已在第n行存在！
QString duplicateMessage(const QString &column, const QString &value, int row);

// ---- written at once ------------------------------------------------------------

// Sets 保护 on every catalogue row of the table.
void setTableProtection(db::Connection &c, const QString &table, bool on);
// Stores a column's width (pixels) in the catalogue.
void saveColumnWidth(db::Connection &c, const QString &table, const QString &column, double pixels);
// The answer of the row-height box as a height above 0, else nullopt.
std::optional<double> parseRowHeight(const QString &answer);
void saveRowHeight(db::Connection &c, double pixels);

// 数据优化: deletes every row that repeats an earlier row in all user
// fields (the smallest ID of each group stays) and every row whose user
// fields are all Null or empty. Null and '' are different values. One
// statement; returns the number of rows deleted.
int optimizeTable(db::Connection &c, const QString &table);

inline const QString kMsgSaved = QStringLiteral("保存成功！");
inline const QString kMsgSaveFirst = QStringLiteral("数据优化需先保存后才能执行！");
inline const QString kAskOptimize = QStringLiteral("系统将删除重复行及空白行,是否继续？");
inline const QString kMsgOptimized = QStringLiteral("数据优化成功！");
inline const QString kAskSaveChanges = QStringLiteral("是否保存对数据的更改？");
inline const QString kMsgPickOtherTable = QStringLiteral("选择数据不能处理其他表！");

} // namespace tw::datatables

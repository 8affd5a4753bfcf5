#pragma once
#include "registers/register_query.h"

#include <QString>
#include <QStringList>
#include <vector>

// The summary of what a register shows, window-free: the list of its shown
// columns with a group mark and an aggregate each, the list's rules (one
// group at most, rows moved up and down), and the query built from it over
// the register's own selection.
namespace tw::registers {

inline const QString kNoAggregate = QStringLiteral("<无>");
inline const QString kSumText = QStringLiteral("合计");
inline const QString kCountText = QStringLiteral("统计");
inline const QString kSummaryEmpty = QStringLiteral("汇总条件为空！");

enum class Aggregate { None, Sum, Count };

// "合计" and "统计" give their aggregate; anything else (empty, "<无>") none.
Aggregate aggregateFromText(const QString &text);
// The drop-down of a column: 合计 only for number columns.
QStringList aggregateChoices(bool numberColumn);

struct SummaryRow {
    QString column;
    bool number = false; // a number column of the register (double)
    bool group = false;
    QString choice;      // the drop-down's text: "", "<无>", "合计" or "统计"
    int decimals = 2;    // of the number column's cells: the places 合计 adds exactly
};

// The dialog's list: one row per shown column, in the grid's order.
class SummaryList {
public:
    std::vector<SummaryRow> rows;

    // Ticking a row's group mark unticks every other row.
    void setGroup(int row, bool on);
    bool canMoveUp(int row) const { return row > 0 && row < int(rows.size()); }
    bool canMoveDown(int row) const { return row >= 0 && row + 1 < int(rows.size()); }
    // The row's new index (unchanged when it cannot move).
    int moveUp(int row);
    int moveDown(int row);
};

// The source of a summary: the register's columns as its grid shows them
// and the SQL of the rows it shows (its selection with filter and sort).
struct SummaryColumn {
    QString header;
    bool hidden = false;
    bool number = false;
    int decimals = 2; // shown decimals of a number column
};
struct SummarySource {
    std::vector<SummaryColumn> columns;
    SqlText selection;
};
// The list of a source: its shown columns in order.
SummaryList summaryListOf(const SummarySource &source);

struct SummaryQuery {
    SqlText sum;      // MySum with its values: the source's once per copy of it
    QString group;    // MyGroup: " GROUP BY " + the group column, or empty
    QString message;  // why nothing was built (kSummaryEmpty), else empty
    bool ok() const { return message.isEmpty(); }
};

// 合计 adds the amounts exactly, in whole cents (money_sum, as the cashier's
// books do; a column of more decimals in units of its last place), where a
// SUM of the stored doubles drifts.
// money_sum("c") AS "c_合计" / COUNT("c") AS "c_统计" per row in list order, the
// group column first: "SELECT F FROM (S)"; grouped, the grouped part and a
// totals row "UNION ALL SELECT F' FROM (S)" with the group column Null. A
// group without any aggregate gives "SELECT G FROM (S) GROUP BY G" alone.
SummaryQuery BuildSummaryQuery(const std::vector<SummaryRow> &rows, const SqlText &source);

} // namespace tw::registers

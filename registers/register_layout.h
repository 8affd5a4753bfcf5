#pragma once
#include "registers/cell_types.h"
#include "registers/register_mode.h"
#include "templates/field_record.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// The column layout of the register grid for a mode (ApplyRegisterColumns),
// as a plan computed from what the layout reads: the columns of the bound
// rows, the template's fields and record, the management widths and the
// status colours. The window applies the plan to its view and model.
namespace tw::registers {

inline constexpr int kTwips = 15; // twips to the pixel
inline const QColor kLockedColour{245, 245, 220};

// The template record's values the layout reads.
struct TemplateLayout {
    int frozenColumns = 0;  // 冻结列
    double rowHeight = 20;  // 行高, pixels
    QString formula;        // 模板公式
};

struct LayoutInput {
    RegisterMode mode = RegisterMode::Other;
    QStringList columns;                      // the bound rows' columns, in query order
    std::vector<templates::FieldRecord> fields; // the template's fields, ascending 排序
    QStringList registerColumns;              // the schema of the register table
    TemplateLayout templ;
    std::vector<double> managementWidths;     // 票据管理属性 widths (shown rows by 排序), pixels
    std::vector<qint64> statusColours;        // 状态属性 in stored order
    bool lockFirstColumn = false;             // a result whose MyGroup is not empty
    // Linked-query results: the rows, the first row's template (column 1)
    // and that template's fields and record.
    int rowCount = 0;
    std::vector<templates::FieldRecord> linkedFields;
    std::optional<TemplateLayout> linkedTempl;
};

struct ColumnPlan {
    int source = -1;    // the bound column shown (index into columns)
    QString header;
    bool hidden = false;
    std::optional<double> widthTwips;
    std::optional<CellSpec> cell;
    bool locked = false;
    Qt::Alignment alignment; // set for the management columns only
};

struct LayoutPlan {
    std::vector<ColumnPlan> columns;   // in display order
    std::optional<double> rowHeightTwips;
    std::optional<int> frozen;         // frozen columns counted from the left, ID included
    std::optional<QString> formula;    // FormulaStr, batch mode with a formula
    std::vector<QColor> statusColours; // the management mode's six colours
    bool statusView = false;           // the management mode ends with the status view
};

LayoutPlan planRegisterColumns(const LayoutInput &in);

// The formula's lines that lock a column: for each line (split at LF,
// trimmed), the first header H in order such that the line begins with
// "[" + H + "]="; returns the positions in headers that are locked.
std::vector<int> formulaLockedColumns(const QString &formula, const QStringList &headers);

// A colour stored as red + 256 × green + 65536 × blue.
QColor storedColour(qint64 value);

// Reads what the layout of a mode needs (the bound columns and, for a linked
// query, the rows and first template are given by the caller).
LayoutInput readLayoutInput(db::Connection &c, RegisterMode mode, const QString &templateName,
                            const QStringList &columns, int rowCount, const QString &firstTemplate,
                            bool lockFirstColumn);

} // namespace tw::registers

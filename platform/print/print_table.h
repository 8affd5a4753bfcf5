#pragma once
#include "platform/print/print_document.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// A table of the print surface: declared by a format (column widths in twips
// joined by "|"), a header (cell texts joined by "|", one header row) and a
// body (rows joined by ";", cells by "|"), then adjusted cell by cell, and
// finally drawn as operations of a page.
namespace tw::print {

// Settings of table cells. Row 0 is the header row, body rows count from 1,
// columns from 1.
enum class TableSetting {
    Rows,           // number of body rows (whole table)
    Cols,           // number of columns (read only)
    RowHeight,      // twips; 0 or less sizes the row to its text
    ColSpan,        // columns a cell reaches over
    Text,           // cell text
    Align,          // alignment code 0 to 8
    FontBold,       // bold cell text
    RowBorderAbove, // width in twips of the rule above a row
    RowBorderBelow, // width in twips of the rule below a row
    WordWrap,       // true: the text wraps at the cell's width (the default);
                    // false: one line, cut with "…" where the cell ends
};

inline constexpr int TableBorderNone = 0;
inline constexpr int TableBorderAll = 7;

class PrintTable {
public:
    PrintTable(const QString &format, const QString &header, const QString &body, int defaultAlign);

    int cols() const { return int(widths_.size()); }
    int bodyRows() const { return int(body_.size()); }
    bool hasHeader() const { return header_.has_value(); }
    const std::vector<double> &widths() const { return widths_; }
    double width() const;

    // Cells and rows outside the table are passed over.
    void set(TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value);
    void setAll(TableSetting setting, const QVariant &value);
    QVariant get(TableSetting setting, int row, int col) const;

    // Draws the table with its top-left corner at (left, top); returns its
    // height. `border` is TableBorderNone or another value for rules around
    // every cell, `pen` the width of the rules in twips.
    double render(double left, double top, const FontText &font, const QColor &textColor, int border, double pen,
                  std::vector<Op> &out) const;

private:
    struct Cell {
        QString text;
        int align = 0;
        std::optional<bool> bold;
        int colSpan = 1;
        bool wrap = true;
    };
    struct Row {
        std::vector<Cell> cells;
        double height = 0;
        double borderAbove = 0;
        double borderBelow = 0;
    };

    Row makeRow(const QStringList &texts) const;
    Row *row(int index);
    const Row *row(int index) const;
    std::vector<int> rowIndexes() const; // header first when present
    void setOne(TableSetting setting, int row, int col, const QVariant &value);

    std::vector<double> widths_;
    std::optional<Row> header_;
    std::vector<Row> body_;
    int defaultAlign_ = 0;
};

} // namespace tw::print

/*
 * Builds a table from delimited strings, lets single cells and rows be changed, and turns it into
 * text and line operations for a recorded page. The format string fixes the columns first, as
 * every row is sized by them. Row 0 means the header and body rows count from 1, while columns
 * count from 1 in the setters and getters but from 0 in the drawing loops. Rendering measures all
 * row heights, then places the text, and adds the rules last so that they lie over it.
 */
#include "platform/print/print_table.h"

#include "platform/print/text_layout.h"

#include <QStringList>
#include <algorithm>

namespace tw::print {

namespace {
constexpr double kCellPadX = 30;      // twips between a rule and the cell text
constexpr double kAutoRowPadY = 15;   // above and below the text of a row sized to its text
constexpr double kFitSlack = 0.01;    // twips of rounding a text that fits its cell may show

// Leading marks are stripped and the rest read as a number: "<^1200" gives 1200. Text that is no
// number, or not above zero, gives 0, so the column keeps its place without width.
double parseWidth(QString item)
{
    item = item.trimmed();
    while (!item.isEmpty() && QStringLiteral("<>^=~+").contains(item.front()))
        item.remove(0, 1);
    bool ok = false;
    const double w = item.trimmed().toDouble(&ok);
    return ok && w > 0 ? w : 0;
}
} // namespace

PrintTable::PrintTable(const QString &format, const QString &header, const QString &body, int defaultAlign)
    : defaultAlign_(defaultAlign)
{
    if (!format.isEmpty())
        for (const QString &item : format.split(QLatin1Char('|')))
            widths_.push_back(parseWidth(item));
    // Empty parts are kept by split, so "a||b" has a blank middle cell, and a body ending in a
    // semicolon has a blank last row.
    if (!header.isEmpty())
        header_ = makeRow(header.split(QLatin1Char('|')));
    if (!body.isEmpty())
        for (const QString &line : body.split(QLatin1Char(';')))
            body_.push_back(makeRow(line.split(QLatin1Char('|'))));
}

// Every row has exactly as many cells as there are columns: missing texts leave blank cells and
// surplus ones are dropped.
PrintTable::Row PrintTable::makeRow(const QStringList &texts) const
{
    Row r;
    r.cells.resize(widths_.size());
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        r.cells[i].align = defaultAlign_;
        if (int(i) < texts.size())
            r.cells[i].text = texts[int(i)];
    }
    return r;
}

double PrintTable::width() const
{
    double w = 0;
    for (double c : widths_)
        w += c;
    return w;
}

// Null when the table has no header or the index is out of range. The pointer leads into the
// table's own storage, so changing the number of rows can invalidate it.
PrintTable::Row *PrintTable::row(int index)
{
    if (index == 0)
        return header_ ? &*header_ : nullptr;
    if (index < 1 || index > int(body_.size()))
        return nullptr;
    return &body_[std::size_t(index - 1)];
}

const PrintTable::Row *PrintTable::row(int index) const
{
    // The lookup itself changes nothing, so the const form shares its range checks.
    return const_cast<PrintTable *>(this)->row(index);
}

std::vector<int> PrintTable::rowIndexes() const
{
    std::vector<int> out;
    if (header_)
        out.push_back(0);
    for (int i = 1; i <= int(body_.size()); ++i)
        out.push_back(i);
    return out;
}

void PrintTable::setOne(TableSetting setting, int rowIndex, int col, const QVariant &value)
{
    Row *r = row(rowIndex);
    if (!r)
        return;
    switch (setting) {
    // Row settings return before the column check, which lets set pass column 0 for them. A height
    // of zero or less is kept and makes render fit the row to its text.
    case TableSetting::RowHeight: r->height = value.toDouble(); return;
    case TableSetting::RowBorderAbove: r->borderAbove = std::max(0.0, value.toDouble()); return;
    case TableSetting::RowBorderBelow: r->borderBelow = std::max(0.0, value.toDouble()); return;
    default: break;
    }
    if (col < 1 || col > cols())
        return;
    Cell &c = r->cells[std::size_t(col - 1)];
    switch (setting) {
    case TableSetting::Text: c.text = value.toString(); break;
    case TableSetting::Align: c.align = value.toInt(); break;
    case TableSetting::FontBold: c.bold = value.toBool(); break;
    // Only the lower bound is held here; render cuts a span at the last column.
    case TableSetting::ColSpan: c.colSpan = std::max(1, value.toInt()); break;
    case TableSetting::WordWrap: c.wrap = value.toBool(); break;
    default: break;
    }
}

void PrintTable::set(TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value)
{
    // The column count comes from the format alone, so a request to change it is ignored.
    if (setting == TableSetting::Cols)
        return;
    if (setting == TableSetting::Rows) {
        const int n = std::max(0, value.toInt());
        // Shrinking drops rows from the end; added rows are blank with the default alignment. The
        // header does not count among them.
        body_.resize(std::size_t(n), makeRow({}));
        return;
    }
    // The corners may come in either order. After the swaps the loops clamp the range to the
    // table, so rows -3 to 2 reach 0 to 2.
    if (row2 < row1)
        std::swap(row1, row2);
    if (col2 < col1)
        std::swap(col1, col2);
    const bool rowSetting = setting == TableSetting::RowHeight || setting == TableSetting::RowBorderAbove ||
                            setting == TableSetting::RowBorderBelow;
    for (int r = std::max(row1, 0); r <= std::min(row2, bodyRows()); ++r) {
        // A row setting is applied once per row, whatever the column range.
        if (rowSetting) {
            setOne(setting, r, 0, value);
            continue;
        }
        for (int c = std::max(col1, 1); c <= std::min(col2, cols()); ++c)
            setOne(setting, r, c, value);
    }
}

// Starts at row 0, so a header takes the setting too.
void PrintTable::setAll(TableSetting setting, const QVariant &value)
{
    set(setting, 0, 1, bodyRows(), cols(), value);
}

QVariant PrintTable::get(TableSetting setting, int rowIndex, int col) const
{
    switch (setting) {
    case TableSetting::Rows: return bodyRows();
    case TableSetting::Cols: return cols();
    default: break;
    }
    const Row *r = row(rowIndex);
    if (!r)
        return {};
    switch (setting) {
    case TableSetting::RowHeight: return r->height;
    case TableSetting::RowBorderAbove: return r->borderAbove;
    case TableSetting::RowBorderBelow: return r->borderBelow;
    default: break;
    }
    if (col < 1 || col > cols())
        return {};
    const Cell &c = r->cells[std::size_t(col - 1)];
    switch (setting) {
    case TableSetting::Text: return c.text;
    case TableSetting::Align: return c.align;
    // An invalid value means the cell has no choice of its own and follows the table's font, which
    // is not the same as false.
    case TableSetting::FontBold: return c.bold ? QVariant(*c.bold) : QVariant();
    case TableSetting::ColSpan: return c.colSpan;
    case TableSetting::WordWrap: return c.wrap;
    default: return {};
    }
}

// Appends to the given operations and returns the height of the rows, 0 when there are no rows or
// no columns.
double PrintTable::render(double left, double top, const FontText &font, const QColor &textColor, int border,
                          double pen, std::vector<Op> &out) const
{
    const std::vector<int> rows = rowIndexes();
    if (rows.empty() || widths_.empty())
        return 0;
    // Holds one boundary more than there are columns: widths 1000 and 2000 from 500 give 500, 1500
    // and 3500.
    std::vector<double> colX(widths_.size() + 1, left);
    for (std::size_t i = 0; i < widths_.size(); ++i)
        colX[i + 1] = colX[i] + widths_[i];

    FontText plainFont = font, boldFont = font;
    plainFont.bold = false;
    boldFont.bold = true;
    const QFont plainQFont = layoutFont(plainFont), boldQFont = layoutFont(boldFont);
    auto isBold = [&](const Cell &c) { return c.bold.value_or(font.bold); };
    auto fontFor = [&](const Cell &c) -> const FontText & { return isBold(c) ? boldFont : plainFont; };
    auto qfontFor = [&](const Cell &c) -> const QFont & { return isBold(c) ? boldQFont : plainQFont; };
    // With 4 columns, a span of 5 at index 2 becomes 2. The result is at least 1, so the loops
    // that step by it move forward.
    auto spanOf = [&](const Cell &c, int col) { return std::clamp(c.colSpan, 1, cols() - col); };

    // Row heights first: a row without a height of its own fits its text.
    std::vector<double> heights;
    for (int index : rows) {
        const Row &r = *row(index);
        double h = r.height;
        if (h <= 0) {
            double text = 0;
            // Stepping by the span passes over covered cells, so their text is neither measured
            // nor drawn.
            for (int c = 0; c < cols();) {
                const Cell &cell = r.cells[std::size_t(c)];
                const int span = spanOf(cell, c);
                const double inner = std::max(0.0, colX[std::size_t(c + span)] - colX[std::size_t(c)] - 2 * kCellPadX);
                const QFont &qf = qfontFor(cell);
                const double lines = cell.wrap ? layoutText(cell.text, qf, QSizeF(inner, 0), 0, true, false).height : 0;
                // The row takes its tallest cell. The plain line height covers cells without
                // wrapping and keeps a blank row open; 240 twips of text make a row of 270.
                text = std::max({text, lines, lineHeight(qf)});
                c += span;
            }
            h = text + 2 * kAutoRowPadY;
        }
        heights.push_back(h);
    }

    double y = top;
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const Row &r = *row(rows[ri]);
        for (int c = 0; c < cols();) {
            const Cell &cell = r.cells[std::size_t(c)];
            const int span = spanOf(cell, c);
            const QRectF cellRect(colX[std::size_t(c)], y, colX[std::size_t(c + span)] - colX[std::size_t(c)],
                                  heights[ri]);
            if (!cell.text.isEmpty()) {
                TextOp op;
                op.box = cellRect.adjusted(kCellPadX, 0, -kCellPadX, 0);
                // Text without wrapping is shortened to the padded width, and the recorded text is
                // then the shortened one.
                op.text = cell.wrap ? cell.text : elidedLine(cell.text, qfontFor(cell), op.box.width());
                op.align = cell.align;
                op.wordWrap = cell.wrap;
                op.font = fontFor(cell);
                op.color = textColor;
                // The clip is the whole cell, padding included. paintOp applies it only where
                // fitsClip is false, so text that fits costs no clipping.
                op.clip = cellRect;
                TextBlock block = layoutTextOnce(op.text, qfontFor(cell), op.box.size(), op.align, op.wordWrap);
                op.textHeight = block.height;
                // lines lie within the box's width and start at its top, middle or bottom
                op.fitsClip = block.width <= op.box.width() + kFitSlack && block.height <= op.box.height() + kFitSlack;
                op.glyphs = std::move(block.glyphs);
                out.emplace_back(std::move(op));
            }
            c += span;
        }
        y += heights[ri];
    }
    const double bottom = y;

    if (border != TableBorderNone) {
        auto rule = [&](QPointF a, QPointF b, double w) {
            PenDef penDef;
            penDef.width = w;
            out.emplace_back(LineOp{a, b, penDef});
        };
        const double right = colX.back();
        y = top;
        for (std::size_t ri = 0; ri <= rows.size(); ++ri) {
            // Neighbouring rows share one rule, drawn at the widest of the three demands: a pen of
            // 10, 30 below the upper row and 20 above the lower give 30. The outer rules look at
            // one row only.
            double w = pen;
            if (ri > 0)
                w = std::max(w, row(rows[ri - 1])->borderBelow);
            if (ri < rows.size())
                w = std::max(w, row(rows[ri])->borderAbove);
            rule(QPointF(left, y), QPointF(right, y), w);
            if (ri < rows.size())
                y += heights[ri];
        }
        // Column rules: one line for every run of rows in which the
        // boundary is not inside a spanned cell.
        std::vector<double> rowY(rows.size() + 1, top);
        for (std::size_t ri = 0; ri < rows.size(); ++ri)
            rowY[ri + 1] = rowY[ri] + heights[ri];
        // For each boundary, the rows in which a cell begins or ends there. A row of three columns
        // with spans 2 and 1 marks boundaries 0, 2 and 3 and leaves 1 open.
        std::vector<std::vector<bool>> edge(std::size_t(cols()) + 1, std::vector<bool>(rows.size(), false));
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            const Row &r = *row(rows[ri]);
            edge[0][ri] = true;
            for (int c = 0; c < cols();) {
                c += spanOf(r.cells[std::size_t(c)], c);
                edge[std::size_t(c)][ri] = true;
            }
        }
        for (std::size_t b = 0; b < edge.size(); ++b) {
            std::size_t ri = 0;
            while (ri < rows.size()) {
                if (!edge[b][ri]) {
                    ++ri;
                    continue;
                }
                // With rows 0, 1 and 3 marked and row 2 spanned, the boundary gets two lines: from
                // the top of row 0 to the bottom of row 1, and along row 3.
                std::size_t end = ri;
                while (end < rows.size() && edge[b][end])
                    ++end;
                rule(QPointF(colX[b], rowY[ri]), QPointF(colX[b], rowY[end]), pen);
                ri = end;
            }
        }
    }
    // Counts row heights alone; the thickness of the rules is not added.
    return bottom - top;
}

} // namespace tw::print

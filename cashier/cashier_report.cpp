/*
 * Prints a cashier grid page by page by wrapping a grid::GridReport and giving it a table drawer
 * of its own. The constructor hands over the header row count, row height, the column runs of the
 * spans and the print time. step() forwards to the wrapped report, and drawTable fills one table
 * from a band of columns and a run of rows. The source and the surface are held by reference, so
 * both have to outlive the report.
 */
#include "cashier/cashier_report.h"
#include "platform/print/surface.h"

#include <cmath>

namespace tw::cashier {

namespace {

using print::TableSetting;

int bodyAlign(grid::ColumnAlign a)
{
    switch (a) {
    case grid::ColumnAlign::Right: return print::Align::RightMiddle;
    case grid::ColumnAlign::Center: return print::Align::CenterMiddle;
    default: return print::Align::LeftMiddle;
    }
}

// '|' separates the cells of a table row, which is why drawTable strips it from header texts
// before joining them.
QString joined(const QStringList &parts) { return parts.join(QLatin1Char('|')); }

} // namespace

CashierReport::CashierReport(const grid::ReportSource &source, print::PrintSurface &surface, CashierReportLayout layout)
    : source_(source), s_(surface), layout_(std::move(layout)), report_(source, surface)
{
    report_.setHeaderRows(layout_.headerRows);
    report_.setRowHeight(layout_.rowHeight);
    std::vector<grid::ColumnRun> together;
    for (const ReportSpan &span : layout_.spans)
        together.push_back({span.column, span.count});
    report_.setKeepTogether(std::move(together));
    if (layout_.printTime.isValid())
        report_.setPrintTime(layout_.printTime);
    // The drawer captures this, so the report has to stay at the address it was built at.
    report_.setTableDrawer([this](print::PrintSurface &s, const std::vector<grid::GridColumn> &columns,
                                  const grid::ColumnBand &band, grid::RowSpan rows) { drawTable(s, columns, band, rows); });
}

void CashierReport::step()
{
    if (finished())
        return;
    // The fit is tested only before the first page. Setting error_ makes finished() true, so a
    // caller looping on it stops without a page drawn.
    if (report_.tick() == 0
        && grid::reportRowsFitting(grid::printableHeight(s_), layout_.headerRows, layout_.rowHeight) < 1) {
        error_ = QStringLiteral("纸张太小，一页放不下一行，不能打印！");
        return;
    }
    report_.step();
}

void CashierReport::drawTable(print::PrintSurface &s, const std::vector<grid::GridColumn> &columns,
                              const grid::ColumnBand &band, grid::RowSpan rows) const
{
    const int n = band.count;
    QStringList widths, headers;
    for (int i = 0; i < n; ++i) {
        widths << QString::number(qint64(band.widths[size_t(i)]));
        // Widths count from the start of the band, columns from the start of the grid: in a band
        // with first 3, i = 0 reads widths[0] and columns[3].
        headers << QString(columns[size_t(band.first + i)].header).remove(QLatin1Char('|'));
    }
    // Header cells on a span of the top header row reach as far as it does
    // within the band.
    auto applySpans = [&] {
        for (const ReportSpan &span : layout_.spans) {
            // A span shows only in the band that holds its first column. Span column 2, count 3 in
            // a band of columns 0 to 3 gives i = 2 and is cut to min(3, 2) = 2.
            const int i = span.column - band.first;
            if (i >= 0 && i < n)
                s.setTableCell(TableSetting::ColSpan, 0, i + 1, std::min(span.count, n - i));
        }
    };
    // With two header rows the span titles form a table of their own, closed before a second table
    // starts with the field names and the body.
    if (layout_.headerRows == 2) {
        s.addTable(joined(widths), joined(headers));
        s.setTableCell(TableSetting::Align, 0, 1, 0, n, print::Align::CenterMiddle);
        s.setTableCell(TableSetting::FontBold, 0, 1, 0, n, true);
        applySpans();
        s.setTableCell(TableSetting::RowHeight, 0, 1, 0, n, grid::kReportRowHeight);
        s.endTable();
        s.startTable();
        for (QString &h : headers) {
            h.remove(QStringLiteral("企业"));
            h.remove(QStringLiteral("银行"));
            h.replace(QStringLiteral("未达账"), QStringLiteral("项目"));
        }
        s.addTable(joined(widths), joined(headers));
    } else {
        s.addTable(joined(widths), joined(headers));
        applySpans();
    }
    s.setTableCell(TableSetting::Rows, rows.count);
    for (int i = 1; i <= n; ++i) {
        const int column = band.first + i - 1;
        // Row 0 is the header and the body starts at 1, so with no rows the range would run
        // backwards from 1 to 0.
        if (rows.count > 0)
            s.setTableCell(TableSetting::Align, 1, i, rows.count, i, bodyAlign(columns[size_t(column)].align));
        for (int r = 1; r <= rows.count; ++r)
            s.setTableCell(TableSetting::Text, r, i, source_.cellText(rows.first + r - 1, column));
    }
    s.setTableCell(TableSetting::RowHeight, 0, 1, rows.count, n, std::floor(layout_.rowHeight));
    s.setTableCell(TableSetting::WordWrap, false); // one line in its cell, as the grid shows it
    s.setTableCell(TableSetting::Align, 0, 1, 0, n, print::Align::CenterMiddle);
    s.setTableCell(TableSetting::FontBold, 0, 1, 0, n, true);
    s.setTableBorder(print::TableBorderAll);
    s.setTablePen(grid::kReportRule);
    s.setTableCell(TableSetting::RowBorderAbove, 0, 1, 0, n, grid::kReportRule);
    s.setTableCell(TableSetting::RowBorderBelow, rows.count, 1, rows.count, n, grid::kReportRule);
}

} // namespace tw::cashier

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

QString joined(const QStringList &parts) { return parts.join(QLatin1Char('|')); }

} // namespace

int cashierRowsPerPage(double printableHeight, double rowHeight, int headerRows)
{
    if (rowHeight <= 0)
        return 0;
    const double rows = std::floor((printableHeight - grid::kReportReserve) / rowHeight) - headerRows;
    return int(std::clamp(rows, -1.0, 1.0e9));
}

CashierReport::CashierReport(const grid::ReportSource &source, print::PrintSurface &surface, CashierReportLayout layout)
    : source_(source), s_(surface), layout_(std::move(layout))
{
}

void CashierReport::step()
{
    if (finished_)
        return;
    if (tick_ == 0) {
        s_.setBrushStyle(1);
        rowsPerPage_ = cashierRowsPerPage(grid::printableHeight(s_), layout_.rowHeight, layout_.headerRows);
        if (rowsPerPage_ < 1) {
            error_ = QStringLiteral("纸张太小，一页放不下一行，不能打印！");
            finished_ = true;
            return;
        }
        rows_ = source_.rowCount();
        columns_ = source_.columns();
        std::vector<double> widths;
        for (const grid::GridColumn &c : columns_)
            widths.push_back(std::floor(c.widthTwips));
        bands_ = grid::reportBands(widths, grid::printableWidth(s_));
        pageCount_ = grid::reportPageCount(rows_, rowsPerPage_);
        if (!layout_.printTime.isValid())
            layout_.printTime = QDateTime::currentDateTime();
        s_.startDoc();
        tick_ = 1;
        return;
    }
    if (tick_ <= pageCount_) {
        text_ = grid::reportProgressText(tick_, pageCount_);
        printBand(tick_);
        ++tick_;
        return;
    }
    s_.endDoc();
    finished_ = true;
    ++tick_;
}

void CashierReport::printBand(int k)
{
    const grid::RowSpan rows = grid::reportRowPage(k, rows_, rowsPerPage_);
    const size_t slices = std::max<size_t>(bands_.size(), 1);
    for (size_t b = 0; b < slices; ++b) {
        if (b > 0)
            s_.newPage();
        grid::drawReportPageHead(s_, source_.caption(), source_.company());
        s_.startTable();
        if (b < bands_.size())
            drawTable(bands_[b], rows);
        s_.endTable();
        grid::drawReportFooter(s_, source_.operatorName(), layout_.printTime);
    }
    if (k < pageCount_)
        s_.newPage();
}

void CashierReport::drawTable(const grid::ColumnBand &band, grid::RowSpan rows)
{
    const int n = band.count;
    QStringList widths, headers;
    for (int i = 0; i < n; ++i) {
        widths << QString::number(qint64(band.widths[size_t(i)]));
        headers << QString(columns_[size_t(band.first + i)].header).remove(QLatin1Char('|'));
    }
    // Header cells on a span of the top header row reach as far as it does
    // within the band.
    auto applySpans = [&] {
        for (const ReportSpan &span : layout_.spans) {
            const int i = span.column - band.first;
            if (i >= 0 && i < n)
                s_.setTableCell(TableSetting::ColSpan, 0, i + 1, std::min(span.count, n - i));
        }
    };
    if (layout_.headerRows == 2) {
        s_.addTable(joined(widths), joined(headers));
        s_.setTableCell(TableSetting::Align, 0, 1, 0, n, print::Align::CenterMiddle);
        s_.setTableCell(TableSetting::FontBold, 0, 1, 0, n, true);
        applySpans();
        s_.setTableCell(TableSetting::RowHeight, 0, 1, 0, n, grid::kReportRowHeight);
        s_.endTable();
        s_.startTable();
        for (QString &h : headers) {
            h.remove(QStringLiteral("企业"));
            h.remove(QStringLiteral("银行"));
            h.replace(QStringLiteral("未达账"), QStringLiteral("项目"));
        }
        s_.addTable(joined(widths), joined(headers));
    } else {
        s_.addTable(joined(widths), joined(headers));
        applySpans();
    }
    s_.setTableCell(TableSetting::Rows, rows.count);
    for (int i = 1; i <= n; ++i) {
        const int column = band.first + i - 1;
        if (rows.count > 0)
            s_.setTableCell(TableSetting::Align, 1, i, rows.count, i, bodyAlign(columns_[size_t(column)].align));
        for (int r = 1; r <= rows.count; ++r)
            s_.setTableCell(TableSetting::Text, r, i, source_.cellText(rows.first + r - 1, column));
    }
    s_.setTableCell(TableSetting::RowHeight, 0, 1, rows.count, n, std::floor(layout_.rowHeight));
    s_.setTableCell(TableSetting::Align, 0, 1, 0, n, print::Align::CenterMiddle);
    s_.setTableCell(TableSetting::FontBold, 0, 1, 0, n, true);
    s_.setTableBorder(print::TableBorderAll);
    s_.setTablePen(grid::kReportRule);
    s_.setTableCell(TableSetting::RowBorderAbove, 0, 1, 0, n, grid::kReportRule);
    s_.setTableCell(TableSetting::RowBorderBelow, rows.count, 1, rows.count, n, grid::kReportRule);
}

} // namespace tw::cashier

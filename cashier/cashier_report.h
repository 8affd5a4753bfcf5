#pragma once
#include "core/report_runner.h"
#include "platform/grid/grid_report.h"

#include <QDateTime>
#include <vector>

namespace tw::print { class PrintSurface; }

// The paged report of a cashier grid (the entry grid or a book view): the
// grid report's pages (title, company line and page number, column bands,
// footer) with the cashier's table: its own row height, spans of the top
// header row and, for the balance adjustment statement, a span title row
// above the field names. One band of rows per step.
namespace tw::cashier {

struct ReportSpan {
    int column = 0; // first printed column of a span of the top header row
    int count = 1;
};

struct CashierReportLayout {
    double rowHeight = grid::kReportRowHeight; // twips
    int headerRows = 1;                        // 2: span titles above the field names
    std::vector<ReportSpan> spans;
    QDateTime printTime;                       // now when unset
};

// Body rows on a page: whole rows of `rowHeight` in the printable height less
// the reserve for title, company line and footer, less the header rows.
// Below 1 the page cannot hold a row.
int cashierRowsPerPage(double printableHeight, double rowHeight, int headerRows);

class CashierReport : public core::SteppedReport {
public:
    CashierReport(const grid::ReportSource &source, print::PrintSurface &surface, CashierReportLayout layout);

    void step() override;
    bool finished() const override { return finished_; }
    int tick() const override { return tick_; }
    int pageCount() const override { return pageCount_; }
    QString text() const override { return text_; }
    int position() const override { return tick_ > 0 ? std::min(tick_ - 1, pageCount_) : 0; }
    QString error() const override { return error_; }
    int rowsPerPage() const { return rowsPerPage_; }

private:
    void printBand(int k);
    void drawTable(const grid::ColumnBand &band, grid::RowSpan rows);

    const grid::ReportSource &source_;
    print::PrintSurface &s_;
    CashierReportLayout layout_;
    std::vector<grid::GridColumn> columns_;
    std::vector<grid::ColumnBand> bands_;
    int tick_ = 0, pageCount_ = 0, rowsPerPage_ = 0, rows_ = 0;
    bool finished_ = false;
    QString text_, error_;
};

} // namespace tw::cashier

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

class CashierReport : public core::SteppedReport {
public:
    CashierReport(const grid::ReportSource &source, print::PrintSurface &surface, CashierReportLayout layout);

    // A page too short for one row ends the run at once with error().
    void step() override;
    bool finished() const override { return !error_.isEmpty() || report_.finished(); }
    int tick() const override { return report_.tick(); }
    int pageCount() const override { return report_.pageCount(); }
    QString text() const override { return report_.text(); }
    int position() const override { return report_.position(); }
    QString error() const override { return error_; }
    int expectedPages() const override { return report_.expectedPages(); }
    int rowsPerPage() const { return report_.rowsPerPage(); }

private:
    void drawTable(print::PrintSurface &s, const std::vector<grid::GridColumn> &columns, const grid::ColumnBand &band,
                   grid::RowSpan rows) const;

    const grid::ReportSource &source_;
    print::PrintSurface &s_;
    CashierReportLayout layout_;
    grid::GridReport report_;
    QString error_;
};

} // namespace tw::cashier

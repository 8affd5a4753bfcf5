#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace tw::print { class PrintSurface; }

// The paged report of a cashier grid (the entry grid or a book view) drawn
// on a print surface one band of rows per step: title, company line and
// page number, a ruled table of the columns that fit the printable width
// (the rest continue on following pages with the same rows) and a footer.
namespace tw::cashier {

struct ReportColumn {
    QString header;      // the text of the top header row
    double width = 0;    // twips
    bool hidden = false;
    int align = 0;       // Qt horizontal alignment of the body cells (0: left)
};

struct ReportSpan {
    int column = 0;      // first printed column of a span of the top header row
    int count = 1;
};

struct ReportInput {
    QString caption;                 // the title
    QString company;                 // status pane 3
    QString user;                    // status pane 7
    QDateTime printTime;
    std::vector<ReportColumn> columns; // the printed columns in order
    std::vector<ReportSpan> spans;
    int headerRows = 1;              // 2: a span title row above the field names
    int rowCount = 0;
    std::function<QString(int row, int column)> text; // rows and columns from 0
    double rowHeight = 300;          // twips
    bool hiddenTakeNoRoom = false;   // the entry grid: hidden columns width 0
};

// Rows per page: the whole part of (page height − margins − 1400) ÷ row
// height, less the header rows; below 1 the page cannot hold a row.
int reportRowsPerPage(double paperHeight, double top, double bottom, double rowHeight, int headerRows);
// Bands of `rows` at `perPage` rows each, rounded up, at least 1.
int reportPageTotal(int rows, int perPage);

// One page's columns: from `start` on, as many as fit `width`; a first
// column wider than the page goes alone (clipped). `next` is the first
// column not taken.
struct ReportSlice {
    std::vector<int> columns;
    int next = 0;
};
ReportSlice reportSlice(const std::vector<ReportColumn> &columns, int start, double width, bool hiddenTakeNoRoom);

class CashierReport {
public:
    CashierReport(print::PrintSurface &surface, ReportInput input);

    // One notification of the progress dialog: the set-up, then one band of
    // rows per call, then the end of the document. False once the run is
    // over (finished, or stopped by an error()).
    bool step();
    bool finished() const { return finished_; }
    QString error() const { return error_; }

    int pageTotal() const { return pages_; }
    int band() const { return band_; }
    int rowsPerPage() const { return perPage_; }
    QString progressText() const { return text_; }

private:
    void buildBand(int n);
    void buildSlice(int firstRow, int rows, const ReportSlice &slice);
    void footer(double width);

    print::PrintSurface &s_;
    ReportInput in_;
    int pages_ = 0, band_ = 0, perPage_ = 0;
    bool finished_ = false;
    QString error_, text_;
};

} // namespace tw::cashier

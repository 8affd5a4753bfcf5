#pragma once
#include "platform/grid/grid_snapshot.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class QTableView;

namespace tw::print {
class PrintSurface;
}

// The paged grid report: a grid's rows printed as a list, every page with
// the caption as title, the company line with the page number, a ruled
// table and a footer (print time, operator, mark). The paginator builds
// it on a print surface one row page per step(), so a progress dialog can
// show the progress and stop a long run; it knows no window. On a surface
// whose straight job is open (printing) every page goes out as it is done.
//
// The arithmetic (rows per page, row pages, column bands) and the page
// head and footer are functions of their own, for reports that lay out
// their table differently (two header rows) but page the same way.
namespace tw::grid {

// What the report prints: a grid seen through its shown columns.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual QString caption() const = 0;
    virtual int rowCount() const = 0;
    virtual std::vector<GridColumn> columns() const = 0;
    // Row and column from 0 (column an index into columns()).
    virtual QString cellText(int row, int column) const = 0;
    virtual QString company() const = 0;
    virtual QString operatorName() const = 0;
};

// A grid view as report source: its shown columns in view order, its view
// rows as shown; it reads the view while the report runs.
class ViewReportSource : public ReportSource {
public:
    ViewReportSource(const QTableView &view, QString caption, QString company, QString operatorName);
    QString caption() const override { return caption_; }
    int rowCount() const override;
    std::vector<GridColumn> columns() const override;
    QString cellText(int row, int column) const override;
    QString company() const override { return company_; }
    QString operatorName() const override { return operator_; }

private:
    const QTableView &view_;
    std::vector<int> cols_;
    QString caption_, company_, operator_;
};

// ---- layout constants (twips) -------------------------------------------------
inline constexpr double kReportTitleHeight = 560;
inline constexpr double kReportCompanyHeight = 280;
inline constexpr double kReportReserve = 1400; // title, company line and footer
inline constexpr double kReportRowHeight = 300;
inline constexpr double kReportFooterHeight = 250;
inline constexpr double kReportRule = 20;      // rules above the header, below the last row, table pen

// ---- arithmetic -------------------------------------------------------------------
// Grid rows on one row page: whole table rows in the printable height less
// the reserve, less the header rows; never below 1.
int reportRowsPerPage(double printableHeight, int headerRows = 1, double rowHeight = kReportRowHeight);
// The same before it is held to 1: below 1 the page cannot hold a row.
int reportRowsFitting(double printableHeight, int headerRows = 1, double rowHeight = kReportRowHeight);
// Row pages for the rows, rounded up; an empty grid still has one.
int reportPageCount(int rows, int rowsPerPage);
// The rows of row page k (1-based): the first row (0-based) and how many.
struct RowSpan {
    int first = 0;
    int count = 0;
};
RowSpan reportRowPage(int k, int rows, int rowsPerPage);
// The progress of row page k of n, whole percent rounded down.
int reportPercent(int k, int pageCount);
// "正在生成... 33%"
QString reportProgressText(int k, int pageCount);

// Column bands: runs of consecutive columns whose widths fit side by side
// into the printable width. A column wider than the printable width is a
// band of its own, printed at the printable width (its text clipped).
// No columns give no band.
struct ColumnBand {
    int first = 0; // index of the first column
    int count = 0;
    std::vector<double> widths; // as printed
};
// Columns that stay in one band (those under one spanning header cell):
// a run that does not fit beside the band's columns starts the next band.
// A run wider than the printable width is cut where it passes the edge.
struct ColumnRun {
    int first = 0;
    int count = 1;
};
std::vector<ColumnBand> reportBands(const std::vector<double> &widths, double printableWidth,
                                    const std::vector<ColumnRun> &together = {});

// Printable width and height of the surface's page.
double printableWidth(const print::PrintSurface &s);
double printableHeight(const print::PrintSurface &s);

// ---- page parts -------------------------------------------------------------------
// Title (黑体 20 pt bold, centred), then "单位名称：" + company at the left
// and "第n页" at the right of the company line (n the surface's page
// count), in 宋体 9 pt; leaves 宋体 9 pt and left-bottom alignment.
void drawReportPageHead(print::PrintSurface &s, const QString &title, const QString &company);
// The footer table right below what was drawn: "打印时间：" + time,
// "操作员：" + operator, "【Corvane软件】" in three equal cells.
void drawReportFooter(print::PrintSurface &s, const QString &operatorName, const QDateTime &printed);
// The band's table for the source rows [rows.first, rows.first + count):
// header centred, bold, ruled; body aligned per column at the bottom.
void drawReportTable(print::PrintSurface &s, const ReportSource &source, const std::vector<GridColumn> &columns,
                     const ColumnBand &band, RowSpan rows);

// ---- the paginator ----------------------------------------------------------------
class GridReport {
public:
    GridReport(const ReportSource &source, print::PrintSurface &surface);

    // Back to tick 0 (a new run draws a new document).
    void reset();
    // The pages a run will make (row pages times column bands), before it
    // starts.
    int expectedPages() const;
    // One step: tick 0 starts the document and computes the pages, tick k
    // prints row page k with all its bands, the tick after the last ends
    // the document. Nothing happens once finished.
    void step();
    bool finished() const { return finished_; }

    int tick() const { return tick_; }
    int pageCount() const { return pageCount_; }
    int rowsPerPage() const { return rowsPerPage_; }
    // Progress text and bar position after the last step.
    QString text() const { return text_; }
    int position() const { return tick_ > 0 ? std::min(tick_ - 1, pageCount_) : 0; }

    // The time the footer shows (now when unset).
    void setPrintTime(const QDateTime &t) { printTime_ = t; }

    // For reports whose table differs (two header rows): the header rows
    // that rows per page leave room for, and the table drawn for each band
    // of a row page in place of drawReportTable (between startTable and
    // endTable, which the paginator calls).
    using TableDrawer = std::function<void(print::PrintSurface &, const std::vector<GridColumn> &,
                                           const ColumnBand &, RowSpan)>;
    void setHeaderRows(int rows) { headerRows_ = rows; }
    // The height of a table row that rows per page count with (twips).
    void setRowHeight(double twips) { rowHeight_ = twips; }
    void setTableDrawer(TableDrawer drawer) { drawer_ = std::move(drawer); }
    // Runs of columns a band never splits (spanning header cells).
    void setKeepTogether(std::vector<ColumnRun> runs) { together_ = std::move(runs); }

private:
    void printRowPage(int k);
    std::vector<ColumnBand> bandsOf(const std::vector<GridColumn> &columns) const;

    const ReportSource &source_;
    print::PrintSurface &surface_;
    std::vector<GridColumn> columns_;
    std::vector<ColumnBand> bands_;
    int tick_ = 0;
    int pageCount_ = 0;
    int rowsPerPage_ = 0;
    int rows_ = 0;
    bool finished_ = false;
    QString text_;
    QDateTime printTime_;
    int headerRows_ = 1;
    double rowHeight_ = kReportRowHeight;
    TableDrawer drawer_;
    std::vector<ColumnRun> together_;
};

} // namespace tw::grid

/*
 * Prints a table as a report, splitting the rows into row pages and the columns into bands that
 * fit the paper width, with one sheet for each band of each row page. GridReport::step() does this
 * in portions: the first call measures and starts the job, each further call prints one row page,
 * and a last one ends the job, so the caller can show progress in between. The page arithmetic
 * lives in free functions that need no surface, and the drawing functions put head, table and
 * footer on the surface in that order.
 */
#include "platform/grid/grid_report.h"

#include "platform/dates.h"
#include "platform/grid/grid_view.h"
#include "platform/print/surface.h"

#include <algorithm>
#include <cmath>

namespace tw::grid {

namespace Align = print::Align;
using print::TableSetting;

// ---- the view as source ----------------------------------------------------------

ViewReportSource::ViewReportSource(const QTableView &view, QString caption, QString company, QString operatorName)
    : view_(view), cols_(shownColumns(view)), caption_(std::move(caption)), company_(std::move(company)),
      operator_(std::move(operatorName))
{
}

int ViewReportSource::rowCount() const { return view_.model() ? view_.model()->rowCount() : 0; }

std::vector<GridColumn> ViewReportSource::columns() const
{
    std::vector<GridColumn> out;
    // A report column is a position in cols_, which is filled once in the constructor; cellText()
    // counts the same way and translates it to the model's column.
    for (int c : cols_)
        out.push_back(viewColumn(view_, c));
    return out;
}

QString ViewReportSource::cellText(int row, int column) const
{
    const QAbstractItemModel *m = view_.model();
    if (!m || column < 0 || column >= int(cols_.size()))
        return {};
    return shownText(view_, m->index(row, cols_[column]));
}

// ---- arithmetic -------------------------------------------------------------------

int reportRowsFitting(double printableHeight, int headerRows, double rowHeight)
{
    if (rowHeight <= 0)
        return 0;
    // Header rows are taken to be as high as body rows. If 5000 remains after the reserve, rows of
    // 300 and one header row give 16 whole rows less 1, so 15.
    const double whole = std::floor((printableHeight - kReportReserve) / rowHeight);
    // Clamped while still a double, since converting a value outside the range of int is
    // undefined. A negative result means that not even the header rows fit.
    return int(std::clamp(whole - headerRows, -1.0, 1.0e9));
}

int reportRowsPerPage(double printableHeight, int headerRows, double rowHeight)
{
    // At least one row goes on a page even if it does not fit; otherwise the report would never
    // get through its rows.
    return std::max(1, reportRowsFitting(printableHeight, headerRows, rowHeight));
}

int reportPageCount(int rows, int rowsPerPage)
{
    rowsPerPage = std::max(rowsPerPage, 1);
    if (rows <= 0)
        return 1;
    // Rounds up, in 64 bits so that the sum cannot overflow: 41 rows at 20 a page give 60 / 20 = 3
    // pages. No rows still make one page.
    return int((qint64(rows) + rowsPerPage - 1) / rowsPerPage);
}

RowSpan reportRowPage(int k, int rows, int rowsPerPage)
{
    rowsPerPage = std::max(rowsPerPage, 1);
    RowSpan s;
    // Pages count from 1, rows from 0: page 3 of 41 rows at 20 a page starts at row 40 and has 1
    // row. A page outside the report gets a count of 0 and a first row held between 0 and rows.
    const qint64 first = qint64(k - 1) * rowsPerPage;
    if (k < 1 || first >= rows)
        return {int(std::clamp<qint64>(first, 0, std::max(rows, 0))), 0};
    s.first = int(first);
    s.count = int(std::min<qint64>(rowsPerPage, rows - first));
    return s;
}

int reportPercent(int k, int pageCount)
{
    if (pageCount <= 0)
        return 100;
    return int(qint64(k) * 100 / pageCount);
}

QString reportProgressText(int k, int pageCount)
{
    return QStringLiteral("正在生成... ") + QString::number(reportPercent(k, pageCount)) + QLatin1Char('%');
}

std::vector<ColumnBand> reportBands(const std::vector<double> &widths, double printableWidth,
                                    const std::vector<ColumnRun> &together)
{
    std::vector<ColumnBand> bands;
    const int n = int(widths.size());
    // Widths are cut to whole units, and a negative one counts as 0.
    auto widthOf = [&](int i) { return std::floor(std::max(widths[size_t(i)], 0.0)); };
    // The end (exclusive) of the kept run that starts at column i, or i + 1.
    auto runEnd = [&](int i) {
        int end = i + 1;
        for (const ColumnRun &r : together)
            if (r.first == i && r.count > 1)
                end = std::max(end, int(std::min<qint64>(qint64(i) + r.count, n)));
        return end;
    };
    // Fills each band from the left as far as the page allows. With a page of 100, widths 40, 30,
    // 50, 20 and the second and third column kept together, the run needs 80 and 40 + 80 is too
    // much, so the bands are 40 and then 30, 50, 20. Without the run they would be 40, 30 and 50,
    // 20.
    int i = 0;
    while (i < n) {
        ColumnBand b;
        b.first = i;
        double sum = 0;
        while (i < n) {
            if (!b.widths.empty()) { // a run that fits a page but not beside what is taken opens the next band
                double run = 0;
                for (int j = i, end = runEnd(i); j < end; ++j)
                    run += widthOf(j);
                // A run wider than a whole page cannot be kept together, so its columns are placed
                // one by one like the others.
                if (run <= printableWidth && sum + run > printableWidth)
                    break;
            }
            const double w = widthOf(i);
            if (sum + w > printableWidth)
                break;
            sum += w;
            b.widths.push_back(w);
            ++i;
        }
        if (b.widths.empty()) { // wider than the page: alone, cut to the page
            b.widths.push_back(std::max(printableWidth, 0.0));
            // Without this step the outer loop would stay at a column wider than the page for
            // ever.
            ++i;
        }
        b.count = int(b.widths.size());
        bands.push_back(std::move(b));
    }
    return bands;
}

double printableWidth(const print::PrintSurface &s) { return s.paperWidth() - s.marginLeft() - s.marginRight(); }
double printableHeight(const print::PrintSurface &s) { return s.paperHeight() - s.marginTop() - s.marginBottom(); }

// ---- page parts -------------------------------------------------------------------

namespace {

QString joinWidths(const std::vector<double> &widths)
{
    QStringList parts;
    // The default precision of 6 digits would round a width such as 3213.3333 to 3213.33.
    for (double w : widths)
        parts << QString::number(w, 'g', 15);
    return parts.join(QLatin1Char('|'));
}

// A header of n cells whose texts are set afterwards, so that a "|" in a
// text stays in its cell.
QString blankHeader(int n)
{
    QStringList cells;
    for (int i = 0; i < n; ++i)
        cells << QStringLiteral(" ");
    return cells.join(QLatin1Char('|'));
}

int bodyAlign(ColumnAlign a)
{
    switch (a) {
    case ColumnAlign::Right: return Align::RightBottom;
    case ColumnAlign::Center: return Align::CenterBottom;
    case ColumnAlign::Left: break;
    }
    return Align::LeftBottom;
}

} // namespace

void drawReportPageHead(print::PrintSurface &s, const QString &title, const QString &company)
{
    const double width = printableWidth(s);
    FontText head;
    head.name = QStringLiteral("黑体");
    head.size = 20;
    head.bold = true;
    s.setFont(head);
    s.setTextAlign(Align::CenterBottom);
    s.textBox(title, s.marginLeft(), s.marginTop(), width, kReportTitleHeight);
    FontText body; // 宋体 9 pt
    s.setFont(body);
    s.setTextAlign(Align::LeftBottom);
    s.textBox(QStringLiteral("单位名称：") + company, s.marginLeft(), s.marginTop() + kReportTitleHeight, width,
              kReportCompanyHeight);
    // Uses the same box as the company name, so the two share one line, one at each end.
    s.setTextAlign(Align::RightBottom);
    // The number comes from the surface and not from the row page, because one row page can take
    // several sheets.
    s.textBox(QStringLiteral("第") + QString::number(s.pageCount()) + QStringLiteral("页"), s.marginLeft(),
              s.marginTop() + kReportTitleHeight, width, kReportCompanyHeight);
    s.setTextAlign(Align::LeftBottom);
}

void drawReportFooter(print::PrintSurface &s, const QString &operatorName, const QDateTime &printed)
{
    const double third = printableWidth(s) / 3;
    s.startTable();
    // The footer is a table with nothing but its header row: row 0 holds the three texts, and
    // columns count from 1.
    s.addTable(joinWidths({third, third, third}), blankHeader(3));
    s.setTableCell(TableSetting::Text, 0, 1, QStringLiteral("打印时间：") + dates::formatGeneral(printed));
    s.setTableCell(TableSetting::Text, 0, 2, QStringLiteral("操作员：") + operatorName);
    s.setTableCell(TableSetting::Text, 0, 3, QStringLiteral("【Corvane软件】"));
    s.setTableCell(TableSetting::Align, 0, 1, Align::LeftMiddle);
    s.setTableCell(TableSetting::Align, 0, 2, Align::CenterMiddle);
    s.setTableCell(TableSetting::Align, 0, 3, Align::RightMiddle);
    s.setTableBorder(print::TableBorderNone);
    s.setTableCell(TableSetting::RowHeight, kReportFooterHeight);
    s.endTable();
}

void drawReportTable(print::PrintSurface &s, const ReportSource &source, const std::vector<GridColumn> &columns,
                     const ColumnBand &band, RowSpan rows)
{
    const int n = band.count;
    // Starting and ending the table is left to the caller, so printRowPage() can treat this
    // function and a custom drawer alike.
    s.addTable(joinWidths(band.widths), blankHeader(n));
    s.setTableCell(TableSetting::Rows, rows.count);
    for (int i = 1; i <= n; ++i) {
        // Table columns count from 1 and report columns from 0: in a band that starts at report
        // column 3, table column 1 shows column 3.
        const int col = band.first + i - 1;
        s.setTableCell(TableSetting::Text, 0, i, columns[col].header);
        if (rows.count > 0)
            s.setTableCell(TableSetting::Align, 1, i, rows.count, i, bodyAlign(columns[col].align));
        // Row 0 is the header, so the body starts at 1: with rows.first 40, table row 1 shows
        // source row 40.
        for (int r = 1; r <= rows.count; ++r)
            s.setTableCell(TableSetting::Text, r, i, source.cellText(rows.first + r - 1, col));
    }
    // Settings for the whole table come first, and the bold and centred header row is set after
    // them; the other way round this line would take the bold away again.
    s.setTableCell(TableSetting::FontBold, false);
    s.setTableCell(TableSetting::WordWrap, false); // one line in its cell, as the grid shows it
    s.setTableCell(TableSetting::RowHeight, kReportRowHeight);
    s.setTableBorder(print::TableBorderAll);
    s.setTablePen(kReportRule);
    s.setTableCell(TableSetting::RowBorderAbove, 0, 1, 0, n, kReportRule);
    s.setTableCell(TableSetting::RowBorderBelow, rows.count, 1, rows.count, n, kReportRule);
    s.setTableCell(TableSetting::Align, 0, 1, 0, n, Align::CenterBottom);
    s.setTableCell(TableSetting::FontBold, 0, 1, 0, n, true);
}

// ---- the paginator ----------------------------------------------------------------

GridReport::GridReport(const ReportSource &source, print::PrintSurface &surface) : source_(source), surface_(surface)
{
}

void GridReport::reset()
{
    // Back at tick 0, step() measures everything afresh. The kept runs, the drawer and the print
    // time are left as they were set.
    tick_ = 0;
    pageCount_ = rowsPerPage_ = rows_ = 0;
    finished_ = false;
    text_.clear();
}

std::vector<ColumnBand> GridReport::bandsOf(const std::vector<GridColumn> &columns) const
{
    std::vector<double> widths;
    for (const GridColumn &c : columns)
        widths.push_back(c.widthTwips);
    return reportBands(widths, printableWidth(surface_), together_);
}

int GridReport::expectedPages() const
{
    const int rows = std::max(source_.rowCount(), 0);
    // Worked out from the source as it is now, so it can be asked before the first step. Sheets
    // are row pages times bands: 3 row pages in 2 bands make 6.
    const int rowPages = reportPageCount(rows, reportRowsPerPage(printableHeight(surface_), headerRows_, rowHeight_));
    const int bands = int(std::max<std::size_t>(bandsOf(source_.columns()).size(), 1));
    return int(std::min<qint64>(qint64(rowPages) * bands, 1000000000));
}

void GridReport::step()
{
    if (finished_)
        return;
    if (tick_ == 0) {
        // Row count, columns and bands are fixed here for the whole run, so that all pages are cut
        // by the same measure.
        rows_ = std::max(source_.rowCount(), 0);
        rowsPerPage_ = reportRowsPerPage(printableHeight(surface_), headerRows_, rowHeight_);
        pageCount_ = reportPageCount(rows_, rowsPerPage_);
        columns_ = source_.columns();
        bands_ = bandsOf(columns_);
        if (!surface_.isStraightJob()) // a job started for the report already holds its first page
            surface_.startDoc();
        tick_ = 1;
        return;
    }
    // Ticks 1 to pageCount_ print one row page each, so a report of 3 row pages takes 5 calls: one
    // to start, three to print and one to end.
    if (tick_ <= pageCount_) {
        text_ = reportProgressText(tick_, pageCount_);
        printRowPage(tick_);
        ++tick_;
        return;
    }
    surface_.endDoc();
    finished_ = true;
    ++tick_;
}

void GridReport::printRowPage(int k)
{
    const RowSpan rows = reportRowPage(k, rows_, rowsPerPage_);
    const QDateTime printed = printTime_.isValid() ? printTime_ : dates::now();
    // Without any column there is still one pass, so the sheet gets its head and footer around an
    // empty table.
    const std::size_t bandCount = std::max<std::size_t>(bands_.size(), 1);
    for (std::size_t b = 0; b < bandCount; ++b) {
        if (b > 0)
            surface_.newPage();
        drawReportPageHead(surface_, source_.caption(), source_.company());
        surface_.startTable();
        if (b < bands_.size()) {
            if (drawer_)
                drawer_(surface_, columns_, bands_[b], rows);
            else
                drawReportTable(surface_, source_, columns_, bands_[b], rows);
        }
        surface_.endTable();
        drawReportFooter(surface_, source_.operatorName(), printed);
    }
    // A new sheet is opened only when another row page follows; doing it after the last one would
    // leave a blank sheet at the end.
    if (k < pageCount_)
        surface_.newPage();
}

} // namespace tw::grid

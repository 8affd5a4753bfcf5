#include "cashier/cashier_report.h"
#include "platform/dates.h"
#include "platform/print/surface.h"

#include <cmath>

namespace tw::cashier {

namespace {

constexpr double TitleHeight = 560;
constexpr double CompanyHeight = 280;
constexpr double Reserved = 1400; // title, company line and footer
constexpr double FooterHeight = 250;
constexpr double Rule = 20;

int bodyAlign(int qtAlign)
{
    if (qtAlign & Qt::AlignRight)
        return print::Align::RightMiddle;
    if (qtAlign & Qt::AlignHCenter)
        return print::Align::CenterMiddle;
    return print::Align::LeftMiddle; // left, and the general alignment
}

QString joined(const QStringList &parts) { return parts.join(QLatin1Char('|')); }

} // namespace

int reportRowsPerPage(double paperHeight, double top, double bottom, double rowHeight, int headerRows)
{
    if (rowHeight <= 0)
        return 0;
    return int(std::floor((paperHeight - top - bottom - Reserved) / rowHeight)) - headerRows;
}

int reportPageTotal(int rows, int perPage)
{
    if (perPage < 1)
        return 1;
    return std::max(1, (rows + perPage - 1) / perPage);
}

ReportSlice reportSlice(const std::vector<ReportColumn> &columns, int start, double width, bool hiddenTakeNoRoom)
{
    ReportSlice out;
    double running = 0;
    int i = std::max(0, start);
    for (; i < int(columns.size()); ++i) {
        const ReportColumn &c = columns[size_t(i)];
        if (c.hidden && hiddenTakeNoRoom) {
            out.columns.push_back(i);
            continue;
        }
        const double w = std::floor(c.width);
        if (running + w > width) {
            // A column wider than the page goes alone rather than never.
            const bool nothingShown = std::none_of(out.columns.begin(), out.columns.end(), [&](int k) {
                return !(columns[size_t(k)].hidden && hiddenTakeNoRoom);
            });
            if (nothingShown) {
                out.columns.push_back(i);
                ++i;
            }
            break;
        }
        out.columns.push_back(i);
        running += w;
    }
    out.next = i;
    return out;
}

CashierReport::CashierReport(print::PrintSurface &surface, ReportInput input) : s_(surface), in_(std::move(input)) {}

bool CashierReport::step()
{
    if (finished_ || !error_.isEmpty())
        return false;
    if (band_ == 0) {
        s_.setBrushStyle(1);
        perPage_ = reportRowsPerPage(s_.paperHeight(), s_.marginTop(), s_.marginBottom(), in_.rowHeight,
                                     in_.headerRows);
        if (perPage_ < 1) {
            error_ = QStringLiteral("纸张太小，一页放不下一行，不能打印！");
            return false;
        }
        pages_ = reportPageTotal(in_.rowCount, perPage_);
        s_.startDoc();
        band_ = 1;
        return true;
    }
    if (band_ <= pages_) {
        buildBand(band_);
        ++band_;
        return true;
    }
    s_.endDoc();
    finished_ = true;
    ++band_;
    return false;
}

void CashierReport::buildBand(int n)
{
    text_ = QStringLiteral("正在生成... ") + QString::number(int(double(n) / pages_ * 100)) + QStringLiteral("%");
    const int first = (n - 1) * perPage_;
    const int rows = std::max(0, perPage_ * n < in_.rowCount ? perPage_ : in_.rowCount - first);
    const double width = s_.paperWidth() - s_.marginLeft() - s_.marginRight();
    int start = 0;
    for (;;) {
        const ReportSlice slice = reportSlice(in_.columns, start, width, in_.hiddenTakeNoRoom);
        buildSlice(first, rows, slice);
        start = slice.next;
        if (start >= int(in_.columns.size()))
            break;
        s_.newPage();
    }
    if (n < pages_)
        s_.newPage();
}

void CashierReport::buildSlice(int firstRow, int rows, const ReportSlice &slice)
{
    const double left = s_.marginLeft();
    const double top = s_.marginTop();
    const double width = s_.paperWidth() - left - s_.marginRight();

    s_.setTextAlign(print::Align::CenterMiddle);
    s_.setFontName(QStringLiteral("黑体"));
    s_.setFontSize(20);
    s_.setFontBold(true);
    s_.textBox(in_.caption, left, top, width, TitleHeight);
    s_.setFontName(QStringLiteral("宋体"));
    s_.setFontSize(9);
    s_.setFontBold(false);
    s_.setTextAlign(print::Align::LeftMiddle);
    s_.textBox(QStringLiteral("单位名称：") + in_.company, left, top + TitleHeight, width, CompanyHeight);
    s_.setTextAlign(print::Align::RightMiddle);
    s_.textBox(QStringLiteral("第") + QString::number(s_.pageCount()) + QStringLiteral("页"), left, top + TitleHeight,
               width, CompanyHeight);
    s_.setTextAlign(print::Align::LeftMiddle);

    s_.startTable();
    if (!slice.columns.empty()) {
        QStringList widths, headers;
        for (int c : slice.columns) {
            const ReportColumn &col = in_.columns[size_t(c)];
            const bool none = col.hidden && in_.hiddenTakeNoRoom;
            widths << QString::number(none ? 0 : qint64(std::floor(col.width)));
            headers << col.header;
        }
        // Header cells inside a span of the top header row take its reach.
        auto applySpans = [&] {
            for (const ReportSpan &span : in_.spans)
                for (size_t i = 0; i < slice.columns.size(); ++i)
                    if (slice.columns[i] == span.column) {
                        const int reach = std::min<int>(span.count, int(slice.columns.size() - i));
                        s_.setTableCell(print::TableSetting::ColSpan, 0, int(i) + 1, reach);
                    }
        };
        const int cols = int(slice.columns.size());
        if (in_.headerRows == 2) {
            s_.addTable(joined(widths), joined(headers));
            s_.setTableCell(print::TableSetting::Align, 0, 1, 0, cols, print::Align::CenterMiddle);
            s_.setTableCell(print::TableSetting::FontBold, 0, 1, 0, cols, true);
            applySpans();
            s_.setTableCell(print::TableSetting::RowHeight, 0, 1, 0, cols, 300);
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
        s_.setTableCell(print::TableSetting::Rows, rows);
        for (int i = 0; i < cols; ++i) {
            const int column = slice.columns[size_t(i)];
            if (rows > 0)
                s_.setTableCell(print::TableSetting::Align, 1, i + 1, rows, i + 1,
                                bodyAlign(in_.columns[size_t(column)].align));
            for (int r = 0; r < rows; ++r)
                s_.setTableCell(print::TableSetting::Text, r + 1, i + 1, in_.text ? in_.text(firstRow + r, column) : QString());
        }
        s_.setTableCell(print::TableSetting::RowHeight, 0, 1, rows, cols, std::floor(in_.rowHeight));
        s_.setTableCell(print::TableSetting::Align, 0, 1, 0, cols, print::Align::CenterMiddle);
        s_.setTableCell(print::TableSetting::FontBold, 0, 1, 0, cols, true);
        s_.setTableBorder(print::TableBorderAll);
        s_.setTablePen(Rule);
        s_.setTableCell(print::TableSetting::RowBorderAbove, 0, 1, 0, cols, Rule);
        s_.setTableCell(print::TableSetting::RowBorderBelow, rows, 1, rows, cols, Rule);
    }
    s_.endTable();
    footer(width);
}

void CashierReport::footer(double width)
{
    const QString third = QString::number(width / 3, 'g', 15);
    s_.startTable();
    s_.setTableBorder(print::TableBorderNone);
    s_.addTable(joined({third, third, third}), QString(),
                QStringLiteral("打印时间：") + dates::formatGeneral(in_.printTime) + QStringLiteral("|操作员：") + in_.user
                    + QStringLiteral("|【Corvane软件】"));
    s_.setTableCell(print::TableSetting::Align, 1, 1, print::Align::LeftMiddle);
    s_.setTableCell(print::TableSetting::Align, 1, 2, print::Align::CenterMiddle);
    s_.setTableCell(print::TableSetting::Align, 1, 3, print::Align::RightMiddle);
    s_.setTableCell(print::TableSetting::RowHeight, 1, 1, 1, 3, FooterHeight);
    s_.endTable();
}

} // namespace tw::cashier

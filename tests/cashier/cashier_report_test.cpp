/*
 * Runs the paged cashier report over a made-up grid onto an in-memory print surface and reads the
 * drawn text back page by page. Each cell's text names its own row and column, so finding r47c1 on
 * a page shows which band of rows and which slice of columns was drawn there. The report works in
 * steps: runAll calls step until the report is finished and gathers the progress texts on the way.
 * A test sets the paper, builds the grid and layout, runs the report, and looks at the surface's
 * pages last.
 */
#include "cashier/cashier_report.h"
#include "platform/print/surface.h"
#include "platform/grid/grid_report.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::cashier;

namespace {

// A4 portrait with 567-twip margins: printable width 10772 twips.
void a4(print::PrintSurface &s)
{
    // The height left between the margins is 16838 - 2 * 567 = 15704 twips. The expected page
    // counts follow from this and the width, so changing a number here moves the page breaks in
    // the tests.
    s.setPaperWidth(11906);
    s.setPaperHeight(16838);
    s.setMarginTop(567);
    s.setMarginBottom(567);
    s.setMarginLeft(567);
    s.setMarginRight(567);
}

// A grid of `rows` rows whose cells read "r<row>c<column>" (both from 1).
struct FakeGrid : grid::ReportSource {
    // The report asks for cells with indexes from 0 and cellText adds 1 to both, so the last of
    // 100 rows reads r100 and an r101 on a page would mean a read past the end.
    QString title = QStringLiteral("现金日记账");
    int rows = 0;
    std::vector<grid::GridColumn> cols;
    QString caption() const override { return title; }
    int rowCount() const override { return rows; }
    std::vector<grid::GridColumn> columns() const override { return cols; }
    QString cellText(int r, int c) const override { return QStringLiteral("r%1c%2").arg(r + 1).arg(c + 1); }
    QString company() const override { return QStringLiteral("示例公司"); }
    QString operatorName() const override { return QStringLiteral("出纳员"); }
};

// One column is made for each width, with the headers 列1, 列2 and so on; tests that need real
// headings overwrite them afterwards.
FakeGrid gridOf(int rows, std::vector<double> widths)
{
    FakeGrid g;
    g.rows = rows;
    for (size_t i = 0; i < widths.size(); ++i)
        g.cols.push_back({QStringLiteral("列%1").arg(i + 1), widths[i], grid::ColumnAlign::Left});
    return g;
}

// The print time is fixed, so the footer's text does not depend on the day the test runs.
CashierReportLayout layout(int headerRows = 1)
{
    CashierReportLayout l;
    l.headerRows = headerRows;
    l.printTime = QDateTime(QDate(2013, 5, 6), QTime(9, 30));
    return l;
}

// Keeps the text operations in drawing order and skips the others, such as lines.
QStringList texts(const print::PrintPage &page)
{
    QStringList out;
    for (const print::Op &op : page.ops)
        if (const auto *t = std::get_if<print::TextOp>(&op))
            out << t->text;
    return out;
}

struct ReportRun {
    QStringList progress;
};

ReportRun runAll(CashierReport &report)
{
    ReportRun run;
    // The guard ends the loop after 1000 steps, so a report that never finishes fails its
    // assertions instead of hanging the run. A step may leave the progress text as it was, so a
    // text is noted just when it differs from the one before.
    for (int guard = 0; guard < 1000 && !report.finished(); ++guard) {
        report.step();
        if (!report.text().isEmpty() && (run.progress.isEmpty() || run.progress.back() != report.text()))
            run.progress << report.text();
    }
    return run;
}

} // namespace

TEST(CashierReport, RowsPerPageByRowHeightAndHeaderRows)
{
    // A4 with 567-twip margins: 15704 printable; (15704 - 1400) / 300 = 47.
    EXPECT_EQ(grid::reportRowsFitting(15704, 1, 300), 46);
    // Heading rows come off the same count: 47 - 2 = 45. At a row height of 400, 14304 / 400 gives
    // 35 whole rows, less one heading row is 34.
    EXPECT_EQ(grid::reportRowsFitting(15704, 2, 300), 45);
    EXPECT_EQ(grid::reportRowsFitting(15704, 1, 400), 34); // the entry grid's own row height
    // A page of 1700 has room for one row, which the heading takes. A row height of 0 must also
    // give less than 1 and not divide by zero.
    EXPECT_LT(grid::reportRowsFitting(1700, 1, 300), 1);
    EXPECT_LT(grid::reportRowsFitting(15704, 1, 0), 1);
}

TEST(CashierReport, BandsPagesProgressAndFooter)
{
    print::PrintSurface surface;
    a4(surface);
    // 100 rows at 46 a page make bands of 46, 46 and 8. The columns add up to 9000 of the 10772
    // twips, so there is one slice per band and three pages. Progress is cut down to whole
    // percents: 1/3 gives 33 and 2/3 gives 66.
    const FakeGrid g = gridOf(100, {3000, 3000, 3000});
    CashierReport report(g, surface, layout());
    const ReportRun run = runAll(report);
    EXPECT_TRUE(report.finished());
    EXPECT_EQ(report.rowsPerPage(), 46);
    EXPECT_EQ(report.pageCount(), 3);
    EXPECT_EQ(run.progress, (QStringList{QStringLiteral("正在生成... 33%"), QStringLiteral("正在生成... 66%"),
                                         QStringLiteral("正在生成... 100%")}));
    ASSERT_EQ(surface.pages().size(), 3u);
    const QStringList first = texts(surface.pages()[0]);
    for (const char *t : {"现金日记账", "单位名称：示例公司", "第1页", "列1", "r1c1", "r46c3", "操作员：出纳员",
                          "【Corvane软件】"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(first.contains(QStringLiteral("r47c1")));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const QString &t) { return t.startsWith(QStringLiteral("打印时间：2013")); }));
    const QStringList last = texts(surface.pages()[2]);
    EXPECT_TRUE(last.contains(QStringLiteral("第3页")));
    EXPECT_TRUE(last.contains(QStringLiteral("r100c1")));
    EXPECT_FALSE(last.contains(QStringLiteral("r101c1")));

    // An exact multiple gives no page without rows.
    print::PrintSurface exact;
    a4(exact);
    // 92 is 2 * 46, the case where rounding the page count carelessly would add a third page.
    const FakeGrid g92 = gridOf(92, {3000});
    CashierReport two(g92, exact, layout());
    runAll(two);
    EXPECT_EQ(exact.pages().size(), 2u);
}

TEST(CashierReport, ColumnSlicesRepeatTheRowsAndNumberPagesOn)
{
    print::PrintSurface surface;
    a4(surface);
    // The last column does not fit: it goes alone after each band's first slice.
    const FakeGrid g = gridOf(60, {5000, 5000, 5000});
    // Two columns take 10000 of the 10772 twips and a third would need 15000. The 60 rows make
    // bands of 46 and 14, so two bands of two slices give four pages. A band's slices are all
    // drawn before the next band starts: page 2 repeats rows 1 to 46 for column 3, and page 3 goes
    // on with row 47.
    CashierReport report(g, surface, layout());
    runAll(report);
    ASSERT_EQ(surface.pages().size(), 4u);
    const QStringList p1 = texts(surface.pages()[0]), p2 = texts(surface.pages()[1]), p3 = texts(surface.pages()[2]);
    EXPECT_TRUE(p1.contains(QStringLiteral("第1页")) && p1.contains(QStringLiteral("r1c2")));
    EXPECT_FALSE(p1.contains(QStringLiteral("r1c3")));
    EXPECT_TRUE(p2.contains(QStringLiteral("第2页")) && p2.contains(QStringLiteral("r1c3")));
    EXPECT_TRUE(p2.contains(QStringLiteral("r46c3")));
    EXPECT_TRUE(p3.contains(QStringLiteral("第3页")) && p3.contains(QStringLiteral("r47c1")));
    EXPECT_TRUE(texts(surface.pages()[3]).contains(QStringLiteral("r60c3")));
}

TEST(CashierReport, TwoHeaderRowsSpanTitlesAboveFieldNames)
{
    print::PrintSurface surface;
    a4(surface);
    FakeGrid g = gridOf(2, {1500, 1500, 1500, 1500});
    g.title = QStringLiteral("银行存款余额调节表");
    g.cols[0].header = QStringLiteral("企业未达账");
    g.cols[1].header = QStringLiteral("企业日期");
    g.cols[2].header = QStringLiteral("银行未达账");
    g.cols[3].header = QStringLiteral("银行金额");
    CashierReportLayout l = layout(2);
    // Each span is a first column, counted from 0, and a number of columns. The first column's
    // header becomes the title over the span, with 项目 below it; the next column drops the
    // two-character prefix, so 企业日期 appears as 日期.
    l.spans = {{0, 2}, {2, 2}};
    CashierReport report(g, surface, l);
    runAll(report);
    EXPECT_EQ(report.rowsPerPage(), 45);
    const QStringList t = texts(surface.pages()[0]);
    for (const char *s : {"企业未达账", "银行未达账", "项目", "日期", "金额"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(t.count(QStringLiteral("项目")), 2);
    EXPECT_FALSE(t.contains(QStringLiteral("企业日期")));
}

TEST(CashierReport, ASpanningHeadingNeverBreaksAcrossPages)
{
    // The monthly fund report's shape on A4 portrait: 期末余额 spans its
    // direction and amount columns, and only the direction would still fit
    // beside the columns before it.
    print::PrintSurface surface;
    a4(surface);
    // The first six columns take 9200 twips. The 600 of the direction column would make 9800 and
    // still fit, but the 1800 after it would make 11600, over 10772. The whole span therefore
    // moves to page 2, together with the columns after it.
    FakeGrid g = gridOf(3, {1200, 2000, 600, 1800, 1800, 1800, 600, 1800, 900, 900});
    g.title = QStringLiteral("资金月报表");
    g.cols[2].header = QStringLiteral("期初余额");
    g.cols[6].header = QStringLiteral("期末余额");
    CashierReportLayout l = layout();
    l.spans = {{2, 2}, {6, 2}};
    CashierReport report(g, surface, l);
    runAll(report);
    ASSERT_EQ(surface.pages().size(), 2u);
    const QStringList p1 = texts(surface.pages()[0]), p2 = texts(surface.pages()[1]);
    EXPECT_TRUE(p1.contains(QStringLiteral("期初余额")) && p1.contains(QStringLiteral("r3c6")));
    EXPECT_FALSE(p1.contains(QStringLiteral("期末余额")));
    EXPECT_FALSE(p1.contains(QStringLiteral("r1c7")));
    for (const char *t : {"期末余额", "r1c7", "r1c8", "r3c10"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(t))) << t;
    // The heading reaches over both of its columns on the page it is on.
    const auto *head = [&]() -> const print::TextOp * {
        for (const print::Op &op : surface.pages()[1].ops)
            if (const auto *t = std::get_if<print::TextOp>(&op); t && t->text == QStringLiteral("期末余额"))
                return t;
        return nullptr;
    }();
    ASSERT_NE(head, nullptr);
    // The span is 2400 twips wide; 200 are allowed for insets, which still leaves more than either
    // column alone could give.
    EXPECT_GE(head->box.width(), 600 + 1800 - 200);
}

TEST(CashierReport, APageTooShortEndsTheRunWithAMessage)
{
    print::PrintSurface surface;
    a4(surface);
    // 2000 - 2 * 567 leaves 866 twips, less than the 1400 the report keeps for its own bands, so
    // not one row fits. A single step must set the error and also report the run as finished,
    // since callers loop on finished().
    surface.setPaperHeight(2000);
    const FakeGrid g = gridOf(10, {1000});
    CashierReport report(g, surface, layout());
    report.step();
    EXPECT_FALSE(report.error().isEmpty());
    EXPECT_TRUE(report.finished());
    EXPECT_TRUE(surface.pages().empty() || texts(surface.pages()[0]).isEmpty());
}

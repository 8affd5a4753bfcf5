#include "cashier/cashier_report.h"
#include "platform/print/surface.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::cashier;

namespace {

// A4 portrait with 567-twip margins: printable width 10772 twips.
void a4(print::PrintSurface &s)
{
    s.setPaperWidth(11906);
    s.setPaperHeight(16838);
    s.setMarginTop(567);
    s.setMarginBottom(567);
    s.setMarginLeft(567);
    s.setMarginRight(567);
}

ReportInput grid(int rows, std::vector<double> widths)
{
    ReportInput in;
    in.caption = QStringLiteral("现金日记账");
    in.company = QStringLiteral("示例公司");
    in.user = QStringLiteral("出纳员");
    in.printTime = QDateTime(QDate(2013, 5, 6), QTime(9, 30));
    for (size_t i = 0; i < widths.size(); ++i)
        in.columns.push_back({QStringLiteral("列%1").arg(i + 1), widths[i], false, 0});
    in.rowCount = rows;
    in.text = [](int r, int c) { return QStringLiteral("r%1c%2").arg(r + 1).arg(c + 1); };
    return in;
}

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
    int steps = 0;
};

ReportRun runAll(CashierReport &report)
{
    ReportRun run;
    while (report.step()) {
        ++run.steps;
        if (report.band() >= 2 && !report.progressText().isEmpty()
            && (run.progress.isEmpty() || run.progress.back() != report.progressText()))
            run.progress << report.progressText();
    }
    return run;
}

} // namespace

TEST(CashierReport, RowsPerPageAndPagesRoundUp)
{
    EXPECT_EQ(reportRowsPerPage(16838, 567, 567, 300, 1), 46);
    EXPECT_EQ(reportRowsPerPage(16838, 567, 567, 300, 2), 45);
    EXPECT_LT(reportRowsPerPage(2000, 567, 567, 300, 1), 1);
    struct Case { int rows, perPage, pages; };
    for (const Case &k : {Case{100, 46, 3}, Case{92, 46, 2}, Case{46, 46, 1}, Case{0, 46, 1}, Case{47, 46, 2}})
        EXPECT_EQ(reportPageTotal(k.rows, k.perPage), k.pages) << k.rows;
}

TEST(CashierReport, SlicesCutAtTheWidthAndPlaceAnOverWideColumnAlone)
{
    auto cols = [](std::vector<std::pair<double, bool>> spec) {
        std::vector<ReportColumn> out;
        for (auto [w, hidden] : spec)
            out.push_back({QString(), w, hidden, 0});
        return out;
    };
    // Two columns fit, the third goes on.
    ReportSlice s = reportSlice(cols({{4000, false}, {4000, false}, {4000, false}}), 0, 10772, false);
    EXPECT_EQ(s.columns, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.next, 2);
    // A column wider than the page is printed alone, and the run goes on.
    s = reportSlice(cols({{20000, false}, {100, false}}), 0, 10772, false);
    EXPECT_EQ(s.columns, (std::vector<int>{0}));
    EXPECT_EQ(s.next, 1);
    // Entry grid: hidden columns are carried with no room and never end a slice.
    s = reportSlice(cols({{5000, true}, {5000, false}, {9000, true}, {5000, false}, {5000, true}}), 0, 10772, true);
    EXPECT_EQ(s.columns, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.next, 5);
    // Book grid: a hidden column takes its reported width.
    s = reportSlice(cols({{5000, true}, {5000, false}, {5000, false}}), 0, 10772, false);
    EXPECT_EQ(s.columns, (std::vector<int>{0, 1}));
}

TEST(CashierReport, BandsPagesProgressAndFooter)
{
    print::PrintSurface surface;
    a4(surface);
    CashierReport report(surface, grid(100, {3000, 3000, 3000}));
    const ReportRun run = runAll(report);
    EXPECT_TRUE(report.finished());
    EXPECT_EQ(report.rowsPerPage(), 46);
    EXPECT_EQ(report.pageTotal(), 3);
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
    CashierReport two(exact, grid(92, {3000}));
    runAll(two);
    EXPECT_EQ(exact.pages().size(), 2u);
}

TEST(CashierReport, ColumnSlicesRepeatTheRowsAndNumberPagesOn)
{
    print::PrintSurface surface;
    a4(surface);
    // The last column does not fit: it goes alone after each band's first slice.
    CashierReport report(surface, grid(60, {5000, 5000, 5000}));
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
    ReportInput in = grid(2, {1500, 1500, 1500, 1500});
    in.caption = QStringLiteral("银行存款余额调节表");
    in.headerRows = 2;
    in.columns[0].header = QStringLiteral("企业未达账");
    in.columns[1].header = QStringLiteral("企业日期");
    in.columns[2].header = QStringLiteral("银行未达账");
    in.columns[3].header = QStringLiteral("银行金额");
    in.spans = {{0, 2}, {2, 2}};
    CashierReport report(surface, in);
    runAll(report);
    EXPECT_EQ(report.rowsPerPage(), 45);
    const QStringList t = texts(surface.pages()[0]);
    for (const char *s : {"企业未达账", "银行未达账", "项目", "日期", "金额"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(t.count(QStringLiteral("项目")), 2);
    EXPECT_FALSE(t.contains(QStringLiteral("企业日期")));
}

TEST(CashierReport, APageTooShortEndsTheRunWithAMessage)
{
    print::PrintSurface surface;
    a4(surface);
    surface.setPaperHeight(2000);
    CashierReport report(surface, grid(10, {1000}));
    EXPECT_FALSE(report.step());
    EXPECT_FALSE(report.error().isEmpty());
    EXPECT_FALSE(report.finished());
    EXPECT_FALSE(report.step());
}

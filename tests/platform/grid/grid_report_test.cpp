/*
 * Tests the report that prints a grid page by page onto a print surface. A source supplies
 * caption, columns and cell texts; the report splits the rows into row pages and the columns into
 * bands that fit the paper width, and draws one piece with each call of step() until finished() is
 * true. The arithmetic is tested first through free functions, then whole reports by reading back
 * the text operations on the surface's pages. The end covers a source taken from a live table
 * view, and the text recovered from a written PDF.
 */
#include "platform/grid/grid_report.h"
#include "platform/print/surface.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::grid;
namespace Align = tw::print::Align;

namespace {

// Rows "r<row>c<col>" over columns of the given widths.
class FakeSource : public ReportSource {
public:
    FakeSource(int rows, std::vector<double> widths) : rows_(rows)
    {
        for (std::size_t i = 0; i < widths.size(); ++i)
            cols_.push_back({QStringLiteral("列") + QString::number(i), widths[i], ColumnAlign::Left});
    }
    QString caption() const override { return QStringLiteral("资料表"); }
    int rowCount() const override { return rows_; }
    std::vector<GridColumn> columns() const override { return cols_; }
    QString cellText(int row, int column) const override
    {
        return QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    QString company() const override { return QStringLiteral("甲公司"); }
    QString operatorName() const override { return QStringLiteral("张三"); }

    // Public so that a test can change a column's alignment or header after construction;
    // columns() hands out the list as it stands at the call.
    std::vector<GridColumn> cols_;

private:
    int rows_;
};

struct ReportFixture : ::testing::Test {
    print::PrintSurface s;

    ReportFixture()
    {
        // 567 twips on each side leave 11906 - 2 * 567 = 10772 twips of width on the default
        // paper, the figure the band tests build on.
        s.setMarginTop(567);
        s.setMarginBottom(567);
        s.setMarginLeft(567);
        s.setMarginRight(567);
    }

    // Runs to the end; the progress texts of the steps that printed a page.
    QStringList run(GridReport &r, int *steps = nullptr)
    {
        QStringList texts;
        int n = 0;
        // The step limit ends the loop if a report never finishes, so a fault shows as a failed
        // check and not as a hanging test. A step that leaves the progress text unchanged is
        // counted in n but adds no text.
        while (!r.finished() && n < 100000) {
            const QString before = r.text();
            r.step();
            ++n;
            if (r.text() != before)
                texts << r.text();
        }
        if (steps)
            *steps = n;
        return texts;
    }
    // The pointers lead to operations held by the surface, so use them before another report draws
    // on it.
    std::vector<const print::TextOp *> textOps(int page) const
    {
        std::vector<const print::TextOp *> out;
        for (const print::Op &op : s.pages().at(page).ops)
            if (const auto *t = std::get_if<print::TextOp>(&op))
                out.push_back(t);
        return out;
    }
    QStringList texts(int page) const
    {
        QStringList out;
        for (const print::TextOp *t : textOps(page))
            out << t->text;
        return out;
    }
    // Gives the first operation whose whole text matches, or null if the page has none; a part of
    // a text does not match.
    const print::TextOp *find(int page, const QString &text) const
    {
        for (const print::TextOp *t : textOps(page))
            if (t->text == text)
                return t;
        return nullptr;
    }
};

TEST(ReportArithmetic, RowsPagesAndBands)
{
    // A4 height less both margins, 15704 twips. A second header row takes the place of one body
    // row, so 46 becomes 45. Heights too small for even one row, and negative ones, still give 1,
    // which keeps the page count finite.
    const double a4 = 16838 - 2 * 567;
    EXPECT_EQ(reportRowsPerPage(a4), 46);
    EXPECT_EQ(reportRowsPerPage(a4, 2), 45);
    EXPECT_EQ(reportRowsPerPage(1500), 1); // below one row
    EXPECT_EQ(reportRowsPerPage(-200), 1);

    // Page counts round up: 93 rows at 46 need a third page for one row, and 100000 / 46 = 2173.9
    // gives 2174. No rows still make one page, and a page size of 0 counts as 1, so 5 rows take 5
    // pages.
    struct Case { int rows, perPage, pages; };
    for (const Case &c : {Case{0, 46, 1}, Case{1, 46, 1}, Case{46, 46, 1}, Case{92, 46, 2}, Case{93, 46, 3},
                          Case{100, 46, 3}, Case{100000, 46, 2174}, Case{5, 0, 5}})
        EXPECT_EQ(reportPageCount(c.rows, c.perPage), c.pages) << c.rows << "/" << c.perPage;

    // Row pages count from 1: page 3 starts at (3 - 1) * 46 = 92 and holds the 100 - 92 = 8 rows
    // left over.
    EXPECT_EQ(reportRowPage(3, 100, 46).first, 92);
    EXPECT_EQ(reportRowPage(3, 100, 46).count, 8);
    EXPECT_EQ(reportRowPage(2, 92, 46).count, 46);
    EXPECT_EQ(reportRowPage(1, 0, 46).count, 0);
    // Percentages are cut, not rounded: 2 of 3 is 66.7 and shows as 66, so 100% appears only when
    // the last page is done.
    EXPECT_EQ(reportPercent(1, 3), 33);
    EXPECT_EQ(reportPercent(2, 3), 66);
    EXPECT_EQ(reportProgressText(1, 4), QStringLiteral("正在生成... 25%"));

    // Bands: fits exactly, spills, an over-wide column alone and cut, a lone last column.
    const auto firsts = [](const std::vector<ColumnBand> &bands) {
        std::vector<std::pair<int, int>> out;
        for (const ColumnBand &b : bands)
            out.push_back({b.first, b.count});
        return out;
    };
    using P = std::vector<std::pair<int, int>>;
    // A band may fill the width exactly; one more twip opens the next band.
    EXPECT_EQ(firsts(reportBands({5000, 5000}, 10000)), (P{{0, 2}}));
    EXPECT_EQ(firsts(reportBands({5000, 5000, 1}, 10000)), (P{{0, 2}, {2, 1}}));
    // The column of 20000 shares a band with neither neighbour, and its width is cut to the page's
    // 10000.
    const auto wide = reportBands({3000, 20000, 3000}, 10000);
    EXPECT_EQ(firsts(wide), (P{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(wide[1].widths, std::vector<double>{10000});
    EXPECT_EQ(firsts(reportBands({4000.7, 4000, 3000}, 10000)), (P{{0, 2}, {2, 1}}));
    EXPECT_EQ(reportBands({4000.7}, 10000)[0].widths, std::vector<double>{4000}); // whole twips
    EXPECT_TRUE(reportBands({}, 10000).empty());

    // Columns under one spanning heading stay in one band: a run that does not
    // fit beside the taken columns opens the next band; a run wider than the
    // page is cut as before; runs reaching past the last column are held to it.
    struct RunCase {
        std::vector<double> widths;
        std::vector<ColumnRun> runs;
        P bands;
    };
    // A run is a first column and a count. In the first case column 2 alone would fit (9000), but
    // the run of 2 and 3 needs 5000 beside the 6000 taken, so both move on. In the second the
    // total is exactly 10000 and nothing moves. In the fourth the run of 12000 fits no page, so it
    // is split by width alone: 2000 + 6000, then 6000. In the last the second run moves on whole,
    // and column 4 joins it at 7000.
    for (const RunCase &c : {RunCase{{3000, 3000, 3000, 2000}, {{2, 2}}, P{{0, 2}, {2, 2}}},
                             RunCase{{3000, 3000, 2000, 2000}, {{2, 2}}, P{{0, 4}}},
                             RunCase{{6000, 3000, 3000, 3000}, {{1, 3}}, P{{0, 1}, {1, 3}}},
                             RunCase{{2000, 6000, 6000}, {{1, 2}}, P{{0, 2}, {2, 1}}},
                             RunCase{{4000, 4000, 4000}, {{2, 5}}, P{{0, 2}, {2, 1}}},
                             RunCase{{4000, 4000, 4000}, {{1, 1}}, P{{0, 2}, {2, 1}}},
                             RunCase{{3000, 3000, 3000, 2000, 2000}, {{0, 2}, {2, 2}}, P{{0, 2}, {2, 3}}}})
        EXPECT_EQ(firsts(reportBands(c.widths, 10000, c.runs)), c.bands) << ::testing::PrintToString(c.widths);
}

TEST_F(ReportFixture, A4ExampleThreeRowPagesFiveSteps)
{
    FakeSource src(100, {1500, 2000, 1500});
    GridReport r(src, s);
    int steps = 0;
    EXPECT_EQ(run(r, &steps), (QStringList{"正在生成... 33%", "正在生成... 66%", "正在生成... 100%"}));
    // Three steps print a page each; the other two change no progress text, one of them being the
    // first step, before any page is drawn.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(r.rowsPerPage(), 46);
    EXPECT_EQ(r.pageCount(), 3);
    EXPECT_EQ(r.position(), 3);
    ASSERT_EQ(s.pageCount(), 3);
    // The last step must close the document as well as finish the report.
    EXPECT_FALSE(s.isDocOpen());
    // Each page its own rows; the third holds the last 8.
    EXPECT_TRUE(texts(0).contains("r0c0") && texts(0).contains("r45c2") && !texts(0).contains("r46c0"));
    EXPECT_TRUE(texts(1).contains("r46c0") && texts(1).contains("r91c1"));
    EXPECT_TRUE(texts(2).contains("r92c0") && texts(2).contains("r99c2"));
    // Counts the first-column cells alone, which gives the number of body rows on the page.
    EXPECT_EQ(texts(2).filter(QRegularExpression("^r\\d+c0$")).size(), 8);
    // Page head and footer on every page, in order.
    for (int p = 0; p < 3; ++p) {
        const QStringList t = texts(p);
        ASSERT_GE(t.size(), 3);
        EXPECT_EQ(t[0], "资料表");
        EXPECT_EQ(t[1], "单位名称：甲公司");
        EXPECT_EQ(t[2], QStringLiteral("第%1页").arg(p + 1));
        EXPECT_TRUE(t.last() == "【Corvane软件】");
        EXPECT_TRUE(t.contains("操作员：张三"));
    }
    const print::TextOp *title = find(0, "资料表");
    EXPECT_EQ(title->font.name, "黑体");
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.size, 20);
    EXPECT_EQ(title->align, Align::CenterBottom);
    // The footer follows the table directly.
    const print::TextOp *lastCell = find(0, "r45c0");
    const print::TextOp *footer = find(0, "操作员：张三");
    EXPECT_NEAR(footer->box.top(), lastCell->box.bottom(), 1);
    EXPECT_EQ(footer->box.height(), 250);
}

TEST_F(ReportFixture, ExactMultipleGivesNoHeaderOnlyPage)
{
    // 92 is exactly 2 * 46, so a third page would hold no rows.
    FakeSource src(92, {3000});
    GridReport r(src, s);
    EXPECT_EQ(run(r), (QStringList{"正在生成... 50%", "正在生成... 100%"}));
    EXPECT_EQ(s.pageCount(), 2);
    EXPECT_TRUE(texts(1).contains("r91c0"));
}

TEST_F(ReportFixture, EmptyGridOnePageWithHeaderAndFooter)
{
    FakeSource src(0, {3000, 2000});
    GridReport r(src, s);
    run(r);
    ASSERT_EQ(s.pageCount(), 1);
    const QStringList t = texts(0);
    EXPECT_TRUE(t.contains("资料表") && t.contains("第1页") && t.contains("列0") && t.contains("列1"));
    EXPECT_TRUE(t.contains("操作员：张三") && t.contains("【Corvane软件】"));
    EXPECT_TRUE(t.filter("打印时间：").size() == 1);
    // No columns at all: still the head and the footer.
    FakeSource none(3, {});
    GridReport r2(none, s);
    run(r2);
    ASSERT_EQ(s.pageCount(), 1);
    EXPECT_TRUE(texts(0).contains("【Corvane软件】"));
}

TEST_F(ReportFixture, WideGridPrintsBandsOnPagesOfTheirOwn)
{
    // Printable width 10772: columns 0-2 form the first band, 3-4 the second.
    FakeSource src(50, {3000, 3000, 3000, 3000, 3000});
    GridReport r(src, s);
    // Known before the first step: 50 rows make two row pages, times two bands.
    EXPECT_EQ(r.expectedPages(), 4);
    run(r);
    ASSERT_EQ(s.pageCount(), 4); // two row pages of two bands each
    struct Page { int page; QString has, lacks, number; };
    // Bands turn faster than rows: page 0 holds rows 0 to 45 of columns 0 to 2, page 1 the same
    // rows of columns 3 and 4, and page 2 begins at row 46 with the first band again. The printed
    // number counts paper pages, not row pages.
    for (const Page &p : {Page{0, "r45c2", "r0c3", "第1页"}, Page{1, "r45c4", "r0c2", "第2页"},
                          Page{2, "r49c0", "r49c3", "第3页"}, Page{3, "r46c3", "r46c0", "第4页"}}) {
        const QStringList t = texts(p.page);
        EXPECT_TRUE(t.contains(p.has)) << p.page;
        EXPECT_FALSE(t.contains(p.lacks)) << p.page;
        EXPECT_TRUE(t.contains(p.number)) << p.page;
        EXPECT_EQ(t.count("资料表"), 1);
        EXPECT_EQ(t.count("【Corvane软件】"), 1);
    }
}

TEST_F(ReportFixture, BodyAlignmentFollowsTheColumnHeaderCentredBold)
{
    FakeSource src(3, {2000, 2000});
    // Only the body follows this setting; the header of the same column stays centred.
    src.cols_[1].align = ColumnAlign::Right;
    GridReport r(src, s);
    run(r);
    EXPECT_EQ(find(0, "r1c0")->align, Align::LeftBottom);
    EXPECT_EQ(find(0, "r1c1")->align, Align::RightBottom);
    EXPECT_EQ(find(0, "列1")->align, Align::CenterBottom);
    EXPECT_TRUE(find(0, "列1")->font.bold);
    EXPECT_FALSE(find(0, "r1c1")->font.bold);
    EXPECT_EQ(find(0, "r1c1")->font.name, "宋体");
    EXPECT_EQ(find(0, "r1c1")->box.height(), 300);
}

TEST_F(ReportFixture, OverWideAndLoneLastColumnsAreEachPrinted)
{
    // Columns 2 and 3 together need 12000 twips, more than the 10772 there are, so the last column
    // stands alone. Four bands times two row pages (46 + 14 rows) make 8 pages, and band 3 falls
    // on pages 3 and 7.
    FakeSource src(60, {3000, 20000, 6000, 6000});
    GridReport r(src, s);
    run(r);
    // Bands {0}, {1} cut to the page, {2}, {3}; two row pages.
    ASSERT_EQ(s.pageCount(), 8);
    const print::TextOp *wide = find(1, "r0c1");
    ASSERT_NE(wide, nullptr);
    EXPECT_LE(wide->clip.width(), 11906 - 567 * 2);
    for (int p : {3, 7}) // the lone last column on both row pages
        EXPECT_TRUE(texts(p).contains("列3")) << p;
    EXPECT_TRUE(texts(7).contains("r59c3"));
}

TEST_F(ReportFixture, TinyPageTakesOneRowPerPage)
{
    // After both margins 2500 - 1134 = 1366 twips remain, too few for the head, the footer and a
    // row; the least of one row per page applies.
    s.setPaperHeight(2500);
    FakeSource src(3, {1000});
    GridReport r(src, s);
    run(r);
    EXPECT_EQ(r.rowsPerPage(), 1);
    EXPECT_EQ(s.pageCount(), 3);
    EXPECT_TRUE(texts(2).contains("r2c0"));
}

TEST_F(ReportFixture, ResetStartsANewDocument)
{
    FakeSource src(100, {1000});
    GridReport r(src, s);
    r.step();
    r.step(); // one row page of three drawn, then abandoned
    // The abandoned page must not stay in the new document: without the reset clearing it, the
    // count would be 4 or the caption would stand twice.
    r.reset();
    EXPECT_EQ(r.tick(), 0);
    run(r);
    EXPECT_EQ(s.pageCount(), 3);
    EXPECT_EQ(texts(0).count("资料表"), 1);
}

TEST_F(ReportFixture, AnotherTableWithTwoHeaderRowsPagesTheSameWay)
{
    FakeSource src(100, {3000, 3000});
    GridReport r(src, s);
    // Set before the first step, as it enters the page split: 45 rows a page, so 100 rows go 45,
    // 45 and 10.
    r.setHeaderRows(2);
    std::vector<std::pair<int, int>> drawn; // (first row, count) per band
    // The drawer takes over the table part only and is called once for each band of each row page.
    // Caption, footer and paging stay with the report, which is why the footer is still found on
    // the last page.
    r.setTableDrawer([&](print::PrintSurface &surface, const std::vector<GridColumn> &, const ColumnBand &band,
                         RowSpan rows) {
        drawn.push_back({rows.first, rows.count});
        surface.addTable(QStringLiteral("3000|3000"), QStringLiteral("企业|银行"));
        EXPECT_EQ(band.count, 2);
    });
    run(r);
    EXPECT_EQ(r.rowsPerPage(), 45);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 45}, {45, 45}, {90, 10}}));
    EXPECT_TRUE(texts(2).contains("企业") && texts(2).contains("【Corvane软件】"));
}

// A cell shows one line inside its cell, as the grid shows it: a text too
// long for the cell is cut with "…", never wrapped above the cell's rule;
// the header too.
TEST_F(ReportFixture, CellTextsStayOnOneLineInsideTheirCells)
{
    // Column 0 gives a text far wider than its 1400 twips, and column 1 a line break inside a
    // short text.
    struct Long : FakeSource {
        using FakeSource::FakeSource;
        QString cellText(int, int column) const override
        {
            return column == 0 ? QStringLiteral("北京市朝阳区建国路八十八号现代城二号楼十五层") : QStringLiteral("line\nbreak");
        }
    } src(2, {1400, 1400});
    src.cols_[1].header = QStringLiteral("一个很长很长很长很长的列标题");
    GridReport r(src, s);
    run(r);
    int cut = 0;
    for (const print::TextOp *t : textOps(0)) {
        if (t->clip.isEmpty() || t->clip.height() == kReportFooterHeight)
            continue; // page head and footer
        SCOPED_TRACE(t->text.toStdString());
        EXPECT_FALSE(t->wordWrap);
        EXPECT_TRUE(t->fitsClip);
        EXPECT_FALSE(t->text.contains(QLatin1Char('\n')));
        // Glyph positions are relative to the text's box, so they are moved by its corner before
        // being compared with the clip. The allowance of 1 is for rounding.
        for (const QGlyphRun &run : t->glyphs) {
            const QRectF ink = run.boundingRect().translated(t->box.topLeft());
            EXPECT_GE(ink.top(), t->clip.top() - 1);
            EXPECT_LE(ink.right(), t->clip.right() + 1);
        }
        if (t->text.endsWith(QChar(0x2026)))
            ++cut;
    }
    EXPECT_EQ(cut, 3); // the two addresses and the header; "line break" fits on one line
    EXPECT_TRUE(texts(0).contains(QStringLiteral("line break")));
}

// Printing: every page goes to the job as it is done, none is kept.
TEST_F(ReportFixture, OnAStraightJobNoPageIsKept)
{
    tw::test::Scratch scratch;
    const QString pdf = scratch.path(QStringLiteral("report.pdf"));
    // Opens the PDF job before the report starts, so that finished pages can go to it straight
    // away.
    s.startPdfDoc(pdf);
    FakeSource src(100, {1500, 2000, 1500});
    GridReport r(src, s);
    int mostKept = 0;
    // Steps by hand instead of calling run(), because the number of kept pages must be looked at
    // after each step. One page may be held, the one being drawn; after the end none is left,
    // though pageCount() still says 3.
    while (!r.finished()) {
        r.step();
        mostKept = std::max(mostKept, s.keptPageCount());
    }
    EXPECT_EQ(mostKept, 1);
    EXPECT_EQ(s.keptPageCount(), 0);
    EXPECT_EQ(s.pageCount(), 3);
    EXPECT_TRUE(s.lastError().isEmpty());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// A view's report shows what its delegates show: amounts with their
// decimals and separators, right-aligned; a column without such a delegate
// as its model says.
TEST(ViewSource, TextsAndAlignmentAsTheGridShowsThem)
{
    class Amounts : public QStyledItemDelegate, public ColumnPresentation {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QString displayText(const QVariant &value, const QLocale &) const override
        {
            const double v = value.toString().toDouble();
            QString text = QString::number(v, 'f', 2);
            // Places one separator, enough for amounts below a million: "1200.10" has 7
            // characters, so the comma goes in at 7 - 6 = 1 and gives "1,200.10".
            if (v >= 1000)
                text.insert(text.size() - 6, QLatin1Char(','));
            return text;
        }
        Qt::Alignment columnAlignment() const override { return Qt::AlignRight; }
        QString numberFormat() const override { return QStringLiteral("#,##0.00"); }
    };
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("数量")});
    const QStringList names{QStringLiteral("甲"), QStringLiteral("乙")}, amounts{"1200.1", "0.65"}, counts{"4500", "7"};
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, new QStandardItem(names[r]));
        model.setItem(r, 1, new QStandardItem(amounts[r]));
        auto *count = new QStandardItem(counts[r]);
        // Column 2 has no delegate of its own, so its alignment has to come from the items.
        count->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        model.setItem(r, 2, count);
    }
    // The format of a column without a presenting delegate is read from this header role. Column 0
    // has neither, and its format stays empty.
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("General"), NumberFormatRole);
    QTableView view;
    view.setModel(&model);
    Amounts delegate;
    // Qt does not take ownership of an item delegate, so it lives on the stack beside the view.
    view.setItemDelegateForColumn(1, &delegate);

    const ViewReportSource source(view, QStringLiteral("多票联查"), QStringLiteral("甲公司"), QStringLiteral("张三"));
    EXPECT_EQ(source.cellText(0, 1), QStringLiteral("1,200.10"));
    EXPECT_EQ(source.cellText(1, 1), QStringLiteral("0.65"));
    EXPECT_EQ(source.cellText(0, 2), QStringLiteral("4500"));
    const std::vector<GridColumn> columns = source.columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].align, ColumnAlign::Left);
    EXPECT_EQ(columns[1].align, ColumnAlign::Right);
    EXPECT_EQ(columns[2].align, ColumnAlign::Center);
    EXPECT_EQ(columns[0].numberFormat, QString());
    EXPECT_EQ(columns[1].numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(columns[2].numberFormat, QStringLiteral("General"));
    // The snapshot has to give the same texts as the report source, so both outputs agree with the
    // screen.
    const GridSnapshot snapshot = snapshotOf(view);
    EXPECT_EQ(snapshot.rows.at(0), (QStringList{QStringLiteral("甲"), QStringLiteral("1,200.10"), QStringLiteral("4500")}));

    // Printed: the texts as shown, amounts at the right of their cells.
    print::PrintSurface s;
    GridReport r(source, s);
    while (!r.finished())
        r.step();
    const print::TextOp *amount = nullptr;
    for (const print::Op &op : s.pages().at(0).ops)
        if (const auto *t = std::get_if<print::TextOp>(&op); t && t->text == QStringLiteral("1,200.10"))
            amount = t;
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->align, Align::RightBottom);
}

} // namespace

namespace {

// Cells with Latin letters and digits, and a character whose glyph a radical
// shares.
class MixedCells : public FakeSource {
public:
    using FakeSource::FakeSource;
    QString cellText(int row, int column) const override
    {
        static const QStringList texts{QStringLiteral("No.12"), QStringLiteral("A1"), QStringLiteral("n1"),
                                       QStringLiteral("支票")};
        // Two rows of two columns use each text once: row 0 takes entries 0 and 1, row 1 takes 2
        // and 3.
        return texts[(row * 2 + column) % texts.size()];
    }
};

TEST_F(ReportFixture, ThePdfGivesBackTheTextAsDrawn)
{
    // The check needs an outside program, so it is skipped, not failed, on a machine without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    MixedCells src(2, {2000, 2000});
    GridReport r(src, s);
    run(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(s.writePdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Splits at white space, so a text counts as found only when it comes back as one whole word.
    // A letter given back as another character, or a gap inside a text, makes the lookup fail.
    const QStringList words =
        QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const char *w : {"No.12", "A1", "n1", "支票", "第1页", "资料表"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(w))) << w << " in: " << words.join(' ').toStdString();
}

} // namespace

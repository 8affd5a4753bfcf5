#include "platform/grid/grid_report.h"
#include "platform/print/surface.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

    std::vector<GridColumn> cols_;

private:
    int rows_;
};

struct ReportFixture : ::testing::Test {
    print::PrintSurface s;

    ReportFixture()
    {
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
    const double a4 = 16838 - 2 * 567;
    EXPECT_EQ(reportRowsPerPage(a4), 46);
    EXPECT_EQ(reportRowsPerPage(a4, 2), 45);
    EXPECT_EQ(reportRowsPerPage(1500), 1); // below one row
    EXPECT_EQ(reportRowsPerPage(-200), 1);

    struct Case { int rows, perPage, pages; };
    for (const Case &c : {Case{0, 46, 1}, Case{1, 46, 1}, Case{46, 46, 1}, Case{92, 46, 2}, Case{93, 46, 3},
                          Case{100, 46, 3}, Case{100000, 46, 2174}, Case{5, 0, 5}})
        EXPECT_EQ(reportPageCount(c.rows, c.perPage), c.pages) << c.rows << "/" << c.perPage;

    EXPECT_EQ(reportRowPage(3, 100, 46).first, 92);
    EXPECT_EQ(reportRowPage(3, 100, 46).count, 8);
    EXPECT_EQ(reportRowPage(2, 92, 46).count, 46);
    EXPECT_EQ(reportRowPage(1, 0, 46).count, 0);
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
    EXPECT_EQ(firsts(reportBands({5000, 5000}, 10000)), (P{{0, 2}}));
    EXPECT_EQ(firsts(reportBands({5000, 5000, 1}, 10000)), (P{{0, 2}, {2, 1}}));
    const auto wide = reportBands({3000, 20000, 3000}, 10000);
    EXPECT_EQ(firsts(wide), (P{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(wide[1].widths, std::vector<double>{10000});
    EXPECT_EQ(firsts(reportBands({4000.7, 4000, 3000}, 10000)), (P{{0, 2}, {2, 1}}));
    EXPECT_EQ(reportBands({4000.7}, 10000)[0].widths, std::vector<double>{4000}); // whole twips
    EXPECT_TRUE(reportBands({}, 10000).empty());
}

TEST_F(ReportFixture, A4ExampleThreeRowPagesFiveSteps)
{
    FakeSource src(100, {1500, 2000, 1500});
    GridReport r(src, s);
    int steps = 0;
    EXPECT_EQ(run(r, &steps), (QStringList{"正在生成... 33%", "正在生成... 66%", "正在生成... 100%"}));
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(r.rowsPerPage(), 46);
    EXPECT_EQ(r.pageCount(), 3);
    EXPECT_EQ(r.position(), 3);
    ASSERT_EQ(s.pageCount(), 3);
    EXPECT_FALSE(s.isDocOpen());
    // Each page its own rows; the third holds the last 8.
    EXPECT_TRUE(texts(0).contains("r0c0") && texts(0).contains("r45c2") && !texts(0).contains("r46c0"));
    EXPECT_TRUE(texts(1).contains("r46c0") && texts(1).contains("r91c1"));
    EXPECT_TRUE(texts(2).contains("r92c0") && texts(2).contains("r99c2"));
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
    run(r);
    ASSERT_EQ(s.pageCount(), 4); // two row pages of two bands each
    struct Page { int page; QString has, lacks, number; };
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
    r.setHeaderRows(2);
    std::vector<std::pair<int, int>> drawn; // (first row, count) per band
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
        return texts[(row * 2 + column) % texts.size()];
    }
};

TEST_F(ReportFixture, ThePdfGivesBackTheTextAsDrawn)
{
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
    const QStringList words =
        QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const char *w : {"No.12", "A1", "n1", "支票", "第1页", "资料表"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(w))) << w << " in: " << words.join(' ').toStdString();
}

} // namespace

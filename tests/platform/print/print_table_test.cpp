/*
 * Declares tables on a print surface and checks the text and line operations that endTable adds to
 * the page. A table starts at the current Y, takes its columns and texts from addTable, is
 * adjusted through setTableCell, and is drawn by endTable, which moves the current Y below it. The
 * tests therefore note the number of operations before endTable and look only at what follows.
 * They cover a ruled grid, a footer without rules, column spans and unusual declarations.
 */
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class PrintTables : public tw::test::PrintFixture {};

struct Counts {
    int lines = 0;
    int texts = 0;
};

// Counts from the given index on, so that what was on the page before the table stays out of the
// result.
Counts count(const std::vector<Op> &ops, std::size_t from = 0)
{
    Counts c;
    for (std::size_t i = from; i < ops.size(); ++i) {
        c.lines += std::holds_alternative<LineOp>(ops[i]);
        c.texts += std::holds_alternative<TextOp>(ops[i]);
    }
    return c;
}

// The pointers lead into ops itself, so they hold only until something more is drawn on that page.
std::vector<const TextOp *> texts(const std::vector<Op> &ops)
{
    std::vector<const TextOp *> out;
    for (const Op &op : ops)
        if (const auto *t = std::get_if<TextOp>(&op))
            out.push_back(t);
    return out;
}

// The grid table of a report page: a header, body rows filled cell by cell,
// fixed row height, every cell ruled.
TEST_F(PrintTables, GridTableBelowThePageHead)
{
    PrintSurface s;
    s.setBrushStyle(1);
    s.startDoc();
    s.setFontName(QStringLiteral("宋体"));
    s.setFontSize(9);
    s.setTextAlign(Align::LeftBottom);
    s.textBox(QStringLiteral("单位名称：测试"), s.marginLeft(), s.marginTop() + 560, 10000, 280);
    // The bottom of the box: 567 + 560 + 280 = 1407. The table's first row starts here.
    EXPECT_DOUBLE_EQ(s.currentY(), 567 + 840);

    s.startTable();
    s.addTable(QStringLiteral("1200|2000.5|1500"), QStringLiteral("日期|摘要|金额"));
    EXPECT_EQ(s.tableCell(TableSetting::Cols).toInt(), 3);
    // Body rows only. The header is row 0, so the table has three rows in all.
    s.setTableCell(TableSetting::Rows, 2);
    // The four numbers are first row, first column, last row and last column, so this sets column
    // 3 of both body rows.
    s.setTableCell(TableSetting::Align, 1, 3, 2, 3, Align::RightBottom);
    // Given without cells, a setting goes to the whole table. The header's bold is set further
    // down, so that it stands over this one.
    s.setTableCell(TableSetting::FontBold, false);
    s.setTableCell(TableSetting::Text, 1, 1, QStringLiteral("2013-3-1"));
    s.setTableCell(TableSetting::Text, 1, 3, QStringLiteral("100.00"));
    s.setTableCell(TableSetting::Text, 2, 2, QStringLiteral("备用金"));
    s.setTableCell(TableSetting::Text, 5, 1, QStringLiteral("outside")); // no such row
    s.setTableCell(TableSetting::RowHeight, 300);
    s.setTableBorder(TableBorderAll);
    s.setTablePen(20);
    s.setTableCell(TableSetting::RowBorderAbove, 0, 1, 0, 3, 20);
    s.setTableCell(TableSetting::RowBorderBelow, 2, 1, 2, 3, 20);
    s.setTableCell(TableSetting::Align, 0, 1, 0, 3, Align::CenterBottom);
    s.setTableCell(TableSetting::FontBold, 0, 1, 0, 3, true);
    EXPECT_EQ(s.tableCell(TableSetting::Text, 1, 3).toString(), QStringLiteral("100.00"));
    const std::size_t before = s.pages()[0].ops.size();
    s.endTable();

    const std::vector<Op> &ops = s.pages()[0].ops;
    const Counts c = count(ops, before);
    EXPECT_EQ(c.texts, 3 + 3);                // header and three filled cells
    EXPECT_EQ(c.lines, 4 + 4);                // four row rules, four column rules through all rows
    EXPECT_DOUBLE_EQ(s.currentY(), 567 + 840 + 3 * 300);

    // In drawing order: t[0] is the heading above the table, t[1] to t[3] are the header cells,
    // and then come the filled body cells row by row. Empty cells add nothing, so t[5] is the
    // amount in row 1.
    const auto t = texts(ops);
    const TextOp *header = t[1];
    EXPECT_EQ(header->text, QStringLiteral("日期"));
    EXPECT_TRUE(header->font.bold);
    EXPECT_EQ(header->align, Align::CenterBottom);
    EXPECT_EQ(header->clip, QRectF(567, 1407, 1200, 300));
    const TextOp *amount = t[5];
    EXPECT_EQ(amount->text, QStringLiteral("100.00"));
    EXPECT_EQ(amount->align, Align::RightBottom);
    EXPECT_FALSE(amount->font.bold);
    // The third column starts after 1200 + 2000.5 = 3200.5 twips, and row 1 starts one row height
    // below 1407.
    EXPECT_EQ(amount->clip, QRectF(567 + 3200.5, 1707, 1500, 300));

    // The six texts come before the rules, and the first rule is the top one, across the full 1200
    // + 2000.5 + 1500 = 4700.5.
    const LineOp &topRule = std::get<LineOp>(ops[before + 6]);
    EXPECT_EQ(topRule.from, QPointF(567, 1407));
    EXPECT_EQ(topRule.to, QPointF(567 + 4700.5, 1407));
    EXPECT_DOUBLE_EQ(topRule.pen.width, 20);
}

// The footer: three cells across the printable width, no border; it follows
// the table directly.
TEST_F(PrintTables, FooterWithoutBorderFollowsTheTable)
{
    PrintSurface s;
    s.startDoc();
    s.startTable();
    s.addTable(QStringLiteral("1000|1000"), QStringLiteral("a|b"));
    s.setTableCell(TableSetting::RowHeight, 300);
    s.endTable();
    const double afterGrid = s.currentY();
    EXPECT_DOUBLE_EQ(afterGrid, 567 + 300);

    // A third of the width between the margins, 10772 / 3. It is written with 15 digits below so
    // that the three columns still add up to the right margin within the tolerance.
    const double w = (11906 - 567 - 567) / 3.0;
    s.startTable();
    s.addTable(QStringLiteral("%1|%1|%1").arg(w, 0, 'g', 15),
               QStringLiteral("打印时间：2013-3-1|操作员：系统管理员|【Corvane软件】"));
    s.setTableCell(TableSetting::Align, 0, 1, 0, 1, Align::LeftMiddle);
    s.setTableCell(TableSetting::Align, 0, 2, 0, 2, Align::CenterMiddle);
    s.setTableCell(TableSetting::Align, 0, 3, 0, 3, Align::RightMiddle);
    s.setTableBorder(TableBorderNone);
    s.setTableCell(TableSetting::RowHeight, 250);
    const std::size_t before = s.pages()[0].ops.size();
    s.endTable();
    const Counts c = count(s.pages()[0].ops, before);
    EXPECT_EQ(c.lines, 0);
    EXPECT_EQ(c.texts, 3);
    EXPECT_DOUBLE_EQ(s.currentY(), afterGrid + 250);
    // The list also holds the first table's two texts, so the footer's last cell is taken from the
    // back.
    const auto t = texts(s.pages()[0].ops);
    EXPECT_NEAR(t.back()->clip.right(), 11906 - 567, 1e-6);
    EXPECT_EQ(t.back()->align, Align::RightMiddle);
}

TEST_F(PrintTables, ColumnSpansCoverTheirNeighbours)
{
    PrintSurface s;
    s.startDoc();
    s.startTable();
    s.addTable(QStringLiteral("1000|1000|1000|1000"), QStringLiteral("企业未达账|x|银行未达账|y"));
    // Row 0, column 1, two columns wide: the cell covers its neighbour, whose text "x" is not
    // drawn. The second span does the same to "y".
    s.setTableCell(TableSetting::ColSpan, 0, 1, 2);
    s.setTableCell(TableSetting::ColSpan, 0, 3, 2);
    s.setTableCell(TableSetting::RowHeight, 300);
    s.setTableBorder(TableBorderAll);
    const std::size_t before = s.pages()[0].ops.size();
    s.endTable();
    const Counts c = count(s.pages()[0].ops, before);
    EXPECT_EQ(c.texts, 2);
    EXPECT_EQ(c.lines, 2 + 3); // top and bottom, left edge and after each of the two cells
    const auto t = texts(s.pages()[0].ops);
    // The second drawn cell starts after the first two columns and is as wide as the two it spans.
    EXPECT_EQ(t[1]->clip, QRectF(567 + 2000, 567, 2000, 300));
}

TEST_F(PrintTables, EndingWithoutATableAndOddDeclarations)
{
    PrintSurface s;
    s.startDoc();
    s.startTable();
    s.endTable(); // nothing declared
    EXPECT_TRUE(s.pages()[0].ops.empty());
    EXPECT_DOUBLE_EQ(s.currentY(), 567);
    // Without addTable there is no table to ask, and the answer is an invalid QVariant rather than
    // 0.
    EXPECT_FALSE(s.tableCell(TableSetting::Cols).isValid());

    // A header with more cells than the format keeps the format's columns;
    // a row sized to its text is at least one line high.
    s.startTable();
    // The format gives three columns, though the second has no readable width, and the header's
    // "d" is dropped. In the body, ";" parts the rows and "|" the cells, so "6" is row 2, column
    // 3.
    s.addTable(QStringLiteral("<1500|>x|2000"), QStringLiteral("a|b|c|d"), QStringLiteral("1|2|3;4|5|6"));
    EXPECT_EQ(s.tableCell(TableSetting::Cols).toInt(), 3);
    EXPECT_EQ(s.tableCell(TableSetting::Rows).toInt(), 2);
    EXPECT_EQ(s.tableCell(TableSetting::Text, 2, 3).toString(), QStringLiteral("6"));
    s.endTable();
    // Three rows, the header and two of body, each at least one line of text high.
    EXPECT_GT(s.currentY(), 567 + 3 * s.textHeight(QStringLiteral("1")));
}

} // namespace

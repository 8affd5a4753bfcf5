#include "platform/print/surface.h"
#include "platform/print/text_layout.h"
#include "printtest_support.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

tw::FontText testFont(double size, bool bold = false)
{
    tw::FontText f;
    f.name = QStringLiteral("Liberation Sans");
    f.size = size;
    f.bold = bold;
    return f;
}

TEST(PrintAlignment, CodesNameTheirPlaceInTheBox)
{
    struct Case { int code; int horizontal; int vertical; };
    // horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 bottom, 2 middle
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}, {5, 2, 1},
                          {6, 0, 2}, {7, 1, 2}, {8, 2, 2}, {9, 0, 0}, {-1, 0, 0}};
    for (const Case &c : cases) {
        const TextAlignParts p = alignParts(c.code);
        EXPECT_EQ(p.horizontal, c.horizontal) << c.code;
        EXPECT_EQ(p.vertical, c.vertical) << c.code;
    }
    EXPECT_EQ(Align::LeftBottom, 3);
    EXPECT_EQ(Align::LeftMiddle, 6);
    EXPECT_EQ(Align::CenterMiddle, 7);
}

TEST(PrintAlignment, TextLandsWhereItsCodeSays)
{
    if (!tw::test::haveTestFont())
        GTEST_SKIP() << "Liberation Sans is not installed";
    const QFont font = layoutFont(testFont(10));
    const QSizeF box(4000, 1000);
    const double w = textWidth(QStringLiteral("HI"), font);
    const double h = lineHeight(font);
    for (int code = 0; code <= 8; ++code) {
        const TextBlock b = layoutText(QStringLiteral("HI"), font, box, code, true, true);
        ASSERT_EQ(b.glyphs.size(), 1u) << code;
        const QGlyphRun &run = b.glyphs[0];
        const double x = run.positions().first().x();
        const double baseline = run.positions().first().y();
        const double lineTop = baseline - run.rawFont().ascent();
        const TextAlignParts p = alignParts(code);
        const double expectX = p.horizontal == 0 ? 0 : p.horizontal == 1 ? (box.width() - w) / 2 : box.width() - w;
        const double expectTop = p.vertical == 0 ? 0 : p.vertical == 1 ? box.height() - h : (box.height() - h) / 2;
        EXPECT_NEAR(x, expectX, 0.5) << code;
        EXPECT_NEAR(lineTop, expectTop, 0.5) << code;
    }
}

TEST(PrintTextMeasure, FixedFontHeightsAndWidths)
{
    if (!tw::test::haveTestFont())
        GTEST_SKIP() << "Liberation Sans is not installed";
    tw::print::PrintSurface s;
    s.setFont(testFont(10));
    // Liberation Sans: ascent 0.905 em, descent 0.212 em; 10 pt = 200 twips.
    EXPECT_NEAR(s.textHeight(QStringLiteral("Hello")), 223.45, 0.05);
    EXPECT_NEAR(s.textWidth(QStringLiteral("Hello")), 455.70, 0.05);
    EXPECT_NEAR(s.textHeight(QStringLiteral("a\nb\r\nc")), 3 * 223.45, 0.2);
    EXPECT_DOUBLE_EQ(s.textHeight(QString()), 0);

    // Sizes scale the measurements in proportion.
    s.setFontSize(20);
    EXPECT_NEAR(s.textHeight(QStringLiteral("Hello")), 446.91, 0.1);
    EXPECT_NEAR(s.textWidth(QStringLiteral("Hello")), 911.41, 0.1);

    // The character extra adds 15 twips a unit after every character.
    s.setFontSize(10);
    s.setTextCharacterExtra(2);
    EXPECT_NEAR(s.textWidth(QStringLiteral("Hello")), 455.70 + 5 * 30, 0.1);
    s.setTextCharacterExtra(0);

    // Measure-only text boxes wrap at the box width and report the height.
    const QString words = QStringLiteral("one two three four five six");
    s.textBox(words, 0, 0, 100000, 5000, true, true);
    EXPECT_NEAR(s.measuredTextHeight(), 223.45, 0.05);
    s.textBox(words, 0, 0, 900, 5000, true, true);
    const double wrapped = s.measuredTextHeight();
    EXPECT_NEAR(std::fmod(wrapped, 223.453125), 0, 0.01);
    EXPECT_GE(wrapped, 3 * 223.45 - 0.1);
    s.textBox(words, 0, 0, 900, 5000, false, true);
    EXPECT_NEAR(s.measuredTextHeight(), 223.45, 0.05);
    EXPECT_EQ(s.pageCount(), 0);
}

TEST(PrintTextMeasure, ShrinkLoopFindsTheFittingSize)
{
    if (!tw::test::haveTestFont())
        GTEST_SKIP() << "Liberation Sans is not installed";
    // The width of a text falls with the size: a fit loop stepping by 0.2
    // point stops at the first size whose width fits.
    tw::print::PrintSurface s;
    s.setFont(testFont(9));
    const QString text = QStringLiteral("Pay to the order of");
    const double limit = s.textWidth(text) * 0.95;
    double size = 9;
    while (s.textWidth(text) > limit) {
        size -= 0.2;
        s.setFontSize(size);
    }
    EXPECT_NEAR(size, 8.4, 1e-9);
}

TEST(PrintTextMeasure, ChineseTextUsesTheSubstitutedFont)
{
    tw::print::PrintSurface s;
    tw::FontText f;
    f.name = QStringLiteral("宋体");
    f.size = 9;
    s.setFont(f);
    const double w = s.textWidth(QStringLiteral("壹贰叁"));
    const double h = s.textHeight(QStringLiteral("壹贰叁"));
    // Chinese characters are one em wide and a line one em high: 9 pt =
    // 180 twips.
    EXPECT_NEAR(w, 540, 1);
    EXPECT_NEAR(h, 180, 0.01);
    // A Latin letter in the same line does not change the line height.
    EXPECT_DOUBLE_EQ(s.textHeight(QStringLiteral("壹A")), h);
    f.name = QStringLiteral("黑体");
    f.size = 10.5;
    s.setFont(f);
    EXPECT_NEAR(s.textHeight(QStringLiteral("壹\n贰")), 2 * 210, 0.01);
}

} // namespace

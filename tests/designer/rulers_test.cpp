#include "designer/rulers.h"

#include <gtest/gtest.h>

using namespace tw::designer;

namespace {

// The figure written at a ruler position, or "-" when none stands there.
QString figureAt(const RulerDrawing &d, int p)
{
    for (const RulerFigure &f : d.figures)
        if (f.position == p)
            return f.text;
    return QStringLiteral("-");
}

bool hasTick(const RulerDrawing &d, int p, int from)
{
    for (const QLine &l : d.lines)
        if (l.x1() == p && l.x2() == p && l.y1() == from)
            return true;
    return false;
}

} // namespace

TEST(Rulers, FiguresFollowTheUnitAndTheZoom)
{
    struct Case {
        int unit;
        double zoom;
        int position;
        const char *figure;
    } cases[] = {
        {4, 100, 19, "0"},   {4, 100, 59, "10"}, {4, 100, 99, "20"},  // blank page, millimetres
        {5, 200, 24, "0"},   {5, 200, 74, "25"}, {5, 200, 124, "50"}, // picture at 200 %
        {5, 100, 74, "50"},  {5, 50, 74, "100"},                      // picture pixels at the zoom
        {4, 50, 59, "20"},   {4, 150, 59, "6"},                       // 40 / 6 read down to 6
    };
    for (const Case &c : cases) {
        const RulerDrawing d = rulerDrawing(RulerSide::Horizontal, c.unit, c.zoom, 4000, 24);
        EXPECT_EQ(figureAt(d, c.position), QString::fromUtf8(c.figure))
            << "u " << c.unit << " zoom " << c.zoom << " at " << c.position;
    }
    // Before the origin the figures read below 0, rounded down.
    EXPECT_EQ(rulerFigure(4, 150, 18), QStringLiteral("-1"));
}

TEST(Rulers, TicksOfABlankPageAt100Percent)
{
    const RulerDrawing d = rulerDrawing(RulerSide::Horizontal, 4, 100, 4000, 24);
    EXPECT_EQ(d.lines.front(), QLine(0, 23, 4000, 23)); // the base line
    EXPECT_TRUE(hasTick(d, 3, 18));   // small ticks from u - 1, also before the origin
    EXPECT_TRUE(hasTick(d, 39, 12));  // the half tick between 0 and 10
    EXPECT_TRUE(hasTick(d, 19, 1));   // the figure tick of 0
    EXPECT_FALSE(hasTick(d, 39, 1));
    // The figure of 10 is written right of its tick, at the top.
    for (const RulerFigure &f : d.figures)
        if (f.position == 59)
            EXPECT_EQ(f.box, QRect(62, 2, 45, 7));
}

TEST(Rulers, TheVerticalRulerWritesItsFiguresAboveTheTick)
{
    const RulerDrawing d = rulerDrawing(RulerSide::Vertical, 5, 100, 24, 2000);
    EXPECT_EQ(d.lines.front(), QLine(23, 0, 23, 2000));
    ASSERT_FALSE(d.figures.empty());
    EXPECT_EQ(d.figures[0].position, 24);
    EXPECT_EQ(d.figures[0].box, QRect(2, 12, 46, 9));
    EXPECT_EQ(d.figures.back().position, 24 + 50 * ((2000 - 24) / 50));
}

TEST(Rulers, AZoomOfZeroDrawsTicksWithoutFigures)
{
    const RulerDrawing d = rulerDrawing(RulerSide::Horizontal, 4, 0, 4000, 24);
    EXPECT_TRUE(d.figures.empty());
    EXPECT_TRUE(hasTick(d, 19, 1));
}

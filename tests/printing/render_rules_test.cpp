#include "platform/num_text.h"
#include "printing/render_rules.h"

#include <gtest/gtest.h>

using namespace tw::printing;

namespace {

TEST(RenderRules, AlignmentCodeRewritesThePairsInOrder)
{
    struct Case {
        const char *vertical, *horizontal;
        int code;
    };
    const Case cases[] = {
        {"0", "0", 0}, {"0", "2", 1}, {"0", "1", 2}, {"1", "0", 3}, {"1", "2", 4},
        {"1", "1", 5}, {"2", "0", 6}, {"2", "2", 7}, {"2", "1", 8},
        // One column empty: the single digit stays; both empty read as 0.
        {"1", "", 1}, {"", "2", 2}, {"", "", 0},
        // Longer keys go through the same rewrites: "022" -> "12" -> "4".
        {"0", "22", 4}, {"3", "3", 33}, {"x", "0", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(alignmentCode(QString::fromUtf8(c.vertical), QString::fromUtf8(c.horizontal)), c.code)
            << c.vertical << "|" << c.horizontal;
}

TEST(RenderRules, NumbersOfThePass)
{
    // Pen width of a thickness: 12k − 11 twips.
    EXPECT_DOUBLE_EQ(penWidthTwips(1), 1);
    EXPECT_DOUBLE_EQ(penWidthTwips(2), 13);
    EXPECT_DOUBLE_EQ(penWidthTwips(3), 25);
    EXPECT_DOUBLE_EQ(penWidthTwips(0), 0);
    EXPECT_DOUBLE_EQ(penWidthTwips(0.5), 0);

    // Pixels: the nearest whole twip (halves to even), then whole fifteenths.
    const std::pair<double, int> pixels[] = {{180, 12}, {194.5, 12}, {195.5, 13}, {14.4, 0}, {14.5, 0}, {14.6, 1}};
    for (const auto &[twips, px] : pixels)
        EXPECT_EQ(pixelsOf(twips), px) << twips;

    // Text angles: ten times the direction, halves to even; anything that is
    // no number or does not fit 16 bits stays unrotated.
    const std::pair<const char *, int> angles[] = {
        {"0", 0}, {"90", 900}, {"180", 1800}, {"0.04", 0}, {"0.05", 0}, {"0.15", 2},
        {"90.04", 900}, {"-90", -900}, {"3276.7", 32767}, {"3276.8", 0}, {"", 0}, {"abc", 0},
    };
    for (const auto &[text, angle] : angles)
        EXPECT_EQ(textAngleOf(QString::fromUtf8(text)), angle) << text;

    // Character extra: halves to even; out of the 32-bit range it is 0.
    const std::pair<double, int> extras[] = {{2.5, 2}, {3.5, 4}, {-1, -1}, {1e12, 0}};
    for (const auto &[spacing, extra] : extras)
        EXPECT_EQ(tw::num::roundToInt(spacing), extra) << spacing;
}

TEST(RenderRules, RotationOffsetsEveryCell)
{
    // Field and record sizes differ here so that each term shows which one
    // a cell reads.
    RotationInput in;
    in.W = 40;
    in.H = 10;
    in.pW = 44;
    in.pH = 12;
    in.tw = 20;
    in.th = 6;
    struct Case {
        int code;
        double direction;
        double dx, dy;
    };
    const Case cases[] = {
        {0, 90, 0, 20},    {0, 180, 20, 20},  {0, 270, 6, 0},
        {1, 90, 17, 12},   {1, 180, 44, 6},   {1, 270, 23, 8},
        {2, 90, 34, 44},   {2, 180, 60, 6},   {2, 270, 44, -20},
        {3, 90, -6, 12},   {3, 180, 20, 14},  {3, 270, 12, -10},
        {4, 90, -10, 44},  {4, 180, 44, 14},  {4, 270, 47, 0},
        {5, 90, 28, 68},   {5, 180, 60, 14},  {5, 270, 44, -34},
        {6, 90, -14, 15},  {6, 180, 20, 13},  {6, 270, -4, -5},
        {7, 90, -13, 45},  {7, 180, 44, 12},  {7, 270, 30, 4},
        {8, 90, 20, 30},   {8, 180, 26, 13},  {8, 270, 30, -5},
    };
    for (const Case &c : cases) {
        const std::optional<QPointF> d = rotationOffset(c.code, c.direction, in);
        ASSERT_TRUE(d.has_value()) << c.code << "/" << c.direction;
        EXPECT_DOUBLE_EQ(d->x(), c.dx) << c.code << "/" << c.direction;
        EXPECT_DOUBLE_EQ(d->y(), c.dy) << c.code << "/" << c.direction;
    }
    // No cell: a direction other than exactly 90, 180 or 270, or a code
    // outside 0 to 8.
    for (double direction : {0.0, 0.15, 90.04, -90.0, 360.0})
        EXPECT_FALSE(rotationOffset(0, direction, in).has_value()) << direction;
    EXPECT_FALSE(rotationOffset(9, 90, in).has_value());
    EXPECT_FALSE(rotationOffset(-1, 90, in).has_value());
}

TEST(RenderRules, CharactersAndLists)
{
    EXPECT_EQ(characters(QStringLiteral("a汉\U00020000b")),
              (QStringList{QStringLiteral("a"), QStringLiteral("汉"), QStringLiteral("\U00020000"), QStringLiteral("b")}));
    EXPECT_TRUE(characters(QString()).isEmpty());
    EXPECT_TRUE(listItems(QString()).isEmpty());
    EXPECT_EQ(listItems(QStringLiteral("14,,8")), (QStringList{QStringLiteral("14"), QString(), QStringLiteral("8")}));
}

} // namespace

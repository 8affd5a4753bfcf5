/*
 * Checks how a field's print placement is worked out from its pixel placement in the designer and
 * the scale of the page. The helpers build a blank page or a picture page; the tests hand
 * smartPosition a row and a page, then read the print members it wrote into that row. Font, colour
 * and character spacing are carried over by the same call. A page without a usable scale must
 * leave placement and spacing alone, and a name without a match must leave the rows alone.
 */
#include "designer/smart_position.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::templates::FieldRecord;
using tw::templates::TemplateRecord;

namespace {

// The expected values fit 4 pixels per page unit at 100 % zoom, so 40 pixels print as 10; at 50 %
// it is 2 pixels per unit and the same 40 print as 20.
TemplateRecord blankPage(double zoom = 100)
{
    TemplateRecord t;
    t.blankPage = true;
    t.zoom = zoom;
    t.pageWidth = 210;
    t.pageHeight = 297;
    return t;
}

// Here the scale is pixels over page size times zoom, taken per axis: 850 / 170 is 5 pixels per
// unit, so 123 pixels print as 24.6. At 200 % the scale is 10, and 246 pixels give 24.6 again.
TemplateRecord picturePage(int pixelWidth, int pixelHeight, double pageWidth, double pageHeight, double zoom = 100)
{
    TemplateRecord t;
    t.blankPage = false;
    t.zoom = zoom;
    t.pixelWidth = pixelWidth;
    t.pixelHeight = pixelHeight;
    t.pageWidth = pageWidth;
    t.pageHeight = pageHeight;
    return t;
}

std::vector<double> placement(const FieldRecord &r)
{
    return {r.printLeft, r.printTop, r.printWidth, r.printHeight};
}

} // namespace

TEST(SmartPosition, PlacementFromTheDesignPlacementAndThePage)
{
    struct Case {
        const char *what;
        TemplateRecord page;
        std::vector<int> design; // left, top, width, height
        std::vector<double> print;
    } cases[] = {
        {"blank page at 100 %", blankPage(), {40, 20, 100, 24}, {10, 5, 25, 6}},
        {"blank page at 50 %", blankPage(50), {40, 20, 100, 24}, {20, 10, 50, 12}},
        {"picture at 100 %", picturePage(850, 1200, 170, 240), {10, 10, 123, 5}, {2, 2, 24.6, 1}},
        {"picture at 200 %", picturePage(850, 1200, 170, 240, 200), {20, 20, 246, 10}, {2, 2, 24.6, 1}},
        // 15 / 3.367… is 4.455 across; down the scale is held in single
        // precision, which puts 15 pixels just below 4.455.
        {"down in single precision", picturePage(1000, 1000, 297, 297), {15, 15, 15, 15}, {4.46, 4.45, 4.46, 4.45}},
    };
    for (const Case &c : cases) {
        FieldRecord r = row("f", kText, c.design[0], c.design[1], c.design[2], c.design[3]);
        smartPosition(r, c.page);
        EXPECT_EQ(placement(r), c.print) << c.what;
        // The second run starts with the print members already filled and must still give the same
        // numbers.
        smartPosition(r, c.page);
        EXPECT_EQ(placement(r), c.print) << c.what << " (twice)";
        EXPECT_EQ(geo(r), c.design) << c.what; // never feeds back
    }
}

TEST(SmartPosition, FontsAreCopiedAndSpacingFollowsTheType)
{
    // Stands for a spacing that was left alone, so that it differs from one written as empty text,
    // which is what a date without parts gets.
    const QString keep = QStringLiteral("7");
    struct Case {
        const char *what;
        QString type;
        int width;
        // Parameter number and value. For 间隔框, parameter 1 chooses the kind: 0 counts boxes from
        // the place range in 3 and 4, the other kinds here take the count from 2. Parameter 7 is
        // the gap in pixels.
        std::vector<std::pair<int, QString>> params;
        // Places 2 to 11 are 10 boxes, so 200 pixels give 50 / 10 = 5. With gaps of 4 pixels, 240
        // pixels give (60 - 10) / 10 = 5 for amounts, but six code boxes have five gaps: (60 - 5)
        // / 6 = 9.17.
        QString spacing;
    } cases[] = {
        {"date parts", kDate, 200, {{5, "60,60,60"}}, "15,15,15"},
        {"date parts with fractions", kDate, 200, {{5, "61,10,7"}}, "15.25,2.5,1.75"},
        {"date without parts", kDate, 200, {{5, ""}}, ""},
        {"amount boxes", "金额明细", 200, {{3, "2"}, {4, "11"}}, "5"},
        {"amount without boxes", "金额明细", 200, {{3, "11"}, {4, "2"}}, keep},
        {"spaced amount boxes", "间隔框", 240, {{1, "0"}, {3, "2"}, {4, "11"}, {7, "4"}}, "5"},
        {"spaced amount without boxes", "间隔框", 240, {{1, "0"}, {3, "5"}, {4, "4"}, {7, "4"}}, keep},
        {"spaced code boxes", "间隔框", 240, {{1, "1"}, {2, "18"}, {7, "0"}}, "3.33"},
        {"spaced code boxes with gaps", "间隔框", 240, {{1, "3"}, {2, "6"}, {7, "4"}}, "9.17"},
        {"spaced code without boxes", "间隔框", 240, {{1, "2"}, {2, "0"}, {7, "4"}}, keep},
        {"label", "标签", 240, {}, keep},
        {"picture", "图片", 240, {}, keep},
    };
    for (const Case &c : cases) {
        FieldRecord r = row("f", c.type, 0, 0, c.width, 40);
        for (const auto &[n, v] : c.params)
            r.setParam(n, v);
        r.printCharSpacing = keep;
        r.font = QStringLiteral("Bold=True,Name=黑体,Size=12");
        r.foreColor = 255;
        smartPosition(r, blankPage());
        EXPECT_EQ(r.printCharSpacing, c.spacing) << c.what;
        EXPECT_EQ(r.printFont, r.font) << c.what;
        EXPECT_EQ(r.printFontColor, 255) << c.what;
    }
}

// One bad axis is enough: the page without a pixel height still has a horizontal scale, yet left
// and width stay as they were. The colour needs no scale and is copied all the same.
TEST(SmartPosition, APageWithoutScaleLeavesThePlacement)
{
    TemplateRecord zeroZoom = blankPage(0);
    TemplateRecord noPageWidth = picturePage(850, 1200, 0, 240);
    TemplateRecord noPixelHeight = picturePage(850, 0, 170, 240);
    for (const TemplateRecord &t : {zeroZoom, noPageWidth, noPixelHeight}) {
        FieldRecord r = row("d", kDate, 40, 20, 100, 24);
        r.setParam(5, "60,60,60");
        r.printLeft = 1;
        r.printTop = 2;
        r.printWidth = 3;
        r.printHeight = 4;
        r.printCharSpacing = "9,9,9";
        r.foreColor = 42;
        smartPosition(r, t);
        EXPECT_EQ(placement(r), (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(r.printCharSpacing, "9,9,9");
        EXPECT_EQ(r.printFontColor, 42);
    }
}

// Names are compared with regard to case, and a quote is an ordinary character in them. Row c
// would get 80 / 4 = 20 if it were touched.
TEST(SmartPosition, ByNameTouchesOnlyThatRow)
{
    std::vector<FieldRecord> rows{row("a'b", kText, 40, 0, 0, 0), row("c", kText, 80, 0, 0, 0)};
    EXPECT_TRUE(smartPosition(rows, "a'b", blankPage()));
    EXPECT_EQ(rows[0].printLeft, 10);
    EXPECT_EQ(rows[1].printLeft, 0);
    const std::vector<FieldRecord> before = rows;
    EXPECT_FALSE(smartPosition(rows, "A'B", blankPage()));
    EXPECT_EQ(rows, before);
}

/*
 * Checks the page arithmetic of the fill-in window without opening a window. A template record
 * gives a size in twips, that size gives pixels, and the size is then placed in the viewport left
 * below the command bars. The functions share no state, so each test feeds plain numbers and
 * compares the results.
 */
#include "fillin/page.h"
#include "templates/template_record.h"

#include <gtest/gtest.h>

using namespace tw::fillin;
using tw::templates::TemplateRecord;

TEST(FillInPage, SizeOfBlankAndPicturePages)
{
    TemplateRecord blank;
    blank.blankPage = true;
    blank.pageWidth = 210;
    blank.pageHeight = 297;
    blank.zoom = 100;
    // A blank page counts 4 pixels to the millimetre and 15 twips to the pixel: 210 × 4 × 15 =
    // 12600.
    EXPECT_EQ(pageSizeTwips(blank), QSizeF(12600, 17820));
    EXPECT_EQ(pagePixels(pageSizeTwips(blank)), QSize(840, 1188));

    TemplateRecord picture;
    picture.blankPage = false;
    picture.pixelWidth = 800;
    picture.pixelHeight = 600;
    picture.zoom = 50;
    EXPECT_EQ(pageSizeTwips(picture), QSizeF(6000, 4500));
    EXPECT_EQ(pagePixels(pageSizeTwips(picture)), QSize(400, 300));

    // The size is not rounded; the drawn picture drops the remainder.
    picture.pixelWidth = 101;
    picture.pixelHeight = 33;
    picture.zoom = 33;
    EXPECT_DOUBLE_EQ(pageSizeTwips(picture).width(), 101 * 15 * 0.33);
    EXPECT_EQ(pagePixels(pageSizeTwips(picture)), QSize(33, 10)); // 499.95 -> 500 / 15, 163.35 -> 163 / 15
}

TEST(FillInPage, ColourNumberHasRedInTheLowByte)
{
    EXPECT_EQ(colorFromNumber(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromNumber(0xFF0000), QColor(0, 0, 255));
    // 15792875 is 0xF0FAEB, so the low byte EB is red and the high byte F0 is blue.
    EXPECT_EQ(colorFromNumber(15792875), QColor(0xEB, 0xFA, 0xF0));
}

TEST(FillInPage, PlacementInTheViewportByTheFirstTestThatHolds)
{
    struct Case {
        double W, H, PW, PH;
        QPointF expected;
        const char *why;
    };
    // A spare width of 210 is no longer within the scroll-bar room: the last row has 1210 − 1000 =
    // 210 and is centred at 105.
    const Case cases[] = {
        {1000, 1000, 900, 900, {0, 0}, "both sides within the scroll-bar room: corner"},
        {800, 2000, 900, 1000, {0, 500}, "too narrow, room down: centred down"},
        {2000, 800, 1000, 900, {500, 0}, "210 wider but lower: top, centred across"},
        {2000, 1000, 1000, 900, {500, 50}, "otherwise: centred"},
        {950, 2000, 900, 1000, {25, 500}, "narrower than the room but not than the page: centred"},
        {1210, 500, 1000, 800, {105, 0}, "exactly the scroll-bar room across"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placePage(c.W, c.H, c.PW, c.PH), c.expected) << c.why;
}

TEST(FillInPage, ViewportBelowTheBandAndNothingWhenTheWindowIsTooLow)
{
    EXPECT_FALSE(layoutViewport(5000, 1060, {1000, 1000}));
    EXPECT_FALSE(layoutViewport(5000, 200, {1000, 1000}));
    // 4060 − 1060 leaves 3000 of height. The page position counts from the viewport's corner, so
    // down it is (3000 − 1000) / 2 = 1000.
    const auto l = layoutViewport(5000, 4060, {1000, 1000});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->viewport, QRectF(0, 1060, 5000, 3000));
    EXPECT_EQ(l->page, QPointF(2000, 1000));
}

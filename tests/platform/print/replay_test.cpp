/*
 * Records text and lines on a PrintSurface, replays the first page into a QImage with paintPage
 * and checks the pixels. The tests draw between startDoc and endDoc, then measure the ink box in
 * twips or look for pixels of a given shade. The paper is 8000 twips square, so at 5 twips to the
 * pixel a page becomes an image 1600 pixels square.
 */
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

// Replays page 1 into an image at one pixel per `twipsPerPixel` twips.
QImage replay(const PrintSurface &s, double twipsPerPixel = 15)
{
    const PrintPage &page = s.pages().at(0);
    QImage image((page.size / twipsPerPixel).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Operations are stored in twips, so the painter shrinks them by the factor that sized the
    // image: at 5 twips to the pixel, x = 2000 lands on pixel 400.
    p.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    paintPage(p, page);
    p.end();
    return image;
}

// Ink box in twips.
QRectF inkTwips(const QImage &image, double twipsPerPixel = 15)
{
    const QRect box = tw::test::inkBox(image);
    // The right and bottom edges lie just past the last inked pixel: pixels 400 to 409 at 5 twips
    // give 2000 to 2050. A page without ink gives an empty rectangle.
    return QRectF(box.left() * twipsPerPixel, box.top() * twipsPerPixel, (box.width()) * twipsPerPixel,
                  (box.height()) * twipsPerPixel);
}

class Replay : public tw::test::PrintFixture {
protected:
    void SetUp() override
    {
        if (!tw::test::haveTestFont())
            GTEST_SKIP() << "Liberation Sans is not installed";
        s.setPaperSize(UserPaperSize);
        s.setPaperWidth(8000);
        s.setPaperHeight(8000);
        tw::FontText f;
        f.name = QStringLiteral("Liberation Sans");
        f.size = 20;
        s.setFont(f);
    }
    PrintSurface s;
};

TEST_F(Replay, AngleTurnsTextCounterClockwiseAboutTheBoxCorner)
{
    const QString text = QStringLiteral("HHHHHH");
    const double tw = s.textWidth(text);
    s.startDoc();
    s.setTextAlign(Align::LeftTop);
    // Tenths of a degree: 900 is a quarter turn.
    s.setTextAngle(900);
    // As a label at 90 degrees with code 0 places it: the box moved down by
    // the text width, so the text reads upwards from there.
    s.textBox(text, 2000, 2000 + tw, 4000, 500);
    s.endDoc();
    const QRectF ink = inkTwips(replay(s, 5), 5);
    EXPECT_GE(ink.left(), 2000 - 10);
    EXPECT_LE(ink.right(), 2000 + s.textHeight(text) + 10);
    EXPECT_NEAR(ink.bottom(), 2000 + tw, 40);
    EXPECT_NEAR(ink.height(), tw, 80);
    EXPECT_GT(ink.height(), ink.width() * 2);
}

TEST_F(Replay, UnderlineAndColourReachTheDevice)
{
    s.startDoc();
    s.setTextColor(255);
    s.textBox(QStringLiteral("xx"), 1000, 1000, 4000, 1000);
    s.endDoc();
    const QImage plain = replay(s, 5);
    bool red = false;
    // White also has a high red value, so the low green is what tells red ink from the paper.
    for (int y = 0; y < plain.height() && !red; ++y)
        for (int x = 0; x < plain.width() && !red; ++x)
            red = qRed(plain.pixel(x, y)) > 200 && qGreen(plain.pixel(x, y)) < 60;
    EXPECT_TRUE(red);

    s.setTextColor(0);
    s.startDoc();
    s.textBox(QStringLiteral("xx"), 1000, 1000, 4000, 1000);
    s.endDoc();
    const QRectF plainInk = inkTwips(replay(s, 5), 5);
    ASSERT_FALSE(plainInk.isEmpty());
    s.setFontUnderline(true);
    s.startDoc();
    s.textBox(QStringLiteral("xx"), 1000, 1000, 4000, 1000);
    s.endDoc();
    EXPECT_GT(inkTwips(replay(s, 5), 5).bottom(), plainInk.bottom() + 10);
}

TEST_F(Replay, DashedAndThickPensDraw)
{
    s.startDoc();
    for (int style = 0; style <= 4; ++style) {
        s.setPenStyle(style);
        s.setPenWidth(style % 2 ? QStringLiteral("25twip") : QStringLiteral("0"));
        s.drawLine(500, 1000 + style * 500, 7500, 1000 + style * 500);
    }
    s.endDoc();
    const QImage image = replay(s, 5);
    for (int style = 0; style <= 4; ++style) {
        // At 5 twips to the pixel the line runs from x = 100 to 1500, which is 1400 pixels. The
        // solid style 0 must darken nearly the whole run, while the broken styles must leave clear
        // gaps.
        const int y = (1000 + style * 500) / 5;
        int dark = 0;
        for (int x = 100; x < 1500; ++x)
            dark += qGray(image.pixel(x, y)) < 160;
        if (style == 0)
            EXPECT_GT(dark, 1350) << style;
        else
            EXPECT_TRUE(dark > 200 && dark < 1300) << style << " " << dark;
    }
}

} // namespace

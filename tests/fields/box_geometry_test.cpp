#include "fields/box_geometry.h"
#include "fields/seal_mark.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;
using namespace tw::fields::boxes;

TEST(BoxGeometry, PlacesAndRanges)
{
    EXPECT_EQ(placeName(0), QChar(u'十'));
    EXPECT_EQ(placeName(1), QChar(u'亿'));
    EXPECT_EQ(placeName(9), QChar(u'元'));
    EXPECT_EQ(placeName(11), QChar(u'分'));
    EXPECT_EQ(placeName(12), QLatin1Char(' '));
    EXPECT_EQ(placeCount(1, 11), 11);
    EXPECT_EQ(placeCount(9, 9), 1);
    // A reversed range has no boxes, so nothing is ever divided by its
    // box count.
    EXPECT_EQ(placeCount(10, 9), 0);
    EXPECT_EQ(placeCount(11, 3), 0);
    // Places that do not exist give no boxes either.
    EXPECT_EQ(placeCount(5, 12), 0);
    EXPECT_EQ(placeCount(-1, 9), 0);
    EXPECT_EQ(moneyBoxWidth(3000, 0), 0);
    EXPECT_EQ(spaceBoxWidth(3000, 0), 0);
    EXPECT_EQ(stripBoxWidth(3000, 0), 0);
    EXPECT_EQ(separateBoxWidth(3000, 0, 20), 0);
    EXPECT_TRUE(moneyCells(10, 9, 300, 15, 40).isEmpty());
    EXPECT_TRUE(spaceAmountCells(10, 9, 300, 20, 600).isEmpty());
    EXPECT_EQ(moneyBoxAt(500, 0, 0), 0);
}

TEST(BoxGeometry, AmountBoxLinesWithTheDefaultRange)
{
    // Eleven boxes 亿 .. 分: red between 元 and 角, green after 千, after 百
    // of 百万 and after 亿, dotted elsewhere, nothing after the last box.
    const QList<MoneyCell> cells = moneyCells(1, 11, 300, 15, 40);
    ASSERT_EQ(cells.size(), 11);
    QString kinds;
    for (const MoneyCell &c : cells)
        kinds += c.divider == Divider::Red ? 'R' : c.divider == Divider::Green ? 'G' : c.divider == Divider::Dotted ? '.' : '-';
    EXPECT_EQ(kinds, QStringLiteral("G.G..G..R.-"));
    EXPECT_EQ(cells.front().place, 1);
    EXPECT_EQ(cells.back().place, 11);

    // The thousands lines need lower places after them; the red line needs 角.
    EXPECT_EQ(moneyDivider(9, 9, true), Divider::None);
    EXPECT_EQ(moneyDivider(6, 6, true), Divider::None);
    EXPECT_EQ(moneyDivider(0, 11, false), Divider::Dotted) << "the first green line is after 亿, not after 十亿";
}

TEST(BoxGeometry, AmountBoxWidthAndCells)
{
    // (surface width - 15) / n to the nearest twip, halves to even.
    EXPECT_EQ(moneyBoxWidth(15 * 100, 11), 135);     // 1485 / 11
    EXPECT_EQ(moneyBoxWidth(15 + 2 * 125, 2), 125);
    EXPECT_EQ(moneyBoxWidth(15 + 5, 2), 2);          // 2.5 -> 2
    EXPECT_EQ(moneyBoxWidth(15 + 7, 2), 4);          // 3.5 -> 4

    const QList<MoneyCell> cells = moneyCells(9, 11, 300, 15, 40);
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].lineX, 20);
    EXPECT_EQ(cells[0].header, rectLTRB(1, 1, 21, 16));
    EXPECT_EQ(cells[0].digit, rectLTRB(1, 17, 21, 41));
    EXPECT_EQ(cells[1].header, rectLTRB(21, 1, 41, 16));
    EXPECT_EQ(cells[2].lineX, 60);

    // Caret under box c, and the box under a press.
    EXPECT_DOUBLE_EQ(moneyCaretLeft(1, 300), 30);
    EXPECT_DOUBLE_EQ(moneyCaretLeft(3, 300), 630);
    EXPECT_EQ(moneyBoxAt(0, 300, 3), 1);
    EXPECT_EQ(moneyBoxAt(299, 300, 3), 1);
    EXPECT_EQ(moneyBoxAt(300, 300, 3), 2);
    EXPECT_EQ(moneyBoxAt(5000, 300, 3), 3) << "a press right of the boxes stays on the last box";
    EXPECT_DOUBLE_EQ(caretTop(600), 390);
}

TEST(BoxGeometry, SpacedAmountCells)
{
    // Seven boxes of 405 twips, label strips of 20 pixels, surface 600 twips high.
    EXPECT_EQ(spaceBoxWidth(2839.6, 7), 405);
    const QList<SpaceAmountCell> cells = spaceAmountCells(5, 11, 405, 20, 600);
    ASSERT_EQ(cells.size(), 7);
    const SpaceAmountCell &first = cells.front();
    EXPECT_EQ(first.place, 5);
    EXPECT_EQ(first.label, rectLTRB(8, 0, 28, 40));     // a = 405 \ 15 = 27
    EXPECT_EQ(first.writing, rectLTRB(0, 0, 7, 40));
    EXPECT_EQ(first.labelLineX, 8);
    EXPECT_EQ(first.dividerX, 26);
    EXPECT_EQ(first.fillTwips, QRectF(QPointF(0, 0), QPointF(105, 600)));
    EXPECT_EQ(cells.back().dividerX, -1) << "no divider after the last box";
    EXPECT_EQ(cells[1].writing.left(), 27);
    EXPECT_DOUBLE_EQ(spaceAmountCaretLeft(4, 405, 20), 4.5 * 405 - 300);
}

TEST(BoxGeometry, CodeStyleCells)
{
    // One strip: dotted dividers between the boxes only.
    EXPECT_EQ(stripBoxWidth(3000, 6), 500);
    const QList<StripCell> strip = stripCells(6, 500, 450);
    ASSERT_EQ(strip.size(), 6);
    EXPECT_EQ(strip[0].text, rectLTRB(0, 0, 34, 30));
    EXPECT_EQ(strip[0].dividerX, 33);
    EXPECT_EQ(strip[5].dividerX, -1);
    EXPECT_EQ(stripCaretLeft(2, 500), 1130);

    // Separate boxes: N 6, gaps of 20 pixels, a surface 3000 twips wide.
    const int w = separateBoxWidth(3000, 6, 20);
    const int p = separatePitch(w, 20);
    EXPECT_EQ(w, 247);
    EXPECT_EQ(p, 547);
    const QList<SeparateCell> boxesList = separateCells(6, w, 20, 450);
    ASSERT_EQ(boxesList.size(), 6);
    EXPECT_DOUBLE_EQ(boxesList[1].leftTwips, 547);
    EXPECT_EQ(separateCaretLeft(1, p, w), 550);
    EXPECT_EQ(boxesList[1].outlineTwips, QRectF(QPointF(547, 0), QPointF(794, 435)));
    EXPECT_EQ(boxesList[1].fillTwips, QRectF(QPointF(562, 15), QPointF(764, 420)));
    EXPECT_EQ(boxesList[1].text, rectLTRB(37, 0, 54, 30)); // (562/15, 809/15) to the nearest pixel
    EXPECT_EQ(pixelBox(boxesList[1].outlineTwips), QRect(QPoint(36, 0), QPoint(52, 29)));
}

TEST(SealMark, CentredCircleWithACross)
{
    const QRectF box(10, 0, 30, 40);
    const SealMark m = sealMarkIn(box, 20);
    EXPECT_EQ(m.centre, box.center());
    EXPECT_DOUBLE_EQ(m.radius, 7);       // 0.7 em across
    EXPECT_GT(m.penWidth, 0);
    EXPECT_EQ(m.stroke1.center(), m.centre);
    EXPECT_EQ(m.stroke2.center(), m.centre);
    EXPECT_LT(m.stroke1.length(), 2 * m.radius) << "the cross stays inside the circle";
    // Never wider than the box allows.
    EXPECT_DOUBLE_EQ(sealMarkIn(QRectF(0, 0, 10, 40), 100).radius, 4.5);
    EXPECT_DOUBLE_EQ(sealMarkEmTwips(9), 240);
    // Straight strokes for surfaces without curves: the chords and the cross.
    const QList<QLineF> lines = sealMarkLines(m, 24);
    EXPECT_EQ(lines.size(), 26);
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR(QLineF(m.centre, lines[i].p1()).length(), m.radius, 1e-9);
}

TEST(SealMark, DrawsInkInsideTheBoxOnly)
{
    QImage img(60, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        drawSealMark(p, sealMarkIn(QRectF(20, 0, 20, 40), 20), Qt::black);
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                (x >= 20 && x < 40 ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(qGray(img.pixel(30, 20)), 200) << "the cross passes through the centre";
}

/*
 * Lays out the boxes of amount and code fields as rectangles, lines and caret positions. A caller
 * first gets a box width from the surface width and the number of boxes, then passes that same
 * width to the cell builder and the caret function, which keeps them aligned. Edges are computed
 * in twips from the box number and reduced to pixels last, so rounding does not build up along the
 * row. The functions keep no state.
 */
#include "fields/box_geometry.h"

#include "platform/num_text.h"

#include <cmath>

namespace tw::fields::boxes {

QChar placeName(int place)
{
    if (place < 0 || place > kLastPlace)
        return QLatin1Char(' ');
    return kPlaceNames.at(place);
}

int placeCount(int max, int min)
{
    // Places are numbered from the highest down, so max is the smaller number: max 7 and min 11
    // give 5 boxes.
    return validPlaceRange(max, min) ? min - max + 1 : 0;
}

bool validPlaceRange(int max, int min)
{
    return 0 <= max && max <= min && min <= kLastPlace;
}

int pixelsOf(double twips)
{
    // Rounding comes before the division: 29.6 twips count as 30 and give 2 pixels, while 29.4
    // give 1.
    return int(std::llround(twips)) / kTwips;
}

int nearestPixels(double twips)
{
    // Unlike pixelsOf(), 23 twips give 2 pixels here, not 1.
    return int(std::lround(twips / kTwips));
}

QRect rectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QList<int> dotRows(int last)
{
    QList<int> rows;
    for (int y = 0; y <= last; y += 2)
        rows << y;
    return rows;
}

double caretTop(double innerHeightTwips)
{
    return innerHeightTwips - 210;
}

// ---- amount in boxes -------------------------------------------------------

Divider moneyDivider(int place, int min, bool lastBox)
{
    // The comparisons with min keep coloured lines off the last box, whose place equals min.
    if (place == kUnitPlace && min > kUnitPlace)
        return Divider::Red;
    if ((place == 6 && min > 6) || (place == 3 && min > 3) || (place == 1 && min > 1))
        return Divider::Green;
    return lastBox ? Divider::None : Divider::Dotted;
}

int moneyBoxWidth(double surfaceWidthTwips, int n)
{
    if (n <= 0)
        return 0;
    return int(tw::num::roundHalfEven((surfaceWidthTwips - kTwips) / n));
}

QList<MoneyCell> moneyCells(int max, int min, int w, int fixHeight, int surfaceHeightPx)
{
    QList<MoneyCell> cells;
    const int n = placeCount(max, min);
    for (int i = 1; i <= n; ++i) {
        MoneyCell c;
        c.box = i;
        c.place = max + i - 1;
        // Multiplying before dividing spreads the remainder: with w = 100 the lines fall at 6, 13
        // and 20.
        c.lineX = (i * w) / kTwips;
        c.divider = moneyDivider(c.place, min, i == n);
        const int left = ((i - 1) * w) / kTwips + 1;
        const int right = (i * w) / kTwips + 1;
        c.header = rectLTRB(left, 1, right, fixHeight + 1);
        // Bottoms are exclusive, so row fixHeight + 1 belongs to neither the header nor the digit.
        c.digit = rectLTRB(left, fixHeight + 2, right, surfaceHeightPx + 1);
        cells << c;
    }
    return cells;
}

double moneyCaretLeft(int c, int w)
{
    // c counts from 1, and 120 is half the caret's size: box 1 with w = 300 gives 30.
    return (c - 0.5) * w - 120;
}

int moneyBoxAt(double x, int w, int n)
{
    if (n <= 0)
        return 0;
    // Positions left of the boxes fall into box 1, those beyond the end into box n, and a zero
    // width is never divided by. An x exactly on an edge belongs to the box on its right.
    const int k = w > 0 && x > 0 ? int(x / w) : 0;
    return std::min(k + 1, n);
}

// ---- spaced boxes, amount style --------------------------------------------

int spaceBoxWidth(double surfaceWidthTwips, int n)
{
    if (n <= 0)
        return 0;
    return std::max(0, int(std::llround(surfaceWidthTwips)) / n);
}

QList<SpaceAmountCell> spaceAmountCells(int max, int min, int w, int labelWidthPx, double surfaceHeightTwips)
{
    QList<SpaceAmountCell> cells;
    const int n = placeCount(max, min);
    const int H = pixelsOf(surfaceHeightTwips);
    for (int i = 1; i <= n; ++i) {
        SpaceAmountCell c;
        c.box = i;
        c.place = max + i - 1;
        // a is the box's right edge in pixels. With w = 300 and a 5 pixel label, box 1 has a = 20,
        // writing in columns 0 to 14, the label in 16 to 20 and the divider at 19.
        const int a = (i * w) / kTwips;
        c.label = rectLTRB(a - labelWidthPx + 1, 0, a + 1, H);
        c.writing = rectLTRB(((i - 1) * w) / kTwips, 0, a - labelWidthPx, H);
        c.fillTwips = QRectF(QPointF((i - 1) * w, 0),
                             QPointF(double(i) * w - double(labelWidthPx) * kTwips, surfaceHeightTwips));
        c.labelLineX = a - labelWidthPx + 1;
        c.dividerX = i < n ? a - 1 : -1;
        cells << c;
    }
    return cells;
}

double spaceAmountCaretLeft(int k, int w, int labelWidthPx)
{
    return (k + 0.5) * w - double(labelWidthPx) * kTwips;
}

// ---- spaced boxes, code styles ---------------------------------------------

int stripBoxWidth(double surfaceWidthTwips, int count)
{
    return spaceBoxWidth(surfaceWidthTwips, count);
}

QList<StripCell> stripCells(int count, int w, double surfaceHeightTwips)
{
    QList<StripCell> cells;
    const int H = pixelsOf(surfaceHeightTwips);
    for (int i = 1; i <= count; ++i) {
        StripCell c;
        c.box = i;
        c.text = rectLTRB(((i - 1) * w) / kTwips, 0, (i * w) / kTwips + 1, H);
        c.dividerX = i < count ? (i * w) / kTwips : -1;
        cells << c;
    }
    return cells;
}

int stripCaretLeft(int k, int w)
{
    // A box narrower than the caret gives a negative offset, so the caret stays centred and
    // overhangs both sides.
    return w * k + (w - kCaretSizeTwips) / 2;
}

int separateBoxWidth(double surfaceWidthTwips, int count, int gapPx)
{
    if (count <= 0)
        return 0;
    // Gaps lie only between boxes, and one more pixel is held back: 3015 twips, 5 boxes and 10
    // pixel gaps leave 2400, or 480 a box.
    const double inner = surfaceWidthTwips - double(count - 1) * gapPx * kTwips - kTwips;
    return std::max(0, int(std::llround(inner)) / count);
}

int separatePitch(int w, int gapPx)
{
    return w + gapPx * kTwips;
}

QList<SeparateCell> separateCells(int count, int w, int gapPx, double surfaceHeightTwips)
{
    QList<SeparateCell> cells;
    const int p = separatePitch(w, gapPx);
    const int H = pixelsOf(surfaceHeightTwips);
    for (int i = 1; i <= count; ++i) {
        SeparateCell c;
        c.box = i;
        // The pitch includes the gap: w = 480 with a 10 pixel gap starts box 2 at 630.
        const double x1 = double(i - 1) * p;
        c.leftTwips = x1;
        c.outlineTwips = QRectF(QPointF(x1, 0), QPointF(x1 + w, surfaceHeightTwips - 15));
        c.fillTwips = QRectF(QPointF(x1 + 15, 15), QPointF(x1 + w - 30, surfaceHeightTwips - 30));
        c.text = rectLTRB(nearestPixels(x1 + 15), 0, nearestPixels(x1 + w + 15), H);
        cells << c;
    }
    return cells;
}

int separateCaretLeft(int k, int pitch, int w)
{
    return k * pitch + (w - kCaretSizeTwips) / 2;
}

QRect pixelBox(const QRectF &cornersTwips)
{
    // QRect built from two points includes both corners, unlike rectLTRB(): corners at 0 and 30
    // twips cover 3 columns.
    return QRect(QPoint(pixelsOf(cornersTwips.left()), pixelsOf(cornersTwips.top())),
                 QPoint(pixelsOf(cornersTwips.right()), pixelsOf(cornersTwips.bottom())));
}

} // namespace tw::fields::boxes

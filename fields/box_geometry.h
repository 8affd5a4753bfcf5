#pragma once
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

// Box geometry of the amount-in-boxes field (SMoney) and the spaced-box
// field (SSpace): where each box, place label, divider line and character
// goes. Plain functions in twips and pixels (15 twips to the pixel), so the
// screen painters and print rendering lay out the same boxes.
//
// Pixel rectangles are built from left, top, right, bottom with right and
// bottom exclusive (the text of a box is centred in it on one line).
namespace tw::fields::boxes {

inline constexpr int kTwips = 15; // twips per pixel

// The twelve places of the place row, highest first: place 0 is ten 亿
// (10^9), place 9 元 (units), 10 角, 11 分; a digit in place p is worth
// 10^(9 - p).
inline const QString kPlaceNames = QStringLiteral("十亿千百十万千百十元角分");
inline constexpr int kUnitPlace = 9;
inline constexpr int kLastPlace = 11;

// The name of a place; a blank outside 0..11.
QChar placeName(int place);
// Number of boxes from place max down to place min; 0 when max > min
// (a reversed range has no boxes and no box width).
int placeCount(int max, int min);
// 0 <= max <= min <= 11.
bool validPlaceRange(int max, int min);

// Whole pixels of a twip length: taken to the nearest whole twip, then
// divided by 15 with the remainder dropped.
int pixelsOf(double twips);
// Nearest whole pixel of a twip length.
int nearestPixels(double twips);
// QRect from left, top, right, bottom (right and bottom exclusive).
QRect rectLTRB(int left, int top, int right, int bottom);
// Pixel rows 0, 2, 4, ... up to and including `last`: the dots of a
// dotted line.
QList<int> dotRows(int last);

// The caret picture: 240 x 240 twips, its top at the control's inner
// height less 210 twips.
inline constexpr int kCaretSizeTwips = 240;
double caretTop(double innerHeightTwips);

// ---- Amount in boxes (SMoney) ---------------------------------------------

// Line on the right of a box: red between 元 and 角, green after 千, after
// 百 (of 百万) and after 亿 when lower places follow, dotted between other
// boxes, none after the last box.
enum class Divider { None, Dotted, Green, Red };
Divider moneyDivider(int place, int min, bool lastBox);

// Box width in twips: (surface width - 15) / n to the nearest whole twip
// (halves to even); 0 when n <= 0.
int moneyBoxWidth(double surfaceWidthTwips, int n);

struct MoneyCell {
    int box = 0;       // 1..n
    int place = 0;
    int lineX = 0;     // pixel column of the right-hand line: (box * w) \ 15
    Divider divider = Divider::None;
    QRect header;      // place name: rows 1 .. FixHeight + 1
    QRect digit;       // character: rows FixHeight + 2 .. surface height + 1
};
// The boxes of places max..min for box width w (twips), header height
// fixHeight and surface height (pixels). Empty for a reversed range.
QList<MoneyCell> moneyCells(int max, int min, int w, int fixHeight, int surfaceHeightPx);

// Left of the caret picture under box c (twips of the drawing surface).
double moneyCaretLeft(int c, int w);
// The box (1..n) under x twips; clamped to the boxes.
int moneyBoxAt(double x, int w, int n);

// ---- Spaced boxes, amount style (SSpace CtlStyle 0) -------------------------

// Box width in twips: the surface width to the nearest whole twip, divided
// by n with the remainder dropped; 0 when n <= 0.
int spaceBoxWidth(double surfaceWidthTwips, int n);

struct SpaceAmountCell {
    int box = 0;        // 1..n
    int place = 0;
    QRect label;        // place label strip at the right end of the box
    QRect writing;      // where the character goes
    QRectF fillTwips;   // writing area filled with BackColor (BackStyle 2): left, top to right, bottom (inclusive)
    int labelLineX = 0; // dotted line at the label strip's left edge
    int dividerX = -1;  // dotted divider to the next box; -1 after the last box
};
QList<SpaceAmountCell> spaceAmountCells(int max, int min, int w, int labelWidthPx, double surfaceHeightTwips);
// Left of the caret under the k-th box from the left (k from 0).
double spaceAmountCaretLeft(int k, int w, int labelWidthPx);

// ---- Spaced boxes, code styles (SSpace CtlStyle 1, 2, 3) --------------------

// Style 1: one strip with dotted dividers.
int stripBoxWidth(double surfaceWidthTwips, int count);
struct StripCell {
    int box = 0;
    QRect text;
    int dividerX = -1; // -1 after the last box
};
QList<StripCell> stripCells(int count, int w, double surfaceHeightTwips);
// Caret centred under the k-th box (k from 0).
int stripCaretLeft(int k, int w);

// Styles 2 and 3: separate boxes with gaps of gapPx pixels.
int separateBoxWidth(double surfaceWidthTwips, int count, int gapPx);
int separatePitch(int w, int gapPx);
struct SeparateCell {
    int box = 0;
    double leftTwips = 0;  // X1: the box's left edge
    QRectF outlineTwips;   // outline corners (X1, 0) to (X1 + w, height - 15)
    QRectF fillTwips;      // BackStyle 2 fill, corners (X1 + 15, 15) to (X1 + w - 30, height - 30)
    QRect text;            // character rectangle (pixels, nearest)
};
QList<SeparateCell> separateCells(int count, int w, int gapPx, double surfaceHeightTwips);
int separateCaretLeft(int k, int pitch, int w);

// Pixel rectangle with corners (x1, y1) and (x2, y2) included, from twip
// corners (as a box outline or a filled box is drawn).
QRect pixelBox(const QRectF &cornersTwips);

} // namespace tw::fields::boxes

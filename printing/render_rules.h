#pragma once
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The arithmetic of the bill render pass, apart from any surface: alignment
// codes, pens, pixel widths, text angles and the offsets
// of rotated label text. Lengths are millimetres unless a name says twips.
namespace tw::printing {

// The text alignment code of a vertical and a horizontal alignment column
// (0 top / left, 1 bottom / right, 2 middle / centre): the two texts joined
// and rewritten pair by pair ("00" 0, "02" 1, "01" 2, "20" 6, "22" 7,
// "21" 8, "10" 3, "12" 4, "11" 5, in that order), then read as a whole
// number; "" and other non-numbers give 0, a single digit stays itself.
int alignmentCode(const QString &vertical, const QString &horizontal);

// The pen width of a line thickness k: 12k − 11 twips (1, 13, …);
// thicknesses below 1 give 0.
double penWidthTwips(double thickness);

// A length in twips as whole screen pixels: rounded to the nearest twip
// (halves to even), then divided by 15 with the remainder dropped.
int pixelsOf(double twips);

// The number in a stored parameter text; 0 when it is empty or not a
// number.
double paramNumber(const QString &text);

// The surface's text angle (tenths of a degree) for a text direction in
// degrees: ten times the number, rounded half to even; 0 (unrotated) when
// the text is not a number or the angle does not fit 16 bits.
int textAngleOf(const QString &direction);

// The quantities of rotated label text (mm): the control's print width and
// height W, H; the record's print width and height pW, pH; the text's width
// and height tw, th as the surface measures them.
struct RotationInput {
    double W = 0, H = 0, pW = 0, pH = 0, tw = 0, th = 0;
};

// The offset (dx, dy) of rotated label text by alignment code and text
// direction; nullopt where no offset is defined (a code outside 0 to 8, a
// direction other than exactly 90, 180 or 270).
std::optional<QPointF> rotationOffset(int code, double direction, const RotationInput &in);

// The characters of a text one by one (a character outside the basic plane
// stays whole).
QStringList characters(const QString &text);

// A list text split at ","; an empty text gives no items.
QStringList listItems(const QString &text);

} // namespace tw::printing

#pragma once
#include "platform/font_text.h"

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QString>
#include <vector>

// Text of the print surface is measured and laid out once, in twips: fonts
// are resolved at 1440 dots per inch, so one layout unit is one twip, and the
// same glyph positions are replayed on the preview, the printer and PDF.
namespace tw::print {

inline constexpr int TwipsPerCharacterExtra = 15; // the unit of character extra: one screen pixel

// The font the surface lays text out with: the family substituted, the size
// in points, no hinting, `characterExtra` screen pixels after each character.
QFont layoutFont(const FontText &font, int characterExtra = 0);

struct TextAlignParts {
    int horizontal = 0; // 0 left, 1 centre, 2 right
    int vertical = 0;   // 0 top, 1 bottom, 2 middle
};
// Alignment codes: 0 top-left, 1 top-centre, 2 top-right, 3 bottom-left,
// 4 bottom-centre, 5 bottom-right, 6 middle-left, 7 middle-centre,
// 8 middle-right. Any other code lays out top-left.
TextAlignParts alignParts(int code);

struct TextBlock {
    double width = 0;   // widest line
    double height = 0;  // lines × line height; 0 for an empty text
    int lines = 0;
    std::vector<QGlyphRun> glyphs; // relative to the box's top-left corner
};

// Lays `text` out in a box of `size` twips with the alignment code. With word
// wrap, lines break at the box width (words first, then anywhere); line
// breaks in the text always break. Lines follow each other at the font's
// line height (ascent + descent of the font itself, whatever fallback fonts
// some characters need; one em for Chinese faces). Nothing is clipped. Without `withGlyphs` only the
// measurements are filled.
TextBlock layoutText(const QString &text, const QFont &font, const QSizeF &size, int align, bool wordWrap,
                     bool withGlyphs);

// layoutText with glyphs, remembered: a text laid out before in the same
// font, box size, alignment and wrapping comes back from memory with its
// glyph runs shared, so the texts a document repeats (headers, recurring
// amounts, footers) are laid out once. A bounded number is kept.
TextBlock layoutTextOnce(const QString &text, const QFont &font, const QSizeF &size, int align, bool wordWrap);

// Width of the widest line and height of all lines of `text` unwrapped.
double textWidth(const QString &text, const QFont &font);
double textHeight(const QString &text, const QFont &font);

// Height of one line of the font.
double lineHeight(const QFont &font);

// The text on one line (its line breaks become spaces) cut at the right
// with "…" so that it is at most `width` twips wide; unchanged when it fits.
QString elidedLine(const QString &text, const QFont &font, double width);

} // namespace tw::print

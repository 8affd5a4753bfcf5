#pragma once
#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The seal mark that closes the empty places in front of an amount: a
// circle with a diagonal cross, drawn as vector strokes so it looks the same
// on screen and on paper whatever fonts are installed. It is sized from the
// font of the boxes: its em is that font's size plus 3 points.
namespace tw::fields {

struct SealMark {
    QPointF centre;
    double radius = 0;
    double penWidth = 0;
    QLineF stroke1; // the cross, upper left to lower right
    QLineF stroke2; // lower left to upper right
};

// The em of the mark in twips for boxes whose font is fontPoints in size.
double sealMarkEmTwips(double fontPoints);

// The mark centred in a box; em in the box's units (twips: sealMarkEmTwips,
// pixels: that divided by 15). The circle's diameter is 0.7 em, never more
// than 90 % of the box's shorter side.
SealMark sealMarkIn(const QRectF &box, double em);

// The circle and the cross as one path, to be stroked with penWidth.
QPainterPath sealMarkPath(const SealMark &mark);

// The mark as straight strokes only (the circle as `segments` chords), for
// surfaces that draw lines but no curves.
QList<QLineF> sealMarkLines(const SealMark &mark, int segments = 32);

// Strokes the mark in the colour.
void drawSealMark(QPainter &painter, const SealMark &mark, const QColor &color);

// Draws the mark in place of the glyph "U" of the symbol font "Wingdings 2"
// (not installed here): `cell` is the glyph's character cell, a square
// one em wide, in the painter's units.
void drawSealMark(QPainter &painter, const QRectF &cell, const QColor &color);
// True for a text and font that show that glyph.
bool isSealGlyph(const QString &text, const QString &fontFamily);

} // namespace tw::fields

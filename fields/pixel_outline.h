#pragma once
#include <QColor>
#include <QRect>

class QPainter;

namespace tw::fields {

// Draws the one-pixel outline of r, as an aliased cosmetic pen draws
// QPainter::drawRect(r) (right and bottom edges at r.x() + r.width() and
// r.y() + r.height()), in an opaque colour, as four filled bands. Stroking
// hands the raster engine a span per pixel, which it spreads over worker
// threads once there are enough of them; filling is one span per row.
// (Where the top-left corner lies outside the device the pen also leaves
// out the bottom-right corner pixel; the outline draws it.) On a scaled
// painter (a device pixel ratio above 1, a scaling transform) it strokes
// with the pen, which stays one device pixel wide.
void drawPixelOutline(QPainter &painter, const QRect &r, const QColor &color);

} // namespace tw::fields

/*
 * Paints line and rectangle outlines from a stored style, width and colour. Each border setter
 * ends in outlineChanged(), which repaints and, for a line, first recomputes the widget's geometry
 * from its end points.
 */
#include "fillin/shapes.h"
#include "fillin/page.h"

#include <QPainter>

namespace tw::fillin {

Qt::PenStyle penStyleOf(int borderStyle)
{
    switch (borderStyle) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

OutlineShape::OutlineShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void OutlineShape::setBorderStyle(int s)
{
    style_ = s;
    outlineChanged();
}

void OutlineShape::setBorderWidth(int w)
{
    width_ = qMax(0, w);
    outlineChanged();
}

void OutlineShape::setBorderColor(quint32 c)
{
    color_ = c;
    outlineChanged();
}

QPen OutlineShape::pen() const
{
    QPen pen(colorFromNumber(color_));
    pen.setStyle(penStyleOf(style_));
    pen.setWidth(qMax(1, width_));
    return pen;
}

void LineShape::outlineChanged()
{
    const int pad = qMax(1, borderWidth());
    // The padding leaves room for the pen: a level line from (10,10) to (50,10) with width 1
    // covers (9,9) to (51,11).
    setGeometry(QRect(p1_, p2_).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineShape::paintEvent(QPaintEvent *)
{
    if (borderStyle() == 0)
        return;
    QPainter p(this);
    p.setPen(pen());
    // The end points are in the container's pixels, so the widget's own position is taken off.
    p.drawLine(p1_ - pos(), p2_ - pos());
}

void RectShape::paintEvent(QPaintEvent *)
{
    if (borderStyle() == 0)
        return;
    QPainter p(this);
    const QPen outline = pen();
    p.setPen(outline);
    const int half = outline.width() / 2;
    // drawRect puts its right and bottom lines one pixel past the given rectangle, hence the extra
    // 1. With a pen of 3 on 100 pixels the lines centre on 1 and 98 and stay inside.
    p.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
}

} // namespace tw::fillin

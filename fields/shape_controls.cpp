/*
 * Line, rectangle and their shared pen for the outline controls of a page. Each setter of the base
 * class stores its value and calls the virtual outlineChanged(), which repaints a rectangle, while
 * a line also works out its geometry anew. Painting builds a fresh pen from the stored style,
 * width and colour.
 */
#include "fields/shape_controls.h"
#include "fields/field_color.h"

#include <QPainter>

namespace tw::fields {

Qt::PenStyle borderPenStyle(int borderStyle)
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
    width_ = qMax(1, w);
    outlineChanged();
}

void OutlineShape::setBorderColor(quint32 c)
{
    colour_ = c;
    outlineChanged();
}

QPen OutlineShape::pen() const
{
    QPen p(toQColor(colour_));
    p.setWidth(width_);
    p.setStyle(borderPenStyle(style_));
    return p;
}

void LineShape::setX1(int v)
{
    p1_.setX(v);
    outlineChanged();
}
void LineShape::setY1(int v)
{
    p1_.setY(v);
    outlineChanged();
}
void LineShape::setX2(int v)
{
    p2_.setX(v);
    outlineChanged();
}
void LineShape::setY2(int v)
{
    p2_.setY(v);
    outlineChanged();
}

void LineShape::outlineChanged()
{
    // Half the pen lies on either side of the line and its square caps
    // stand out as far past the ends.
    const int pad = borderWidth() / 2 + 1;
    // normalized() lets the ends come in any order. A pen of 3 gives pad 2, so the box grows by 2
    // pixels on each side.
    setGeometry(QRect(p1_, p2_).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineShape::paintEvent(QPaintEvent *)
{
    if (borderStyle() == 0)
        return;
    QPainter g(this);
    g.setPen(pen());
    // The ends are in the container's pixels, the painter's in the control's own.
    g.drawLine(p1_ - pos(), p2_ - pos());
}

void RectangleShape::paintEvent(QPaintEvent *)
{
    if (borderStyle() == 0)
        return;
    QPainter g(this);
    const QPen p = pen();
    g.setPen(p);
    const int half = p.width() / 2;
    // Keeps the whole stroke inside: at width 40 and pen 3, half is 1, the right edge runs at 38
    // and covers 37 to 39.
    g.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
}

} // namespace tw::fields

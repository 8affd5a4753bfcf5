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

static QPen penOf(int style, int width, quint32 color)
{
    QPen pen(colorFromNumber(color));
    pen.setStyle(penStyleOf(style));
    pen.setWidth(qMax(1, width));
    return pen;
}

LineShape::LineShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LineShape::setBorderWidth(int w)
{
    width_ = qMax(0, w);
    relayout();
}

void LineShape::relayout()
{
    const int pad = qMax(1, width_);
    setGeometry(QRect(p1_, p2_).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineShape::paintEvent(QPaintEvent *)
{
    if (style_ == 0)
        return;
    QPainter p(this);
    p.setPen(penOf(style_, width_, color_));
    p.drawLine(p1_ - pos(), p2_ - pos());
}

RectShape::RectShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RectShape::paintEvent(QPaintEvent *)
{
    if (style_ == 0)
        return;
    QPainter p(this);
    const QPen pen = penOf(style_, width_, color_);
    p.setPen(pen);
    const int half = pen.width() / 2;
    p.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));
}

} // namespace tw::fillin

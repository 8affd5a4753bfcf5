#include "designer/ruler_bar.h"
#include "designer/rulers.h"
#include "platform/font_text.h"

#include <QPaintEvent>
#include <QPainter>

namespace tw::designer {

namespace {

const QColor kCornerColour(84, 165, 213);
const QColor kGuideColour(255, 0, 0);

} // namespace

RulerBar::RulerBar(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QFont f(substituteFontFamily(QStringLiteral("Arial")));
    f.setPointSizeF(6.75);
    f.setBold(true);
    setFont(f);
}

void RulerBar::setScale(int unit, double zoom)
{
    unit_ = unit;
    zoom_ = zoom;
    update();
}

void RulerBar::showGuide(int position)
{
    guide_ = position;
    update();
}

void RulerBar::hideGuide()
{
    guide_.reset();
    update();
}

void RulerBar::paintEvent(QPaintEvent *event)
{
    QPainter g(this);
    if (kind_ == Corner) {
        g.setPen(kCornerColour);
        for (const QLine &l : rulerCornerLines())
            g.drawLine(l);
        return;
    }
    g.setPen(palette().color(QPalette::WindowText));
    const RulerDrawing d = rulerDrawing(kind_ == Across ? RulerSide::Horizontal : RulerSide::Vertical, unit_, zoom_,
                                        width(), height());
    // The rulers are far longer than the strip that shows them: what lies
    // wholly outside the area being painted is clipped away anyway, so it
    // is not drawn at all. A figure may run past its box (it is not
    // clipped to it): its box is taken with a wide margin.
    const QRect area = event->rect();
    for (const QLine &l : d.lines) {
        const QRect box = QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1);
        if (box.intersects(area))
            g.drawLine(l);
    }
    for (const RulerFigure &f : d.figures) {
        const QRect reach = f.box.adjusted(-16, -24, 16 + 2 * f.box.width(), 24);
        if (reach.intersects(area))
            g.drawText(f.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, f.text);
    }
    if (guide_) {
        g.setPen(kGuideColour);
        if (kind_ == Across)
            g.drawLine(*guide_, 8, *guide_, 24);
        else
            g.drawLine(8, *guide_, 24, *guide_);
    }
}

} // namespace tw::designer

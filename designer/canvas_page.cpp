/*
 * Paints the designer's page, a picture or a plain colour, and forwards mouse events as signals
 * with translated button and modifier codes. It handles no clicks itself; whoever connects to the
 * signals does.
 */
#include "designer/canvas_page.h"
#include "platform/input_codes.h"

#include <QMouseEvent>
#include <QPainter>

namespace tw::designer {

CanvasPage::CanvasPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackPic"));
    // Qt no longer erases the background, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasPage::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void CanvasPage::setBackColour(const QColor &colour)
{
    colour_ = colour;
    update();
}

void CanvasPage::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // Transparent parts of a picture show white, not the page colour.
    g.fillRect(rect(), picture_.isNull() ? colour_ : QColor(Qt::white));
    if (!picture_.isNull())
        g.drawImage(QRect(0, 0, width(), height()), picture_);
}

void CanvasPage::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(input::vbButton(e->button()), input::vbShift(e->modifiers()), e->position().x(), e->position().y());
}

void CanvasPage::mouseMoveEvent(QMouseEvent *e)
{
    // A move has no single button of its own, so the set of held buttons is sent.
    emit MouseMove(input::vbButtons(e->buttons()), input::vbShift(e->modifiers()), e->position().x(), e->position().y());
}

void CanvasPage::mouseReleaseEvent(QMouseEvent *e)
{
    emit MouseUp(input::vbButton(e->button()), input::vbShift(e->modifiers()), e->position().x(), e->position().y());
}

} // namespace tw::designer

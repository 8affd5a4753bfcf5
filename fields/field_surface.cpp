/*
 * Shows a stored picture and reports real focus changes to its owner. setPicture schedules a
 * repaint, and paintEvent draws the stored image again whenever Qt asks.
 */
#include "fields/field_surface.h"

#include "fields/field_edit.h"

#include <QFocusEvent>
#include <QPainter>

namespace tw::fields {

FieldSurface::FieldSurface(QWidget *control) : QWidget(control)
{
    // Without tracking, move events would arrive only while a mouse button is held.
    setMouseTracking(true);
}

void FieldSurface::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void FieldSurface::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    // Drawn from the top left corner without scaling to the widget.
    p.drawImage(0, 0, picture_);
}

void FieldSurface::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!isWindowFocusChange(event) && focusEntered)
        focusEntered();
}

void FieldSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (!isWindowFocusChange(event) && focusLeft)
        focusLeft();
}

} // namespace tw::fields

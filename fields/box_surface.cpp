/*
 * Forwards painting, key presses and focus changes of a focusable child widget to callbacks set by
 * its owner, skipping a callback that is not set.
 */
#include "fields/box_surface.h"

#include "fields/field_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace tw::fields {

BoxSurface::BoxSurface(QWidget *control) : QWidget(control)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void BoxSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (painter)
        painter(p);
}

void BoxSurface::keyPressEvent(QKeyEvent *event)
{
    if (keyPressed)
        keyPressed(event);
    // Accepted whatever the callback did, so the key does not go on to the parent control as well.
    event->accept();
}

void BoxSurface::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (focusEntered)
        focusEntered(isWindowFocusChange(event));
}

void BoxSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (focusLeft)
        focusLeft(isWindowFocusChange(event));
}

} // namespace tw::fields

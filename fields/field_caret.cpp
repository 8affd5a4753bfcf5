/*
 * Draws a small triangle over a drawing surface and blinks it by showing and hiding the whole
 * widget. Starting, stopping and each timer tick go through setShown, which keeps the phase flag
 * and the visibility in step.
 */
#include "fields/field_caret.h"

#include "fields/box_geometry.h"
#include "fields/field_color.h"

#include <QPainter>

namespace tw::fields {

FieldCaret::FieldCaret(QWidget *surface) : QWidget(surface), timer_(makeFieldTimer(kBlinkMs))
{
    // Clicks pass through to the surface below, so the caret never blocks the spot it marks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(kSizePx, kSizePx);
    hide();
    timer_->onTimeout = [this] { tick(); };
}

FieldCaret::~FieldCaret() = default;

void FieldCaret::moveToTwips(double left, double top)
{
    pos_ = QPointF(left, top);
    move(boxes::pixelsOf(left), boxes::pixelsOf(top));
}

void FieldCaret::start()
{
    // A running blink keeps its phase; starting again would otherwise hold the caret lit on
    // repeated calls.
    if (timer_->isActive())
        return;
    timer_->start();
    setShown(true);
}

void FieldCaret::stop()
{
    timer_->stop();
    setShown(false);
}

bool FieldCaret::running() const
{
    return timer_->isActive();
}

void FieldCaret::tick()
{
    setShown(!shown_);
}

void FieldCaret::setShown(bool shown)
{
    shown_ = shown;
    setVisible(shown);
    // Siblings may have been raised while the caret was hidden, so it goes back on top each time
    // it shows.
    if (shown)
        raise();
}

QPolygon FieldCaret::triangle()
{
    // Apex at (8, 6); base on row 9 from column 5 to column 11.
    return QPolygon({QPoint(8, 6), QPoint(11, 9), QPoint(5, 9)});
}

QColor FieldCaret::color()
{
    return QColor(41, 101, 153);
}

void FieldCaret::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Row by row, so the triangle has exactly its pixels: 1, 3, 5, 7.
    for (int row = 0; row < 4; ++row)
        p.fillRect(QRect(8 - row, 6 + row, 2 * row + 1, 1), color());
}

} // namespace tw::fields

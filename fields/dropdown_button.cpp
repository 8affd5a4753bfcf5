/*
 * Draws a drop-down button by hand and supplies two built-in pictures made from vector paths. The
 * setters only store the look, back colour and image and ask for a repaint; paintEvent() later
 * builds everything from that stored state, in layers: back colour, then a gradient face with edge
 * lines unless the look is Rest, then the image.
 */
#include "fields/dropdown_button.h"

#include "fields/field_color.h"

#include <QLinearGradient>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tw::fields {

namespace {

const QColor kLineColor(78, 160, 209);

void fillGradient(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

} // namespace

DropDownButton::DropDownButton(QWidget *parent) : QWidget(parent), backColor_(kWhite)
{
    // A click on the button must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    // Move events arrive even with no mouse button held.
    setMouseTracking(true);
    resize(kWidth, 16);
}

void DropDownButton::setLook(Look look)
{
    // Setting the same look again costs no repaint.
    if (look_ == look)
        return;
    look_ = look;
    update();
}

void DropDownButton::setBackColor(quint32 color)
{
    backColor_ = color;
    update();
}

void DropDownButton::setImage(const QPixmap &image)
{
    image_ = image;
    update();
}

QRect DropDownButton::imageRect() const
{
    // Centred vertically in whole pixels: a height of 21 puts the top at 2. Below 16 the top is
    // negative and the image is clipped at both ends.
    return QRect(3, (height() - 16) / 2, 16, 16);
}

void DropDownButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(backColor_));
    if (look_ != Look::Rest) {
        const bool pressed = look_ == Look::Pressed;
        // The height is held at 0 for a button less than two pixels high.
        const QRect face(1, 1, 17, std::max(0, height() - 2));
        if (pressed)
            fillGradient(p, face, QColor(176, 220, 248), QColor(120, 190, 236));
        else
            fillGradient(p, face, QColor(236, 246, 253), QColor(196, 228, 250));
        const QColor light(255, 255, 255);
        const QColor dark(150, 200, 232);
        // Light above and dark below makes the face look raised; swapping the two when pressed
        // makes it look sunken.
        p.setPen(pressed ? dark : light);
        p.drawLine(1, 0, 19, 0);
        p.setPen(pressed ? light : dark);
        p.drawLine(1, height() - 1, 19, height() - 1);
        p.setPen(kLineColor);
        p.drawLine(0, 0, 0, height() - 1);
    }
    if (!image_.isNull()) {
        // Matters when the image isn't 16 x 16, as drawPixmap() then scales it into imageRect().
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(imageRect(), image_);
    }
}

QPixmap builtInArrowIcon()
{
    // Drawn once: every drop-down field starts with it.
    static const QImage arrow = [] {
        QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 72, 112));
        QPainterPath path;
        // A triangle pointing down, 8 wide and 5 high.
        path.moveTo(4, 6);
        path.lineTo(12, 6);
        path.lineTo(8, 11);
        path.closeSubpath();
        p.drawPath(path);
        return img;
    }();
    // The static copy is a QImage because a static QPixmap would outlive the GUI application it
    // depends on.
    return QPixmap::fromImage(arrow);
}

QPixmap builtInHandPointer()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined content, so it must be cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // The index finger points up with its tip at the hot spot (9, 2).
    hand.moveTo(7.5, 3.5);
    // The control point at y 0.5 isn't touched by the curve: it peaks halfway at (9, 2), which is
    // the hot spot.
    hand.quadTo(9, 0.5, 10.5, 3.5);
    hand.lineTo(10.5, 11);
    hand.quadTo(12, 9.5, 13.5, 11);
    hand.quadTo(15, 9.5, 16.5, 11.5);
    hand.quadTo(18, 10.5, 19.5, 12.5);
    hand.lineTo(19.5, 19);
    hand.quadTo(19, 23, 16.5, 25);
    hand.lineTo(9.5, 25);
    hand.quadTo(7, 22, 4, 17.5);
    hand.quadTo(3.5, 15, 5.5, 15);
    hand.lineTo(7.5, 17);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    return pm;
}

} // namespace tw::fields

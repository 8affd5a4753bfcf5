#include "fields/pixel_outline.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

namespace tw::fields {

void drawPixelOutline(QPainter &painter, const QRect &r, const QColor &color)
{
    // A pen stroking an empty rectangle (or one turned inside out) leaves
    // no pixel.
    if (r.width() < 0 || r.height() < 0 || (r.width() == 0 && r.height() == 0))
        return;
    // Scaled (a device of more pixels than units, a scaling transform), a
    // filled band would be as wide as a unit where the cosmetic pen is one
    // device pixel: the pen draws it then.
    const QTransform &t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(color, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.restore();
        return;
    }
    const int w = r.width() + 1;
    const int h = r.height() + 1;
    painter.fillRect(QRect(r.x(), r.y(), w, 1), color);
    if (h > 1)
        painter.fillRect(QRect(r.x(), r.y() + h - 1, w, 1), color);
    if (h > 2) {
        painter.fillRect(QRect(r.x(), r.y() + 1, 1, h - 2), color);
        if (w > 1)
            painter.fillRect(QRect(r.x() + w - 1, r.y() + 1, 1, h - 2), color);
    }
}

} // namespace tw::fields

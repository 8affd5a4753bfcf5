#include "fields/pixel_outline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

QImage blank(QImage::Format format, qreal ratio = 1)
{
    QImage img(int(16 * ratio), int(12 * ratio), format);
    img.setDevicePixelRatio(ratio);
    img.fill(QColor(250, 240, 200));
    return img;
}

} // namespace

// The filled outline covers exactly the pixels an aliased cosmetic pen
// covers with drawRect, on the backing store's format and on the label
// picture's: rectangles, lines, an empty rectangle (nothing) and one
// running past the right and bottom edges.
TEST(PixelOutline, SamePixelsAsAStrokedRectangle)
{
    const QList<QRect> rects = {
        QRect(0, 0, 15, 11), QRect(1, 1, 13, 9), QRect(2, 3, 6, 0), QRect(4, 1, 0, 7),
        QRect(5, 5, 0, 0),   QRect(6, 2, 1, 1),  QRect(9, 6, 12, 9), QRect(0, 0, 0, 11),
    };
    const QColor colour(0x5b, 0x9b, 0xd5);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
        for (const QRect &r : rects) {
            QImage stroked = blank(format);
            {
                QPainter p(&stroked);
                p.setPen(QPen(colour, 0));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            QImage filled = blank(format);
            {
                QPainter p(&filled);
                drawPixelOutline(p, r, colour);
            }
            EXPECT_EQ(filled, stroked) << "format " << int(format) << " rect " << r.x() << ',' << r.y() << ' '
                                       << r.width() << 'x' << r.height();
        }
    }
}

// Scaled, by a device of two pixels a unit or by the painter, the outline
// stays one device pixel wide, as the pen's.
TEST(PixelOutline, ScaledStaysOneDevicePixelWide)
{
    const QColor colour(0x5b, 0x9b, 0xd5);
    const QRect r(1, 1, 13, 9);
    for (const bool byDevice : {true, false}) {
        auto draw = [&](bool withPen) {
            QImage img = blank(QImage::Format_ARGB32_Premultiplied, byDevice ? 2 : 1);
            QPainter p(&img);
            if (!byDevice)
                p.scale(2, 2);
            if (withPen) {
                p.setPen(QPen(colour, 0));
                p.drawRect(r);
            } else {
                drawPixelOutline(p, r, colour);
            }
            p.end();
            return img;
        };
        EXPECT_EQ(draw(false), draw(true)) << (byDevice ? "device pixel ratio 2" : "painter scaled by 2");
    }
}

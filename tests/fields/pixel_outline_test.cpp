#include "fields/pixel_outline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

QImage blank(QImage::Format format)
{
    QImage img(16, 12, format);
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

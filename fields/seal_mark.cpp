/*
 * Computes a circled diagonal cross from a box and an em, then hands it out as a path, as plain
 * line segments or drawn directly. sealMarkIn() fixes all measures once in a SealMark, and the
 * other functions only read it, so each output has the same proportions.
 */
#include "fields/seal_mark.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace tw::fields {

double sealMarkEmTwips(double fontPoints)
{
    return (fontPoints + 3) * 20; // 20 twips to the point
}

SealMark sealMarkIn(const QRectF &box, double em)
{
    SealMark m;
    m.centre = box.center();
    // Taking absolute sizes lets a box with negative width or height work too. For em 20 in a box
    // of 20 x 10 the limits are 14 and 9, so the diameter is 9, the radius 4.5 and the pen 0.75.
    const double side = std::min(std::abs(box.width()), std::abs(box.height()));
    const double diameter = std::max(0.0, std::min(0.7 * em, 0.9 * side));
    m.radius = diameter / 2;
    m.penWidth = std::max(diameter / 12, 0.0);
    // The cross reaches 0.6 of the radius along each diagonal.
    const double a = m.radius * 0.6 * M_SQRT1_2;
    m.stroke1 = QLineF(m.centre + QPointF(-a, -a), m.centre + QPointF(a, a));
    m.stroke2 = QLineF(m.centre + QPointF(-a, a), m.centre + QPointF(a, -a));
    return m;
}

QPainterPath sealMarkPath(const SealMark &mark)
{
    QPainterPath path;
    path.addEllipse(mark.centre, mark.radius, mark.radius);
    path.moveTo(mark.stroke1.p1());
    path.lineTo(mark.stroke1.p2());
    path.moveTo(mark.stroke2.p1());
    path.lineTo(mark.stroke2.p2());
    return path;
}

QList<QLineF> sealMarkLines(const SealMark &mark, int segments)
{
    QList<QLineF> lines;
    // Fewer than 8 chords are raised to 8, which also rules out a division by zero. The default of
    // 32 yields 34 lines with the cross.
    segments = std::max(segments, 8);
    QPointF prev = mark.centre + QPointF(mark.radius, 0);
    for (int i = 1; i <= segments; ++i) {
        const double t = 2 * M_PI * i / segments;
        const QPointF next = mark.centre + QPointF(mark.radius * std::cos(t), mark.radius * std::sin(t));
        lines << QLineF(prev, next);
        prev = next;
    }
    lines << mark.stroke1 << mark.stroke2;
    return lines;
}

void drawSealMark(QPainter &painter, const SealMark &mark, const QColor &color)
{
    if (mark.radius <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The pen is at least one unit wide, so small marks do not fade.
    QPen pen(color, std::max(mark.penWidth, 1.0));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sealMarkPath(mark));
    painter.restore();
}

void drawSealMark(QPainter &painter, const QRectF &cell, const QColor &color)
{
    // With the shorter side as em, 0.7 em always stays below the 90 % limit.
    const double em = std::min(std::abs(cell.width()), std::abs(cell.height()));
    drawSealMark(painter, sealMarkIn(cell, em), color);
}

bool isSealGlyph(const QString &text, const QString &fontFamily)
{
    return text == QLatin1String("U") && fontFamily.compare(QLatin1String("Wingdings 2"), Qt::CaseInsensitive) == 0;
}

} // namespace tw::fields

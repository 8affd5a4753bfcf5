/*
 * Turns a ruler's unit, zoom and size into tick lines and figure boxes, painting nothing and
 * keeping no state between calls. The drawing steps along the ticks and asks rulerFigure for the
 * number at each figure tick.
 */
#include "designer/rulers.h"

#include <cmath>

namespace tw::designer {

QString rulerFigure(int unit, double zoom, int p)
{
    if (!(zoom > 0))
        return {};
    // At unit 4 a millimetre is 4 pixels at 100 percent, so position 59 reads (59 - 19) / 4 = 10;
    // at unit 5 position 74 reads 74 - 24 = 50.
    const double scale = unit == 4 ? 4.0 * zoom / 100.0 : zoom / 100.0;
    const int origin = unit == 4 ? 19 : 24;
    return QString::number(qint64(std::floor((p - origin) / scale)));
}

RulerDrawing rulerDrawing(RulerSide side, int unit, double zoom, int width, int height)
{
    RulerDrawing d;
    // With a unit of 0 the tick loops below would never advance.
    if (unit <= 0)
        return d;
    const bool across = side == RulerSide::Horizontal;
    const int end = across ? kHorizontalRulerLength : kVerticalRulerLength;
    // A tick from depth a to depth b at position p.
    auto tick = [&](int p, int a, int b) {
        d.lines.push_back(across ? QLine(p, a, p, b) : QLine(a, p, b, p));
    };
    if (across)
        d.lines.emplace_back(0, height - 1, width, height - 1);
    else
        d.lines.emplace_back(23, 0, 23, height);
    const int depth = across ? height : kRulerThickness;
    for (int p = unit - 1; p <= end; p += unit)
        tick(p, 18, depth);
    for (int p = 10 * unit - 1; p <= end; p += 10 * unit)
        tick(p, 12, depth);
    for (int p = 5 * unit - 1; p <= end; p += 10 * unit) {
        tick(p, 1, depth);
        const QString text = rulerFigure(unit, zoom, p);
        if (text.isEmpty())
            continue;
        // Left, top, right and bottom of the text box, right and bottom
        // outside it.
        const QRect box = across ? QRect(p + 3, 2, 45, 7) : QRect(2, p - 12, 46, 9);
        d.figures.push_back({p, text, box});
    }
    return d;
}

std::vector<QLine> rulerCornerLines() { return {QLine(12, 23, 23, 23), QLine(23, 12, 23, 24)}; }

} // namespace tw::designer

#include "fields/date_drawing.h"

#include "platform/num_text.h"

#include <algorithm>

namespace tw::fields {

namespace {

// A width of the list as whole pixels; absurd entries are held in a range
// the arithmetic cannot overflow.
int pixels(double w)
{
    return int(std::clamp(tw::num::roundHalfEven(w), -1.0e6, 1.0e6));
}

// The cell from column `from` to column `to`, both included, over the
// full height.
QRect columns(int from, int to, int height)
{
    return QRect(QPoint(from, 0), QPoint(to, std::max(0, height)));
}

} // namespace

DateDrawing layoutDateDrawing(const DateDrawingInput &in)
{
    DateDrawing d;
    d.height = in.height;
    d.fillAll = in.backStyle == 1;

    if (in.format.dateStyle == DateFreeFormat) {
        const QString shown = formatDateValue(in.value, in.format.formatStr);
        int x = 0;
        for (char32_t cp : shown.toUcs4()) {
            const QString c = QString::fromUcs4(&cp, 1);
            const int w = in.charWidth ? in.charWidth(c) : 0;
            d.chars << DateTextCell{columns(x, x + w, in.height), c};
            x += w + in.labelWidth;
        }
        d.text = in.value.isEmpty() ? QString() : shown;
        return d;
    }

    const QList<double> widths = dateWidthList(in.ctlSplit);
    const QList<DatePartText> parts = datePartTexts(in.value, in.format, int(widths.size()));
    const qsizetype labelChars = dateLabelChars(in.format.dateType).size();
    int x = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const int w = pixels(widths.at(i));
        x += w;
        if (w <= 0)
            continue; // a part of no width shows nothing and takes no label room
        const QRect cell = columns(x - w - 1, x - 1, in.height);
        if (in.backStyle == 2)
            d.fills << cell;
        const DatePartText &p = parts.at(i);
        if (p.hasNumber)
            d.numbers << DateTextCell{cell, p.number};
        if (!p.label.isEmpty())
            d.labels << DateTextCell{columns(x - 1, x - 1 + in.labelWidth, in.height), p.label};
        d.dotColumns << x - 1;
        if (i + 1 < labelChars)
            d.dotColumns << x + in.labelWidth - 2;
        x += in.labelWidth;
    }
    d.text = dateFieldText(in.value, in.format, int(widths.size()));
    return d;
}

} // namespace tw::fields

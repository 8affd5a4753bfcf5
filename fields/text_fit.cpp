/*
 * Measures how text wraps, searches for a font size at which it fits, and turns line counts and
 * heights into an editor's formatting rectangle. The search leaves measuring to a callback, so its
 * heights may be in any unit as long as box and line agree. The placement takes twips and returns
 * pixels at 15 twips each. No state is kept between calls.
 */
#include "fields/text_fit.h"

#include "fields/field_input.h"
#include "platform/num_text.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <cmath>

namespace tw::fields {

namespace {

// Whole number, halves to even (the conversion of the platform's integer
// division operands).
long long cLng(double v)
{
    return static_cast<long long>(tw::num::roundHalfEven(v, 0));
}

long long intDiv(double a, double b)
{
    // Both operands are rounded before the truncating division, so 29.6 / 15 becomes 30 / 15 = 2,
    // not 1. The divisor must not round to 0.
    return cLng(a) / cLng(b);
}

} // namespace

int wrappedLineCount(const QString &text, const QFont &font, int widthPx)
{
    if (widthPx < 1)
        widthPx = 1;
    int lines = 0;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QChar(0x2029), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString &par : paragraphs) {
        if (par.isEmpty()) {
            ++lines;
            continue;
        }
        QTextLayout layout(par, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            ++count;
        }
        layout.endLayout();
        lines += std::max(count, 1);
    }
    return std::max(lines, 1);
}

double lineHeightTwips(const QFont &font)
{
    return QFontMetricsF(font).height() * kTwipsPerPixel;
}

int designFontSizeOf(double pointSize)
{
    return int(cLng(pointSize));
}

int ownLineCount(const QString &text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            ++lines;
    }
    return lines;
}

FitResult fitText(int style, const QString &text, double startSize, double boxHeight,
                  const std::function<FitMeasure(double size)> &measure)
{
    const bool shrink = style == FitShrinkToLine || style == FitWrapThenShrink;
    if (!shrink)
        return {startSize, measure(startSize).lines, true};
    const int own = ownLineCount(text);
    const auto at = [&](double size) {
        const FitMeasure m = measure(size);
        const bool tallEnough = m.lines * m.lineHeight <= boxHeight + 1e-9;
        // Shrink-to-line also demands that no line has wrapped: a text with one break has 2 own
        // lines, so a measure of 3 lines fails even in a box tall enough.
        return FitResult{size, m.lines, tallEnough && (style == FitWrapThenShrink || m.lines <= own)};
    };
    if (startSize < 1)
        return at(startSize); // no step below 1 point
    FitResult last;
    for (int step = 0;; ++step) {
        // to a billionth of a point: 10 less 45 steps is 1, not 0.99…
        const double size = std::round((startSize - 0.2 * step) * 1e9) / 1e9;
        if (size < 1)
            break;
        last = at(size);
        if (last.fits)
            break;
    }
    return last;
}

FormatRect placeLines(int alignVertical, int n, double h, double H, double T, double L, double W, int currentTop)
{
    FormatRect r;
    switch (alignVertical) {
    case 0:
        r.top = int(intDiv(T, 15));
        break;
    case 1:
        r.top = int(intDiv(H - h * n, 15));
        break;
    case 2:
        // Half the slack, in pixels: 30 is 2 times 15 twips, so H 600 with one line of 240 gives
        // 360 / 30 = 12.
        r.top = int(cLng((H - h * n) / 30));
        break;
    default:
        r.top = currentTop;
        break;
    }
    // A negative top, from whichever branch, is replaced. With three lines of 240 in 600 the
    // centre is -4; two whole lines fit, so the top becomes (600 - 480) / 30 = 4.
    if (r.top < 0 && h > 0)
        r.top = H >= h ? int(cLng((H - std::floor(H / h) * h) / 30)) : 0;
    r.left = int(intDiv(L, 15));
    r.right = int(intDiv(W, 15)) + 1;
    r.bottom = int(intDiv(H, 15));
    return r;
}

} // namespace tw::fields

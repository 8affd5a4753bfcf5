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

std::optional<double> fitFontSize(int designSize, int textStyle, double editorHeightTwips,
                                  const std::function<int(double)> &lineCount,
                                  const std::function<double(double)> &lineHeight)
{
    if (textStyle != 1 && textStyle != 2)
        return std::nullopt;
    if (designSize < 1)
        return std::nullopt;
    for (int quarter = designSize * 4; quarter >= 4; --quarter) {
        const double size = quarter / 4.0;
        const int n = lineCount(size);
        if (textStyle == 1) {
            if (n == 1)
                return size;
        } else {
            const float needed = float(n) * float(lineHeight(size));
            if (needed <= float(editorHeightTwips))
                return size;
        }
    }
    return 1.0;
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
        r.top = int(cLng((H - h * n) / 30));
        break;
    default:
        r.top = currentTop;
        break;
    }
    if (r.top < 0 && h > 0)
        r.top = int(cLng((H - std::floor(H / h) * h) / 30));
    r.left = int(intDiv(L, 15));
    r.right = int(intDiv(W, 15)) + 1;
    r.bottom = int(intDiv(H, 15));
    return r;
}

} // namespace tw::fields

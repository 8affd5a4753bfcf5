/*
 * Turns stored texts and lengths into the numbers, codes and offsets that bill rendering needs,
 * without drawing anything or keeping state between calls. Unusable input ends as 0, an empty list
 * or nullopt, not as an error. A code from alignmentCode is the row that rotationOffset looks up.
 */
#include "printing/render_rules.h"

#include "platform/num_text.h"
#include "platform/units.h"

#include <cmath>
#include <limits>

namespace tw::printing {

int alignmentCode(const QString &vertical, const QString &horizontal)
{
    static const std::pair<const char *, const char *> rewrites[] = {
        {"00", "0"}, {"02", "1"}, {"01", "2"}, {"20", "6"}, {"22", "7"},
        {"21", "8"}, {"10", "3"}, {"12", "4"}, {"11", "5"},
    };
    // One digit 0..2 each (every stored field): the pair's own rewrite,
    // which no later one changes.
    const auto digit = [](const QString &s) {
        return s.size() == 1 && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('2') ? s[0].unicode() - '0' : -1;
    };
    const int v = digit(vertical), h = digit(horizontal);
    if (v >= 0 && h >= 0) {
        // The second index runs left, right, centre, so the codes do not ascend along a row:
        // vertical "2" with horizontal "1" gives 8.
        static constexpr int codes[3][3] = {{0, 2, 1}, {3, 5, 4}, {6, 8, 7}};
        return codes[v][h];
    }
    // For other field lengths the rewrites run in sequence and a later one can act on an earlier
    // result: "00" with "2" joins to "002", becomes "02", then "1". Their order must stay.
    QString key = vertical + horizontal;
    for (const auto &[from, to] : rewrites)
        key.replace(QLatin1String(from), QLatin1String(to));
    return num::roundToInt(num::toNumber(key).value_or(0));
}

double penWidthTwips(double thickness)
{
    // A thickness of 0.5 would give -5, which is raised to 0.
    const double twips = 12 * thickness - 11;
    return twips > 0 ? twips : 0.0;
}

int pixelsOf(double twips)
{
    const double whole = num::roundHalfEven(twips);
    // 44.5 rounds to 44 and gives 2 pixels, 44.6 rounds to 45 and gives 3. The range test comes
    // before the cast because converting NaN or an oversized double to an integer is undefined.
    if (!std::isfinite(whole) || std::abs(whole) > 1e15)
        return 0;
    return int(units::twipsToPixelsTruncated(qint64(whole)));
}

double paramNumber(const QString &text)
{
    return num::toNumber(text).value_or(0);
}


int textAngleOf(const QString &direction)
{
    const std::optional<double> degrees = num::toNumber(direction);
    if (!degrees)
        return 0;
    // "45.25" becomes 452.5 and rounds to 452; the range is tested after rounding.
    const double r = num::roundHalfEven(*degrees * 10);
    if (!std::isfinite(r) || r < -32768 || r > 32767)
        return 0;
    return int(r);
}

std::optional<QPointF> rotationOffset(int code, double direction, const RotationInput &in)
{
    const double W = in.W, H = in.H, pW = in.pW, pH = in.pH, tw = in.tw, th = in.th;
    int column;
    if (direction == 90)
        column = 0;
    else if (direction == 180)
        column = 1;
    else if (direction == 270)
        column = 2;
    else
        return std::nullopt;
    // Must precede the table lookup, which indexes by code unchecked.
    if (code < 0 || code > 8)
        return std::nullopt;
    // Rows by alignment code, columns 90, 180, 270 degrees; every cell as the
    // form layouts were calibrated with, mixed terms included.
    const QPointF cells[9][3] = {
        {{0, tw}, {tw, tw}, {th, 0}},
        {{(W - th) / 2, pH}, {pW, th}, {(W + th) / 2, tw - pH}},
        {{W - th, pW}, {2 * W - tw, th}, {pW, tw - W}},
        {{th - pH, pH}, {tw, 2 * H - th}, {pH, H - tw}},
        {{-tw / 2, pW}, {pW, 2 * H - th}, {W + tw / 2 - th / 2, 0}},
        {{W - pH, 2 * W - pH}, {2 * W - tw, 2 * H - th}, {W + H - th, H - pW}},
        {{th - tw, H / 2 + tw / 2}, {tw, H + th / 2}, {H + th - tw, H / 2 - tw / 2}},
        {{H - (W + th) / 2, W - (H - tw) / 2}, {pW, pH}, {W - tw / 2, (tw - pH) / 2}},
        {{W - tw, H + tw}, {2 * H + th, H + th / 2}, {H + W - tw, -H / 2}},
    };
    return cells[code][column];
}

QStringList characters(const QString &text)
{
    QStringList out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a complete surrogate pair is joined; a lone half becomes an item of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text.at(i));
        }
    }
    return out;
}

QStringList listItems(const QString &text)
{
    // Qt's split would return one empty item for an empty text. Empty items between commas are
    // kept: "a,,b" gives three.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

} // namespace tw::printing

#include "platform/num_text.h"

#include "platform/plain_decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tw::num {

namespace {

// The powers of ten that doubles hold exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double significant15Printed(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::strtod(buf, nullptr);
}

// 15 significant digits without a round trip through text: the value is
// scaled by an exact power of ten to 15 integer digits; the rounding error
// of that one operation (exact through fma) decides halves, which round to
// even as printing does; scaling back is again one correctly rounded
// operation, so the result is the double the printed digits read back as.
// Outside the exact powers (values below 1e-8 or from 1e37) it prints.
double significant15(double value)
{
    const double a = std::fabs(value);
    int e2 = 0;
    std::frexp(a, &e2);
    int e10 = int(std::floor((e2 - 1) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - e10;
        if (k < -22 || k > 22)
            break;
        double x, err;
        if (k >= 0) {
            const double p = kPow10[k];
            x = a * p;
            err = std::fma(a, p, -x); // a * p - x, exactly
        } else {
            const double p = kPow10[-k];
            x = a / p;
            err = std::fma(-x, p, a); // the sign of a / p - x
        }
        if (x < 1e14) {
            --e10;
            continue;
        }
        if (x >= 1e15) {
            ++e10;
            continue;
        }
        const double f = std::floor(x);
        const double d = x - f;
        double r = f;
        if (d > 0.5 || (d == 0.5 && (err > 0 || (err == 0 && std::fmod(f, 2.0) != 0.0))))
            r = f + 1.0;
        const double result = k >= 0 ? r / kPow10[k] : r * kPow10[-k];
        return value < 0 ? -result : result;
    }
    return significant15Printed(value);
}

} // namespace

double toSignificant15(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    return significant15(value);
}

namespace {

// The value in whole units of its last place (cut to 15 significant digits)
// and the scale; nullopt for a value that stays as it is.
std::optional<std::pair<double, double>> scaledToPlace(double value, int decimals)
{
    if (!std::isfinite(value) || decimals > 15)
        return std::nullopt;
    const double scale = kPow10[std::max(decimals, 0)];
    return std::pair{toSignificant15(value * scale), scale};
}

double unscaled(double rounded, double scale)
{
    const double result = toSignificant15(rounded / scale);
    return result == 0.0 ? 0.0 : result; // no negative zero
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    const auto s = scaledToPlace(value, decimals);
    if (!s)
        return value;
    const auto [scaled, scale] = *s;
    const double floorPart = std::floor(scaled);
    const double diff = scaled - floorPart;
    double rounded;
    if (diff > 0.5)
        rounded = floorPart + 1.0;
    else if (diff < 0.5)
        rounded = floorPart;
    else
        rounded = std::fmod(floorPart, 2.0) == 0.0 ? floorPart : floorPart + 1.0;
    return unscaled(rounded, scale);
}

double roundHalfAway(double value, int decimals)
{
    const auto s = scaledToPlace(value, decimals);
    if (!s)
        return value;
    return unscaled(std::round(s->first), s->second); // std::round: halves away from zero
}

int roundToInt(double value)
{
    const double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return 0;
    return int(r);
}

static const QRegularExpression &numericPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*[+-]?\\s*(?:(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
    return re;
}

bool isNumeric(const QString &text)
{
    if (text.isEmpty()) // most unset fields and parameters
        return false;
    return isPlainDecimal(text) || numericPattern().match(text).hasMatch();
}

std::optional<double> toNumber(const QString &text)
{
    if (isPlainDecimal(text)) {
        // ASCII digits read by the standard library, correctly rounded as
        // QString::toDouble reads them, at a fraction of its cost (imports
        // read every amount of a workbook); an answer out of range or zero
        // from non-zero digits is left to QString::toDouble.
        if (const qsizetype n = text.size(); n < 64) {
            char digits[64];
            bool nonZero = false;
            for (qsizetype i = 0; i < n; ++i) {
                digits[i] = char(text[i].unicode());
                nonZero = nonZero || (digits[i] >= '1' && digits[i] <= '9');
            }
            double v = 0;
            const auto [end, ec] = std::from_chars(digits, digits + n, v);
            if (ec == std::errc() && end == digits + n && std::isfinite(v) && (v != 0.0 || !nonZero))
                return v;
        }
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        return std::nullopt;
    }
    if (!isNumeric(text))
        return std::nullopt;
    QString t = text;
    t.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    t = t.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double val(const QString &text)
{
    QString t;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            t.append(c);
    static const QRegularExpression lead(QStringLiteral("^[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?"));
    auto m = lead.match(t);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    double v = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString numberToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1); // like "+17" or "-05"
        return mant + QLatin1Char('E') + exp;
    }
    return s;
}

QString fixed(double value, int decimals)
{
    double r = roundHalfAway(value, decimals);
    QString s = QString::number(r, 'f', decimals);
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

} // namespace tw::num

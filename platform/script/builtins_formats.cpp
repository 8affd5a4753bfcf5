// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime.
#include "platform/script/builtins_shared.h"
#include "platform/dates.h"
#include "platform/num_text.h"

#include <cmath>
#include <string>

namespace tw::script::builtins {

namespace {

// Rounds half away from zero, as the number formats do: the rounded
// magnitude as a count of units of the last decimal, and its scale.
double unitsAway(double v, int decimals, double &scale)
{
    // Powers of ten up to 1e22 are exact as doubles, so the table adds no error of its own to the
    // scaling; only larger counts of decimals go through pow.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    scale = decimals <= 22 ? kPow10[decimals] : std::pow(10.0, decimals);
    // 1.005 * 100 comes out as 100.49999999999999, which floor(x + 0.5) alone would take to 100.
    // Cutting to 15 significant digits first makes it 100.5, which gives 101 units.
    const double scaled = num::toSignificant15(std::fabs(v) * scale);
    return std::floor(scaled + 0.5);
}

double roundAway(double v, int decimals)
{
    double scale = 1;
    const double r = unitsAway(v, decimals, scale) / scale;
    return v < 0 ? -r : r;
}

// FormatNumber and its relatives: leading digit, parentheses for negative
// numbers and digit grouping as the tristate arguments say (-2 = default).
QString formatNumber(double v, int decimals, int leading, int parens, int group)
{
    // The callers pass -1 for a missing argument; that and other negative counts mean two
    // decimals.
    if (decimals < 0)
        decimals = 2;
    if (decimals > 99)
        raise(err::InvalidCall);
    double scale = 1;
    const double units = unitsAway(v, decimals, scale);
    const double magnitude = units / scale;
    // A negative value that rounds to nothing, such as -0.001 at 2 decimals, becomes -0.0 here.
    // The tests r < 0 below are then false, so it prints without a sign or parentheses.
    const double r = v < 0 ? -magnitude : magnitude;
    // the digits before and after the point; one text is made at the end
    std::string intPart, frac;
    // For example, 1234.5 at 2 decimals is 123450 units, cut into "1234" and "50". A NaN fails the
    // comparison and takes the other branch, so it never reaches the cast to qint64.
    if (decimals <= 15 && units < 4503599627370496.0) {
        // below 2^52 units the digits of the units are the digits the
        // rounded value prints with at these decimals
        std::string digits = std::to_string(qint64(units));
        // Pads so that at least one digit is left before the point: 0.05 at 2 decimals is "5",
        // becomes "005" and splits into "0" and "05".
        if (qsizetype(digits.size()) <= decimals)
            digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
        intPart = digits.substr(0, digits.size() - size_t(decimals));
        frac = digits.substr(digits.size() - size_t(decimals));
    } else {
        const QString digits = QString::number(magnitude, 'f', decimals);
        intPart = digits.section(QLatin1Char('.'), 0, 0).toStdString();
        frac = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1).toStdString() : std::string();
    }
    std::string out;
    // Room for the digits, at most one comma for every three of them, the point and the sign or
    // parentheses.
    out.reserve(intPart.size() + intPart.size() / 3 + frac.size() + 4);
    if (r < 0)
        out += parens == -1 ? '(' : '-';
    // Only an explicit 0 drops the lone zero, so 0.5 becomes ".50"; the default -2 keeps it.
    if (leading != 0 || intPart != "0") {
        for (size_t i = 0; i < intPart.size(); ++i) {
            // A comma goes in where the digits left are a multiple of three: 1234567 gets one
            // before the 2 and one before the 5.
            if (group != 0 && i > 0 && (intPart.size() - i) % 3 == 0)
                out += ',';
            out += intPart[i];
        }
    }
    if (decimals > 0) {
        out += '.';
        out += frac;
    }
    if (r < 0 && parens == -1)
        out += ')';
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// The default -2 equals neither 0 nor -1, so in formatNumber it keeps the leading digit and the
// grouping, and shows negatives with a minus.
int tristate(const Args &a, size_t i) { return has(a, i) ? lng(a[i]) : -2; }

Value fFormatNumber(Interp &, Args &a)
{
    const double v = conv::toDouble(a[0]);
    const int decimals = has(a, 1) ? lng(a[1]) : -1;
    return Value::string(formatNumber(v, decimals, tristate(a, 2), tristate(a, 3), tristate(a, 4)));
}

Value fFormatCurrency(Interp &, Args &a)
{
    const double v = conv::toDouble(a[0]);
    const int decimals = has(a, 1) ? lng(a[1]) : -1;
    const int parens = tristate(a, 3);
    // The magnitude is formatted without a sign, because the minus or the parentheses must enclose
    // or follow the currency sign, which is added below.
    QString s = formatNumber(std::fabs(v), decimals, tristate(a, 2), 0, tristate(a, 4));
    // The sign comes from the rounded value, with the same default of 2 as formatNumber, so -0.001
    // gives "¥0.00" and not "¥-0.00".
    const bool negative = roundAway(v, decimals < 0 ? 2 : decimals) < 0;
    if (!negative)
        return Value::string(QStringLiteral("¥") + s);
    if (parens == -1)
        return Value::string(QStringLiteral("(¥") + s + QLatin1Char(')'));
    return Value::string(QStringLiteral("¥-") + s);
}

Value fFormatPercent(Interp &, Args &a)
{
    // Scaled before rounding, so the decimals count in the percentage: 0.125 at 0 decimals is 12.5
    // and prints as "13%".
    const double v = conv::toDouble(a[0]) * 100.0;
    const int decimals = has(a, 1) ? lng(a[1]) : -1;
    return Value::string(formatNumber(v, decimals, tristate(a, 2), tristate(a, 3), tristate(a, 4)) + QLatin1Char('%'));
}

Value fFormatDateTime(Interp &, Args &a)
{
    if (a[0].isNull())
        raise(err::InvalidUseOfNull);
    const double serial = conv::toDate(a[0]);
    const QDateTime d = conv::dateTimeFromSerial(serial);
    switch (has(a, 1) ? lng(a[1]) : 0) {
    case 0: return Value::string(conv::dateText(serial));
    case 1: return Value::string(dates::formatLong(d.date()));
    case 2: return Value::string(dates::formatShort(d.date()));
    // Format 3 has seconds and no leading zero on the hour (9:05:00); format 4 has two hour digits
    // and no seconds (09:05).
    case 3: return Value::string(d.time().toString(QStringLiteral("H:mm:ss")));
    case 4: return Value::string(d.time().toString(QStringLiteral("HH:mm")));
    default: raise(err::InvalidCall);
    }
}

} // namespace

std::span<const BuiltinDef> formatBuiltins()
{
    // Static, because the returned span only points at the rows. The two numbers are the least and
    // the most arguments, so handlers read a[0] freely but test the optional ones with has.
    static const BuiltinDef defs[] = {
        {"FormatNumber", 1, 5, fFormatNumber},
        {"FormatCurrency", 1, 5, fFormatCurrency},
        {"FormatPercent", 1, 5, fFormatPercent},
        {"FormatDateTime", 1, 2, fFormatDateTime},
    };
    return defs;
}

} // namespace tw::script::builtins

/*
 * Rounds doubles on their 15 significant digits, recognises and reads numbers in text, and writes
 * numbers as text. Rounding passes through toSignificant15() before and after the scaling is
 * undone. toNumber() lets isNumeric() check the whole text before it strips anything, while val()
 * has a looser pattern of its own for a leading number.
 */
#include "platform/numtext.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tw::num {

double toSignificant15(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::strtod(buf, nullptr);
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        return value;
    const double scale = std::pow(10.0, decimals);
    // For 2.675 at 2 decimals this is 267.5; the floor 267 is odd, so it becomes 268 and the
    // result is 2.68. 2.665 gives 266.5, stays at the even 266 and ends as 2.66.
    double scaled = toSignificant15(value * scale);
    double floorPart = std::floor(scaled);
    double diff = scaled - floorPart;
    double rounded;
    if (diff > 0.5)
        rounded = floorPart + 1.0;
    else if (diff < 0.5)
        rounded = floorPart;
    else
        rounded = std::fmod(floorPart, 2.0) == 0.0 ? floorPart : floorPart + 1.0;
    double result = toSignificant15(rounded / scale);
    return result == 0.0 ? 0.0 : result; // no negative zero
}

static const QRegularExpression &numericPattern()
{
    // Commas must part groups of exactly three digits: "1,234.5" passes, "12,34" does not. "5."
    // and ".5" both pass.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*[+-]?\\s*(?:(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
    return re;
}

bool isNumeric(const QString &text)
{
    return numericPattern().match(text).hasMatch();
}

std::optional<double> toNumber(const QString &text)
{
    if (!isNumeric(text))
        return std::nullopt;
    QString t = text;
    // The pattern has already refused blanks between digits, so this cannot join two numbers: "-
    // 1,234" becomes "-1234", and "1 234" never gets here.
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
    // Blanks go even between digits, so "1 234" reads as 1234. Commas stay and end the number:
    // "1,234" reads as 1.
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
    double r = roundHalfEven(value, decimals);
    QString s = QString::number(r, 'f', decimals);
    if (s.startsWith(QLatin1Char('-'))) {
        // Above 15 decimals roundHalfEven() returns the value unrounded, so a tiny negative can
        // still print as a minus before zeros only.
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

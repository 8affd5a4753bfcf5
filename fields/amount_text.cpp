/*
 * Brings amounts given as a number, a text or whole cents to one text form with two decimals, and
 * strips such a text to its digits.
 */
#include "fields/amount_text.h"

#include "fields/value_formatter.h"
#include "platform/num_text.h"

namespace tw::fields {

QString amountText(double amount)
{
    // Amounts round 四舍五入 (halves away from zero) before the format, which
    // would take halves to even.
    QString s = formatNumber(tw::num::roundHalfAway(amount, 2), QStringLiteral("###.00"));
    // Zero keeps a single form, without a sign.
    if (s == QLatin1String("-.00"))
        s = QStringLiteral(".00");
    return s;
}

std::optional<QString> amountTextOf(const QString &text)
{
    const std::optional<double> n = tw::num::toNumber(text);
    if (!n)
        return std::nullopt;
    return amountText(*n);
}

QString amountDigits(const QString &amountText)
{
    QString d;
    for (QChar c : amountText)
        if (c != QLatin1Char('-') && c != QLatin1Char('.'))
            d += c;
    return d;
}

QString amountTextOfCents(qint64 cents, bool negative)
{
    if (cents < 0) {
        cents = -cents;
        // Two minus signs cancel: -1230 with negative set gives "12.30".
        negative = !negative;
    }
    const qint64 whole = cents / 100;
    QString s = whole > 0 ? QString::number(whole) : QString();
    // The remainder is padded to two digits, so 5 cents gives ".05".
    s += QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (negative && cents != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

} // namespace tw::fields

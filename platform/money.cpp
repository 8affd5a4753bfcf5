#include "platform/money.h"
#include "platform/num_text.h"
#include "platform/plain_decimal.h"

#include <algorithm>
#include <cmath>

namespace tw {

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    const double cents = num::roundHalfAway(value * 100.0, 0);
    // Amounts beyond what a double holds to the cent are not money.
    if (std::fabs(cents) > 9.0e15)
        return fromCents(cents < 0 ? -9'000'000'000'000'000LL : 9'000'000'000'000'000LL);
    return fromCents(static_cast<std::int64_t>(cents));
}

Money Money::fromStored(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromCents(value.toLongLong() * 100);
    default:
        break;
    }
    return parse(value.toString()).value_or(Money{});
}

namespace {

// The amount of a number text to the cent (halves away from zero), or
// nullopt when it is no number or no amount of int64 cents at all; the
// range of the books is checked by the caller.
// A plain decimal ("-1234.567"), read digit by digit: the same cents as
// the general reading below, without its copies of the text.
std::int64_t plainCents(QStringView t)
{
    const bool negative = t.startsWith(QLatin1Char('-'));
    qsizetype i = negative ? 1 : 0;
    while (i + 1 < t.size() && t[i] == QLatin1Char('0') && t[i + 1] != QLatin1Char('.'))
        ++i; // leading zeros of the whole part
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i] != QLatin1Char('.'); ++i, ++wholeDigits)
        whole = wholeDigits < 17 ? whole * 10 + (t[i].unicode() - u'0') : whole;
    // More whole digits than any amount in range has: out of range.
    if (wholeDigits > 16)
        return negative ? -Money::kMaxCents - 1 : Money::kMaxCents + 1;
    std::int64_t cents = whole * 100;
    // Two decimals exactly; the third decides: 5 and up rounds the amount
    // away from zero (the sign is put back after).
    const qsizetype dot = i;
    for (int k = 1; k <= 2; ++k)
        cents += dot + k < t.size() ? (t[dot + k].unicode() - u'0') * (k == 1 ? 10 : 1) : 0;
    if (dot + 3 < t.size() && t[dot + 3].unicode() >= u'5')
        ++cents;
    return negative ? -cents : cents;
}

std::optional<std::int64_t> centsOf(const QString &text)
{
    if (num::isPlainDecimal(text))
        return plainCents(text);
    if (!num::isNumeric(text))
        return std::nullopt;
    // Exact digits first, so that "0.285" is not decided by a double's noise.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    const bool plainDecimal = !t.isEmpty()
        && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); })
        && t.count(QLatin1Char('.')) <= 1;
    if (!plainDecimal) {
        const auto v = num::toNumber(text);
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        const double cents = num::roundHalfAway(*v * 100.0, 0);
        // Past the range by far: any value out of range stands for it.
        if (std::fabs(cents) > 9.0e17)
            return cents < 0 ? -Money::kMaxCents - 1 : Money::kMaxCents + 1;
        return static_cast<std::int64_t>(cents);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // More whole digits than any amount in range has: out of range.
    if (whole.size() > 16)
        return negative ? -Money::kMaxCents - 1 : Money::kMaxCents + 1;
    std::int64_t cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    // Two decimals exactly; the third decides: 5 and up rounds the amount
    // away from zero (the sign is put back after).
    const QString first2 = (frac + QStringLiteral("00")).left(2);
    cents += first2.toLongLong();
    const QString rest = frac.mid(2);
    if (!rest.isEmpty() && rest.at(0).digitValue() >= 5)
        ++cents;
    return negative ? -cents : cents;
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    const std::optional<std::int64_t> cents = centsOf(text);
    if (!cents || !inRange(*cents))
        return std::nullopt;
    return fromCents(*cents);
}

bool Money::outOfRange(const QString &text)
{
    const std::optional<std::int64_t> cents = centsOf(text);
    return cents && !inRange(*cents);
}

QString Money::rangeMessage()
{
    return QStringLiteral("金额超出范围：金额最大为 %1，最小为 -%1。").arg(fromCents(kMaxCents).formatted());
}

QString Money::refusal(const QString &text, const QString &notNumber)
{
    return outOfRange(text) ? rangeMessage() : notNumber;
}

QString Money::plain() const
{
    const std::int64_t a = cents_ < 0 ? -cents_ : cents_;
    QString s = QString::number(a / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return cents_ < 0 ? QLatin1Char('-') + s : s;
}

QString Money::formatted() const
{
    const std::int64_t a = cents_ < 0 ? -cents_ : cents_;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    QString s = whole + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return cents_ < 0 ? QLatin1Char('-') + s : s;
}

} // namespace tw

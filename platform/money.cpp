#include "platform/money.h"
#include "platform/num_text.h"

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
std::optional<std::int64_t> centsOf(const QString &text)
{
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

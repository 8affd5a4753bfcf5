#include "platform/money.h"
#include "platform/numtext.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tw {

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    const double cents = num::roundHalfEven(value * 100.0, 0);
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

std::optional<Money> Money::parse(const QString &text)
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
    if (!plainDecimal || t.size() > 18) {
        const auto v = num::toNumber(text);
        if (!v)
            return std::nullopt;
        return fromDouble(*v);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    std::int64_t cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    // Two decimals exactly; the third decides, half to even beyond it.
    const QString first2 = (frac + QStringLiteral("00")).left(2);
    cents += first2.toLongLong();
    const QString rest = frac.mid(2);
    if (!rest.isEmpty()) {
        const int d = rest.at(0).digitValue();
        const bool more = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (d > 5 || (d == 5 && (more || (cents % 2) != 0)))
            ++cents;
    }
    return fromCents(negative ? -cents : cents);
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

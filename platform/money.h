#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// An amount of money held exactly as whole cents. The books add, compare and
// carry balances in Money, never in binary doubles: a column of REAL amounts
// summed as doubles drifts by fractions of a cent, which shows as a wrong
// balance once it rounds. Stored amounts stay REAL rounded to cents; a stored
// value is read back by rounding it to the nearest cent.
namespace tw {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { Money m; m.cents_ = cents; return m; }
    // Rounds to the cent with halves away from zero (四舍五入), on the value
    // as its 15 significant digits show it: 1.005 gives 1.01.
    static Money fromDouble(double value);
    // A stored value: Null, empty text or anything non-numeric reads as 0.
    static Money fromStored(const QVariant &value);
    // The largest amount the books hold exactly, 9,999,999,999,999.99: a
    // stored amount is a double read back to the cent and shown to 15
    // significant digits, so larger amounts would come back changed.
    static constexpr std::int64_t kMaxCents = 999'999'999'999'999;
    static constexpr bool inRange(std::int64_t cents) { return cents >= -kMaxCents && cents <= kMaxCents; }

    // Typed text: blanks, one sign, thousands commas, decimals ("1,234.50",
    // "-0.5"), rounded to the cent on the digits as typed with halves away
    // from zero ("0.125" gives 0.13, "-0.125" gives -0.13); nullopt when the text is not a number or is an amount
    // outside ±kMaxCents (never clamped: see outOfRange()).
    static std::optional<Money> parse(const QString &text);
    // True when the text is a number, but one outside the range the books
    // hold (9,999,999,999,999.99 either way).
    static bool outOfRange(const QString &text);
    // "金额超出范围……": what a refused amount is told.
    static QString rangeMessage();
    // The message for typed text that parse() refuses: rangeMessage() for
    // an amount out of range, else notNumber.
    static QString refusal(const QString &text, const QString &notNumber);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr int sign() const { return cents_ > 0 ? 1 : (cents_ < 0 ? -1 : 0); }
    constexpr Money abs() const { return fromCents(cents_ < 0 ? -cents_ : cents_); }

    // "#,##0.00": thousands separators, two decimals, a leading minus.
    QString formatted() const;
    // "0.00" without separators.
    QString plain() const;

    constexpr Money operator+(Money o) const { return fromCents(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return fromCents(cents_ - o.cents_); }
    constexpr Money operator-() const { return fromCents(-cents_); }
    Money &operator+=(Money o) { cents_ += o.cents_; return *this; }
    Money &operator-=(Money o) { cents_ -= o.cents_; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t cents_ = 0;
};

} // namespace tw

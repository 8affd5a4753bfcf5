/*
 * Checks that money is held as whole cents and stays exact on its way in from typed text, stored
 * values and doubles, through sums, and out again as text. Most tests are tables of input and
 * expected cents, where an empty optional marks text that must be refused. The range test also
 * ties parse to outOfRange and refusal, which explain why a text was turned down.
 */
#include "platform/money.h"

#include <gtest/gtest.h>

using tw::Money;

// Amounts round 四舍五入 on the digits as typed: halves away from zero,
// never decided by a double just below the half.
TEST(Money, ParsesTypedTextExactlyAndRoundsHalfAwayFromZero)
{
    struct Case { const char *text; std::optional<long long> cents; };
    // The double nearest 1.005 is slightly less than 1.005, so scaling and rounding it could give
    // 100 cents; reading the digits gives 101. 0.125 is exact in binary and tells the rules apart:
    // half to even would give 12, half away from zero gives 13.
    const Case cases[] = {
        {"1,234.50", 123450}, {"1234.5", 123450}, {" 12 ", 1200}, {"-0.5", -50}, {"+3", 300},
        {"0.125", 13}, {"1.005", 101}, {"2.675", 268}, {"0.285", 29}, {"0.295", 30}, {"-0.125", -13},
        {"-1.005", -101}, {"0.1249", 12}, {"0.12500", 13}, {"0.2851", 29}, {"0.0049", 0},
        {"1.005e0", 101}, {"1e3", 100000}, {".07", 7},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"12abc", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        // A mismatch ends the test here, so *c.cents below is never read from an empty optional.
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m)
            EXPECT_EQ(m->cents(), *c.cents) << c.text;
    }
}

TEST(Money, FormatsWithSeparatorsAndPlain)
{
    struct Case { long long cents; const char *formatted; const char *plain; };
    // For -5 cents the whole part is 0 and carries no sign, yet the minus must still appear in
    // "-0.05".
    const Case cases[] = {
        {0, "0.00", "0.00"}, {5, "0.05", "0.05"}, {-5, "-0.05", "-0.05"}, {123450, "1,234.50", "1234.50"},
        {123456780, "1,234,567.80", "1234567.80"}, {-100000000, "-1,000,000.00", "-1000000.00"},
        {99999, "999.99", "999.99"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Money::fromCents(c.cents).formatted(), QString::fromUtf8(c.formatted));
        EXPECT_EQ(Money::fromCents(c.cents).plain(), QString::fromUtf8(c.plain));
    }
}

TEST(Money, StoredAndImportedValuesReadToTheNearestCent)
{
    // The sum is 0.30000000000000004 as a double and must still read as 30 cents.
    EXPECT_EQ(Money::fromStored(QVariant(0.1 + 0.2)).cents(), 30);
    EXPECT_EQ(Money::fromStored(QVariant(2.675)).cents(), 268);
    // An imported cell holds a double: it rounds as its digits read.
    EXPECT_EQ(Money::fromStored(QVariant(0.125)).cents(), 13);
    EXPECT_EQ(Money::fromStored(QVariant(1.005)).cents(), 101);
    EXPECT_EQ(Money::fromStored(QVariant(-1.005)).cents(), -101);
    EXPECT_EQ(Money::fromDouble(0.0049).cents(), 0);
    // An integer counts whole units, not cents: 12 becomes 1200.
    EXPECT_EQ(Money::fromStored(QVariant(qlonglong(12))).cents(), 1200);
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("1,000.10"))).cents(), 100010);
    // Unlike parse, which returns an empty optional for "abc", fromStored gives zero for a missing
    // value or unreadable text.
    EXPECT_EQ(Money::fromStored(QVariant()).cents(), 0);
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("x"))).cents(), 0);
}

TEST(Money, SumsStayExactWhereDoublesDrift)
{
    double d = 0;
    Money m;
    for (int i = 0; i < 100000; ++i) {
        d += 0.1;
        // Each step adds exactly 10 cents, so 100000 steps give 1000000 cents, while the double
        // gathers the error of a 0.1 that binary cannot hold.
        m += Money::fromDouble(0.1);
    }
    EXPECT_NE(d, 10000.0); // the drift the books must not show
    EXPECT_EQ(m.cents(), 1000000);
    EXPECT_EQ(m.formatted(), QStringLiteral("10,000.00"));
}

// Amounts the books cannot hold exactly are refused, never clamped or
// wrapped; the largest either way is 9,999,999,999,999.99.
TEST(Money, AmountsOutsideTheBooksRangeAreRefused)
{
    struct Case { const char *text; std::optional<long long> cents; };
    // The range is judged after rounding: 9999999999999.994 goes down to the largest amount and is
    // accepted, while .995 goes up to 10,000,000,000,000.00 and is refused.
    const Case cases[] = {
        {"9999999999999.99", 999'999'999'999'999LL},
        {"-9,999,999,999,999.99", -999'999'999'999'999LL},
        {"9999999999999.994", 999'999'999'999'999LL},
        {"0009999999999999.99", 999'999'999'999'999LL},
        {"10000000000000", std::nullopt},
        {"9999999999999.995", std::nullopt}, // rounds past the largest
        {"99999999999999999", std::nullopt}, // once wrapped to a negative debit
        {"-99999999999999999999999", std::nullopt},
        {"1e15", std::nullopt},              // once clamped to 90,000,000,000,000.00
        {"999999999999999.99", std::nullopt},
        {"1e300", std::nullopt},
        {"-1e13", std::nullopt},
        {"9.99e12", 999'000'000'000'000LL},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto m = Money::parse(text);
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        EXPECT_EQ(Money::outOfRange(text), !c.cents.has_value()) << c.text;
        // The second argument is the message for text that is not out of range. It comes back even
        // for amounts that parse, so refusal alone does not tell whether a text is valid.
        EXPECT_EQ(Money::refusal(text, QStringLiteral("不是数字")),
                  c.cents ? QStringLiteral("不是数字") : Money::rangeMessage()) << c.text;
        if (m)
            EXPECT_EQ(m->cents(), *c.cents) << c.text;
    }
    EXPECT_FALSE(Money::outOfRange(QStringLiteral("abc")));
    EXPECT_EQ(Money::rangeMessage(), QStringLiteral("金额超出范围：金额最大为 9,999,999,999,999.99，最小为 -9,999,999,999,999.99。"));
}

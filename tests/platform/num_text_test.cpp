/*
 * Checks the number helpers: two rounding rules, conversion to text with at most fifteen
 * significant digits, and a strict and a lenient reader. The first tests are tables of chosen edge
 * cases. The last one instead compares toNumber with Qt's own conversion over special and
 * generated decimals, bit for bit.
 */
#include "platform/num_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::num;

TEST(NumText, RoundHalfEven)
{
    struct Case { double in; int decimals; double out; };
    // Ties are judged on the decimal digits: 2.675 is 267.5 hundredths and goes to the even 268,
    // while 1.005 is 100.5 and goes to the even 100.
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {1.005, 2, 1.0}, {1234.5678, 2, 1234.57}, {-0.5, 0, 0}, {0.0, 2, 0},
        {99.995, 2, 100.0}, {12345678901.125, 2, 12345678901.12},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(roundHalfEven(c.in, c.decimals), c.out) << c.in << " @" << c.decimals;
}

TEST(NumText, RoundHalfAway)
{
    struct Case { double in; int decimals; double out; };
    const Case cases[] = {
        {2.5, 0, 3}, {-2.5, 0, -3}, {0.125, 2, 0.13}, {1.005, 2, 1.01}, {2.675, 2, 2.68}, {-1.005, 2, -1.01},
        {0.1249, 2, 0.12}, {99.995, 2, 100.0}, {12345678901.125, 2, 12345678901.13}, {-0.004, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(roundHalfAway(c.in, c.decimals), c.out) << c.in << " @" << c.decimals;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign of the rounded zero needs its own
    // check.
    EXPECT_FALSE(std::signbit(roundHalfAway(-0.004, 2)));
}

TEST(NumText, NumberToTextFifteenDigits)
{
    struct Case { double in; const char *out; };
    // Sixteen digits are one too many: 1234567890123456 is rounded to fifteen and takes an
    // exponent, while 123456789012345 stays plain. On the small side, 0.0001 is plain and 0.00001
    // becomes "1E-05".
    const Case cases[] = {
        {0, "0"}, {12, "12"}, {-12, "-12"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1234567890123456.0, "1.23456789012346E+15"},
        {1e16, "1E+16"}, {0.0001, "0.0001"}, {0.00001, "1E-05"}, {100.5, "100.5"}, {-0.0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numberToText(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(NumText, NumericTestAndReaders)
{
    struct Case { const char *text; bool numeric; double value; double val; };
    // toNumber needs the whole text to be a number, while val keeps what it can read from the
    // start: "12abc" gives 12 and "1,234.5" stops at the comma with 1. Inner blanks do not stop
    // val, so "1 2" reads as 12.
    const Case cases[] = {
        {"12", true, 12, 12}, {" -3.5 ", true, -3.5, -3.5}, {"1,234.5", true, 1234.5, 1}, {"1e3", true, 1000, 1000},
        {".5", true, 0.5, 0.5}, {"", false, 0, 0}, {"   ", false, 0, 0}, {"12abc", false, 0, 12}, {"abc", false, 0, 0},
        {"1,23", false, 0, 1}, {"--1", false, 0, 0}, {"+7", true, 7, 7}, {"1 2", false, 0, 12},
    };
    for (const Case &c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(isNumeric(t), c.numeric) << c.text;
        if (c.numeric)
            EXPECT_DOUBLE_EQ(*toNumber(t), c.value) << c.text;
        else
            EXPECT_FALSE(toNumber(t).has_value()) << c.text;
        EXPECT_DOUBLE_EQ(val(t), c.val) << c.text;
    }
}

TEST(NumText, FixedDecimals)
{
    EXPECT_EQ(fixed(2.675, 2), QStringLiteral("2.68"));
    EXPECT_EQ(fixed(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(fixed(1234567.5, 0), QStringLiteral("1234568"));
}

// A plain decimal reads as QString::toDouble reads it, to the last bit:
// halfway and long mantissas, the sign of zero, texts past the short
// path's length, and values out of a double's range (not numbers).
TEST(NumText, PlainDecimalsReadAsQtReadsThem)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, so it shows how ties are
    // resolved.
    QStringList texts{QStringLiteral("-0"), QStringLiteral("0.0"), QStringLiteral("007"),
                      QStringLiteral("9007199254740993"), QStringLiteral("0.1"), QStringLiteral("2.675"),
                      QStringLiteral("123456789012345678901234567890.123456789"),
                      QStringLiteral("1") + QString(400, QLatin1Char('0')),
                      QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"),
                      QStringLiteral("-0.") + QString(70, QLatin1Char('0'))};
    quint64 seed = 12345;
    // The fixed seed repeats the same texts on every run. The shift drops the low bits, which
    // follow short cycles in such a generator; the lowest would simply alternate and make next() %
    // 2 predictable.
    const auto next = [&seed] { return (seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 33; };
    for (int i = 0; i < 5000; ++i) {
        QString t = next() % 2 ? QStringLiteral("-") : QString();
        for (int k = 0, n = 1 + int(next() % 20); k < n; ++k)
            t += QChar(char16_t(u'0' + next() % 10));
        if (const int n = int(next() % 20); n > 0) {
            t += QLatin1Char('.');
            for (int k = 0; k < n; ++k)
                t += QChar(char16_t(u'0' + next() % 10));
        }
        texts << t;
    }
    for (const QString &t : texts) {
        bool ok = false;
        const double qt = t.toDouble(&ok);
        const std::optional<double> read = toNumber(t);
        ASSERT_EQ(read.has_value(), ok && std::isfinite(qt)) << qPrintable(t);
        if (read) {
            // The comparison is exact because EXPECT_DOUBLE_EQ would let the last bits differ.
            EXPECT_EQ(*read, qt) << qPrintable(t);
            EXPECT_EQ(std::signbit(*read), std::signbit(qt)) << qPrintable(t);
        }
    }
}

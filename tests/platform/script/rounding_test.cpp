/*
 * Checks the digits of toSignificant15 and of the script function FormatNumber against references
 * that really print the value and read it back. Random values come from fixed seeds, so a failure
 * can be repeated, and the listed edges cover cases that random draws seldom hit. The FormatNumber
 * test sends its values through one script engine, while printedFixed builds the expected text in
 * C++.
 */
#include "platform/num_text.h"
#include "platform/script/engine.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

// Round and FormatNumber reduce values to 15 significant digits without
// printing them; the digits must be those that printing gives.
namespace {

double printed15(double v)
{
    char buf[64];
    // 0.1 + 0.2 is held as 0.30000000000000004; it prints as 0.3 and is read back as the double
    // nearest 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

// FormatNumber's digits the way they were made before: the rounded value
// printed with its decimals.
QString printedFixed(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // 1.005 at two decimals scales to 100.49999999999999; cut to 15 digits it is 100.5, so the
    // floor gives 101 and the result is 1.01, not 1.00.
    const double r = std::floor(tw::num::toSignificant15(std::fabs(v) * scale) + 0.5) / scale;
    QString digits = QString::number(r, 'f', decimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
        intPart.insert(i, QLatin1Char(','));
    QString out = intPart;
    if (decimals > 0)
        out += QLatin1Char('.') + digits.section(QLatin1Char('.'), 1, 1);
    // Rounding used the magnitude, so halves move away from zero; -0.001 at two decimals gives
    // 0.00 without a minus.
    return (v < 0 && r != 0) ? QLatin1Char('-') + out : out;
}

} // namespace

TEST(ScriptRounding, FifteenDigitsAsPrinted)
{
    std::mt19937_64 gen(20131);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 40);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 5; ++i) {
        const double v = mantissa(gen) * std::pow(10.0, exponent(gen)) * (i % 2 ? -1 : 1);
        if (tw::num::toSignificant15(v) != printed15(v)) {
            ADD_FAILURE() << "value " << v;
            ++mismatches;
        }
    }
    // halves at the 16th digit, amounts with cents and their binary noise
    const double edges[] = {123456789012345.5, 123456789012344.5, 1000000000000005.0, 1000000000000015.0,
                            999999999999999.5, 99999999999999.95, 2.675, 1.005, 0.125, 1e15, 1e14, 9.999999999999995e14,
                            0.1 + 0.2, 1.1 * 1.1, 100.0 * 1.1, 4.35 * 100, 1e-8, 9.9e-9, 1e37, 5e-324, 1.7976931348623157e308};
    for (double v : edges) {
        EXPECT_EQ(tw::num::toSignificant15(v), printed15(v)) << v;
        EXPECT_EQ(tw::num::toSignificant15(-v), printed15(-v)) << -v;
    }
    for (long long cents = 0; cents < 200000; cents += 7) {
        const double v = double(cents) / 100.0 * 1.17;
        EXPECT_EQ(tw::num::toSignificant15(v), printed15(v)) << v;
    }
}

TEST(ScriptRounding, FormatNumberDigitsAsPrinted)
{
    tw::script::Engine e;
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> amount(-2e6, 2e6);
    for (int i = 0; i < 3000; ++i) {
        const double v = i % 3 ? amount(gen) : std::round(amount(gen) * 1000) / 1000; // some with exact halves
        const int decimals = i % 6;
        // Seventeen significant digits identify a double exactly, so the script starts from v
        // itself.
        e.addCode(QStringLiteral("x = CDbl(\"%1\")").arg(QString::number(v, 'g', 17)));
        const QString got = e.evaluate(QStringLiteral("FormatNumber(x, %1)").arg(decimals))->toText();
        EXPECT_EQ(got, printedFixed(v, decimals)) << v << " " << decimals;
    }
}

// The numeric functions: Abs, the trigonometry, Round, Rnd and Randomize.
#include "platform/script/builtins_shared.h"

#include <cmath>
#include <random>

namespace tw::script::builtins {

namespace {

// Null passes through, and the numeric type of the argument is kept where the magnitude fits it.
Value fAbs(Interp &, Args &a)
{
    if (a[0].isNull())
        return Value::null();
    const Value v = conv::toNumeric(a[0]);
    switch (v.type()) {
    case T::Byte: return v;
    case T::Integer: return Value::whole(std::abs(qint64(v.intValue())));
    case T::Long: {
        // The magnitude of -2147483648 does not fit 32 bits, so it is taken in 64 bits and
        // 2147483648 is returned as a double.
        const qint64 r = std::abs(qint64(v.intValue()));
        return r > 2147483647 ? Value::number(double(r)) : Value::longValue(qint32(r));
    }
    case T::Single: return Value::single(std::fabs(v.doubleValue()));
    case T::Currency: return Value::currency(std::fabs(v.doubleValue()));
    default: return Value::number(std::fabs(v.doubleValue()));
    }
}

// Turns a result that is not finite into a script error, so Exp(710), which exceeds the range of a
// double, raises Overflow instead of returning infinity.
Value checked(double d)
{
    if (std::isnan(d) || std::isinf(d))
        raise(err::Overflow);
    return Value::number(d);
}
Value fAtn(Interp &, Args &a) { return checked(std::atan(conv::toDouble(a[0]))); }
Value fCos(Interp &, Args &a) { return checked(std::cos(conv::toDouble(a[0]))); }
Value fSin(Interp &, Args &a) { return checked(std::sin(conv::toDouble(a[0]))); }
Value fTan(Interp &, Args &a) { return checked(std::tan(conv::toDouble(a[0]))); }
Value fExp(Interp &, Args &a) { return checked(std::exp(conv::toDouble(a[0]))); }
Value fLog(Interp &, Args &a)
{
    const double d = conv::toDouble(a[0]);
    // Zero is refused as well, since its logarithm is minus infinity; fSqr lets zero through.
    if (d <= 0)
        raise(err::InvalidCall);
    return Value::number(std::log(d));
}
Value fSqr(Interp &, Args &a)
{
    const double d = conv::toDouble(a[0]);
    if (d < 0)
        raise(err::InvalidCall);
    return Value::number(std::sqrt(d));
}
Value fSgn(Interp &, Args &a)
{
    const double d = conv::toDouble(a[0]);
    return Value::integer(d > 0 ? 1 : d < 0 ? -1 : 0);
}
Value fRound(Interp &, Args &a)
{
    if (a[0].isNull())
        return Value::null();
    const qint32 decimals = has(a, 1) ? lng(a[1]) : 0;
    if (decimals < 0)
        raise(err::InvalidCall);
    const Value v = conv::toNumeric(a[0]);
    switch (v.type()) {
    // Decimals are not negative here, so a whole number has nothing to round and keeps its type.
    case T::Byte: case T::Integer: case T::Long: return v;
    // Ties go to the even neighbour, unlike in the format functions: 2.5 rounds to 2 here, but
    // FormatNumber at 0 decimals gives 3.
    case T::Single: return Value::single(num::roundHalfEven(v.doubleValue(), decimals));
    case T::Currency: return Value::currency(num::roundHalfEven(v.doubleValue(), decimals));
    default: return Value::number(num::roundHalfEven(v.doubleValue(), decimals));
    }
}

// One generator for the whole process. The fixed seed gives the same sequence in each run until
// Randomize or a negative Rnd argument reseeds it.
std::mt19937 &rng()
{
    static std::mt19937 g(12345u);
    return g;
}
// The number last drawn, which Rnd(0) repeats; it is 0 before the first draw.
float g_lastRnd = 0.0f;

// A seed from a number of the Long range: the number scaled, taken modulo
// 2^32 (a plain conversion would be undefined beyond the range of unsigned).
unsigned seedOf(double n)
{
    constexpr double kWrap = 4294967296.0;
    // Written as a negated comparison so that a NaN, which fails every comparison, is refused too.
    if (!(std::fabs(n) <= 2147483647.0))
        raise(err::Overflow);
    // For example, 5000 scales to 5000015000 and leaves 705047704. The remainder keeps the sign of
    // n, so a negative one is moved up by 2^32: -1 gives 4293967293.
    double scaled = std::fmod(n * 1000003.0, kWrap);
    if (scaled < 0)
        scaled += kWrap;
    // Adding 2^32 to a tiny negative remainder can round to 2^32 itself, which unsigned cannot
    // hold.
    return scaled >= kWrap ? 0u : unsigned(scaled);
}

Value fRnd(Interp &, Args &a)
{
    // Zero repeats the last number without a draw. A negative argument reseeds first, so the same
    // one gives the same number each time; a positive or missing one just draws the next.
    if (has(a, 0)) {
        const double n = conv::toDouble(a[0]);
        if (n == 0)
            return Value::single(g_lastRnd);
        if (n < 0)
            rng().seed(seedOf(std::fabs(n)));
    }
    g_lastRnd = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng());
    // Rounding to float can let the distribution return its upper bound, and the result must stay
    // below 1.
    if (g_lastRnd >= 1.0f)
        g_lastRnd = 0.0f;
    return Value::single(g_lastRnd);
}
Value fRandomize(Interp &, Args &a)
{
    // Without an argument the seed is the low 32 bits of the clock in milliseconds. g_lastRnd is
    // left alone, so Rnd(0) after Randomize still repeats the earlier number.
    const unsigned seed = has(a, 0) ? seedOf(conv::toDouble(a[0]))
                                    : unsigned(QDateTime::currentMSecsSinceEpoch());
    rng().seed(seed);
    return Value();
}

} // namespace

std::span<const BuiltinDef> mathBuiltins()
{
    static const BuiltinDef defs[] = {
        {"Abs", 1, 1, fAbs},
        {"Atn", 1, 1, fAtn},
        {"Cos", 1, 1, fCos},
        {"Sin", 1, 1, fSin},
        {"Tan", 1, 1, fTan},
        {"Exp", 1, 1, fExp},
        {"Log", 1, 1, fLog},
        {"Sqr", 1, 1, fSqr},
        {"Sgn", 1, 1, fSgn},
        {"Round", 1, 2, fRound},
        {"Rnd", 0, 1, fRnd},
        {"Randomize", 0, 1, fRandomize},
    };
    return defs;
}

} // namespace tw::script::builtins

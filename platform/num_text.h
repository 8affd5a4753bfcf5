#pragma once
#include <QString>
#include <optional>

// Number rules shared by formatting, scripts, grids and the books.
namespace tw::num {

// Rounds half to even ("banker's rounding") at the given number of decimals.
// The value is first reduced to 15 significant digits so that binary noise
// (2.675 stored as 2.67499999...) does not decide the rounding.
double roundHalfEven(double value, int decimals = 0);

// Rounds halves away from zero (四舍五入) at the given number of decimals,
// the way amounts are rounded. Like roundHalfEven, the value is first
// reduced to 15 significant digits, so 1.005 (a double just below it)
// rounds as typed, to 1.01.
double roundHalfAway(double value, int decimals = 0);

// A whole number (a character extra, a pen style, a colour number) from a
// value: rounded half to even; 0 when the result does not fit 32 bits.
int roundToInt(double value);

// Reduces a double to 15 significant digits (the precision shown anywhere).
double toSignificant15(double value);

// True when the text is a number as a user would type it: optional blanks,
// one sign, digits with optional thousands commas, a decimal point and an
// exponent. An empty or blank text is not numeric.
bool isNumeric(const QString &text);

// The value of a numeric text (see isNumeric); nullopt when not numeric.
std::optional<double> toNumber(const QString &text);

// The leading number of a text ("12abc" -> 12, "abc" -> 0), blanks ignored.
double val(const QString &text);

// A number as text with up to 15 significant digits, no trailing zeros,
// exponent form ("1.23456789012346E+17", "1E-05") outside 1e-4 .. 1e15.
QString numberToText(double value);

// Fixed decimals, rounded with halves away from zero (roundHalfAway),
// without thousands separators: how amounts are shown.
QString fixed(double value, int decimals);

} // namespace tw::num

#pragma once
#include "fields/value_formatter.h"

// The label field's rules around the shared value formatter: which values
// it converts, which leave the shown text as it was, and which refusals
// leave the label unpainted. The conversions themselves (Chinese capital
// amounts, English words, number formats) are the shared formatter's.
namespace tw::fields {

struct LabelFormatResult {
    FormatResult result;   // shown text, or keep, with an optional message
    bool repaint = true;   // false: the label is not painted again
};

// FormatValue of the label: text (0), Chinese capital styles (1 to 5),
// English words (9), number (11) and custom format (12); any other type
// keeps the shown text. Only a value of exactly "0" is blank under
// ZeroStyle (in formats 0, 11 and 12; the amount styles keep their own
// zero rules, and the painter hides the text of "0" in every format).
// Amounts are rounded to cents with halves away from zero. An empty or
// non-numeric value keeps the shown text in formats 9, 11 and 12; in the
// amount styles an empty value gives an empty text.
LabelFormatResult formatLabelValue(const FormatInput &input);

// A number with two decimals, halves away from zero, no grouping and no
// sign on zero ("1234.50", "-0.13").
QString twoDecimalsAwayFromZero(double value);

} // namespace tw::fields

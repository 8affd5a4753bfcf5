/*
 * Chooses, by format type, how a label's value becomes shown text, and whether the label keeps its
 * old text, shows a message or skips its repaint. The value is parsed as a number once, and each
 * branch decides what a failed parse means before it uses the number.
 */
#include "fields/label_format.h"

#include "platform/num_text.h"


namespace tw::fields {

QString twoDecimalsAwayFromZero(double value)
{
    return QString::number(tw::num::roundHalfAway(value, 2), 'f', 2);
}

LabelFormatResult formatLabelValue(const FormatInput &in)
{
    // The text itself is compared, so "0.00" is not blanked here although it is also zero.
    const bool zeroBlank = in.value == QLatin1String("0") && in.zeroStyle;
    const std::optional<double> number = tw::num::toNumber(in.value);
    LabelFormatResult out;
    switch (in.formatType) {
    case FormatText:
        out.result = FormatResult::show(zeroBlank ? QString() : in.value);
        break;
    case FormatCapital1:
    case FormatCapital2:
    case FormatCapital3:
    case FormatCapital4:
    case FormatCapital5:
        if (!number) {
            out.result = in.value.isEmpty() ? FormatResult::show({})
                                            : FormatResult::refuse(kMsgMustBeNumber, tw::ui::Icon::Information, false);
            break;
        }
        // The amount is rounded to cents first, so the converter gets text with exactly two
        // decimals, such as "1234.50" for 1234.5.
        out.result = chineseCapitalAmount(twoDecimalsAwayFromZero(*number), in.formatType, in.zeroStyle, in.proFix,
                                          /*blankZeroInStyle5=*/false);
        // a refused amount leaves the label as it was painted
        out.repaint = !out.result.refused();
        break;
    case FormatEnglish:
        if (!number) {
            out.result = in.value.isEmpty() ? FormatResult::keep()
                                            : FormatResult::refuse(kMsgMustBeNumber, tw::ui::Icon::Information, false);
            break;
        }
        // Going through the rounded text and back gives the English words the same cents as the
        // capital styles.
        out.result = englishAmountWords(tw::num::toNumber(twoDecimalsAwayFromZero(*number)).value_or(0), in.proFix);
        break;
    case FormatNumber:
        out.result = number ? FormatResult::show(zeroBlank ? QString() : in.value) : FormatResult::keep();
        break;
    case FormatCustom:
        out.result = number ? FormatResult::show(zeroBlank ? QString() : formatNumber(*number, in.formatStr))
                            : FormatResult::keep();
        break;
    default:
        out.result = FormatResult::keep();
        break;
    }
    // The label never takes the focus after a refusal.
    out.result.refocus = false;
    return out;
}

} // namespace tw::fields

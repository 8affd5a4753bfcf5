#pragma once
#include "platform/messages.h"

#include <QString>

// The value formatter of the text field: turns a raw value into the text a
// field shows and prints (Chinese capital amounts in five styles, English
// amount words, automatic numbers, numbers and custom number formats).
// Plain functions, no widget: the label field and print rendering use the
// same building blocks.
namespace tw::fields {

// FormatType values.
enum ValueFormat {
    FormatText = 0,
    FormatCapital1 = 1, // Chinese capital amount styles 1 to 5
    FormatCapital2 = 2,
    FormatCapital3 = 3,
    FormatCapital4 = 4,
    FormatCapital5 = 5,
    FormatEnglish = 9,
    FormatAutoNumber = 10,
    FormatNumber = 11,
    FormatCustom = 12,
};

// The currency prefix that means "no prefix".
inline const QString kNoPrefix = QStringLiteral("<无>");

// Messages of the formatter.
inline const QString kMsgMustBeNumber = QStringLiteral("必须输入数字类型！");               // information
inline const QString kMsgTwoDecimals = QStringLiteral("必须输入正确数字格式(###.00)");      // warning
inline const QString kMsgCapitalTooLarge = QStringLiteral("只能转化百亿以下的金额！");      // warning
inline const QString kMsgWordsTooLarge = QStringLiteral("只能转化千亿以下的金额！");        // warning
inline const QString kMsgWordsNegative = QStringLiteral("英文大写金额不能为负数！");        // warning
inline const QString kMsgAutoNumberPattern = QStringLiteral("自动编号格式错误,请检查!");    // information
inline const QString kMsgAutoNumberTooLong =
    QStringLiteral("输入的数值超过自定义格式编号个数，请检查！");                          // information

struct FormatInput {
    QString value;
    int formatType = FormatText;
    QString formatStr;
    QString proFix;
    bool zeroStyle = true;
};

struct FormatResult {
    bool keepShown = false;      // the shown text stays as it was
    QString shown;               // the new shown text (when !keepShown)
    QString message;             // a refusal, shown in a message box; empty when none
    tw::ui::Icon icon = tw::ui::Icon::None;
    bool refocus = false;        // after the message the field takes the focus back
    bool clearValue = false;     // the value is refused and becomes empty
    bool skipTextChange = false; // the field's text-change handling does not run

    bool refused() const { return !message.isEmpty(); }
    static FormatResult show(const QString &text);
    static FormatResult keep();
    static FormatResult refuse(const QString &message, tw::ui::Icon icon, bool refocus = true);
};

// FormatValue of the text field. Empty or non-numeric values under English
// words and the automatic number clear the shown text; a negative amount
// under English words is refused and shows no words.
FormatResult formatValue(const FormatInput &input);

// English words of the whole part of n, 0 <= n < 1000 ("ONE HUNDRED ONE",
// 20 gives "TWENTY " with a trailing space, 0 gives an empty text).
QString numToHundred(double n);

// Chinese capital amount of a two-decimal text ("1234.50", "-12.30", as
// the caller rounded it), styles 1 to 5; prefix "<无>" means none. A zero
// amount under "blank when zero" shows nothing in style 5 too unless
// blankZeroInStyle5 is false (the label spells it out as 零角零分).
FormatResult chineseCapitalAmount(const QString &twoDecimals, int style, bool zeroStyle,
                                  const QString &proFix, bool blankZeroInStyle5 = true);

// English amount words of a non-negative amount (rounded to cents half to
// even); refuses amounts above 1e11 and negative amounts.
FormatResult englishAmountWords(double amount, const QString &proFix);

// The automatic number: the value zero-padded into the run of "#" of the
// pattern ("NO.####" with 12 gives "NO.0012").
FormatResult automaticNumber(const QString &value, const QString &pattern);

// A number in a spreadsheet-style number format: digit places 0, # and ?,
// "," grouping (and thousands scaling after the last digit place), "."
// decimal point, "%" percent, quoted and backslash literals, any other
// character literal, and up to three ";"-separated sections (positive;
// negative;zero). Rounds half to even. An empty pattern or "General" gives
// the number as text.
QString formatNumber(double value, const QString &pattern);

} // namespace tw::fields

/*
 * Checks how a raw field value becomes displayed text for each numbered format type, and what is
 * reported when it cannot. Most checks go through fmt, which packs its arguments into a
 * FormatInput and hands it to formatValue. Tables of accepted values run through ShownText and
 * tables of rejected ones through Refusals. The plain tests look at the flags of a FormatResult
 * that tell the caller what to do with the field, or call the number helpers directly. The tests
 * share no state, so they can run in any order.
 */
#include "fields/value_formatter.h"

#include <gtest/gtest.h>

using namespace tw::fields;
using tw::ui::Icon;

namespace {

// The defaults stand for blank-when-zero off, an empty prefix and no pattern, so a call names only
// what its check depends on.
FormatResult fmt(const QString &value, int type, bool zeroStyle = false, const QString &proFix = {},
                 const QString &formatStr = {})
{
    FormatInput in;
    in.value = value;
    in.formatType = type;
    in.zeroStyle = zeroStyle;
    in.proFix = proFix;
    in.formatStr = formatStr;
    return formatValue(in);
}

struct Case {
    const char *value;
    // Types 1 to 5 are Chinese capital styles. 12.30 ends in 叁角整 in type 1, 叁拾分 in type 4 and 叁角零分
    // in type 5, while type 3 writes 圆 for 元. Type 2 differs from type 1 in its zeros: 100.50
    // gains one before 伍角, and 101,000 loses the one before 壹仟.
    int type;
    // Empty and "<无>" are different inputs. In type 9 an empty prefix still gives the leading SAY,
    // while "<无>" drops it, so 15 reads "FIFTEEN ONLY". In the Chinese styles both give the bare
    // amount.
    const char *prefix;
    // Blanks an amount that comes to zero. 0.004 counts as zero in types 1, 2, 3 and 5, but type 4
    // shows 零分 for it.
    bool zeroStyle;
    const char *shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.value << " type " << c.type << " prefix '" << c.prefix << "' zero " << c.zeroStyle;
}

class ShownText : public ::testing::TestWithParam<Case> {};

TEST_P(ShownText, Formats)
{
    const Case &c = GetParam();
    const FormatResult r = fmt(QString::fromUtf8(c.value), c.type, c.zeroStyle, QString::fromUtf8(c.prefix));
    EXPECT_FALSE(r.refused()) << r.message.toStdString();
    // Tells a result that is really empty from one that asks the caller to leave the old text;
    // both could have an empty shown string.
    EXPECT_FALSE(r.keepShown);
    EXPECT_EQ(r.shown.toStdString(), std::string(c.shown));
}

// The worked examples of the Chinese capital styles (blank-when-zero off,
// no prefix unless named).
INSTANTIATE_TEST_SUITE_P(ChineseWorkedExamples, ShownText, ::testing::Values(
    Case{"0", 1, "", false, "零元整"},
    Case{"0", 5, "", false, "零元零角零分"},
    Case{"0.50", 1, "", false, "零伍角整"},
    Case{"0.50", 4, "", false, "零伍拾分"},
    Case{"0.05", 1, "", false, "零伍分"},
    Case{"12.30", 1, "", false, "壹拾贰元叁角整"},
    Case{"12.30", 3, "", false, "壹拾贰圆叁角整"},
    Case{"12.30", 4, "", false, "壹拾贰元叁拾分"},
    Case{"12.30", 5, "", false, "壹拾贰元叁角零分"},
    Case{"100.50", 1, "", false, "壹佰元伍角整"},
    Case{"100.50", 2, "", false, "壹佰元零伍角整"},
    Case{"101,000", 1, "", false, "壹拾万零壹仟元整"},
    Case{"101,000", 2, "", false, "壹拾万壹仟元整"},
    Case{"1,000.05", 1, "", false, "壹仟元零伍分"},
    Case{"1,234,567.89", 1, "", false, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
    Case{"1,234,567.89", 4, "", false, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌拾玖分"},
    Case{"1,000,000,000", 1, "", false, "壹拾亿元整"},
    Case{"1,000,050,000", 1, "", false, "壹拾亿零伍万元整"},
    Case{"1,010,000,000", 1, "", false, "壹拾亿壹仟万元整"},
    Case{"-1,234.50", 1, "人民币", false, "人民币负壹仟贰佰叁拾肆元伍角整"}));

// Edge cases of the Chinese styles.
INSTANTIATE_TEST_SUITE_P(ChineseEdges, ShownText, ::testing::Values(
    Case{"9999999999.99", 1, "", false, "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    Case{"9999999999.99", 2, "", false, "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    Case{"9999999999.99", 3, "", false, "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
    Case{"9999999999.99", 4, "", false, "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖拾玖分"},
    Case{"9999999999.99", 5, "", false, "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    Case{"-999999999.99", 1, "", false, "负玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    // The sign does not count towards the ten-digit limit.
    Case{"-1234567890.12", 1, "", false, "负壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分"},
    Case{"-1,000,000,000", 1, "", false, "负壹拾亿元整"},
    Case{"5000000000.05", 1, "", false, "伍拾亿元零伍分"},
    Case{"1234.5", 1, "<无>", false, "壹仟贰佰叁拾肆元伍角整"},
    Case{"1234.5", 1, "", false, "壹仟贰佰叁拾肆元伍角整"},
    Case{"10005", 1, "", false, "壹万零伍元整"},
    Case{"20000000.07", 1, "", false, "贰仟万元零柒分"},
    // blank when zero
    Case{"0", 1, "人民币", true, ""},
    Case{"0.00", 3, "", true, ""},
    Case{"-0", 5, "", true, ""},
    Case{"0.004", 1, "", true, ""},
    Case{"0.004", 2, "", true, ""},
    Case{"0.004", 3, "", true, ""},
    Case{"0.004", 5, "", true, ""},
    Case{"0.004", 4, "", true, "零分"},
    Case{"", 1, "", false, ""}));

// The worked examples of the English words (empty prefix unless named).
INSTANTIATE_TEST_SUITE_P(EnglishWorkedExamples, ShownText, ::testing::Values(
    Case{"0", 9, "", false, "SAY ONLY"},
    Case{"1", 9, "", false, "SAY ONE ONLY"},
    Case{"21", 9, "", false, "SAY TWENTY ONE ONLY"},
    Case{"101", 9, "", false, "SAY ONE HUNDRED ONE ONLY"},
    Case{"110", 9, "", false, "SAY ONE HUNDRED TEN ONLY"},
    Case{"0.45", 9, "", false, "SAY AND CENTS FORTY FIVE ONLY"},
    Case{"1,234.56", 9, "", false, "SAY ONE THOUSAND TWO HUNDRED THIRTY FOUR AND CENTS FIFTY SIX ONLY"},
    Case{"1,000,000", 9, "", false, "SAY ONE MILLION ONLY"},
    Case{"1,000,005,000", 9, "", false, "SAY ONE BILLION FIVE THOUSAND ONLY"},
    Case{"100,000,000,000", 9, "", false, "SAY ONE HUNDRED BILLION ONLY"},
    Case{"123.05", 9, "US DOLLARS", false, "SAY US DOLLARS ONE HUNDRED TWENTY THREE AND CENTS FIVE ONLY"},
    Case{"15", 9, "<无>", false, "FIFTEEN ONLY"},
    Case{"0.45", 9, "<无>", false, " AND CENTS FORTY FIVE ONLY"},
    Case{"1,001", 9, "", false, "SAY ONE THOUSAND ONE ONLY"},
    Case{"1200000000", 9, "", false, "SAY ONE BILLION TWO HUNDRED MILLION ONLY"},
    Case{"1000000500", 9, "", false, "SAY ONE BILLION FIVE HUNDRED ONLY"},
    Case{"5000500", 9, "", false, "SAY FIVE MILLION FIVE HUNDRED ONLY"},
    Case{"12.05", 9, "", false, "SAY TWELVE AND CENTS FIVE ONLY"},
    Case{"0.1", 9, "", false, "SAY AND CENTS TEN ONLY"},
    Case{"0", 9, "", true, ""},
    Case{"", 9, "", false, ""}));

// Text, number and custom formats.
INSTANTIATE_TEST_SUITE_P(OtherFormats, ShownText, ::testing::Values(
    Case{"abc", 0, "", true, "abc"},
    Case{"0", 0, "", true, ""},
    Case{"0", 0, "", false, "0"},
    Case{"1234.5", 11, "", true, "1234.5"},
    Case{"abc", 11, "", true, ""},
    Case{"0.00", 11, "", true, ""},
    Case{"abc", 12, "", true, ""}));

// The fraction is cut off, not rounded: 0.99 gives no words and 5.5 gives FIVE. Exact tens from
// twenty up and bare hundreds end in a space, which the comparison includes, so 120 gives "ONE
// HUNDRED TWENTY " but 110 ends without one.
TEST(NumToHundred, GivesTheWordsOfTheWholePart)
{
    const std::pair<double, const char *> cases[] = {
        {0, ""}, {7, "SEVEN"}, {15, "FIFTEEN"}, {20, "TWENTY "}, {21, "TWENTY ONE"},
        {100, "ONE HUNDRED "}, {101, "ONE HUNDRED ONE"}, {120, "ONE HUNDRED TWENTY "},
        {999, "NINE HUNDRED NINETY NINE"}, {123.45, "ONE HUNDRED TWENTY THREE"}, {10.5, "TEN"},
        {5.5, "FIVE"}, {0.99, ""}, {110, "ONE HUNDRED TEN"}, {119, "ONE HUNDRED NINETEEN"},
    };
    for (const auto &[n, words] : cases)
        EXPECT_EQ(numToHundred(n).toStdString(), std::string(words)) << n;
}

struct Refusal {
    const char *value;
    int type;
    const char *message;
    Icon icon;
    // True for the refused amounts in words, false for an automatic number that is too long.
    bool refocus;
};

void PrintTo(const Refusal &c, std::ostream *os)
{
    *os << c.value << " type " << c.type;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ShowTheirMessage)
{
    const Refusal &c = GetParam();
    // The type 10 cases need this pattern: its four # signs are what 12345 overflows.
    const FormatResult r = fmt(QString::fromUtf8(c.value), c.type, false, {}, QStringLiteral("NO.####"));
    EXPECT_EQ(r.message.toStdString(), std::string(c.message));
    EXPECT_EQ(r.icon, c.icon);
    EXPECT_EQ(r.refocus, c.refocus);
}

// The limits hold on both sides of zero for the Chinese styles: 9999999999.99 is accepted
// elsewhere, 10,000,000,000 is refused with either sign. Type 9 accepts 100,000,000,000 and
// refuses one cent more. In type 10 the comma takes up a place, so 1,234 is too long for four #
// signs although 1234 fits.
INSTANTIATE_TEST_SUITE_P(Formatter, Refusals, ::testing::Values(
    Refusal{"abc", 1, "必须输入数字类型！", Icon::Information, true},
    Refusal{"12a", 5, "必须输入数字类型！", Icon::Information, true},
    Refusal{"abc", 9, "必须输入数字类型！", Icon::Information, true},
    Refusal{"10,000,000,000", 1, "只能转化百亿以下的金额！", Icon::Warning, true},
    Refusal{"10000000000", 4, "只能转化百亿以下的金额！", Icon::Warning, true},
    Refusal{"-10,000,000,000", 1, "只能转化百亿以下的金额！", Icon::Warning, true},
    Refusal{"100000000000.01", 9, "只能转化千亿以下的金额！", Icon::Warning, true},
    Refusal{"200000000000", 9, "只能转化千亿以下的金额！", Icon::Warning, true},
    Refusal{"-12", 9, "英文大写金额不能为负数！", Icon::Warning, true},
    Refusal{"12345", 10, "输入的数值超过自定义格式编号个数，请检查！", Icon::Information, false},
    Refusal{"1,234", 10, "输入的数值超过自定义格式编号个数，请检查！", Icon::Information, false}));

TEST(Formatter, RefusedAmountsKeepTheShownText)
{
    EXPECT_TRUE(fmt("abc", 1).keepShown);
    EXPECT_TRUE(fmt("10000000000", 2).keepShown);
    EXPECT_TRUE(fmt("200000000000", 9).keepShown);
}

// Unlike the other refused amounts, a negative one in type 9 empties the field instead of keeping
// its text. The sign is judged after rounding to cents: -0.05 is refused, while -0.001 becomes
// zero and reads as 0 does.
TEST(Formatter, NegativeEnglishAmountShowsNoWords)
{
    for (const char *v : {"-12", "-0.05", "-1,234.56"}) {
        const FormatResult r = fmt(v, 9, false, "US DOLLARS");
        EXPECT_TRUE(r.refused()) << v;
        EXPECT_FALSE(r.keepShown) << v;
        EXPECT_TRUE(r.shown.isEmpty()) << v;
    }
    // an amount that rounds to zero cents is not negative
    EXPECT_EQ(fmt("-0.001", 9).shown, QStringLiteral("SAY ONLY"));
}

// Calls the amount function directly with a text whose last three characters are not a point and
// two digits. The refusal keeps the shown text.
TEST(Formatter, TwoDecimalFormIsChecked)
{
    const FormatResult r = chineseCapitalAmount(QStringLiteral("12,30"), 1, false, {});
    EXPECT_EQ(r.message, kMsgTwoDecimals);
    EXPECT_EQ(r.icon, Icon::Warning);
    EXPECT_TRUE(r.keepShown);
}

TEST(Formatter, AutomaticNumber)
{
    const QString pattern = QStringLiteral("NO.####");
    // The number is padded with zeros to the width of the # places, so 12 over four of them
    // becomes 0012.
    EXPECT_EQ(fmt("12", 10, true, {}, pattern).shown, QStringLiteral("NO.0012"));
    EXPECT_EQ(fmt("1234", 10, true, {}, pattern).shown, QStringLiteral("NO.1234"));
    // The number replaces everything from the first # to the last, including what stands between.
    // "#-#" is three characters wide, so 7 becomes 007 and the dash disappears.
    EXPECT_EQ(fmt("7", 10, true, {}, QStringLiteral("A#-#B")).shown, QStringLiteral("A007B"));
    const FormatResult tooLong = fmt("12345", 10, true, {}, pattern);
    // The stored value and the shown text are handled apart: the value is to be cleared while the
    // old text stays.
    EXPECT_TRUE(tooLong.clearValue);
    EXPECT_TRUE(tooLong.keepShown);
    // not numeric: the shown text stays; empty: nothing shown
    EXPECT_TRUE(fmt("ab", 10, true, {}, pattern).keepShown);
    // A null QString equals an empty one, so this checks only that there is no text.
    EXPECT_EQ(fmt("", 10, true, {}, pattern).shown, QString());
    // A pattern without # has no place for the number. The fault lies in the pattern, not the
    // input, so the value is kept and the focus is not sent back.
    const FormatResult noHash = fmt("12", 10, true, {}, QStringLiteral("NO."));
    EXPECT_EQ(noHash.message, kMsgAutoNumberPattern);
    EXPECT_TRUE(noHash.skipTextChange);
    EXPECT_FALSE(noHash.refocus);
    EXPECT_FALSE(noHash.clearValue);
}

// These type numbers have no style of their own; even a valid number such as 12 leaves the field's
// text alone.
TEST(Formatter, UnknownFormatsKeepTheShownText)
{
    for (int t : {6, 7, 8, 13, -1})
        EXPECT_TRUE(fmt("12", t).keepShown) << t;
}

TEST(Formatter, CustomNumberFormats)
{
    // Halves round to even: 1234566.5 gives 1,234,566 and 1234567.5 gives 1,234,568. A # prints no
    // digit where there is none, but the point stays, hence ".5" and "5.". Semicolons separate the
    // patterns for positive, negative and zero; the negative one writes its own sign, so -5 gives
    // (5.00). A comma after the last digit place divides by a thousand: 1234567 becomes 1234.567
    // and shows as 1,235. A value that rounds to zero loses its minus.
    const std::tuple<double, const char *, const char *> cases[] = {
        {1234.5, "###,##0.00", "1,234.50"},
        {0, "###,##0.00", "0.00"},
        {-1234.5, "###,##0.00", "-1,234.50"},
        {1234567.5, "#,##0", "1,234,568"},
        {1234566.5, "#,##0", "1,234,566"},
        {5, "0,000", "0,005"},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {0.125, "0.0%", "12.5%"},
        {12.3, "0.00\"元\"", "12.30元"},
        {12.3, "0.00元", "12.30元"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {0, "0.00;(0.00);\"零\"", "零"},
        {1234567, "#,##0,\"千\"", "1,235千"},
        {42, "000-000", "000-042"},
        {12.5, "", "12.5"},
        {-0.001, "0.00", "0.00"},
        {3.14159, "0.000", "3.142"},
    };
    for (const auto &[v, pattern, shown] : cases)
        EXPECT_EQ(formatNumber(v, QString::fromUtf8(pattern)).toStdString(), std::string(shown)) << pattern;
    // Type 12 takes its pattern from formatStr, and blank-when-zero leaves a nonzero value alone.
    EXPECT_EQ(fmt("1234.5", 12, true, {}, QStringLiteral("###,##0.00")).shown, QStringLiteral("1,234.50"));
}

} // namespace

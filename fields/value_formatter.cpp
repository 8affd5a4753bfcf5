/*
 * Turns a field's raw value into the text it shows: plain text, numbers under a spreadsheet-style
 * pattern, Chinese capital amounts, English amount words or zero-padded numbers. formatValue
 * parses the value, blanks zeros when asked and dispatches on the format type; the result shows a
 * text, keeps what is shown, or refuses with a message. The amount writers read digits from a
 * two-decimal text, so words and rounded amount agree. Pattern formatting picks a section, splits
 * it into tokens, rounds, then places digits around the literals. Acting on the result is left to
 * the caller.
 */
#include "fields/value_formatter.h"

#include "platform/num_text.h"

#include <QStringList>
#include <cmath>

namespace tw::fields {

using tw::ui::Icon;

FormatResult FormatResult::show(const QString &text)
{
    FormatResult r;
    r.shown = text;
    return r;
}

FormatResult FormatResult::keep()
{
    FormatResult r;
    r.keepShown = true;
    return r;
}

FormatResult FormatResult::refuse(const QString &message, Icon icon, bool refocus)
{
    FormatResult r;
    r.keepShown = true;
    r.message = message;
    r.icon = icon;
    r.refocus = refocus;
    return r;
}

namespace {

// The empty first entry keeps index and digit equal and lets a zero digit add no word.
const QStringList &onesWords()
{
    static const QStringList w = QStringLiteral(",ONE,TWO,THREE,FOUR,FIVE,SIX,SEVEN,EIGHT,NINE").split(QLatin1Char(','));
    return w;
}

const QStringList &teensWords()
{
    static const QStringList w = QStringLiteral(
        "TEN,ELEVEN,TWELVE,THIRTEEN,FOURTEEN,FIFTEEN,SIXTEEN,SEVENTEEN,EIGHTEEN,NINETEEN").split(QLatin1Char(','));
    return w;
}

const QStringList &tensWords()
{
    static const QStringList w = QStringLiteral(",,TWENTY,THIRTY,FORTY,FIFTY,SIXTY,SEVENTY,EIGHTY,NINETY").split(QLatin1Char(','));
    return w;
}

// The digit at position i of a text; a character that is not a digit (or a
// position past the end) reads as 0.
int digitAt(const QString &s, int i)
{
    if (i < 0 || i >= s.size())
        return 0;
    const QChar c = s.at(i);
    return c.isDigit() ? c.digitValue() : 0;
}

// Two digits (a number 0..99) as words: tens and ones, teens, or ones.
QString twoDigitWords(int c)
{
    if (c >= 20)
        return tensWords().at(c / 10) + QLatin1Char(' ') + onesWords().at(c % 10);
    if (c >= 10)
        return teensWords().at(c % 10);
    if (c >= 1)
        return onesWords().at(c);
    return {};
}

QString collapseSpaces(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

// Expects 0 to 999, because the hundreds word comes from the first character of the number's text.
// 342 leaves r = 42 and gives THREE HUNDRED FORTY TWO; 300 ends in a space, and 0 gives an empty
// text.
QString numToHundred(double n)
{
    const double h = std::floor(n / 100.0);
    const double r = n - 100.0 * h;
    QString words;
    if (n >= 100)
        words = onesWords().at(digitAt(tw::num::numberToText(n), 0)) + QStringLiteral(" HUNDRED ");
    if (r >= 20) {
        const QString t = tw::num::numberToText(r);
        words += tensWords().at(digitAt(t, 0)) + QLatin1Char(' ') + onesWords().at(digitAt(t, 1));
    } else if (r >= 10) {
        words += teensWords().at(digitAt(tw::num::numberToText(r), 1));
    } else if (r >= 1) {
        words += onesWords().at(digitAt(tw::num::numberToText(r), 0));
    }
    return words;
}

// Writes each digit with its unit, merging zeros as it goes, then adjusts the ending per style and
// adds sign and prefix. 1234.56 becomes the digits 123456 and gives 壹仟贰佰叁拾肆元伍角陆分.
FormatResult chineseCapitalAmount(const QString &twoDecimals, int style, bool zeroStyle, const QString &proFix,
                                  bool blankZeroInStyle5)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾");
    const QString units = style == 4 ? QStringLiteral("拾亿仟佰拾万仟佰拾元拾分")
                                     : QStringLiteral("拾亿仟佰拾万仟佰拾元角分");
    const QString &f = twoDecimals;
    // The place arithmetic below counts the last two digits as cents, so a text without a point
    // third from the end is refused first.
    if (f.size() < 3 || f.at(f.size() - 3) != QLatin1Char('.'))
        return FormatResult::refuse(kMsgTwoDecimals, Icon::Warning);
    QString d = f;
    d.remove(f.size() - 3, 1);
    QString sign;
    if (d.startsWith(QLatin1Char('-'))) {
        d.remove(QLatin1Char('-'));
        sign = QStringLiteral("负");
    }
    // The unit table has 12 places, and a longer number would make p negative; the largest amount
    // is 9999999999.99.
    if (d.size() > 12)
        return FormatResult::refuse(kMsgCapitalTooLarge, Icon::Warning);
    const int n = int(d.size());
    QString text;
    for (int i = 0; i < n; ++i) {
        // Right-aligns the digits on the unit table: with 6 digits the first lands on place 6 (仟)
        // and the last on 11 (分).
        const int p = 12 - n + i;
        const int digit = digitAt(d, i);
        QString piece = digits.at(digit);
        // A zero normally reads 零 without a unit, but the places of 元, 万 and 亿 must still write
        // theirs when higher digits exist, or 1000.00 would lose its 元. The tests on n check for
        // those higher digits.
        if (digit != 0) {
            piece += units.at(p);
        } else if (p == 9 && n > 3) {
            piece = style == 2 ? QStringLiteral("元零") : QStringLiteral("元");
        } else if (p == 5 && n > 7) {
            piece = style == 2 ? QStringLiteral("万") : QStringLiteral("万零");
        } else if (p == 1 && n == 12) {
            piece = QStringLiteral("亿");
        } else if (p == 11) {
            piece = QStringLiteral("零分");
        }
        text += piece;
        // Run after each piece so zeros merge as they arrive: for 1000.00 the text 壹仟零零 shrinks to
        // 壹仟零, then 壹仟零元 to 壹仟元. The last rule covers an empty 万 group, where 亿万 would otherwise
        // remain.
        text.replace(QStringLiteral("零万"), QStringLiteral("万"));
        text.replace(QStringLiteral("零元"), QStringLiteral("元"));
        text.replace(QStringLiteral("零零"), QStringLiteral("零"));
        text.replace(QStringLiteral("亿万"), QStringLiteral("亿零"));
    }
    // The amount is zero in cents. This must precede the change of 零分 to 整, which outside style 4
    // would leave a bare 整.
    if (text == QStringLiteral("零分") && !zeroStyle)
        text = QStringLiteral("零元整");
    // Style 4 writes 拾 in the 角 place, so 5.30 arrives as 伍元叁拾零分 and ends as 伍元叁拾分; in the others
    // a missing 分 becomes 整.
    if (style == 4)
        text.replace(QStringLiteral("拾零分"), QStringLiteral("拾分"));
    else
        text.replace(QStringLiteral("零分"), QStringLiteral("整"));
    // An amount that is zero in cents shows nothing under "blank when zero",
    // in style 5 as well (checked before style 5 spells out 零角零分).
    if (text == QStringLiteral("整") && (blankZeroInStyle5 || style != 5))
        return FormatResult::show({});
    if (style == 3)
        text.replace(QStringLiteral("元"), QStringLiteral("圆"));
    if (style == 5) {
        // The order matters: 5.30 turns from 伍元叁角整 into 伍元叁角零分, and 5.00 from 伍元整 into 伍元零角零分.
        // With the second rule first, 5.30 would carry 角 twice.
        text.replace(QStringLiteral("角整"), QStringLiteral("角零分"));
        text.replace(QStringLiteral("整"), QStringLiteral("零角零分"));
    }
    text = sign + text;
    if (text == QStringLiteral("整"))
        return FormatResult::show({});
    if (proFix != kNoPrefix)
        text = proFix + text;
    return FormatResult::show(text);
}

// Words the amount from its two-decimal text. 1234567.89 splits into 1, 234 and 567 with cents 89
// and gives ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND CENTS EIGHTY
// NINE ONLY.
FormatResult englishAmountWords(double amount, const QString &proFix)
{
    const QString f = tw::num::fixed(amount, 2);
    if (amount > 1e11)
        return FormatResult::refuse(kMsgWordsTooLarge, Icon::Warning);
    if (f.startsWith(QLatin1Char('-'))) {
        // No words for a sign: a negative amount shows no words at all, so
        // a wrong amount never stands in the field.
        FormatResult r = FormatResult::refuse(kMsgWordsNegative, Icon::Warning);
        // The refusal has set keepShown, which would leave the previous words standing beside the
        // new value.
        r.keepShown = false;
        r.shown.clear();
        return r;
    }
    const int point = int(f.indexOf(QLatin1Char('.')));
    const QString whole = f.left(point);
    const int cents = f.mid(point + 1, 2).toInt();

    QString c;
    if (cents != 0)
        c = QStringLiteral("CENTS ") + twoDigitWords(cents);

    // Groups of three digits from the right: hundreds, thousands, millions,
    // and billions (every digit left of the millions).
    auto group = [&whole](int fromRight) -> double {
        const int end = int(whole.size()) - 3 * fromRight;
        if (end <= 0)
            return 0;
        // The billions group takes everything on its left; amounts end at 1e11, so it has at most
        // three digits, the range numToHundred needs.
        const int start = fromRight == 3 ? 0 : std::max(0, end - 3);
        return whole.mid(start, end - start).toDouble();
    };
    // Taken from the rounded text, not from amount, so an amount that rounds up to 1000.00 enters
    // the thousands branch.
    const double value = whole.toDouble();
    QString w;
    if (value >= 1e9)
        w = numToHundred(group(3)) + QStringLiteral(" BILLION ") + numToHundred(group(2)) +
            QStringLiteral(" MILLION ") + numToHundred(group(1)) + QStringLiteral(" THOUSAND ") +
            numToHundred(group(0));
    else if (value >= 1e6)
        w = numToHundred(group(2)) + QStringLiteral(" MILLION ") + numToHundred(group(1)) +
            QStringLiteral(" THOUSAND ") + numToHundred(group(0));
    else if (value >= 1e3)
        w = numToHundred(group(1)) + QStringLiteral(" THOUSAND ") + numToHundred(group(0));
    else
        w = numToHundred(value);

    QString text = w + QStringLiteral(" AND ") + c + QStringLiteral(" ONLY");
    if (proFix != kNoPrefix)
        text = QStringLiteral("SAY ") + proFix + QLatin1Char(' ') + text;
    // Empty groups leave double spaces and stray scale words. Spaces go first, because the
    // replacements expect single ones. MILLION THOUSAND must precede BILLION MILLION: 2000000000
    // starts as TWO BILLION MILLION THOUSAND AND ONLY, and in the other order BILLION THOUSAND
    // would remain.
    text = collapseSpaces(text);
    text.replace(QStringLiteral("MILLION THOUSAND"), QStringLiteral("MILLION"));
    text.replace(QStringLiteral("AND ONLY"), QStringLiteral("ONLY"));
    text.replace(QStringLiteral("BILLION MILLION"), QStringLiteral("BILLION"));
    return FormatResult::show(text);
}

// Fills the span from the first to the last # with the value, padded with zeros on the left:
// NO#### and 57 give NO0057. Other characters inside that span are replaced too.
FormatResult automaticNumber(const QString &value, const QString &pattern)
{
    if (!tw::num::isNumeric(value))
        return value.isEmpty() ? FormatResult::show({}) : FormatResult::keep();
    const int a = int(pattern.indexOf(QLatin1Char('#')));
    if (a < 0) {
        FormatResult r = FormatResult::refuse(kMsgAutoNumberPattern, Icon::Information, false);
        r.skipTextChange = true;
        return r;
    }
    const int b = int(pattern.lastIndexOf(QLatin1Char('#')));
    const int w = b - a + 1;
    const QString asNumber = tw::num::numberToText(tw::num::toNumber(value).value_or(0));
    const QString leading = tw::num::numberToText(tw::num::val(value));
    // Both readings of the value must give number texts of equal length, and the value must fit
    // the span; otherwise the result asks for the value to be cleared.
    if (asNumber.size() != leading.size() || value.size() > w) {
        FormatResult r = FormatResult::refuse(kMsgAutoNumberTooLong, Icon::Information, false);
        r.clearValue = true;
        return r;
    }
    return FormatResult::show(pattern.left(a) + QString(w - value.size(), QLatin1Char('0')) + value +
                              pattern.mid(b + 1));
}

FormatResult formatValue(const FormatInput &in)
{
    const std::optional<double> number = tw::num::toNumber(in.value);
    // Zero is blanked before the type is looked at, so ZeroStyle applies to every format, plain
    // text included: a text field holding 0 shows nothing.
    if (number && *number == 0 && in.zeroStyle)
        return FormatResult::show({});

    switch (in.formatType) {
    case FormatText:
        return FormatResult::show(in.value);
    case FormatNumber:
        return FormatResult::show(number ? in.value : QString());
    case FormatCustom:
        return FormatResult::show(number ? formatNumber(*number, in.formatStr) : QString());
    case FormatCapital1:
    case FormatCapital2:
    case FormatCapital3:
    case FormatCapital4:
    case FormatCapital5:
        if (!number) {
            if (in.value.isEmpty())
                return FormatResult::show({});
            return FormatResult::refuse(kMsgMustBeNumber, Icon::Information);
        }
        return chineseCapitalAmount(tw::num::fixed(*number, 2), in.formatType, in.zeroStyle, in.proFix);
    case FormatEnglish:
        if (!number) {
            if (in.value.isEmpty())
                return FormatResult::show({}); // no words stay behind a cleared amount
            return FormatResult::refuse(kMsgMustBeNumber, Icon::Information);
        }
        return englishAmountWords(*number, in.proFix);
    case FormatAutoNumber:
        return automaticNumber(in.value, in.formatStr);
    default:
        return FormatResult::keep();
    }
}

// ---- spreadsheet-style number formats ---------------------------------------

namespace {

struct Token {
    enum Kind { Digit, Point, Comma, Literal } kind;
    QChar ch;       // placeholder character for Digit
    QString text;   // for Literal
};

// Cuts a pattern at semicolons outside quotes and escapes. Quotes and backslashes stay in the
// sections, since tokenize needs them to tell literals from placeholders. Even an empty pattern
// gives one section.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern.at(++i);
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

// Percent signs are added to the caller's counter and also kept as literals, so the caller must
// start it at 0. The first unquoted point is the decimal point; later ones are literals.
QList<Token> tokenize(const QString &section, int *percents)
{
    QList<Token> tokens;
    bool pointSeen = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            QString lit;
            for (++i; i < section.size() && section.at(i) != QLatin1Char('"'); ++i)
                lit += section.at(i);
            tokens.append({Token::Literal, {}, lit});
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                tokens.append({Token::Literal, {}, QString(section.at(++i))});
        } else if (c == QLatin1Char('_')) {
            ++i; // a space as wide as the next character
            tokens.append({Token::Literal, {}, QStringLiteral(" ")});
        } else if (c == QLatin1Char('*')) {
            ++i; // fill character: not repeated in a text
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            tokens.append({Token::Digit, c, {}});
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            tokens.append({Token::Point, c, {}});
        } else if (c == QLatin1Char(',')) {
            tokens.append({Token::Comma, c, {}});
        } else {
            if (c == QLatin1Char('%'))
                ++*percents;
            tokens.append({Token::Literal, {}, QString(c)});
        }
    }
    return tokens;
}

QString formatSection(double magnitude, const QString &section)
{
    int percents = 0;
    const QList<Token> tokens = tokenize(section, &percents);
    int pointAt = -1;
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point)
            pointAt = i;
    const int intEnd = pointAt < 0 ? int(tokens.size()) : pointAt;

    int firstIntDigit = -1, lastIntDigit = -1, fracDigits = 0;
    for (int i = 0; i < intEnd; ++i)
        if (tokens[i].kind == Token::Digit) {
            if (firstIntDigit < 0)
                firstIntDigit = i;
            lastIntDigit = i;
        }
    for (int i = intEnd; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Digit)
            ++fracDigits;

    // Commas between integer digit places switch grouping on; those right after the last one scale
    // instead. Under the pattern "#,##0," the value 1234567 becomes 1234.567, rounds to 1235 and
    // shows as 1,235.
    bool grouping = false;
    int scaleCommas = 0;
    for (int i = 0; i < intEnd; ++i) {
        if (tokens[i].kind != Token::Comma)
            continue;
        if (i > firstIntDigit && i < lastIntDigit && firstIntDigit >= 0)
            grouping = true;
    }
    if (lastIntDigit >= 0) {
        // commas right after the last digit place scale by a thousand each
        for (int i = lastIntDigit + 1; i < intEnd && tokens[i].kind == Token::Comma; ++i)
            ++scaleCommas;
    }

    // Scaling comes before rounding: 0.256 under 0.0% becomes 25.6 and shows as 25.6%, while
    // rounding first would give 30.0%.
    double x = magnitude * std::pow(100.0, percents) / std::pow(1000.0, scaleCommas);
    x = tw::num::roundHalfEven(x, fracDigits);
    // This yields one fraction digit per placeholder, which the indexing of fracText below relies
    // on.
    const QString s = QString::number(x, 'f', fracDigits);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    QString intDigits = dot < 0 ? s : s.left(dot);
    const QString fracText = dot < 0 ? QString() : s.mid(dot + 1);
    // Leading zeros go so that the pattern decides: 0.5 shows as 0.50 under 0.00 and as .50 under
    // #.00.
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);

    // Integer part, filled from the right.
    QString intOut;
    int di = int(intDigits.size()) - 1;
    int emitted = 0;
    auto putDigit = [&](QChar d) {
        if (grouping && emitted > 0 && emitted % 3 == 0)
            intOut.prepend(QLatin1Char(','));
        intOut.prepend(d);
        ++emitted;
    };
    if (firstIntDigit < 0) {
        // no digit place before the point: the digits stand before it
        for (int i = intEnd - 1; i >= 0; --i)
            if (tokens[i].kind == Token::Literal)
                intOut.prepend(tokens[i].text);
        intOut += intDigits;
    } else {
        // Walks right to left so the last digit meets the last place, with literals kept between:
        // 5551234 under 000-0000 gives 555-1234.
        for (int i = intEnd - 1; i >= 0; --i) {
            const Token &t = tokens[i];
            if (t.kind == Token::Literal) {
                intOut.prepend(t.text);
            } else if (t.kind == Token::Digit) {
                if (di >= 0)
                    putDigit(intDigits.at(di--));
                else if (t.ch == QLatin1Char('0'))
                    putDigit(QLatin1Char('0'));
                else if (t.ch == QLatin1Char('?'))
                    intOut.prepend(QLatin1Char(' '));
                // The leftmost place takes every digit still left, so a short pattern does not cut
                // the number: 12345 under 0 stays 12345.
                if (i == firstIntDigit)
                    while (di >= 0)
                        putDigit(intDigits.at(di--));
            }
        }
    }

    // Fraction: digits left to right, trailing zeros of "#" places dropped.
    QString fracOut;
    if (pointAt >= 0) {
        QList<QChar> places;
        for (int i = pointAt + 1; i < tokens.size(); ++i)
            if (tokens[i].kind == Token::Digit)
                places << tokens[i].ch;
        QStringList shown;
        for (int k = 0; k < places.size(); ++k)
            shown << QString(fracText.at(k));
        // Works from the right until a digit that must stay: under 0.0# the value 1.50 gives 1.5
        // and 1.00 gives 1.0. A ? place leaves a space instead, which keeps its position filled.
        // The point itself remains, so 5 under 0.## ends in a bare point.
        for (int k = int(places.size()) - 1; k >= 0; --k) {
            if (shown[k] != QLatin1String("0"))
                break;
            if (places[k] == QLatin1Char('#'))
                shown[k].clear();
            else if (places[k] == QLatin1Char('?'))
                shown[k] = QStringLiteral(" ");
            else
                break;
        }
        int k = 0;
        fracOut = QStringLiteral(".");
        for (int i = pointAt + 1; i < tokens.size(); ++i) {
            const Token &t = tokens[i];
            if (t.kind == Token::Digit)
                fracOut += shown[k++];
            else if (t.kind == Token::Literal)
                fracOut += t.text;
        }
    }
    return intOut + fracOut;
}

} // namespace

QString formatNumber(double value, const QString &pattern)
{
    if (pattern.trimmed().isEmpty() || pattern.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return tw::num::numberToText(value);
    const QStringList sections = splitSections(pattern);
    // Tested on the unrounded value, so 0.001 under 0.00 patterns still uses the first section.
    // With just two sections, zero uses the first as well.
    if (sections.size() >= 3 && value == 0)
        return formatSection(0, sections[2]);
    // The second section gets the magnitude and must bring its own sign: -5 under 0.00;(0.00)
    // gives (5.00).
    if (sections.size() >= 2 && value < 0)
        return formatSection(-value, sections[1]);
    const QString text = formatSection(std::fabs(value), sections[0]);
    if (value < 0 && sections.size() == 1) {
        // no minus sign in front of an amount that rounds to zero
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                return QLatin1Char('-') + text;
    }
    return text;
}

} // namespace tw::fields

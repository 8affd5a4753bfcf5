/*
 * Turns a date value and its drawing settings into text. A template is resolved into an ordered
 * list of parts, each part's number passes through the converter of the chosen numeral style, and
 * a label is put beside it. datePartTexts() does this for each width entry and dateFieldText()
 * joins the result, so the drawn numbers and the field's Text come from the same strings. The free
 * format skips parts and labels and goes through formatDateValue() to formatDatePattern(). The
 * functions keep no state between calls; what they share is constant tables.
 */
#include "fields/date_text.h"

#include "platform/dates.h"
#include "platform/num_text.h"

#include <QLocale>

namespace tw::fields {

namespace {

// The position of a character is the digit it stands for, so the order must not change: cheque(3)
// takes index 3, 叁. Each numeral is a single QChar, which is what lets mid(d, 1) pick it.
const QString kChequeDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kPlainDigits = QStringLiteral("○一二三四五六七八九"); // ○ is U+25CB
const QChar kChequeTen = QChar(0x62FE);                              // 拾
const QChar kPlainTen = QChar(0x5341);                               // 十
const QChar kChequeZero = QChar(0x96F6);                             // 零
const QChar kPlaceholder = QChar(0xFF3F);                            // ＿

QString cheque(int d) { return kChequeDigits.mid(d, 1); }
QString plain(int d) { return kPlainDigits.mid(d, 1); }

// Pads but never cuts: 5 gives "05", while 123 stays "123".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// A whole number given as text; nullopt when the text is none.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Each digit of the text through a digit table; other characters stay.
QString digitsThrough(const QString &text, QString (*table)(int))
{
    // Works on characters, not on a number, so a year of any length passes: "2013" through the
    // cheque table gives 贰零壹叁, and a minus sign would be kept.
    QString out;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += table(c.unicode() - '0');
        else
            out += c;
    }
    return out;
}

enum class TimePart { Hour, Minute, Second };

QString timeOfValue(const QString &value, TimePart part)
{
    const auto dt = tw::dates::parse(value);
    // A value that doesn't parse gives an empty text, so the time style shows nothing instead of
    // 00.
    if (!dt)
        return {};
    const QTime t = dt->time();
    switch (part) {
    case TimePart::Hour: return twoDigits(t.hour());
    case TimePart::Minute: return twoDigits(t.minute());
    case TimePart::Second: return twoDigits(t.second());
    }
    return {};
}

const QLocale &chinese()
{
    // A fixed Chinese locale keeps the month names the same whatever the system language is.
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    return zh;
}

} // namespace

// ---- templates -------------------------------------------------------------

QList<DatePart> datePartsOf(const QString &dateType)
{
    using P = DatePart;
    // The match is on the exact text with the full-width ＿; a template written with an ordinary
    // underscore finds no parts. The order of each list is the order in which the numbers are
    // drawn and written.
    static const QList<QPair<QString, QList<DatePart>>> templates = {
        {QStringLiteral("＿年＿月＿日"), {P::Year, P::Month, P::Day}},
        {QStringLiteral("＿日＿月＿年"), {P::Day, P::Month, P::Year}},
        {QStringLiteral("＿年＿日＿月"), {P::Year, P::Day, P::Month}},
        {QStringLiteral("＿年＿月"), {P::Year, P::Month}},
        {QStringLiteral("＿月＿日"), {P::Month, P::Day}},
        {QStringLiteral("＿月＿年"), {P::Month, P::Year}},
        {QStringLiteral("＿日＿月"), {P::Day, P::Month}},
        {QStringLiteral("＿年"), {P::Year}},
    };
    for (const auto &t : templates)
        if (t.first == dateType)
            return t.second;
    return {};
}

QString dateLabelChars(const QString &dateType)
{
    // For ＿年＿月＿日 this leaves 年月日, so the label of part n is the character at n - 1.
    QString s = dateType;
    s.remove(kPlaceholder);
    return s;
}

// ---- numerals --------------------------------------------------------------

QString numToYear(const QString &year, int style, const QString &value)
{
    switch (style) {
    // Both cheque styles write a year alike; they differ only in months.
    case DateChequeCapitals:
    case DateChequeCapitalsShort:
        return digitsThrough(year, cheque);
    case DatePlainNumerals:
        return digitsThrough(year, plain);
    case DateDigits:
        return year;
    case DateTimeOfDay:
        return timeOfValue(value, TimePart::Hour);
    default:
        return {};
    }
}

QString numToMonth(const QString &month, int style, const QString &value)
{
    // Tested before the range check below, which would otherwise turn the time style away with an
    // empty text.
    if (style == DateTimeOfDay)
        return timeOfValue(value, TimePart::Minute);
    if (style < DateChequeCapitals || style > DateDigits)
        return {};
    const auto m = wholeNumber(month);
    if (style == DateDigits)
        return m ? twoDigits(*m) : month;
    // The tables only cover real months, so "13" or a text that is no number goes back as given.
    // This also keeps the index passed to plain() and cheque() within the digits.
    if (!m || *m < 1 || *m > 12)
        return month;
    if (style == DatePlainNumerals) {
        if (*m <= 9)
            return plain(*m);
        // 10 is 十 alone and 12 is 十 plus the digit for 2, 十二.
        return QString(kPlainTen) + (*m > 10 ? plain(*m - 10) : QString());
    }
    switch (*m) {
    case 10: return QStringLiteral("零壹拾");
    case 11: return QStringLiteral("壹拾壹");
    case 12: return QStringLiteral("壹拾贰");
    default: break;
    }
    // The short style drops the leading 零 for 3 to 9 only: 3 gives 叁, but 2 still falls through to
    // 零贰.
    if (style == DateChequeCapitalsShort && *m >= 3)
        return cheque(*m);
    return QString(kChequeZero) + cheque(*m);
}

QString numToDay(const QString &day, int style, const QString &value)
{
    if (style == DateTimeOfDay)
        return timeOfValue(value, TimePart::Second);
    if (style < DateChequeCapitals || style > DateDigits)
        return {};
    const auto d = wholeNumber(day);
    if (style == DateDigits)
        return d ? twoDigits(*d) : day;
    // The bound is 99, not 31, because the code below composes any tens and units digit; beyond
    // that, tens would no longer be one digit.
    if (!d || *d < 1 || *d > 99)
        return day;
    const int tens = *d / 10;
    const int units = *d % 10;
    if (style == DatePlainNumerals) {
        if (tens == 0)
            return plain(units);
        // Plain numerals leave out the one before 十: 15 is 十五, while 25 is 二十五.
        QString s = tens == 1 ? QString() : plain(tens);
        s += kPlainTen;
        if (units != 0)
            s += plain(units);
        return s;
    }
    if (tens == 0)
        return QString(kChequeZero) + cheque(units);
    // Round tens get a leading 零 and no units numeral: 20 gives 零贰拾. Other two-digit days take the
    // last line, 15 giving 壹拾伍.
    if (units == 0)
        return QString(kChequeZero) + cheque(tens) + kChequeTen;
    return cheque(tens) + kChequeTen + cheque(units);
}

// ---- labels ----------------------------------------------------------------

DatePartLabel datePartLabel(const QString &labelStyle, const QString &dateType, int part)
{
    if (part < 1)
        return {};
    // The label comes from the template itself. A part past its last label character gets an empty
    // label, since mid() beyond the end returns nothing.
    if (labelStyle == kLabelDateChars) {
        const QString c = dateLabelChars(dateType).mid(part - 1, 1);
        return {c, c};
    }
    if (labelStyle == kLabelTimeChars) {
        const QString c = QStringLiteral("时分秒").mid(part - 1, 1);
        return {c, c};
    }
    const bool hyphen = labelStyle == kLabelHyphen;
    const bool slash = labelStyle == kLabelSlash;
    const bool colon = labelStyle == kLabelColon;
    if (hyphen || slash || colon) {
        // A separator stands between parts: none after the template's last
        // part (the third for a template without parts).
        const qsizetype parts = datePartsOf(dateType).size();
        // With ＿年＿月＿日 parts 1 and 2 get a separator and part 3 none, which is how Text ends as
        // 2013-05-01 without a trailing hyphen.
        if (part >= (parts > 0 ? parts : 3))
            return {};
        // The drawn form is full width to fill its cell, while Text gets the ASCII character.
        if (hyphen)
            return {QStringLiteral("－"), QStringLiteral("-")};
        if (slash)
            return {QStringLiteral("/"), QStringLiteral("/")};
        return {QStringLiteral("："), QStringLiteral(":")};
    }
    // Any other style is itself the list of labels, one character per part: 年月日 gives 月 for part
    // 2.
    const QString c = labelStyle.mid(part - 1, 1);
    return {c, c};
}

// ---- patterns --------------------------------------------------------------

QString formatDatePattern(const QDateTime &dt, const QString &pattern)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    bool afterHour = false; // the last pattern letter written was an hour
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        // A run is the same letter repeated, whatever its case, so "Mm" counts as two. Its length
        // selects the form that is written.
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        const bool letter = c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') ||
                            c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s');
        // Copied in its original case and without touching afterHour, so in "hh:mm" the colon
        // doesn't stop mm from being read as the minute.
        if (!letter) {
            out += pattern.at(i);
            ++i;
            continue;
        }
        auto num = [&](int n, bool pad) { out += pad ? twoDigits(n) : QString::number(n); };
        if (c == QLatin1Char('y')) {
            // Three or more letters give the year in at least four digits, two give its last two,
            // and a single y gives the day of the year: 1 February is 32.
            if (run >= 3)
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            else if (run == 2)
                out += twoDigits(std::abs(date.year()) % 100);
            else
                out += QString::number(date.dayOfYear());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            // Only m and mm can mean the minute; mmm and longer stay month names even after an
            // hour. The flag is cleared below, so a second mm in "hh:mm mm" is the month.
            if (afterHour && run <= 2) {
                num(time.minute(), run == 2);
            } else if (run >= 4) {
                out += chinese().monthName(date.month(), QLocale::LongFormat);
            } else if (run == 3) {
                out += chinese().monthName(date.month(), QLocale::ShortFormat);
            } else {
                num(date.month(), run == 2);
            }
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            // Qt counts Monday as 1 and Sunday as 7, the name table counts Sunday as 1: 7 % 7 + 1
            // is 1 and Monday's 1 becomes 2.
            if (run >= 3)
                out += chineseWeekdayName(date.dayOfWeek() % 7 + 1);
            else
                num(date.day(), run == 2);
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            num(time.hour(), run >= 2);
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            num(time.minute(), run >= 2);
            afterHour = false;
        } else { // s
            num(time.second(), run >= 2);
            afterHour = false;
        }
        i += run;
    }
    return out;
}

QString formatDateValue(const QString &value, const QString &pattern)
{
    if (pattern.isEmpty())
        return value;
    const auto dt = tw::dates::parse(value);
    // Free text in a date field is kept as typed instead of being lost.
    if (!dt)
        return value;
    return formatDatePattern(*dt, pattern);
}

QString chineseWeekdayName(int dayOfWeekSundayFirst)
{
    static const QStringList names = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                      QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                      QStringLiteral("星期六")};
    if (dayOfWeekSundayFirst < 1 || dayOfWeekSundayFirst > 7)
        return {};
    return names.at(dayOfWeekSundayFirst - 1);
}

// ---- the field's text ------------------------------------------------------

QList<double> dateWidthList(const QString &list)
{
    QList<double> widths;
    // Splitting an empty text would still yield one empty entry, and so one width of 0.
    if (list.isEmpty())
        return widths;
    // Empty entries are kept, so each width stays at the position of its part.
    for (const QString &entry : list.split(QLatin1Char(',')))
        widths << tw::num::val(entry);
    return widths;
}

QList<DatePartText> datePartTexts(const QString &value, const DateTextFormat &format, int entries)
{
    const QList<DatePart> parts = datePartsOf(format.dateType);
    const auto dt = tw::dates::parse(value);
    QList<DatePartText> out;
    for (int i = 1; i <= entries; ++i) {
        DatePartText p;
        // i counts from 1. An entry beyond the template's parts, or any entry of a value that is
        // no date, gets no number but can still get a label below.
        if (dt && i <= parts.size()) {
            p.hasNumber = true;
            const QDate d = dt->date();
            switch (parts.at(i - 1)) {
            case DatePart::Year:
                // The value goes along because the time style ignores the year and reads the hour
                // from it; month and day do the same for minute and second.
                p.number = numToYear(QString::number(d.year()), format.dateStyle, value);
                break;
            case DatePart::Month:
                p.number = numToMonth(QString::number(d.month()), format.dateStyle, value);
                break;
            case DatePart::Day:
                p.number = numToDay(QString::number(d.day()), format.dateStyle, value);
                break;
            }
        }
        if (format.showLabel) {
            const DatePartLabel label = datePartLabel(format.labelStyle, format.dateType, i);
            p.label = label.drawn;
            // Without this condition an empty date would leave bare labels such as 年月日 in Text.
            if (p.hasNumber)
                p.written = label.written;
        }
        out << p;
    }
    return out;
}

QString dateFieldText(const QString &value, const DateTextFormat &format, int entries)
{
    // The free format has no parts, so entries plays no role here.
    if (format.dateStyle == DateFreeFormat)
        return value.isEmpty() ? QString() : formatDateValue(value, format.formatStr);
    QString text;
    for (const DatePartText &p : datePartTexts(value, format, entries)) {
        if (!p.hasNumber)
            continue;
        text += p.number;
        text += format.showLabel ? p.written : QStringLiteral(",");
    }
    // With labels off each number is followed by a comma; "2013,05,01," loses the last one here,
    // so datePrintParts() gets three parts and not a fourth empty one.
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

QStringList datePrintParts(const QString &text)
{
    // An empty Text means no parts at all, where split() would return one empty part.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

} // namespace tw::fields

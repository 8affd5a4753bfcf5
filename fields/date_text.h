#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The texts of a date field: the numerals of its parts (cheque capitals,
// plain Chinese numerals, digits, time), the labels after the parts, the
// field's Text built from a value, and the field's own date patterns.
// Plain functions, no widget: the date field paints with them and bill
// printing splits the same Text into its parts.
//
// Every value is read with tw::dates::parse; nothing here reads a date by
// the position of its characters.
namespace tw::fields {

// The numeral styles (DateStyle).
enum DateNumeralStyle {
    DateChequeCapitals = 0,      // 贰零壹叁, 零叁, 零壹
    DateChequeCapitalsShort = 1, // 贰零壹叁, 叁, 零壹 ("零" only before months 1, 2, 10)
    DatePlainNumerals = 2,       // 二○一三, 三, 一
    DateDigits = 3,              // 2013, 03, 01
    DateTimeOfDay = 4,           // 08, 05, 09: hour, minute, second of the value
    DateFreeFormat = 5,          // the value formatted by FormatStr
};

inline const QString kDefaultDateType = QStringLiteral("＿年＿月＿日");
inline const QString kDefaultCtlSplit = QStringLiteral("60,60,60");
inline const QString kDefaultLabelStyle = QStringLiteral("年月日");
inline const QString kDefaultDateFormatStr = QStringLiteral("yyyy年MM月dd日");

// The named label styles.
inline const QString kLabelDateChars = QStringLiteral("日期字符");
inline const QString kLabelTimeChars = QStringLiteral("时间字符");
inline const QString kLabelHyphen = QStringLiteral("连字符(－)");
inline const QString kLabelSlash = QStringLiteral("斜杠(/)");
inline const QString kLabelColon = QStringLiteral("冒号(：)");

enum class DatePart { Year, Month, Day };

// The parts of one of the eight templates, in order; an empty list for any
// other text (such a template draws no numbers).
QList<DatePart> datePartsOf(const QString &dateType);
// The label characters of a template: the template without "＿".
QString dateLabelChars(const QString &dateType);

// Numeral converters. The argument is a number as a date gives it ("2013",
// "5", "7"); in the time style the argument is ignored and the hour, minute
// or second of value is returned in two digits (empty when value is no
// date). A number the style has no numeral for comes back unchanged; an
// unknown style gives an empty text.
QString numToYear(const QString &year, int style, const QString &value);
QString numToMonth(const QString &month, int style, const QString &value);
QString numToDay(const QString &day, int style, const QString &value);

// The label after part `part` (from 1) of a template: what the label cell
// shows and what Text gets after the part's number.
struct DatePartLabel {
    QString drawn;
    QString written;
};
DatePartLabel datePartLabel(const QString &labelStyle, const QString &dateType, int part);

// The field's date patterns, without regard to case: yyyy year (yy two
// digits), m / mm month (minute when it follows an hour), d / dd day,
// ddd / dddd weekday name, h / hh hour (24-hour), n / nn minute, s / ss
// second; every other character is copied.
QString formatDatePattern(const QDateTime &dt, const QString &pattern);
// A value formatted by a pattern; a value that is no date comes back
// unchanged. An empty pattern gives the general date form.
QString formatDateValue(const QString &value, const QString &pattern);

// The entries of a comma list of widths ("60,60,60"), each read as the
// leading number of its text (an empty or wrong entry is 0). An empty list
// has no entries.
QList<double> dateWidthList(const QString &list);

// The drawing settings that decide the field's Text.
struct DateTextFormat {
    QString dateType = kDefaultDateType;
    QString labelStyle = kDefaultLabelStyle;
    int dateStyle = DateDigits;
    QString formatStr = kDefaultDateFormatStr;
    bool showLabel = true;
};

// One entry of the field's width list.
struct DatePartText {
    bool hasNumber = false; // the value is a date and the template has this part
    QString number;         // the numeral text
    QString label;          // drawn in the label cell (empty with labels off)
    QString written;        // written into Text after the number
};

// The parts of a value for `entries` width entries (numeral styles 0 to 4).
// A label is written into Text only after a number of its own; an entry
// past the template's parts draws its label but adds nothing to Text.
QList<DatePartText> datePartTexts(const QString &value, const DateTextFormat &format, int entries);

// The field's Text: the parts joined by "," with labels off (2013,05,01),
// each followed by its label with labels on (2013年05月01日, 2013-05-01);
// in the free format the formatted value. Empty for a value that is no
// date in styles 0 to 4.
QString dateFieldText(const QString &value, const DateTextFormat &format, int entries);

// The parts of a Text written with labels off, for printing them into the
// print widths of PrtChrSpace.
QStringList datePrintParts(const QString &text);

// Names of the weekdays, Sunday first ("星期日" ... "星期六").
QString chineseWeekdayName(int dayOfWeekSundayFirst);

} // namespace tw::fields

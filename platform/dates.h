#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Dates as the program shows, stores and reads them.
//
// The "system" date formats are our own settings
// (see LocaleFormats): the short date "yyyy-M-d" and the long date
// "yyyy'年'M'月'd'日'" by default, with the default locale 2052.
namespace tw::dates {

struct LocaleFormats {
    int defaultLocale = 2052;
    QString shortDate = QStringLiteral("yyyy-M-d");
    QString longDate = QStringLiteral("yyyy'年'M'月'd'日'");
};

LocaleFormats localeFormats();
void setLocaleFormats(const LocaleFormats &formats);

QString shortDateFormat();
QString longDateFormat();

// A date in the short / long format ("星期" names for a weekday pattern).
QString formatShort(const QDate &date);
QString formatLong(const QDate &date);
QString formatWith(const QDate &date, const QString &pattern);

// The short date, followed by " h:mm:ss" when the time is not midnight
// (how a date value becomes text in scripts and grids).
QString formatGeneral(const QDateTime &dt);

// Storage forms: every date column holds "yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm:ss"; such texts sort and compare as dates.
QString toStorage(const QDate &date);
QString toStorage(const QDateTime &dt);

// Field value form "YYYY-MM-DD hh:nn:ss".
QString toFieldValue(const QDateTime &dt);

// Tolerant date reader: "2013-5-8", "2013/05/08", "2013.5.8", "2013年5月8日",
// "20130508", each optionally followed by a time "h:mm" or "h:mm:ss";
// also the current short and long formats. nullopt when no valid date.
std::optional<QDateTime> parse(const QString &text);
std::optional<QDate> parseDate(const QString &text);
bool isDate(const QString &text);

// Cashier periods "yyyy年MM月".
QString periodText(const QDate &date);
std::optional<QDate> parsePeriod(const QString &text); // first day of the month

// The clock, injectable so that tests can fix "now".
QDateTime now();
QDate today();
void setClockForTests(std::optional<QDateTime> fixedNow);

} // namespace tw::dates

/*
 * Reads dates in several spellings and writes them in display, storage and period forms. The
 * public readers other than parsePeriod() go through parseParts(), which tries the fixed storage
 * layout first, then two regular expressions, then the configured short and long formats. Those
 * formats are fetched from the settings on each call, so nothing here has to be refreshed after
 * setLocaleFormats(). The clock functions share one optional fixed time, which replaces the system
 * clock while it is set.
 */
#include "platform/dates.h"
#include "platform/date_parts.h"
#include "platform/settings.h"

#include <QLocale>
#include <QRegularExpression>

namespace tw::dates {
namespace {
// Empty means the system clock; now(), and with it today(), returns this value while it is set.
std::optional<QDateTime> g_fixedNow;

const QString kLocaleKey = QStringLiteral("Locale/DefaultLocale");
const QString kShortKey = QStringLiteral("Locale/ShortDate");
const QString kLongKey = QStringLiteral("Locale/LongDate");

// Windows date patterns and Qt's agree on y, M, d and quoted literals; the
// weekday names are taken from the Chinese locale so "dddd" gives "星期三".
QString qtFormat(const QDate &date, const QString &pattern)
{
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    return zh.toString(date, pattern);
}

// Accepts ASCII and full-width colons. No text at all counts as midnight, so a date without a time
// succeeds, while a wrong shape or an impossible time such as 25:00 gives nullopt and makes the
// whole date fail.
std::optional<QTime> parseTime(const QString &t)
{
    if (t.isEmpty())
        return QTime(0, 0, 0);
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[:：](\\d{1,2})(?:[:：](\\d{1,2}))?$"));
    auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QTime tm(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!tm.isValid())
        return std::nullopt;
    return tm;
}
} // namespace

LocaleFormats localeFormats()
{
    LocaleFormats f;
    f.defaultLocale = settings::value(kLocaleKey, f.defaultLocale).toInt();
    f.shortDate = settings::value(kShortKey, f.shortDate).toString();
    f.longDate = settings::value(kLongKey, f.longDate).toString();
    return f;
}

void setLocaleFormats(const LocaleFormats &f)
{
    settings::setValue(kLocaleKey, f.defaultLocale);
    settings::setValue(kShortKey, f.shortDate);
    settings::setValue(kLongKey, f.longDate);
}

QString shortDateFormat() { return localeFormats().shortDate; }
QString longDateFormat() { return localeFormats().longDate; }

QString formatWith(const QDate &date, const QString &pattern) { return qtFormat(date, pattern); }
QString formatShort(const QDate &date) { return qtFormat(date, shortDateFormat()); }
QString formatLong(const QDate &date) { return qtFormat(date, longDateFormat()); }

QString formatGeneral(const QDateTime &dt)
{
    QString s = formatShort(dt.date());
    // Midnight counts as no time given: 2013-5-8 00:00:00 shows as 2013-5-8, while 07:30 adds "
    // 7:30:00".
    if (dt.time() != QTime(0, 0, 0) && dt.time().isValid())
        s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    return s;
}

QString toStorage(const QDate &date)
{
    int y = 0, m = 0, d = 0;
    if (date.isValid())
        date.getDate(&y, &m, &d);
    // The digits below have room for a four-figure year only. Years outside 1 to 9999 go to Qt,
    // and so does an invalid date, for which y stays 0 and Qt gives an empty text.
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Written digit by digit: the locale's date formatting is slow for
    // what is done once for every date stored.
    const char16_t text[10] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),       u'-',                          char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),       u'-',                          char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    // The length is passed because the array has no terminating zero. The year 2013 is split into
    // 2013/1000 = 2, 2013/100%10 = 0, 2013/10%10 = 1 and 2013%10 = 3.
    return QString(reinterpret_cast<const QChar *>(text), 10);
}
QString toStorage(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString toFieldValue(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

namespace {

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" in ASCII digits (the storage forms
// and what a workbook's date cells read as): the same answer as the
// patterns below, without them.
std::optional<std::optional<DateParts>> storageForm(const QString &text)
{
    // The outer optional tells whether the text has this layout, the inner one whether it names a
    // real date. An empty outer value sends parseParts() on to the patterns; an empty inner one
    // ends the search, as for 2013-02-30.
    const qsizetype n = text.size();
    if (n != 10 && n != 19)
        return std::nullopt;
    const QChar *p = text.constData();
    const auto digits = [p](int at, int count, int &out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            const char16_t c = p[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + int(c - u'0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(0, 4, y) || p[4] != QLatin1Char('-') || !digits(5, 2, mo) || p[7] != QLatin1Char('-')
        || !digits(8, 2, d))
        return std::nullopt;
    if (n == 19
        && (p[10] != QLatin1Char(' ') || !digits(11, 2, h) || p[13] != QLatin1Char(':') || !digits(14, 2, mi)
            || p[16] != QLatin1Char(':') || !digits(17, 2, sec)))
        return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::optional<DateParts>();
    const QTime time(h, mi, sec);
    if (!time.isValid())
        return std::optional<DateParts>();
    return std::optional<DateParts>(DateParts{date, time});
}

} // namespace

std::optional<DateParts> parseParts(const QString &input)
{
    if (const auto quick = storageForm(input))
        return *quick;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // year, month, day with any of the usual separators, then an optional time
    static const QRegularExpression ymd(QStringLiteral(
        "^(\\d{4})\\s*(?:[-/.年])\\s*(\\d{1,2})\\s*(?:[-/.月])\\s*(\\d{1,2})\\s*日?(?:[T\\s]+(.*))?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[T\\s]+(.*))?$"));
    QRegularExpressionMatch m = ymd.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (m.hasMatch()) {
        QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            return std::nullopt;
        // Group 4 is what follows the date, empty when nothing does, which parseTime() reads as
        // midnight. An unreadable time rejects the whole text instead of being dropped.
        auto tm = parseTime(m.captured(4).trimmed());
        if (!tm)
            return std::nullopt;
        return DateParts{d, *tm};
    }
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    // The last resort, for formats kept in the settings. The whole text has to fit the format, so
    // no separate time can follow the date here.
    for (const QString &fmt : {shortDateFormat(), longDateFormat()}) {
        QDate d = zh.toDate(text, fmt);
        if (d.isValid())
            return DateParts{d, QTime(0, 0, 0)};
    }
    return std::nullopt;
}

std::optional<QDateTime> parse(const QString &input)
{
    const std::optional<DateParts> parts = parseParts(input);
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->date, parts->time);
}

std::optional<QDate> parseDate(const QString &text)
{
    const std::optional<DateParts> parts = parseParts(text);
    if (!parts)
        return std::nullopt;
    return parts->date;
}

bool isDate(const QString &text) { return parseParts(text).has_value(); }

QString periodText(const QDate &date) { return date.toString(QStringLiteral("yyyy'年'MM'月'")); }

std::optional<QDate> parsePeriod(const QString &text)
{
    // One month digit is enough although periodText() writes two: "2013年5月" and "2013年05月" both
    // give 2013-05-01, and month 13 fails the validity check.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})年(\\d{1,2})月\\s*$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDateTime now() { return g_fixedNow ? *g_fixedNow : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setClockForTests(std::optional<QDateTime> fixedNow) { g_fixedNow = fixedNow; }

} // namespace tw::dates

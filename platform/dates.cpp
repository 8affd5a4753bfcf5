#include "platform/dates.h"
#include "platform/settings.h"

#include <QLocale>
#include <QRegularExpression>

namespace tw::dates {
namespace {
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
    if (dt.time() != QTime(0, 0, 0) && dt.time().isValid())
        s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    return s;
}

QString toStorage(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString toStorage(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString toFieldValue(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

std::optional<QDateTime> parse(const QString &input)
{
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
        auto tm = parseTime(m.captured(4).trimmed());
        if (!tm)
            return std::nullopt;
        return QDateTime(d, *tm);
    }
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    for (const QString &fmt : {shortDateFormat(), longDateFormat()}) {
        QDate d = zh.toDate(text, fmt);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0, 0));
    }
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    auto dt = parse(text);
    if (!dt)
        return std::nullopt;
    return dt->date();
}

bool isDate(const QString &text) { return parse(text).has_value(); }

QString periodText(const QDate &date) { return date.toString(QStringLiteral("yyyy'年'MM'月'")); }

std::optional<QDate> parsePeriod(const QString &text)
{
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

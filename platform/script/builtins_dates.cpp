// The date and time functions: the clock, the parts of a date, building,
// adding and comparing dates.
#include "platform/script/builtins_shared.h"
#include "platform/dates.h"

#include <QLocale>
#include <cmath>

namespace tw::script::builtins {

namespace {

QDateTime dt(const Value &v) { return conv::dateTimeFromSerial(conv::toDate(v)); }

// Day and month names are always Chinese, whatever the system's locale. The object is built once,
// on first use.
const QLocale &zh()
{
    static const QLocale l(QLocale::Chinese, QLocale::China);
    return l;
}

Value dateOnly(const QDate &d) { return Value::dateTime(QDateTime(d, QTime(0, 0))); }
// A time is stored as a fraction of a day: 18:00 is 64800 / 86400 = 0.75.
Value timeOnly(const QTime &t) { return Value::date(QTime(0, 0).secsTo(t) / 86400.0); }

Value fDate(Interp &, Args &) { return dateOnly(dates::today()); }
Value fTime(Interp &, Args &) { return timeOnly(dates::now().time()); }
Value fNow(Interp &, Args &)
{
    QDateTime n = dates::now();
    // Drops the milliseconds, so Now holds whole seconds.
    n.setTime(QTime(n.time().hour(), n.time().minute(), n.time().second()));
    return Value::dateTime(n);
}
// Seconds since midnight including the fraction, so the value starts again from 0 each day.
Value fTimer(Interp &, Args &) { return Value::single(QTime(0, 0).msecsTo(dates::now().time()) / 1000.0); }

// Shared by Year to Second; the number selects the part, with anything above 4 meaning seconds.
// Null is passed through before any conversion to a date.
Value datePart(const Value &v, int which)
{
    if (v.isNull())
        return Value::null();
    const QDateTime d = dt(v);
    switch (which) {
    case 0: return Value::integer(d.date().year());
    case 1: return Value::integer(d.date().month());
    case 2: return Value::integer(d.date().day());
    case 3: return Value::integer(d.time().hour());
    case 4: return Value::integer(d.time().minute());
    default: return Value::integer(d.time().second());
    }
}
Value fYear(Interp &, Args &a) { return datePart(a[0], 0); }
Value fMonth(Interp &, Args &a) { return datePart(a[0], 1); }
Value fDay(Interp &, Args &a) { return datePart(a[0], 2); }
Value fHour(Interp &, Args &a) { return datePart(a[0], 3); }
Value fMinute(Interp &, Args &a) { return datePart(a[0], 4); }
Value fSecond(Interp &, Args &a) { return datePart(a[0], 5); }

// The first day of the week argument: 1 Sunday .. 7 Saturday; 0 the
// system's, which is Monday here.
int firstDay(const Args &a, size_t i)
{
    // An argument left out means Sunday, whereas an explicit 0 means the system's setting and
    // becomes 2, Monday.
    int f = has(a, i) ? lng(a[i]) : 1;
    if (f == 0)
        f = 2;
    if (f < 1 || f > 7)
        raise(err::InvalidCall);
    return f;
}

// Weekday of a date: 1 Sunday .. 7 Saturday.
int sundayBased(const QDate &d) { return d.dayOfWeek() % 7 + 1; }

Value fWeekday(Interp &, Args &a)
{
    if (a[0].isNull())
        return Value::null();
    const int first = firstDay(a, 1);
    // Counts days from the chosen first day, starting at 1; adding 7 keeps the remainder from
    // going negative. With Monday (2) first, a Sunday gives (1 - 2 + 7) % 7 + 1 = 7.
    return Value::integer((sundayBased(dt(a[0]).date()) - first + 7) % 7 + 1);
}

Value fWeekdayName(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    if (n < 1 || n > 7)
        raise(err::InvalidCall);
    const bool abbreviate = has(a, 1) && conv::toBool(a[1]);
    const int first = firstDay(a, 2);
    // The reverse of Weekday: turns a position in the week back into a day. With Monday first,
    // position 1 gives (1 - 1 + 2 - 1) % 7 + 1 = 2, Monday.
    const int sunday = (n - 1 + first - 1) % 7 + 1; // 1 Sunday
    // Qt counts from Monday as 1 to Sunday as 7, so Sunday moves to the end and the others shift
    // down by one.
    const int qtDay = sunday == 1 ? 7 : sunday - 1;
    return Value::string(zh().dayName(qtDay, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Value fMonthName(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    if (n < 1 || n > 12)
        raise(err::InvalidCall);
    const bool abbreviate = has(a, 1) && conv::toBool(a[1]);
    return Value::string(zh().monthName(n, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Value fDateSerial(Interp &, Args &a)
{
    qint32 y = conv::toInteger(a[0]);
    const qint32 m = conv::toInteger(a[1]);
    const qint32 d = conv::toInteger(a[2]);
    // Two-digit years are split at 30: 29 means 2029, 30 means 1930. Negative years are left as
    // they are.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Months and days outside their usual range carry over. Starting from 1 January means
    // addMonths never has to shorten a day: (2024, 14, 1) is 1 February 2025, and (2024, 3, 0) is
    // 29 February 2024.
    const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        raise(err::InvalidCall);
    return dateOnly(date);
}

Value fTimeSerial(Interp &, Args &a)
{
    const qint64 secs = qint64(conv::toInteger(a[0])) * 3600 + qint64(conv::toInteger(a[1])) * 60 + conv::toInteger(a[2]);
    const double serial = secs / 86400.0;
    if (serial >= 0)
        return Value::date(serial);
    // before midnight: the day before, counted as the language stores dates
    const double day = std::floor(serial);
    // In a negative serial the whole part counts days back, but the fraction still runs forward
    // from midnight. TimeSerial(-6, 0, 0) is -0.25: day is -1, the fraction 0.75, and the result
    // -1.75 means 18:00 on the day before.
    return Value::date(day - (serial - day));
}

Value fDateValue(Interp &, Args &a) { return dateOnly(dt(a[0]).date()); }
Value fTimeValue(Interp &, Args &a) { return timeOnly(dt(a[0]).time()); }

enum class Unit { Year, Quarter, Month, Day, Weekday, Week, Hour, Minute, Second, DayOfYear };

// Case is ignored. Note that m is the month and n the minute, and that y is the day of the year
// while yyyy is the year. Any other text raises InvalidCall, so callers can rely on a valid Unit.
Unit unit(const Value &v)
{
    const QString s = str(v).toLower();
    if (s == QLatin1String("yyyy")) return Unit::Year;
    if (s == QLatin1String("q")) return Unit::Quarter;
    if (s == QLatin1String("m")) return Unit::Month;
    if (s == QLatin1String("y")) return Unit::DayOfYear;
    if (s == QLatin1String("d")) return Unit::Day;
    if (s == QLatin1String("w")) return Unit::Weekday;
    if (s == QLatin1String("ww")) return Unit::Week;
    if (s == QLatin1String("h")) return Unit::Hour;
    if (s == QLatin1String("n")) return Unit::Minute;
    if (s == QLatin1String("s")) return Unit::Second;
    raise(err::InvalidCall);
}

Value fDateAdd(Interp &, Args &a)
{
    const Unit u = unit(a[0]);
    // A fractional count is cut toward zero: 1.9 adds 1 and -1.9 subtracts 1.
    const double count = std::trunc(conv::toDouble(a[1]));
    // more seconds than the years 100 to 9999 hold: no unit can stay in range
    if (!(std::fabs(count) < 1e12))
        raise(err::Overflow);
    // The check above is written as a negated comparison so that NaN fails it too; converting NaN
    // or an oversized double to qint64 would be undefined. The limit also keeps the products n * 7
    // and n * 60 below within 64 bits.
    const qint64 n = qint64(count);
    const QDateTime d = dt(a[2]);
    // Keeps the count, and three times the count for quarters, within the int that addYears and
    // addMonths take. 120000 months are already 10000 years, so no valid result is lost.
    if ((u == Unit::Year || u == Unit::Quarter || u == Unit::Month) && std::abs(n) > 120000)
        raise(err::InvalidCall);
    QDateTime r;
    switch (u) {
    case Unit::Year: r = QDateTime(d.date().addYears(int(n)), d.time()); break;
    // Month arithmetic stops at the last day of a shorter month: 31 January plus one month is 28
    // or 29 February. The time of day is kept.
    case Unit::Quarter: r = QDateTime(d.date().addMonths(int(n * 3)), d.time()); break;
    case Unit::Month: r = QDateTime(d.date().addMonths(int(n)), d.time()); break;
    // Here w adds single days, the same as d and y, and does not skip weekends.
    case Unit::Day: case Unit::DayOfYear: case Unit::Weekday: r = QDateTime(d.date().addDays(n), d.time()); break;
    case Unit::Week: r = QDateTime(d.date().addDays(n * 7), d.time()); break;
    case Unit::Hour: {
        // Hours are added to the serial as fractions of a day, so 36 hours add 1.5. This case
        // returns directly and needs its own range check, as it does not reach the one after the
        // switch.
        const double serial = conv::serialFromDateTime(d) + 0.0 + double(n) / 24.0;
        if (!conv::dateInRange(serial))
            raise(err::InvalidCall);
        return Value::date(serial);
    }
    case Unit::Minute: r = d.addSecs(n * 60); break;
    case Unit::Second: r = d.addSecs(n); break;
    }
    if (!r.isValid() || r.date().year() < 100 || r.date().year() > 9999)
        raise(err::InvalidCall);
    return Value::dateTime(r);
}

// Division that rounds down for negative numbers too, where C++ rounds toward zero: floorDiv(-1,
// 3600) is -1, not 0. This keeps hour and minute boundaries evenly spaced before 30 December 1899.
// The divisor must be positive.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Mostly counts the calendar boundaries between the two dates, not the time elapsed: from 31
// December to 1 January is one year by yyyy. The result is negative when the second date is the
// earlier one.
Value fDateDiff(Interp &, Args &a)
{
    const Unit u = unit(a[0]);
    if (a[1].isNull() || a[2].isNull())
        return Value::null();
    const QDateTime d1 = dt(a[1]), d2 = dt(a[2]);
    const int first = firstDay(a, 3);
    // Seconds since 30 December 1899, taken from the date and the time separately, so daylight
    // saving changes do not affect the difference.
    auto secs = [](const QDateTime &d) { return QDate(1899, 12, 30).daysTo(d.date()) * 86400 + QTime(0, 0).secsTo(d.time()); };
    qint64 r = 0;
    switch (u) {
    case Unit::Year: r = d2.date().year() - d1.date().year(); break;
    case Unit::Quarter:
        // Numbers the quarters continuously so the year's end needs no special case: November 2023
        // is 8095 and February 2024 is 8096, a difference of 1.
        r = (d2.date().year() * 4 + (d2.date().month() - 1) / 3) - (d1.date().year() * 4 + (d1.date().month() - 1) / 3);
        break;
    case Unit::Month: r = (d2.date().year() * 12 + d2.date().month()) - (d1.date().year() * 12 + d1.date().month()); break;
    case Unit::Day: case Unit::DayOfYear: r = d1.date().daysTo(d2.date()); break;
    // Counts full periods of seven days, unlike ww, which counts week starts. From a Saturday to
    // the next day w gives 0, while ww gives 1 with Sunday as first day.
    case Unit::Weekday: r = d1.date().daysTo(d2.date()) / 7; break;
    case Unit::Week: {
        // Moves both dates back to the start of their weeks, so the distance is an exact multiple
        // of 7.
        auto weekStart = [first](const QDate &d) { return d.addDays(-((sundayBased(d) - first + 7) % 7)); };
        r = weekStart(d1.date()).daysTo(weekStart(d2.date())) / 7;
        break;
    }
    // Each side is floored before subtracting, so 10:59 to 11:01 counts as one hour.
    case Unit::Hour: r = floorDiv(secs(d2), 3600) - floorDiv(secs(d1), 3600); break;
    case Unit::Minute: r = floorDiv(secs(d2), 60) - floorDiv(secs(d1), 60); break;
    case Unit::Second: r = secs(d2) - secs(d1); break;
    }
    return Value::whole(r);
}

Value fDatePart(Interp &, Args &a)
{
    const Unit u = unit(a[0]);
    if (a[1].isNull())
        return Value::null();
    const QDateTime d = dt(a[1]);
    const int first = firstDay(a, 2);
    switch (u) {
    case Unit::Year: return Value::integer(d.date().year());
    case Unit::Quarter: return Value::integer((d.date().month() - 1) / 3 + 1);
    case Unit::Month: return Value::integer(d.date().month());
    case Unit::DayOfYear: return Value::integer(d.date().dayOfYear());
    case Unit::Day: return Value::integer(d.date().day());
    case Unit::Weekday: return Value::integer((sundayBased(d.date()) - first + 7) % 7 + 1);
    case Unit::Week: {
        const QDate jan1(d.date().year(), 1, 1);
        // Week 1 is the one that holds 1 January; offset is how far into its week that day falls.
        // In 2024 it is a Monday, so with Sunday first offset is 1: 6 January gives (5 + 1) / 7 +
        // 1 = 1 and 7 January gives 2.
        const int offset = (sundayBased(jan1) - first + 7) % 7;
        return Value::integer((d.date().dayOfYear() - 1 + offset) / 7 + 1);
    }
    case Unit::Hour: return Value::integer(d.time().hour());
    case Unit::Minute: return Value::integer(d.time().minute());
    case Unit::Second: return Value::integer(d.time().second());
    }
    // Not reached for a value from unit(), as each Unit has a case that returns.
    return Value();
}

} // namespace

std::span<const BuiltinDef> dateBuiltins()
{
    // Static, since the returned span refers to this table after the function has ended.
    static const BuiltinDef defs[] = {
        {"Date", 0, 0, fDate},
        {"Time", 0, 0, fTime},
        {"Now", 0, 0, fNow},
        {"Timer", 0, 0, fTimer},
        {"Year", 1, 1, fYear},
        {"Month", 1, 1, fMonth},
        {"Day", 1, 1, fDay},
        {"Hour", 1, 1, fHour},
        {"Minute", 1, 1, fMinute},
        {"Second", 1, 1, fSecond},
        {"Weekday", 1, 2, fWeekday},
        {"WeekdayName", 1, 3, fWeekdayName},
        {"MonthName", 1, 2, fMonthName},
        {"DateSerial", 3, 3, fDateSerial},
        {"TimeSerial", 3, 3, fTimeSerial},
        {"DateValue", 1, 1, fDateValue},
        {"TimeValue", 1, 1, fTimeValue},
        {"DateAdd", 3, 3, fDateAdd},
        {"DateDiff", 3, 5, fDateDiff},
        {"DatePart", 2, 4, fDatePart},
    };
    return defs;
}

} // namespace tw::script::builtins

/*
 * Lays out a month as 31 day slots and turns clicks, steps and hovers into captions, highlights
 * and picked dates. A change of month ends in moveDateCap, which rewrites the captions, the slots,
 * the today mark and the today line together. step, releaseDay and hoverDay read the month back
 * from the captions, so a month has to be laid out first to replace the placeholder letters. The
 * picked date is kept apart from the shown month, so it survives stepping away and back.
 */
#include "fields/calendar_model.h"

#include "fields/date_text.h"
#include "platform/dates.h"
#include "platform/num_text.h"

#include <algorithm>

namespace tw::fields {

namespace {

// The date a year of the calendar stands for. There is no year 0 in the
// dates we keep; the calendar shows it as the year before year 1 and
// offers none of its days.
QDate calendarDate(int year, int month, int day)
{
    return QDate(year >= 1 ? year : year - 1, month, day);
}

QString todayPrefix() { return QStringLiteral("今天:"); }

} // namespace

CalendarModel::CalendarModel() = default;

int CalendarModel::shownYear() const
{
    QString s = yearCaption_;
    s.remove(QStringLiteral("年"));
    return int(tw::num::val(s));
}

int CalendarModel::shownMonth() const
{
    QString s = monthCaption_;
    s.remove(QStringLiteral("月"));
    return int(tw::num::val(s));
}

QString CalendarModel::todayText()
{
    return tw::dates::today().toString(QStringLiteral("yyyy-MM-dd"));
}

void CalendarModel::setCaptions(int year, int month)
{
    monthCaption_ = QString::number(month).rightJustified(2, QLatin1Char('0')) + QStringLiteral("月");
    yearCaption_ = QString::number(year) + QStringLiteral("年");
}

QDate CalendarModel::moveDateCap(int year, int month, int day)
{
    // carry the month into 1 to 12 and hold the year in range
    const qint64 months = qint64(year) * 12 + (month - 1);
    // Floor division, since plain division rounds towards zero: year 2013, month 0 gives 24155
    // months, hence year 2012, month 12; year 0, month 0 gives -1, hence year -1, which the lower
    // limit then turns into January of year 0.
    qint64 y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    int m = int(months - y * 12) + 1;
    if (y < kMinYear) {
        y = kMinYear;
        m = 1;
    } else if (y > kMaxYear) {
        y = kMaxYear;
        m = 12;
    }
    year = int(y);
    month = m;

    setCaptions(year, month);
    todayLine_ = todayPrefix() + todayText();

    const QDate first = calendarDate(year, month, 1);
    const int firstWeekday = first.dayOfWeek() % 7; // 0 Sunday .. 6 Saturday
    const int daysInMonth = first.daysInMonth();
    for (int k = 1; k <= 31; ++k) {
        // The first weekday shifts the whole grid: in May 2013 day 1 is a Wednesday (3), so day 5
        // has index 7 and opens the second row at 120, 1090.
        const int index = firstWeekday + (k - 1);
        const int column = index % 7;
        CalendarDay &d = days_.at(std::size_t(k - 1));
        d.pos = QPoint(kColumnLeft + kColumnStep * column, kRowTop + kRowStep * (index / 7));
        d.weekend = column == 0 || column == 6;
        d.enabled = k <= daysInMonth && year >= 1;
        d.highlighted = false;
    }

    const QDate today = tw::dates::today();
    todayShown_ = today.year() == year && today.month() == month;
    // The mark sits 5 twips up and left of today's label, so the slots must be placed before this;
    // in other months its old position stays.
    if (todayShown_)
        todayMarkPos_ = this->day(today.day()).pos - QPoint(5, 5);

    if (day < 1)
        return {};
    if (day <= 31)
        days_.at(std::size_t(day - 1)).highlighted = true;
    if (year < 1)
        return {};
    return QDate(year, month, day);
}

void CalendarModel::open(const QString &value)
{
    const auto dt = tw::dates::parse(value);
    const QDate date = dt ? dt->date() : tw::dates::today();
    pickedYear_ = date.year();
    pickedMonth_ = date.month();
    pickedDay_ = date.day();
    moveDateCap(pickedYear_, pickedMonth_, pickedDay_);
    caption_ = NoCaption;
}

void CalendarModel::step(int direction)
{
    int y = shownYear();
    int m = shownMonth();
    const bool back = direction == Back;
    if (yearStepping()) {
        if (back && y > kMinYear)
            --y;
        else if (!back && y < kMaxYear)
            ++y;
    } else if (back) {
        // At the limits the step is dropped whole: January of year 0 stays put rather than
        // wrapping to December.
        if (m <= 1) {
            if (y > kMinYear) {
                m = 12;
                --y;
            }
        } else {
            --m;
        }
    } else {
        if (m >= 12) {
            if (y < kMaxYear) {
                m = 1;
                ++y;
            }
        } else {
            ++m;
        }
    }
    setCaptions(y, m);
    // Only the picked month gets its highlight back: with 2013-05-20 picked, stepping to June
    // passes 0 and stepping back passes 20.
    const int d = (y == pickedYear_ && m == pickedMonth_) ? pickedDay_ : 0;
    moveDateCap(y, m, d);
}

void CalendarModel::pressDay(int d)
{
    for (CalendarDay &day : days_)
        day.highlighted = false;
    if (d >= 1 && d <= 31)
        days_.at(std::size_t(d - 1)).highlighted = true;
}

QDate CalendarModel::releaseDay(int d)
{
    pickedYear_ = shownYear();
    pickedMonth_ = shownMonth();
    pickedDay_ = d;
    return moveDateCap(pickedYear_, pickedMonth_, pickedDay_);
}

QDate CalendarModel::pickToday()
{
    const QDate t = tw::dates::today();
    pickedYear_ = t.year();
    pickedMonth_ = t.month();
    pickedDay_ = t.day();
    return moveDateCap(pickedYear_, pickedMonth_, pickedDay_);
}

void CalendarModel::hoverDay(int d)
{
    const QDate date = calendarDate(shownYear(), shownMonth(), d);
    // dayOfWeek runs from 1 Monday to 7 Sunday; this turns it into 1 Sunday to 7 Saturday.
    todayLine_ = yearCaption_ + QLatin1Char('-') + monthCaption_ + QLatin1Char('-') + QString::number(d) +
                 QLatin1Char(' ') + chineseWeekdayName(date.dayOfWeek() % 7 + 1);
}

void CalendarModel::hoverTodayLine()
{
    todayHighlighted_ = true;
    todayLine_ = todayPrefix() + todayText();
}

void CalendarModel::hoverBackground()
{
    todayHighlighted_ = false;
    todayLine_ = todayPrefix() + todayText();
}

} // namespace tw::fields

/*
 * Drives the calendar of a date field without any window, and checks where a popup of its size
 * goes on the screen. With the clock fixed at 1 June 2013, the tests open the model on a value or
 * move it to a month, then step, hover, press and release, and read back captions, day labels and
 * the today line. The month shown and the date picked are separate state, which is why a highlight
 * can vanish and come back while stepping. Popup placement is a plain function and needs no
 * fixture.
 */
#include "fields/calendar_model.h"
#include "fields/popup_placement.h"
#include "platform/dates.h"

#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

class CalendarModelTest : public ::testing::Test {
protected:
    // The model member is constructed before SetUp runs, so the fixed date reaches it through
    // later calls such as open, not through its constructor.
    void SetUp() override { tw::dates::setClockForTests(QDateTime(QDate(2013, 6, 1), QTime(9, 0, 0))); }
    // Clears the fixed time, so that it does not carry over into other tests of the same process.
    void TearDown() override { tw::dates::setClockForTests(std::nullopt); }

    // Column 0 (Sunday) to 6 and row of a day label.
    static QPoint cell(const CalendarModel &m, int day)
    {
        // Day labels stand 480 apart across and 280 down, starting at (120, 810). A label at (600,
        // 2210) is therefore column 1, row 5.
        const QPoint p = m.day(day).pos;
        return QPoint((p.x() - 120) / 480, (p.y() - 810) / 280);
    }

    CalendarModel m;
};

TEST_F(CalendarModelTest, OpensOnTheValueAndStepsAcrossTheTodayMonth)
{
    m.open(QStringLiteral("2013-05-07 10:00:00"));
    EXPECT_EQ(m.yearCaption(), QStringLiteral("2013年"));
    EXPECT_EQ(m.monthCaption(), QStringLiteral("05月"));
    EXPECT_EQ(cell(m, 1), QPoint(3, 0)) << "1 May 2013 stands under 三";
    EXPECT_TRUE(m.day(7).highlighted);
    EXPECT_FALSE(m.todayMarkShown());
    EXPECT_EQ(m.todayLine(), QStringLiteral("今天:2013-06-01"));

    m.step(CalendarModel::Forward);
    EXPECT_EQ(m.monthCaption(), QStringLiteral("06月"));
    EXPECT_TRUE(m.todayMarkShown());
    EXPECT_EQ(m.todayMarkPos(), m.day(1).pos - QPoint(5, 5));
    // The picked day is still 7 May, so June highlights nothing, not even today. Label 31 exists
    // although June has 30 days.
    for (int d = 1; d <= 31; ++d)
        EXPECT_FALSE(m.day(d).highlighted) << d;

    m.step(CalendarModel::Back);
    EXPECT_TRUE(m.day(7).highlighted);
    EXPECT_EQ(m.pickedDay(), 7);
}

TEST_F(CalendarModelTest, ValueThatIsNoDateOpensOnToday)
{
    // February 2013 ends on the 28th, so the text is no date and the fixed today is used instead.
    m.open(QStringLiteral("2013-02-30"));
    EXPECT_EQ(m.monthCaption(), QStringLiteral("06月"));
    EXPECT_TRUE(m.day(1).highlighted);
    EXPECT_TRUE(m.todayMarkShown());
    EXPECT_FALSE(m.yearStepping());
}

TEST_F(CalendarModelTest, MonthGrids)
{
    // Day 0 shows the month without picking a day; the result is then a null date, as checked for
    // March below.
    m.moveDateCap(2013, 2, 0);
    for (int d = 1; d <= 28; ++d)
        EXPECT_TRUE(m.day(d).enabled) << d;
    // The 28th stands in column 4, row 4, so 29 and 30 finish that row and 31 wraps to column 0,
    // row 5.
    for (int d = 29; d <= 31; ++d) {
        EXPECT_FALSE(m.day(d).enabled) << d;
        // placed after the 28th as if the month went on
        EXPECT_EQ(cell(m, d), QPoint((cell(m, 28).x() + d - 28) % 7, cell(m, 28).y() + (cell(m, 28).x() + d - 28) / 7));
    }

    EXPECT_EQ(m.moveDateCap(2014, 3, 0), QDate());
    EXPECT_EQ(cell(m, 1), QPoint(6, 0)) << "1 March 2014 alone under 六";
    EXPECT_EQ(cell(m, 2), QPoint(0, 1));
    // The month starts in column 6, so the 30th has index 6 + 29 = 35: column 0, row 5, and y is
    // 810 + 5 * 280 = 2210.
    EXPECT_EQ(m.day(30).pos, QPoint(120, 2210));
    EXPECT_EQ(m.day(31).pos, QPoint(600, 2210));
    EXPECT_TRUE(m.day(1).weekend);
    EXPECT_TRUE(m.day(2).weekend);
    EXPECT_FALSE(m.day(3).weekend);

    EXPECT_EQ(m.moveDateCap(2013, 5, 9), QDate(2013, 5, 9));
    EXPECT_TRUE(m.day(9).highlighted);
}

TEST_F(CalendarModelTest, SteppingMonthsAndYearsWithinBounds)
{
    m.moveDateCap(2013, 12, 0);
    m.step(CalendarModel::Forward);
    EXPECT_EQ(m.yearCaption() + m.monthCaption(), QStringLiteral("2014年01月"));
    m.step(CalendarModel::Back);
    EXPECT_EQ(m.yearCaption() + m.monthCaption(), QStringLiteral("2013年12月"));

    // From here a step moves by a year. moveDateCap keeps that mode, or the step back from May of
    // year 1 would only reach April.
    m.clickYearCaption();
    EXPECT_EQ(m.highlightedCaption(), CalendarModel::YearCaption);
    m.moveDateCap(1, 5, 0);
    m.step(CalendarModel::Back);
    EXPECT_EQ(m.yearCaption(), QStringLiteral("0年"));
    for (int d = 1; d <= 31; ++d)
        EXPECT_FALSE(m.day(d).enabled) << "no day of year 0 can be picked";
    m.step(CalendarModel::Back);
    EXPECT_EQ(m.yearCaption(), QStringLiteral("0年")) << "year stepping stops at 0";
    m.moveDateCap(9999, 5, 0);
    m.step(CalendarModel::Forward);
    EXPECT_EQ(m.yearCaption(), QStringLiteral("9999年"));

    m.clickMonthCaption();
    EXPECT_FALSE(m.yearStepping());
    m.moveDateCap(9999, 12, 0);
    m.step(CalendarModel::Forward);
    EXPECT_EQ(m.yearCaption() + m.monthCaption(), QStringLiteral("9999年12月"));
}

TEST_F(CalendarModelTest, PickingAndTheTodayLine)
{
    m.open(QStringLiteral("2013-05-07 10:00:00"));
    m.hoverDay(7);
    EXPECT_EQ(m.todayLine(), QStringLiteral("2013年-05月-7 星期二"));
    m.hoverTodayLine();
    EXPECT_TRUE(m.todayLineHighlighted());
    EXPECT_EQ(m.todayLine(), QStringLiteral("今天:2013-06-01"));
    m.hoverBackground();
    EXPECT_FALSE(m.todayLineHighlighted());

    m.pressDay(9);
    EXPECT_TRUE(m.day(9).highlighted);
    EXPECT_FALSE(m.day(7).highlighted);
    m.step(CalendarModel::Back);
    // The release counts in the month now shown, so it gives April although the press was in May.
    EXPECT_EQ(m.releaseDay(15), QDate(2013, 4, 15));
    EXPECT_EQ(m.pickedMonth(), 4);
    // Today is picked whatever month is shown.
    EXPECT_EQ(m.pickToday(), QDate(2013, 6, 1));
}

TEST(PopupPlacement, BelowAboveAndClearOfTheRightEdge)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize cal(226, 201);
    // below, left edges aligned
    PopupPlacement p = placePopup(QRect(100, 100, 120, 24), cal, screen);
    EXPECT_EQ(p.rect.topLeft(), QPoint(100, 124));
    EXPECT_FALSE(p.above);
    // near the bottom: above, its bottom on the field's top
    p = placePopup(QRect(100, 600, 120, 24), cal, screen);
    EXPECT_TRUE(p.above);
    EXPECT_EQ(p.rect.topLeft(), QPoint(100, 399));
    // it must end 24 twips short of the bottom: a calendar from 566 would
    // end within the screen (8490 + 3015 <= 11520 twips) but not clear of it
    EXPECT_TRUE(placePopup(QRect(0, 542, 10, 24), cal, screen).above);
    // From 565 the calendar ends at 766 pixels, 30 twips above the bottom, which is enough; one
    // pixel lower leaves 15, less than the 24 required.
    EXPECT_FALSE(placePopup(QRect(0, 541, 10, 24), cal, screen).above);
    // near the right edge: 540 twips (36 pixels) clear of it
    p = placePopup(QRect(900, 100, 100, 24), cal, screen);
    // Aligned with the field it would end at 1126, past the screen, so its left edge moves to 762.
    EXPECT_EQ(p.rect.topLeft().x() + 226, 1024 - 36);
    // a screen that does not start at 0
    p = placePopup(QRect(1900, 100, 100, 24), cal, QRect(1024, 0, 1000, 700));
    // The limit is the screen's own right edge, 1024 + 1000, not its width; the left edge becomes
    // 1762.
    EXPECT_EQ(p.rect.topLeft().x() + 226, 2024 - 36);
}

} // namespace

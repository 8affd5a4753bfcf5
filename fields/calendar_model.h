#pragma once
#include <QDate>
#include <QPoint>
#include <QString>
#include <array>

// The state of the date field's month calendar, without a window: the year
// and month captions, the place and state of the 31 day labels, the today
// mark, the today line, the picked date and stepping. Positions are in
// twips of the calendar panel (15 to the pixel); day labels are placed in
// seven columns under the weekday headers, Sunday first.
//
// The year and month shown are read back from the captions ("2013年",
// "05月") at each step, so the captions are the only record of them.
namespace tw::fields {

struct CalendarDay {
    QPoint pos;               // left, top in twips
    bool enabled = false;     // a day of the shown month
    bool highlighted = false;
    bool weekend = false;     // Sunday or Saturday: drawn in the weekend colour
};

class CalendarModel {
public:
    static constexpr int kDayWidth = 255;   // twips
    static constexpr int kDayHeight = 225;
    static constexpr int kColumnLeft = 120;
    static constexpr int kColumnStep = 480;
    static constexpr int kRowTop = 810;
    static constexpr int kRowStep = 280;
    static constexpr int kMinYear = 0;
    static constexpr int kMaxYear = 9999;

    enum Direction { Back = 1, Forward = 2 };

    CalendarModel();

    QString yearCaption() const { return yearCaption_; }
    QString monthCaption() const { return monthCaption_; }
    // The numbers of the captions.
    int shownYear() const;
    int shownMonth() const;

    // A click on a caption highlights it and takes the highlight off the
    // other. The year caption highlighted means year stepping, else month
    // stepping; opening highlights neither.
    enum Caption { NoCaption, YearCaption, MonthCaption };
    Caption highlightedCaption() const { return caption_; }
    bool yearStepping() const { return caption_ == YearCaption; }
    void clickYearCaption() { caption_ = YearCaption; }
    void clickMonthCaption() { caption_ = MonthCaption; }

    int pickedYear() const { return pickedYear_; }
    int pickedMonth() const { return pickedMonth_; }
    int pickedDay() const { return pickedDay_; }

    // Day labels 1 to 31.
    const CalendarDay &day(int d) const { return days_.at(std::size_t(d - 1)); }
    bool todayMarkShown() const { return todayShown_; }
    QPoint todayMarkPos() const { return todayMarkPos_; }

    // The bottom line's text and highlight.
    QString todayLine() const { return todayLine_; }
    bool todayLineHighlighted() const { return todayHighlighted_; }

    // Lays the calendar out for a month; highlights day d when d >= 1 and
    // returns that date, else returns a null date. Years outside 0 to 9999
    // and months outside 1 to 12 are carried into range first.
    QDate moveDateCap(int year, int month, int day);

    // Opening on a field value: the value's date, or today when the value
    // is no date; month stepping.
    void open(const QString &value);

    // One month or year step.
    void step(int direction);

    // Picking.
    void pressDay(int d);            // highlights d only
    QDate releaseDay(int d);         // picks d of the shown month
    QDate pickToday();
    void hoverDay(int d);            // the today line names the day
    void hoverTodayLine();           // highlighted, today's text
    void hoverBackground();          // not highlighted, today's text
    void clearTodayHighlight() { todayHighlighted_ = false; }

    static QString todayText();

private:
    void setCaptions(int year, int month);

    QString yearCaption_ = QStringLiteral("YYYY年");
    QString monthCaption_ = QStringLiteral("MM月");
    Caption caption_ = NoCaption;
    int pickedYear_ = 0;
    int pickedMonth_ = 0;
    int pickedDay_ = 0;
    std::array<CalendarDay, 31> days_{};
    bool todayShown_ = false;
    QPoint todayMarkPos_;
    QString todayLine_;
    bool todayHighlighted_ = false;
};

} // namespace tw::fields

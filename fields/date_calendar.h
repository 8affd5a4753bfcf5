#pragma once
#include "fields/calendar_model.h"

#include <QWidget>
#include <array>

class QTimer;

namespace tw::fields {

class CalendarPart;

// The date field's month calendar panel: two step arrows with the year and
// month captions between them, the weekday row, the day labels, the today
// mark, and a bottom line with the today text and a clear button. It floats
// as a frameless tool window that never takes the focus and lives as long
// as its field. What the panel shows comes from its CalendarModel; the
// panel steps months and years itself (a held arrow repeats every 150 ms)
// and reports picks to the field.
class DateCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 3390;
    static constexpr int kHeightTwips = 3015;
    static constexpr int kStepInterval = 150; // ms

    explicit DateCalendar(QWidget *field);
    ~DateCalendar() override;

    // 226 x 201 pixels.
    static QSize panelSize();

    CalendarModel &model() { return model_; }
    const CalendarModel &model() const { return model_; }
    // Shows the model's state in the labels.
    void showModel();

    // The step repeat (Timer2): ticks call stepTick() while it runs; tests
    // call it directly (it does nothing while the timer is off).
    bool stepRepeating() const;
    void stepTick();
    int stepDirection() const { return direction_; }
    void stopStepping();

    // The constituents, for hosts and tests.
    QWidget *previousButton() const;
    QWidget *nextButton() const;
    QWidget *yearLabel() const;
    QWidget *monthLabel() const;
    QWidget *dayLabel(int day) const;
    QWidget *todayMark() const;
    QWidget *todayLabel() const;
    QWidget *clearButton() const;

signals:
    void dayPressed(int day);
    void dayReleased(int day);
    void todayClicked();
    void clearClicked();
    // A move over the panel's background or its bottom line: button,
    // shift, and the position in twips of that part.
    void backgroundMoved(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildParts();
    void arrowPressed(int direction);
    void step();

    CalendarModel model_;
    QTimer *stepTimer_ = nullptr;
    int direction_ = CalendarModel::Back;

    CalendarPart *previous_ = nullptr;
    CalendarPart *next_ = nullptr;
    CalendarPart *year_ = nullptr;
    CalendarPart *month_ = nullptr;
    CalendarPart *weekdays_ = nullptr;
    std::array<CalendarPart *, 31> days_{};
    CalendarPart *todayMark_ = nullptr;
    CalendarPart *bottom_ = nullptr;
    CalendarPart *today_ = nullptr;
    CalendarPart *clear_ = nullptr;
};

} // namespace tw::fields

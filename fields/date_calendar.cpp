/*
 * Shows the month calendar as a small panel that leaves the focus with the field, built from child
 * widgets placed in twips. Input reaches the callbacks that buildParts puts on the parts; those
 * that change the calendar call model_ and then copy its state back onto the widgets, mostly
 * through showModel. An arrow press sets direction_ and starts stepTimer_, and both its ticks and
 * the arrow clicks go through step. Picking a date is left to whoever receives the signals for the
 * days, the today line and the eraser.
 */
#include "fields/date_calendar.h"
#include "platform/units.h"

#include "fields/field_color.h"
#include "fields/field_input.h"
#include "platform/font_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>
#include <functional>

namespace tw::fields {

namespace {

const QColor kPanelBack(220, 239, 252);
const QColor kPanelFrame(84, 165, 213);
const QColor kRowBack(191, 225, 247);
const QColor kCaptionText(0, 64, 0);
const QColor kHighlight(111, 226, 253);
const QColor kWeekendText(255, 128, 128);
const QColor kWeekdayText(0, 0, 128);
const QColor kTodayMark(255, 0, 0);

int px(int twips) { return units::twipsToWholePixels(twips); }
// Floors instead, for the today mark: its 5-twip offset puts a left of 115 at pixel 7, one before
// the label at 120, pixel 8.
int pxFloor(int twips) { return int(std::floor(twips / double(kTwipsPerPixel))); }

QFont calendarFont()
{
    QFont f(tw::substituteFontFamily(QStringLiteral("宋体")));
    f.setPointSizeF(10.5);
    return f;
}

} // namespace

// One constituent of the panel: a label, a small picture or an outline.
class CalendarPart : public QWidget {
public:
    enum class Picture { None, ArrowLeft, ArrowRight, Eraser, Outline };

    explicit CalendarPart(QWidget *parent) : QWidget(parent)
    {
        // Tracking makes onMove run with no button held, which the hover texts rely on.
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

    void setText(const QString &text)
    {
        text_ = text;
        // Sized by the font in force at this call, so autoSize and the font must be set before the
        // text.
        if (autoSize)
            resize(fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height());
        update();
    }
    QString text() const { return text_; }
    void setHighlighted(bool on)
    {
        if (highlighted_ != on) {
            highlighted_ = on;
            update();
        }
    }
    bool highlighted() const { return highlighted_; }

    bool autoSize = false;
    QColor textColor = Qt::black;
    QColor background;          // invalid: transparent
    Qt::Alignment alignment = Qt::AlignCenter;
    Picture picture = Picture::None;
    std::function<void(QMouseEvent *)> onPress;
    std::function<void(QMouseEvent *)> onRelease; // only after a press here
    std::function<void()> onClick;                // press and release here
    std::function<void()> onDoubleClick;
    std::function<void(QMouseEvent *)> onMove;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (highlighted_)
            p.fillRect(rect(), kHighlight);
        else if (background.isValid())
            p.fillRect(rect(), background);
        switch (picture) {
        case Picture::ArrowLeft:
        case Picture::ArrowRight: {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kPanelFrame);
            QPainterPath path;
            if (picture == Picture::ArrowLeft) {
                path.moveTo(4, 8);
                path.lineTo(12, 3);
                path.lineTo(12, 13);
            } else {
                path.moveTo(12, 8);
                path.lineTo(4, 3);
                path.lineTo(4, 13);
            }
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case Picture::Eraser: {
            p.setRenderHint(QPainter::Antialiasing);
            // The painter keeps this shift and tilt, so a text given to an eraser part would come
            // out slanted too.
            p.translate(8, 8);
            p.rotate(-40);
            p.setPen(QPen(QColor(90, 90, 90), 1));
            p.setBrush(QColor(240, 120, 150));
            p.drawRect(QRectF(-6, -3, 7, 6));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1, -3, 5, 6));
            break;
        }
        case Picture::Outline:
            // Width 0 is a pen one pixel wide at any scale; drawRect covers one pixel more than
            // the width and height passed, hence the - 1 below.
            p.setPen(QPen(kTodayMark, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(0, 0, width() - 1, height() - 1);
            break;
        case Picture::None:
            break;
        }
        if (!text_.isEmpty()) {
            // Days outside the shown month are disabled, so their weekend or weekday colour gives
            // way to the palette's disabled colour.
            p.setPen(isEnabled() ? textColor : palette().color(QPalette::Disabled, QPalette::WindowText));
            p.setFont(font());
            p.drawText(rect(), int(alignment), text_);
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Accepted even when nothing is done with it, so the panel behind does not receive it too.
        e->accept();
        if (!isEnabled() || e->button() != Qt::LeftButton)
            return;
        pressed_ = true;
        if (onPress)
            onPress(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        e->accept();
        if (!pressed_ || e->button() != Qt::LeftButton)
            return;
        pressed_ = false;
        // onRelease runs first: for an arrow it stops the timer before onClick takes the step. It
        // also runs when the pointer has left the part. If it hides the panel, isVisible is false
        // by the next test and no click follows.
        if (onRelease)
            onRelease(e);
        if (onClick && isVisible() && rect().contains(e->position().toPoint()))
            onClick();
    }
    // Qt sends the second press of a double click here instead of to mousePressEvent, so pressed_
    // stays false and the release that follows gives no click. An action that must run on each
    // fast click needs onDoubleClick as well, as the arrows do.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        e->accept();
        if (isEnabled() && e->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        e->accept();
        if (isEnabled() && onMove)
            onMove(e);
    }

private:
    QString text_;
    bool highlighted_ = false;
    bool pressed_ = false;
};

// The window flags and attributes keep the panel from taking the focus when it is shown. The font
// comes before buildParts because the parts inherit it and size their texts by it; showModel comes
// after, as it needs the parts in place.
DateCalendar::DateCalendar(QWidget *field)
    : QWidget(field, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFixedSize(panelSize());
    setFont(calendarFont());
    stepTimer_ = new QTimer(this);
    stepTimer_->setInterval(kStepInterval);
    connect(stepTimer_, &QTimer::timeout, this, &DateCalendar::stepTick);
    buildParts();
    showModel();
    hide();
}

DateCalendar::~DateCalendar() = default;

QSize DateCalendar::panelSize()
{
    return QSize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
}

void DateCalendar::buildParts()
{
    auto place = [](CalendarPart *part, int left, int top, int width, int height) {
        part->setGeometry(px(left), px(top), px(width), px(height));
    };
    auto picture = [&](CalendarPart::Picture pic, const QString &tip, QWidget *parent, int left, int top) {
        auto *part = new CalendarPart(parent);
        part->picture = pic;
        part->setToolTip(tip);
        part->setCursor(Qt::PointingHandCursor);
        place(part, left, top, 240, 240);
        return part;
    };

    previous_ = picture(CalendarPart::Picture::ArrowLeft, QStringLiteral("上一月"), this, 120, 120);
    next_ = picture(CalendarPart::Picture::ArrowRight, QStringLiteral("下一月"), this, 3000, 120);
    for (CalendarPart *arrow : {previous_, next_}) {
        const int direction = arrow == previous_ ? CalendarModel::Back : CalendarModel::Forward;
        // Pressing only starts the timer. A short click steps once, on release; holding through
        // three ticks and releasing on the arrow steps four times, releasing off it three times.
        arrow->onPress = [this, direction](QMouseEvent *) { arrowPressed(direction); };
        arrow->onRelease = [this](QMouseEvent *) { stepTimer_->stop(); };
        arrow->onClick = [this] { step(); };
        arrow->onDoubleClick = [this] { step(); };
    }

    auto caption = [&](int left, const QString &initial) {
        auto *part = new CalendarPart(this);
        part->autoSize = true;
        part->textColor = kCaptionText;
        part->alignment = Qt::AlignLeft | Qt::AlignVCenter;
        part->move(px(left), px(135));
        part->setText(initial);
        return part;
    };
    year_ = caption(1200, model_.yearCaption());
    month_ = caption(1830, model_.monthCaption());
    year_->onClick = [this] {
        model_.clickYearCaption();
        showModel();
    };
    month_->onClick = [this] {
        model_.clickMonthCaption();
        showModel();
    };

    weekdays_ = new CalendarPart(this);
    weekdays_->background = kRowBack;
    place(weekdays_, 30, 420, 3330, 375);
    const QStringList names = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    for (int k = 0; k < 7; ++k) {
        auto *header = new CalendarPart(weekdays_);
        header->setAttribute(Qt::WA_TransparentForMouseEvents);
        header->textColor = (k == 0 || k == 6) ? kWeekendText : kWeekdayText;
        // Counted from the row, which itself starts at 30: the first header begins at 150 in the
        // panel and has its middle at 255, half a pixel from the 247.5 of the day labels below it.
        place(header, 120 + 480 * k, 90, 210, 210);
        header->setText(names.at(k));
    }

    todayMark_ = new CalendarPart(this);
    todayMark_->picture = CalendarPart::Picture::Outline;
    // Lets clicks through where the mark reaches past the day label, which lies above it because
    // it is created later.
    todayMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    todayMark_->resize(px(255), px(255));
    todayMark_->hide();

    for (int d = 1; d <= 31; ++d) {
        auto *label = new CalendarPart(this);
        label->resize(px(CalendarModel::kDayWidth), px(CalendarModel::kDayHeight));
        label->setText(QString::number(d));
        label->onPress = [this, d](QMouseEvent *) {
            model_.pressDay(d);
            showModel();
            emit dayPressed(d);
        };
        // Sent wherever the button is let go, even off the label, since onRelease does not test
        // the position.
        label->onRelease = [this, d](QMouseEvent *) { emit dayReleased(d); };
        label->onMove = [this, d](QMouseEvent *) {
            model_.hoverDay(d);
            today_->setText(model_.todayLine());
        };
        days_.at(std::size_t(d - 1)) = label;
    }

    bottom_ = new CalendarPart(this);
    bottom_->background = kRowBack;
    place(bottom_, 30, 2520, 3330, 375);
    bottom_->onMove = [this](QMouseEvent *e) {
        emit backgroundMoved(input::vbButtons(e->buttons()), input::vbShift(e->modifiers()), toTwips(e->position().x()),
                             toTwips(e->position().y()));
    };
    auto *legend = new CalendarPart(bottom_);
    legend->picture = CalendarPart::Picture::Outline;
    legend->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(legend, 120, 80, 255, 255);
    today_ = new CalendarPart(bottom_);
    today_->autoSize = true;
    today_->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    today_->move(px(440), px(120));
    // The highlight set here stays until a move over the bare panel or clearTodayHighlight removes
    // it from the model.
    today_->onMove = [this](QMouseEvent *) {
        model_.hoverTodayLine();
        showModel();
    };
    today_->onClick = [this] { emit todayClicked(); };
    clear_ = picture(CalendarPart::Picture::Eraser, QStringLiteral("清除日期"), bottom_, 3000, 90);
    clear_->onClick = [this] { emit clearClicked(); };
}

void DateCalendar::showModel()
{
    year_->setText(model_.yearCaption());
    year_->setHighlighted(model_.highlightedCaption() == CalendarModel::YearCaption);
    month_->setText(model_.monthCaption());
    month_->setHighlighted(model_.highlightedCaption() == CalendarModel::MonthCaption);
    for (int d = 1; d <= 31; ++d) {
        const CalendarDay &day = model_.day(d);
        CalendarPart *label = days_.at(std::size_t(d - 1));
        label->move(px(day.pos.x()), px(day.pos.y()));
        label->setEnabled(day.enabled);
        label->textColor = day.weekend ? kWeekendText : kWeekdayText;
        label->setHighlighted(day.highlighted);
        // textColor is a plain field that repaints nothing when set, so the repaint is asked for
        // here.
        label->update();
    }
    todayMark_->setVisible(model_.todayMarkShown());
    // In a month without today the model leaves the old position, so it is used only when the mark
    // shows.
    if (model_.todayMarkShown())
        todayMark_->move(pxFloor(model_.todayMarkPos().x()), pxFloor(model_.todayMarkPos().y()));
    today_->setText(model_.todayLine());
    today_->setHighlighted(model_.todayLineHighlighted());
}

bool DateCalendar::stepRepeating() const
{
    return stepTimer_->isActive();
}

void DateCalendar::stepTick()
{
    // A tick that comes once the timer is stopped must not move the calendar on.
    if (stepTimer_->isActive())
        step();
}

void DateCalendar::stopStepping()
{
    stepTimer_->stop();
}

void DateCalendar::arrowPressed(int direction)
{
    direction_ = direction;
    // start() counts from zero again, so the first repeated step comes one full interval after the
    // press.
    stepTimer_->start();
}

void DateCalendar::step()
{
    model_.step(direction_);
    showModel();
}

void DateCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kPanelBack);
    p.setPen(QPen(kPanelFrame, 0));
    p.setBrush(Qt::NoBrush);
    // At 15 twips to the pixel this is 225 by 201 pixels; less 1, the frame's right and bottom
    // lines fall on the last of them.
    p.drawRect(0, 0, px(3375) - 1, px(3015) - 1);
}

void DateCalendar::mouseMoveEvent(QMouseEvent *e)
{
    // Parts accept the moves they handle, so this serves the space around them and takes the
    // highlight off the today line.
    model_.hoverBackground();
    showModel();
    emit backgroundMoved(input::vbButtons(e->buttons()), input::vbShift(e->modifiers()), toTwips(e->position().x()),
                         toTwips(e->position().y()));
}

QWidget *DateCalendar::previousButton() const { return previous_; }
QWidget *DateCalendar::nextButton() const { return next_; }
QWidget *DateCalendar::yearLabel() const { return year_; }
QWidget *DateCalendar::monthLabel() const { return month_; }
QWidget *DateCalendar::dayLabel(int day) const
{
    if (day < 1 || day > 31)
        return nullptr;
    return days_.at(std::size_t(day - 1));
}
QWidget *DateCalendar::todayMark() const { return todayMark_; }
QWidget *DateCalendar::todayLabel() const { return today_; }
QWidget *DateCalendar::clearButton() const { return clear_; }

} // namespace tw::fields

/*
 * Runs a date field that keeps its date as text and draws it from that text. layoutPass() fits the
 * drawing surface inside the frame, refreshes the value where the mode calls for it and sets the
 * clock. drawDate() then turns value and settings into drawing_, which paintSurface() only plays
 * back. Keys and focus arrive through an event filter on the surface, picks arrive as calendar
 * signals, and both change the date through setValue(). OpenDate() shows the calendar and starts
 * the outside-press watcher together, and closeCalendar() ends both.
 */
#include "fields/sdatebox.h"

#include "fields/date_calendar.h"
#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/field_input.h"
#include "fields/outside_press.h"
#include "fields/popup_placement.h"
#include "platform/dates.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace tw::fields {

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

} // namespace

// The drawing surface PicSource: shows the field's last drawing and takes
// the focus and the keys of the field.
class DateSurface : public QWidget {
public:
    // The owner is also the Qt parent, so it deletes the surface and owner_ is only a back
    // reference.
    explicit DateSurface(SDateBox *owner) : QWidget(owner), owner_(owner)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        owner_->paintSurface(painter);
    }
    // The keys the field acts on stay with it (a scrolled page must not
    // scroll on them); every other key goes on to the window.
    void keyPressEvent(QKeyEvent *event) override
    {
        // The field's event filter has seen the key before this runs. The switch only settles
        // whether the event stops here or travels on to the parent.
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            event->accept();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    SDateBox *owner_;
};

SDateBox::SDateBox(QWidget *parent)
    : FieldControl(parent),
      dateType_(kDefaultDateType),
      ctlSplit_(kDefaultCtlSplit),
      labelStyle_(kDefaultLabelStyle),
      formatStr_(kDefaultDateFormatStr),
      prtChrSpaceList_(kDefaultCtlSplit)
{
    setBackStyle(2);
    surface_ = new DateSurface(this);
    // A filter runs before the surface's own handlers, which lets eventFilter() swallow Escape
    // ahead of keyPressEvent().
    surface_->installEventFilter(this);
    routePointerEvents(surface_);
    setFocusPolicy(Qt::ClickFocus);
    // Focus given to the field lands on the surface, the widget whose key and focus events
    // eventFilter() handles.
    setFocusProxy(surface_);

    leave_ = new OutsidePressWatcher(this);
    // A press elsewhere hides the calendar without setting a value, so the date stays as it was.
    // calendar_ is null until its first use, hence the test.
    connect(leave_, &OutsidePressWatcher::pressedOutside, this, [this] {
        if (calendar_) {
            calendar_->stopStepping();
            calendar_->hide();
        }
        stopHover();
    });

    clock_ = new QTimer(this);
    clock_->setInterval(kClockInterval);
    // The timer is only wired here; layoutPass() starts and stops it.
    connect(clock_, &QTimer::timeout, this, &SDateBox::clockTick);
}

SDateBox::~SDateBox() = default;

// ---- properties ------------------------------------------------------------

void SDateBox::setValue(const QString &value)
{
    // The base class stores the value first because drawDate() reads it back through value().
    // While a design is being read nothing is drawn; the next layout pass does that.
    FieldControl::setValue(value);
    if (!readingDesign())
        drawDate();
}

void SDateBox::setFieldFont(const QFont &font)
{
    FieldControl::setFieldFont(font); // the surface draws in the field's font
}

void SDateBox::setForeColor(quint32 color)
{
    FieldControl::setForeColor(color);
    // The colour is looked up at paint time, so a repaint is enough and drawing_ can stay as it
    // is.
    surface_->update();
}

void SDateBox::setDateType(const QString &type) { store(dateType_, type, "DateType"); }

void SDateBox::setCtlSplit(const QString &widths) { store(ctlSplit_, widths, "CtlSplit"); }

void SDateBox::setLabelWidth(int pixels)
{
    // Out-of-range widths are held at the limit: 40000 becomes 32767 and does not wrap to a
    // negative number.
    labelWidth_ = std::clamp(pixels, -32768, 32767); // a 16-bit setting
    notifyChanged("LabelWidth");
}

void SDateBox::setShowLabel(bool on) { store(showLabel_, on, "ShowLabel"); }

void SDateBox::setLabelStyle(const QString &style) { store(labelStyle_, style, "LabelStyle"); }

void SDateBox::setDateStyle(int style) { store(dateStyle_, style, "DateStyle"); }

void SDateBox::setFormatStr(const QString &pattern) { store(formatStr_, pattern, "FormatStr"); }

void SDateBox::setSystemTime(bool on) { store(systemTime_, on, "SystemTime"); }

void SDateBox::setUpdateTime(bool on) { store(updateTime_, on, "UpdateTime"); }

void SDateBox::setPrtChrSpaceList(const QString &widths) { store(prtChrSpaceList_, widths, "PrtChrSpace"); }

QString SDateBox::NumToYear(const QString &year) const
{
    return numToYear(year, dateStyle_, value());
}

QString SDateBox::NumToMonth(const QString &month) const
{
    return numToMonth(month, dateStyle_, value());
}

QString SDateBox::NumToDay(const QString &day) const
{
    return numToDay(day, dateStyle_, value());
}

DateTextFormat SDateBox::textFormat() const
{
    DateTextFormat f;
    f.dateType = dateType_;
    f.labelStyle = labelStyle_;
    f.dateStyle = dateStyle_;
    f.formatStr = formatStr_;
    f.showLabel = showLabel_;
    return f;
}

QList<PersistedKey> SDateBox::persistedKeys() const
{
    auto color = [](quint32 c) { return QVariant::fromValue<quint32>(c); };
    // These values repeat the starting values of the members and the constructor, such as
    // LabelWidth 20, DateStyle 3 and BackStyle 2. A change in one place has to be made in the
    // other too.
    const QList<PersistedKey> own = {
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("DateType"), kDefaultDateType},
        {QStringLiteral("CtlSplit"), kDefaultCtlSplit},
        {QStringLiteral("LabelWidth"), 20},
        {QStringLiteral("ShowLabel"), true},
        {QStringLiteral("LabelStyle"), kDefaultLabelStyle},
        {QStringLiteral("DateStyle"), 3},
        {QStringLiteral("FormatStr"), kDefaultDateFormatStr},
        {QStringLiteral("SystemTime"), false},
        {QStringLiteral("UpdateTime"), false},
        {QStringLiteral("BackStyle"), 2},
        {QStringLiteral("BackColor"), color(kWhite)},
        {QStringLiteral("ForeColor"), color(kSysButtonText)},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("BorderColor"), color(kDefaultBorderColor)},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("ReadOnly"), false},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("Required"), false},
        {QStringLiteral("Status"), 0},
    };
    return designKeys(own, QVariant(kDefaultCtlSplit));
}

// ---- layout and drawing ----------------------------------------------------

QWidget *SDateBox::surface() const
{
    return surface_;
}

void SDateBox::layoutPass()
{
    // A field under 4 pixels in either direction skips the whole pass, so its value, clock and
    // drawing stay untouched as well.
    if (width() < 4 || height() < 4)
        return;
    const bool enabled = fieldEnabled();
    drawFrameRings(enabled);
    // Grey numbers and labels belong to a disabled field in entry mode; an
    // enabled field draws in its ForeColor again.
    greyText_ = !enabled && status() == 1;
    // The frame takes 2 pixels a side per step of border style: with style 1 a field of 100 x 24
    // gets a surface of 96 x 20 at (2, 2). The size has to be set before any setValue() below,
    // because drawDate() lays the text out for the surface's current height.
    const int inset = 2 * borderStyle();
    surface_->setGeometry(inset, inset, std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset));
    // Status 0 shows the current time as a sample, written anew on each pass over whatever value
    // was there. With SystemTime on, the next step replaces it with the field's own date form.
    if (status() == 0)
        setValue(tw::dates::formatGeneral(tw::dates::now()));
    // Outside entry mode each pass takes the current time. In entry mode only the first one does;
    // clearing timePresetDue_ afterwards keeps a later resize from overwriting what the user
    // entered.
    if (systemTime_ && (status() != 1 || timePresetDue_)) {
        setValue(tw::dates::toFieldValue(tw::dates::now()));
        if (status() == 1)
            timePresetDue_ = false;
    }
    if (status() == 1) {
        if (updateTime_)
            clock_->start();
        else
            clock_->stop();
    }
    // Needed even though setValue() draws: when neither branch above set a value, this is the call
    // that brings changed settings or a new size into the drawing.
    drawDate();
}

void SDateBox::drawDate()
{
    // Gathers everything the layout depends on into one input, so layoutDateDrawing() needs no
    // access to the widget. The resulting text is also stored as Text, which therefore follows the
    // value on every redraw.
    DateDrawingInput in;
    in.format = textFormat();
    in.value = value();
    in.ctlSplit = ctlSplit_;
    in.labelWidth = labelWidth_;
    in.backStyle = backStyle();
    in.height = surface_->height();
    const QFontMetrics fm(fieldFont());
    // The font metrics are captured by value, so the callback does not depend on the local fm.
    in.charWidth = [fm](const QString &c) { return fm.horizontalAdvance(c); };
    drawing_ = layoutDateDrawing(in);
    setText(drawing_.text);
    surface_->update();
    update();
}

QColor SDateBox::surfaceTextColor() const
{
    // greyText_ is settled in layoutPass(), so the text colour follows a change of the enabled
    // state only after the next pass.
    return toQColor(greyText_ ? kRingDisabled : foreColor());
}

void SDateBox::paintSurface(QPainter &painter) const
{
    const QColor back = toQColor(backColor());
    // Backgrounds go first, then the text, then the dotted lines, so that no fill covers what was
    // drawn before it.
    if (drawing_.fillAll)
        painter.fillRect(surface_->rect(), back);
    for (const QRect &r : drawing_.fills)
        painter.fillRect(r, back);
    painter.setFont(fieldFont());
    painter.setPen(surfaceTextColor());
    auto drawCells = [&painter](const QList<DateTextCell> &cells) {
        for (const DateTextCell &c : cells) {
            // A cell without width or height is not a valid rectangle and is left out, text and
            // all.
            if (!c.cell.isValid())
                continue;
            // Each cell clips its own text so that a wide string cannot run into its neighbour.
            // Restoring the painter drops that clip before the next cell is drawn.
            painter.save();
            painter.setClipRect(c.cell);
            painter.drawText(c.cell, Qt::AlignCenter | Qt::TextSingleLine, c.text);
            painter.restore();
        }
    };
    drawCells(drawing_.numbers);
    drawCells(drawing_.labels);
    drawCells(drawing_.chars);
    painter.setPen(toQColor(fieldEnabled() ? borderColor() : kRingDisabled));
    // Every second pixel makes a dotted vertical line: a height of 20 gives points at 0, 2, 4 and
    // so on to 20, eleven in all.
    for (int x : drawing_.dotColumns)
        for (int y = 0; y <= drawing_.height; y += 2)
            painter.drawPoint(x, y);
}

void SDateBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (backStyle() == 1)
        painter.fillRect(rect(), toQColor(backColor()));
    paintFrame(painter);
}

// ---- clock -----------------------------------------------------------------

bool SDateBox::clockRunning() const
{
    return clock_->isActive();
}

void SDateBox::clockTick()
{
    // Guards direct calls, since the method is public and can be reached while the clock is off.
    if (!clock_->isActive())
        return;
    // Counts on from the stored value, not from the system time, so a set time keeps its offset.
    // 23:59:59 rolls over to 00:00:00 of the next day. A value that cannot be read is left alone
    // while the timer goes on ticking.
    const auto dt = tw::dates::parse(value());
    if (dt)
        setValue(tw::dates::toFieldValue(dt->addSecs(1)));
}

// ---- calendar --------------------------------------------------------------

bool SDateBox::takesInput() const
{
    return fieldEnabled() && !readOnly();
}

DateCalendar *SDateBox::calendar()
{
    // Made on the first use: most date fields never open it.
    if (!calendar_) {
        calendar_ = new DateCalendar(this);
        // Change is raised at the press, but the day is stored only on release by pickDay(). A
        // slot that reads Value here still gets the old date.
        connect(calendar_, &DateCalendar::dayPressed, this, [this](int) { emit Change(); });
        connect(calendar_, &DateCalendar::dayReleased, this, &SDateBox::pickDay);
        connect(calendar_, &DateCalendar::todayClicked, this, &SDateBox::pickToday);
        connect(calendar_, &DateCalendar::clearClicked, this, &SDateBox::clearDate);
        connect(calendar_, &DateCalendar::backgroundMoved, this,
                [this](int button, int shift, float x, float y) { pointerMoved(button, shift, x, y, calendar_); });
    }
    return calendar_;
}

bool SDateBox::calendarOpen() const
{
    return calendar_ && calendar_->isVisible();
}

void SDateBox::OpenDate()
{
    // The model has to be opened on the value before showModel() can display its month. A repeated
    // call on an open calendar simply sets it to the value again.
    calendar()->model().open(value());
    calendar()->showModel();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const PopupPlacement place = placePopup(field, DateCalendar::panelSize(), popupScreenAt(field.center()));
    // Must be stored before the watcher starts, because insideForOutsidePress() uses it to decide
    // on which side of the field the calendar lies.
    placedAbove_ = place.above;
    calendar()->move(place.rect.topLeft());
    calendar()->show();
    leave_->start([this](const QPoint &cursor) { return insideForOutsidePress(cursor); });
}

QDate SDateBox::MoveDateCap(int year, int month, int day)
{
    const QDate d = calendar()->model().moveDateCap(year, month, day);
    calendar()->showModel();
    return d;
}

// Treats field and calendar as one zone. Take a field of 120 x 24 at (100, 200) and suppose a
// panel of 200 x 180 placed below: x from 101 to 299 and y from 201 to 403 count as inside. Placed
// above, y would run from 21 to 223. The comparisons are strict, so the border coordinates
// themselves are outside this zone.
bool SDateBox::insideForOutsidePress(const QPoint &cursor) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int left = origin.x();
    const int top = origin.y();
    int right = left + width();
    const int bottom = top + height();
    const QSize panel = DateCalendar::panelSize();
    if (panel.width() > width())
        right = left + panel.width();
    const int x = cursor.x();
    const int y = cursor.y();
    const bool inBand = placedAbove_ ? (top - panel.height() < y && y < bottom) : (top < y && y < bottom + panel.height());
    if (left < x && x < right && inBand)
        return true;
    // A press on the calendar itself is never outside, also where the
    // calendar was moved left of the field near the screen's right edge.
    return calendarOpen() && calendar_->geometry().contains(cursor);
}

void SDateBox::closeCalendar()
{
    if (calendar_) {
        calendar_->stopStepping();
        calendar_->hide();
    }
    leave_->stop();
}

QString SDateBox::pickedValue(const QDate &date) const
{
    // The calendar supplies only a day, so the time part is the time of the pick, not the time the
    // old value had.
    const QTime now = tw::dates::now().time();
    const QString v = tw::dates::formatShort(date) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
    // The value is used only if it can be read back, since the clock and the arrow keys parse it
    // again later.
    if (tw::dates::parse(v))
        return v;
    // A short date form the date reader cannot read back: keep the date.
    return tw::dates::toFieldValue(QDateTime(date, now));
}

void SDateBox::pickDay(int day)
{
    // The day may not give a valid date. The value is then kept, yet the calendar still closes.
    const QDate date = calendar()->model().releaseDay(day);
    calendar()->showModel();
    if (date.isValid())
        setValue(pickedValue(date));
    closeCalendar();
    unsetCursor();
    drawDate();
}

void SDateBox::pickToday()
{
    const QDate date = calendar()->model().pickToday();
    setValue(pickedValue(date));
    closeCalendar();
    unsetCursor();
    // The highlight is cleared after the calendar is hidden, so that it does not show at the next
    // opening through this model state.
    calendar()->model().clearTodayHighlight();
    calendar()->showModel();
    drawDate();
}

void SDateBox::clearDate()
{
    // The value is emptied and the calendar closed before Change goes out, so slots already see
    // the cleared field.
    setValue(QString());
    closeCalendar();
    emit Change();
}

void SDateBox::hideEvent(QHideEvent *event)
{
    // A calendar never floats on after its field went out of sight.
    if (calendarOpen())
        closeCalendar();
    FieldControl::hideEvent(event);
}

bool SDateBox::hoverInside(const QPoint &cursor) const
{
    const QRect r = hoverRect();
    const int left = r.x();
    const int top = r.y();
    const int right = left + r.width();
    const int bottom = top + r.height() + (calendarOpen() ? DateCalendar::panelSize().height() : 0);
    return left < cursor.x() && cursor.x() < right && top < cursor.y() && cursor.y() < bottom;
}

// ---- input -----------------------------------------------------------------

void SDateBox::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    // The calendar opens before the base class handles the press, so anything that handling sets
    // off finds it open already.
    if (status() == 1 && takesInput())
        OpenDate();
    FieldControl::pointerPressed(button, shift, x, y, surface);
}

void SDateBox::stepDay(int days)
{
    const auto dt = tw::dates::parse(value());
    // addDays() keeps the time of day and crosses month ends: one day after 2024-02-28 10:00:00 is
    // 2024-02-29 10:00:00.
    if (dt)
        setValue(tw::dates::toFieldValue(dt->addDays(days)));
    else
        pickToday();
}

void SDateBox::keyDown(QKeyEvent *event)
{
    const int code = vbKeyCode(event);
    // The signal gets copies, while the switch below goes by the untouched code. KeyDown is raised
    // even when the field takes no input.
    int keyCode = code;
    int shift = input::vbShift(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (takesInput() && status() != 0) {
        switch (code) {
        case kKeyLeft:
        case kKeyRight:
            stepDay(code == kKeyLeft ? -1 : 1);
            // An open calendar highlights the stepped day (and shows its month).
            if (calendarOpen()) {
                calendar()->model().open(value());
                calendar()->showModel();
            }
            break;
        case kKeyDelete:
        case kKeyBackspace:
            clearDate();
            emit Change();
            break;
        default:
            break;
        }
        drawDate();
    }
    int ascii = vbKeyAscii(event);
    if (ascii != 0)
        emit KeyPress(ascii);
}

void SDateBox::focusEntry()
{
    if (!fieldEnabled() || status() == 0 || readOnly())
        return;
    // Entering the field by focus is treated as a pointer movement at (1, 1), so keyboard entry
    // takes the same path as the mouse. It runs before focused_ is set, the flag
    // hoverStillActive() reports.
    pointerMoved(input::VbLeft, 0, 1, 1, surface_);
    focused_ = true;
    emit CtlGotFocus();
}

void SDateBox::focusExit()
{
    if (status() == 1 && takesInput())
        focused_ = false;
    emit CtlLostFocus();
}

bool SDateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface_) {
        switch (event->type()) {
        // After keyDown() the event still goes to the base filter at the end; only Escape on an
        // open calendar ends here.
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            // Escape closes an open calendar and changes nothing; the key
            // goes no further.
            if (ke->key() == Qt::Key_Escape && calendarOpen()) {
                closeCalendar();
                return true;
            }
            keyDown(ke);
            break;
        }
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            int code = vbKeyCode(ke);
            int shift = input::vbShift(ke->modifiers());
            emit KeyUp(code, shift);
            break;
        }
        case QEvent::FocusIn: {
            auto *fe = static_cast<QFocusEvent *>(event);
            // Switching to another window and back raises no second CtlGotFocus, because focused_
            // stayed set: the matching FocusOut is passed over below. A window change does count
            // as entry when the field was not focused before.
            if (!isWindowFocusChange(fe) || !focused_)
                focusEntry();
            break;
        }
        case QEvent::FocusOut:
            if (!isWindowFocusChange(static_cast<QFocusEvent *>(event)))
                focusExit();
            break;
        default:
            break;
        }
    }
    return FieldControl::eventFilter(watched, event);
}

} // namespace tw::fields

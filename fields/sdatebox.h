#pragma once
#include "fields/date_drawing.h"
#include "fields/field_control.h"

#include <QDate>

class QTimer;

namespace tw::fields {

class DateCalendar;
class OutsidePressWatcher;

// SDateBox: the date field (field type 日期). Shows one date or time split
// into parts, each in a cell of its own width followed by a label cell, in
// the numerals of DateStyle (cheque capitals, plain Chinese numerals,
// digits, time), or the whole value formatted by FormatStr. Text is rebuilt
// from Value by every repaint; setting Value repaints at once, the drawing
// settings wait for Refresh() or a resize.
//
// In entry mode (enabled, not read-only) a press opens the month calendar
// below the field (above it near the screen's bottom, moved left near its
// right edge); a press outside the field and the calendar closes it. On the
// drawing surface the left and right arrows step the date by a day and
// Delete or Backspace clears it. With UpdateTime the value counts on by one
// second every second.
//
// Values the field writes: the clock, the keys and SystemTime (in layout
// mode at every layout pass, in entry mode once) "YYYY-MM-DD hh:nn:ss"; a pick in the calendar the short date followed by
// " hh:mm:ss"; the layout-mode sample the general date form. Every reading
// goes through tw::dates::parse.
//
// Events raised: Change (a day pressed in the calendar, the clear button,
// Delete / Backspace twice), CtlGotFocus, CtlLostFocus, KeyDown, KeyPress,
// KeyUp, MouseDown, MouseMove, MouseUp. Click and Resize are never raised.
class SDateBox : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ required WRITE setRequired)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(QString PrtChrSpace READ prtChrSpaceList WRITE setPrtChrSpaceList)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(QString DateType READ dateType WRITE setDateType)
    Q_PROPERTY(QString CtlSplit READ ctlSplit WRITE setCtlSplit)
    Q_PROPERTY(int LabelWidth READ labelWidth WRITE setLabelWidth)
    Q_PROPERTY(bool ShowLabel READ showLabel WRITE setShowLabel)
    Q_PROPERTY(QString LabelStyle READ labelStyle WRITE setLabelStyle)
    Q_PROPERTY(int DateStyle READ dateStyle WRITE setDateStyle)
    Q_PROPERTY(QString FormatStr READ formatStr WRITE setFormatStr)
    Q_PROPERTY(bool SystemTime READ systemTime WRITE setSystemTime)
    Q_PROPERTY(bool UpdateTime READ updateTime WRITE setUpdateTime)

public:
    static constexpr int kClockInterval = 1000; // ms

    explicit SDateBox(QWidget *parent = nullptr);
    ~SDateBox() override;

    // Value: stores, notifies and repaints (not while a stored design is
    // read). Any text is accepted.
    void setValue(const QString &value) override;
    void setFieldFont(const QFont &font) override;
    void setForeColor(quint32 color) override;

    QString dateType() const { return dateType_; }
    void setDateType(const QString &type);
    QString ctlSplit() const { return ctlSplit_; }
    void setCtlSplit(const QString &widths);
    int labelWidth() const { return labelWidth_; }
    void setLabelWidth(int pixels); // 16-bit
    bool showLabel() const { return showLabel_; }
    void setShowLabel(bool on);
    QString labelStyle() const { return labelStyle_; }
    void setLabelStyle(const QString &style);
    int dateStyle() const { return dateStyle_; }
    void setDateStyle(int style);
    QString formatStr() const { return formatStr_; }
    void setFormatStr(const QString &pattern);
    bool systemTime() const { return systemTime_; }
    void setSystemTime(bool on);
    bool updateTime() const { return updateTime_; }
    void setUpdateTime(bool on);
    // The SystemTime preset belongs to a new bill: in entry mode the first
    // layout pass with SystemTime on sets the current time, once. A host that
    // shows a stored bill calls dropTimePreset() first, so that no later
    // layout pass puts the current time over the stored value.
    bool timePresetDue() const { return timePresetDue_; }
    void dropTimePreset() { timePresetDue_ = false; }
    // The print widths of the parts, a comma list in millimetres.
    QString prtChrSpaceList() const { return prtChrSpaceList_; }
    void setPrtChrSpaceList(const QString &widths);

    // Numerals of the current DateStyle (time style: of Value).
    Q_INVOKABLE QString NumToYear(const QString &year) const;
    Q_INVOKABLE QString NumToMonth(const QString &month) const;
    Q_INVOKABLE QString NumToDay(const QString &day) const;

    // Opens the calendar on the value (today when it is no date) and
    // places it by the field.
    Q_INVOKABLE void OpenDate();
    // Lays the calendar out for a month and highlights the day; returns
    // that date, or a null date when day is below 1.
    Q_INVOKABLE QDate MoveDateCap(int year, int month, int day);

    QList<PersistedKey> persistedKeys() const override;

    // The drawing settings as the painter reads them.
    DateTextFormat textFormat() const;

    // Inner parts and state, for hosts and tests.
    QWidget *surface() const; // PicSource
    DateCalendar *calendar();
    bool calendarOpen() const;
    bool placedAbove() const { return placedAbove_; }
    bool focusedFlag() const { return focused_; }
    const DateDrawing &drawing() const { return drawing_; }
    // The text colour of the drawing surface.
    QColor surfaceTextColor() const;
    OutsidePressWatcher *outsideWatcher() const { return leave_; }

    // The clock (TimerSpace): ticks call clockTick() while it runs; tests
    // call it directly (it does nothing while the clock is off).
    bool clockRunning() const;
    void clockTick();

protected:
    void layoutPass() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverStillActive() const override { return focused_; }
    bool hoverInside(const QPoint &cursor) const override;

private:
    friend class DateSurface;
    void drawDate();
    void paintSurface(QPainter &painter) const;
    bool takesInput() const;
    void closeCalendar();
    QString pickedValue(const QDate &date) const;
    void pickDay(int day);
    void pickToday();
    void clearDate();
    void stepDay(int days);
    void keyDown(QKeyEvent *event);
    void focusEntry();
    void focusExit();
    bool insideForOutsidePress(const QPoint &cursor) const;

    QWidget *surface_ = nullptr;
    DateCalendar *calendar_ = nullptr;
    OutsidePressWatcher *leave_ = nullptr;
    QTimer *clock_ = nullptr;

    QString dateType_;
    QString ctlSplit_;
    int labelWidth_ = 20;
    bool showLabel_ = true;
    QString labelStyle_;
    int dateStyle_ = 3;
    QString formatStr_;
    bool systemTime_ = false;
    bool timePresetDue_ = true;
    bool updateTime_ = false;
    QString prtChrSpaceList_;

    DateDrawing drawing_;
    bool greyText_ = false;
    bool focused_ = false;
    bool placedAbove_ = false;
};

} // namespace tw::fields

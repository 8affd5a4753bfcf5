#pragma once
#include "fields/property_bag.h"
#include "platform/messages.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

namespace tw::fields {

inline const QString kDefaultPrtFont = QStringLiteral(
    "Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9");

// One persisted setting of a field control: the key in a stored design,
// the Qt property that holds it (empty: the key itself) and its default.
// A null default of the key "Font" stands for the container's font.
struct PersistedKey {
    QString key;
    QVariant defaultValue;
    QByteArray property = {};
};

// The keys of a field's stored design in their order: its own keys, then
// the print keys every printed field stores (PrtLeft, PrtTop, PrtWidth,
// PrtHeight, PrtFont, PrtFontColor, PrtChrSpace when the field has it, with
// the given default, and RunCode), then the keys stored after those.
QList<PersistedKey> designKeys(QList<PersistedKey> own, std::optional<QVariant> prtChrSpace,
                               const QList<PersistedKey> &after = {});
// The frame keys the boxed fields (money and spaced boxes) begin with:
// BackStyle … Required.
QList<PersistedKey> boxFrameKeys();

// While a scope lives, fields are being built or filled by their host:
// setters still format and store, but no field shows a message box or takes
// the focus back. Hosts wrap building a bill's fields in one.
class LoadingScope {
public:
    LoadingScope();
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
};

// FieldControl: the base of every field control (STextBox, SComboBox,
// SDateBox, SMoney, SSpace, SLabel, SImage, SCode, SCheckBox).
//
// What the base does:
// - keeps the frame members with their defaults and raises PropertyChanged
//   with the property's name from every setter (never while a stored design
//   is read); a setter stores and notifies and does not repaint unless the
//   control says so;
// - turns pointer events on the control, and on any inner surface handed to
//   routePointerEvents(), into MouseDown / MouseMove / MouseUp (Button,
//   Shift, X, Y in twips of the surface hit), in every field mode;
// - runs the hover frame: a mouse move that passes hoverGuard() records the
//   control's screen rectangle and starts the 10 ms timer; each tick draws
//   the outer ring in the hover colour while the cursor is strictly inside
//   (or hoverStillActive()), raising MouseEnter where the control declares
//   it, else the rest colour, MouseLeave and stop (unless hoverBusy());
// - keeps the ring state (outer ring, inner ring) that paintFrame() draws;
// - reads and writes the stored design through persistedKeys() and the Qt
//   property system;
// - shows refusal messages after the current event and gives the focus back
//   (refuse()), never while loading, never from painting, and never for a
//   second field while one field's refusal is pending.
//
// What a derived control implements:
// - persistedKeys(): its keys in stored-design order with their defaults;
// - layoutPass(): its painter / layout, run by Refresh() and on every
//   resize (call drawFrameRings() from it, and paintFrame() from
//   paintEvent());
// - Q_PROPERTY lines for the frame members it has beyond the universal ones
//   declared here (copy what applies):
//     Q_PROPERTY(int Status READ status WRITE setStatus)
//     Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
//     Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
//     Q_PROPERTY(bool Required READ required WRITE setRequired)
//     Q_PROPERTY(QString Value READ value WRITE setValue)
//     Q_PROPERTY(QString Text READ text WRITE setText)
//     Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
//     Q_PROPERTY(quint32 FocusColor READ focusColor WRITE setFocusColor)
//     Q_PROPERTY(double PrtChrSpace READ prtChrSpace WRITE setPrtChrSpace)
//     Q_PROPERTY(qulonglong hwnd READ hwnd)
//   (the date field declares its own text PrtChrSpace);
// - optionally: override the virtual setters to hand values to inner
//   widgets, the hover hooks, pointerPressed/Moved/Released to act around
//   the raised events (the date field opens its calendar before MouseDown),
//   takeFocusBack(), designRead().
// Events the control never raises are simply never emitted; which it
// raises is its own business. Hosts receive them directly or through
// ControlItems.
class FieldControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QFont Font READ fieldFont WRITE setFieldFont)
    Q_PROPERTY(bool Locked READ locked WRITE setLocked)
    Q_PROPERTY(double PrtLeft READ prtLeft WRITE setPrtLeft)
    Q_PROPERTY(double PrtTop READ prtTop WRITE setPrtTop)
    Q_PROPERTY(double PrtWidth READ prtWidth WRITE setPrtWidth)
    Q_PROPERTY(double PrtHeight READ prtHeight WRITE setPrtHeight)
    Q_PROPERTY(QString PrtFont READ prtFont WRITE setPrtFont)
    Q_PROPERTY(quint32 PrtFontColor READ prtFontColor WRITE setPrtFontColor)
    Q_PROPERTY(QString RunCode READ runCode WRITE setRunCode)

public:
    explicit FieldControl(QWidget *parent = nullptr);
    ~FieldControl() override;

    // Field mode: 0 layout mode, 1 entry mode. Stored (the mode takes effect
    // with the next event and the next layout pass); a control builds the
    // inner widgets entry needs when it is set (statusChanged()).
    int status() const { return status_; }
    void setStatus(int status);

    int borderStyle() const { return borderStyle_; }
    virtual void setBorderStyle(int style);
    quint32 borderColor() const { return borderColor_; }
    virtual void setBorderColor(quint32 color);
    quint32 backColor() const { return backColor_; }
    virtual void setBackColor(quint32 color);
    quint32 foreColor() const { return foreColor_; }
    virtual void setForeColor(quint32 color);
    // The field's display font (the property "Font").
    QFont fieldFont() const { return font(); }
    virtual void setFieldFont(const QFont &font);

    // "Enabled": the field takes input. Not QWidget's enabled state: a
    // disabled field still raises its pointer events (the designer drags
    // it).
    virtual bool fieldEnabled() const { return enabled_; }
    virtual void setFieldEnabled(bool enabled);
    bool locked() const { return locked_; }
    void setLocked(bool locked);
    virtual bool readOnly() const { return readOnly_; }
    virtual void setReadOnly(bool readOnly);
    bool required() const { return required_; }
    void setRequired(bool required);

    virtual QString value() const { return value_; }
    virtual void setValue(const QString &value);
    virtual QString text() const { return text_; }
    virtual void setText(const QString &text);

    int backStyle() const { return backStyle_; }
    void setBackStyle(int style);
    quint32 focusColor() const { return focusColor_; }
    virtual void setFocusColor(quint32 color);

    // Print placement and field script, kept for the hosts.
    double prtLeft() const { return prtLeft_; }
    void setPrtLeft(double mm);
    double prtTop() const { return prtTop_; }
    void setPrtTop(double mm);
    double prtWidth() const { return prtWidth_; }
    void setPrtWidth(double mm);
    double prtHeight() const { return prtHeight_; }
    void setPrtHeight(double mm);
    QString prtFont() const { return prtFont_; }
    void setPrtFont(const QString &fontText);
    quint32 prtFontColor() const { return prtFontColor_; }
    void setPrtFontColor(quint32 color);
    double prtChrSpace() const { return prtChrSpace_; }
    void setPrtChrSpace(double mm);
    QString runCode() const { return runCode_; }
    void setRunCode(const QString &code);

    // An identity of the control surface for hosts that address controls by
    // handle. It is not a native window (none is created).
    qulonglong hwnd() const { return qulonglong(quintptr(this)); }

    // Runs the layout pass (the same as a resize).
    Q_INVOKABLE void Refresh();

    // A detached control sits on a page that is never shown (the batch
    // print window's): it keeps what its inner widgets would show and brings
    // them up to date only when it is attached again, shown, or one of them
    // is asked for. What the hosts and the print path read (Value, Text,
    // the print settings) is the same either way. Showing the control
    // attaches it.
    bool detached() const { return detached_; }
    void setDetached(bool detached);

    // Stored design.
    virtual QList<PersistedKey> persistedKeys() const = 0;
    // Reads every key (default when missing) straight into the properties:
    // no notification, no formatting, no message; then designRead().
    void readDesign(const PropertyBag &bag);
    PropertyBag writeDesign() const;
    bool readingDesign() const { return readingDesign_; }

    // Hover frame. The timer calls hoverTick() every 10 ms while it runs;
    // tests call it directly (it does nothing while the timer is off).
    void hoverTick();
    bool hoverRunning() const;
    // The recorded screen rectangle (pixels; right and bottom exclusive).
    QRect hoverRect() const { return hoverRect_; }
    // The cursor position source (screen pixels); nullptr restores the real
    // cursor. Tests inject a position.
    static void setCursorSource(std::function<QPoint()> source);
    static QPoint cursorPos();

    // Ring colours as last drawn; nullopt when the ring is not drawn.
    std::optional<QColor> outerRing() const { return outerRing_; }
    std::optional<QColor> innerRing() const { return innerRing_; }

    // True while a host LoadingScope is open.
    static bool loading();
    // Runs the pending refusal (message and focus) now instead of after the
    // current event; tests use it.
    static void processPendingRefusals();
    // The field whose refusal is pending, if any.
    static FieldControl *refusingField();

signals:
    void Click();
    void DblClick();
    void CtlClick();
    void CtlGotFocus();
    void CtlLostFocus();
    void Change();
    // Key events pass their arguments by reference (direct connections
    // only); each control's own rules say whether it reads them back.
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    // Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt;
    // X, Y in twips of the surface that was hit.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // The cursor's screen position in pixels.
    void MouseEnter(int X, int Y);
    void MouseLeave(int X, int Y);
    void Resize();
    // A property was set (the key under which it is persisted).
    void PropertyChanged(const QString &name);

protected:
    // Raises PropertyChanged unless a stored design is being read.
    void notifyChanged(const char *name);
    // The body of a plain setter: stores the value and raises
    // PropertyChanged under the key it is persisted as.
    template <class Member, class Value>
    void store(Member &member, const Value &value, const char *key)
    {
        member = static_cast<Member>(value);
        notifyChanged(key);
    }

    // The painter / layout of the control: Refresh() and every resize.
    virtual void layoutPass();
    // After readDesign() stored every key.
    virtual void designRead() {}
    // After Status was set.
    virtual void statusChanged() {}
    // Brings the inner widgets up to what a detached control kept back;
    // called when the control is attached again.
    virtual void attachInner() {}

    // Sets the rings as the frame draws them with BorderStyle 1: enabled,
    // the outer ring in the rest colour (when outerAllowed) and the inner
    // ring in BorderColor; disabled, the inner ring grey and no outer ring.
    // BorderStyle 0 draws neither. Schedules a repaint.
    void drawFrameRings(bool enabled, bool outerAllowed = true);
    void setOuterRing(std::optional<QColor> color);
    void setInnerRing(std::optional<QColor> color);
    // Draws the current rings on the control surface.
    void paintFrame(QPainter &painter) const;

    // Pointer routing: events on an inner surface (an editor's viewport,
    // PicSource) raise the mouse events with coordinates relative to origin
    // (default: the surface itself). While the surface is enabled its events
    // are raised from it; a disabled one leaves them to the control, which
    // raises them with its own coordinates.
    void routePointerEvents(QWidget *surface, QWidget *origin = nullptr);
    // Called for each pointer event with VB values; the defaults raise the
    // event, and a move then starts the hover frame when hoverGuard(false)
    // holds.
    virtual void pointerPressed(int button, int shift, float x, float y, QWidget *surface);
    virtual void pointerMoved(int button, int shift, float x, float y, QWidget *surface);
    virtual void pointerReleased(int button, int shift, float x, float y, QWidget *surface);
    // The second press of a double click (it raises no MouseDown); the
    // default does nothing, controls that raise DblClick do it here.
    virtual void pointerDoubleClicked(int button, int shift, float x, float y, QWidget *surface);
    // Records the screen rectangle and starts the hover timer unless it runs.
    void startHover();
    void stopHover();

    // Hover hooks.
    // Guard for starting (onTick false) and for a tick (onTick true);
    // default: entry mode, enabled, not read-only.
    virtual bool hoverGuard(bool onTick) const;
    virtual bool hoverStillActive() const { return false; }
    virtual bool hoverBusy() const { return false; }
    virtual bool hoverInside(const QPoint &cursor) const;
    virtual bool hoverRingAllowed() const { return borderStyle_ == 1; }
    virtual bool hoverRaisesEnterLeave() const { return false; }

    // Shows a refusal after the current event, then (takeFocus) gives the
    // field the focus back with takeFocusBack(). Skipped while loading or
    // reading a design, and while another field's refusal is pending.
    // Returns false when skipped.
    bool refuse(const QString &message, tw::ui::Icon icon, bool takeFocus);
    // True while a refusal of another field is pending; a focus entry then
    // does nothing, so the two fields cannot pull the focus back and forth.
    bool anotherFieldRefusing() const;
    virtual void takeFocusBack();
    // True when messages must stay quiet (loading, reading a design).
    bool quiet() const;

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Draws the rings; controls that paint more override it and call
    // paintFrame() themselves.
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void routePointer(QWidget *origin, const QPointF &pos, QEvent *event);
    bool insideRoutedSurface(const QPointF &pos) const;
    void applyPersisted(const PersistedKey &key, const QVariant &value);

    int status_ = 0;
    int borderStyle_ = 1;
    quint32 borderColor_;
    quint32 backColor_;
    quint32 foreColor_;
    bool enabled_ = true;
    bool locked_ = false;
    bool readOnly_ = false;
    bool required_ = false;
    QString value_;
    QString text_;
    int backStyle_ = 0;
    quint32 focusColor_;
    double prtLeft_ = 0, prtTop_ = 0, prtWidth_ = 0, prtHeight_ = 0;
    QString prtFont_;
    quint32 prtFontColor_ = 0;
    double prtChrSpace_ = 0;
    QString runCode_;

    bool readingDesign_ = false;
    bool detached_ = false;
    QTimer *hoverTimer_ = nullptr;
    QRect hoverRect_;
    std::optional<QColor> outerRing_;
    std::optional<QColor> innerRing_;
    struct Routed {
        QPointer<QWidget> surface;
        QPointer<QWidget> origin;
    };
    QList<Routed> routed_;
};

} // namespace tw::fields

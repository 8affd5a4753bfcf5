/*
 * Carries the behaviour shared by field controls: properties stored by key, the frame rings,
 * pointer routing, the hover frame and refusal messages. Pointer events from inner widgets and
 * from the field itself meet in routePointer, which converts them and calls the overridable
 * pointer handlers; a move can start the hover timer, whose ticks then recolour the outer ring.
 * Refusals share one pending slot among all fields and are shown later from the event loop.
 * Loading and design reading keep refusals quiet.
 */
#include "fields/field_control.h"

#include "fields/field_color.h"
#include "fields/field_input.h"
#include "fields/pixel_outline.h"
#include "platform/font_text.h"

#include <QApplication>
#include <QCursor>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tw::fields {

// The print keys stand between the control's own keys and those in after. PrtChrSpace is listed
// only when a default is passed, so controls without it neither read nor write it.
QList<PersistedKey> designKeys(QList<PersistedKey> own, std::optional<QVariant> prtChrSpace,
                               const QList<PersistedKey> &after)
{
    own << PersistedKey{QStringLiteral("PrtLeft"), 0.0} << PersistedKey{QStringLiteral("PrtTop"), 0.0}
        << PersistedKey{QStringLiteral("PrtWidth"), 0.0} << PersistedKey{QStringLiteral("PrtHeight"), 0.0}
        << PersistedKey{QStringLiteral("PrtFont"), kDefaultPrtFont}
        << PersistedKey{QStringLiteral("PrtFontColor"), QVariant::fromValue<quint32>(0)};
    if (prtChrSpace)
        own << PersistedKey{QStringLiteral("PrtChrSpace"), *prtChrSpace};
    own << PersistedKey{QStringLiteral("RunCode"), QString()};
    return own + after;
}

// Font has no default value here; applyPersisted turns that into the parent's font, or the
// application's when there is no parent.
QList<PersistedKey> boxFrameKeys()
{
    return {
        {QStringLiteral("BackStyle"), 2},
        {QStringLiteral("BackColor"), QVariant::fromValue<quint32>(kWhite)},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("BorderColor"), QVariant::fromValue<quint32>(kDefaultBorderColor)},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("ForeColor"), QVariant::fromValue<quint32>(kSysButtonText)},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("ReadOnly"), false},
        {QStringLiteral("Required"), false},
    };
}

namespace {

// A depth rather than a flag, so that the end of an inner LoadingScope does not end the loading of
// an outer one.
int g_loadingDepth = 0;

struct PendingRefusal {
    // Becomes null when the field is destroyed before its message is shown.
    QPointer<FieldControl> field;
    QString message;
    tw::ui::Icon icon = tw::ui::Icon::None;
    bool takeFocus = false;
};
std::optional<PendingRefusal> g_pending;
bool g_showingRefusal = false;

std::function<QPoint()> &cursorSource()
{
    // Held inside the function so that it is constructed on first use, whatever the order of
    // static initialisation.
    static std::function<QPoint()> source;
    return source;
}

} // namespace

LoadingScope::LoadingScope() { ++g_loadingDepth; }
LoadingScope::~LoadingScope() { --g_loadingDepth; }

FieldControl::FieldControl(QWidget *parent)
    : QWidget(parent),
      borderColor_(kDefaultBorderColor),
      backColor_(kWhite),
      foreColor_(kSysButtonText),
      focusColor_(kWhite),
      prtFont_(kDefaultPrtFont)
{
    setMouseTracking(true);
    hoverTimer_ = new QTimer(this);
    hoverTimer_->setInterval(10);
    connect(hoverTimer_, &QTimer::timeout, this, &FieldControl::hoverTick);
}

FieldControl::~FieldControl()
{
    // A surface may have been destroyed before the field, so each pointer is tested first.
    for (const Routed &r : routed_)
        if (r.surface)
            r.surface->removeEventFilter(this);
}

// ---- members ---------------------------------------------------------------

void FieldControl::notifyChanged(const char *name)
{
    // Values arriving from a stored design are not edits, so they are not announced.
    if (!readingDesign_)
        emit PropertyChanged(QString::fromLatin1(name));
}

void FieldControl::setStatus(int status)
{
    store(status_, status, "Status");
    // Runs on every call, even when the status stays the same.
    statusChanged();
}

void FieldControl::setBorderStyle(int style) { store(borderStyle_, style, "BorderStyle"); }

void FieldControl::setBorderColor(quint32 color) { store(borderColor_, color, "BorderColor"); }

void FieldControl::setBackColor(quint32 color) { store(backColor_, color, "BackColor"); }

void FieldControl::setForeColor(quint32 color) { store(foreColor_, color, "ForeColor"); }

void FieldControl::setFieldFont(const QFont &font)
{
    // The font lives in the widget itself and not in a member here, so the change is announced by
    // hand, also for an equal font.
    setFont(font);
    notifyChanged("Font");
}

void FieldControl::setFieldEnabled(bool enabled) { store(enabled_, enabled, "Enabled"); }

void FieldControl::setLocked(bool locked) { store(locked_, locked, "Locked"); }

void FieldControl::setReadOnly(bool readOnly) { store(readOnly_, readOnly, "ReadOnly"); }

void FieldControl::setRequired(bool required) { store(required_, required, "Required"); }

void FieldControl::setValue(const QString &value) { store(value_, value, "Value"); }

void FieldControl::setText(const QString &text) { store(text_, text, "Text"); }

void FieldControl::setBackStyle(int style) { store(backStyle_, style, "BackStyle"); }

void FieldControl::setFocusColor(quint32 color) { store(focusColor_, color, "FocusColor"); }

void FieldControl::setPrtLeft(double mm) { store(prtLeft_, mm, "PrtLeft"); }

void FieldControl::setPrtTop(double mm) { store(prtTop_, mm, "PrtTop"); }

void FieldControl::setPrtWidth(double mm) { store(prtWidth_, mm, "PrtWidth"); }

void FieldControl::setPrtHeight(double mm) { store(prtHeight_, mm, "PrtHeight"); }

void FieldControl::setPrtFont(const QString &fontText) { store(prtFont_, fontText, "PrtFont"); }

void FieldControl::setPrtFontColor(quint32 color) { store(prtFontColor_, color, "PrtFontColor"); }

void FieldControl::setPrtChrSpace(double mm) { store(prtChrSpace_, mm, "PrtChrSpace"); }

void FieldControl::setRunCode(const QString &code) { store(runCode_, code, "RunCode"); }

void FieldControl::Refresh()
{
    layoutPass();
}

void FieldControl::setDetached(bool detached)
{
    // Only a real change goes on, so attachInner runs once per return from the detached state.
    if (detached_ == detached)
        return;
    detached_ = detached;
    if (!detached)
        attachInner();
}

void FieldControl::showEvent(QShowEvent *event)
{
    // Being shown ends the detached state, so the inner parts are attached before the base class
    // handles the event.
    setDetached(false);
    QWidget::showEvent(event);
}

void FieldControl::layoutPass()
{
    drawFrameRings(fieldEnabled());
}

// ---- stored design ---------------------------------------------------------

void FieldControl::applyPersisted(const PersistedKey &key, const QVariant &value)
{
    // A key without a property name of its own uses the key text as the property name.
    const QByteArray prop = key.property.isEmpty() ? key.key.toLatin1() : key.property;
    QVariant v = value;
    // A stored font may be text, which is parsed, or a QFont, which passes as it is. Anything
    // else, including no value, falls back to the parent's or the application's font.
    if (key.key == QLatin1String("Font")) {
        if (v.typeId() == QMetaType::QString)
            v = tw::FontText::parse(v.toString()).toQFont();
        else if (!v.isValid() || v.typeId() != QMetaType::QFont)
            v = parentWidget() ? parentWidget()->font() : QApplication::font();
    }
    // With setProperty, a name that is not a declared property creates a dynamic one instead of
    // failing loudly, so key names must match the declared names exactly.
    setProperty(prop.constData(), v);
}

void FieldControl::readDesign(const PropertyBag &bag)
{
    // While this is set, notifyChanged sends nothing and refuse gives false. It is cleared before
    // designRead, so changes made there are announced as usual.
    readingDesign_ = true;
    for (const PersistedKey &key : persistedKeys())
        applyPersisted(key, bag.read(key.key, key.defaultValue));
    readingDesign_ = false;
    designRead();
}

PropertyBag FieldControl::writeDesign() const
{
    PropertyBag bag;
    // Uses the same key list and name rule as readDesign, so whatever is written can be read back
    // under the same key.
    for (const PersistedKey &key : persistedKeys()) {
        const QByteArray prop = key.property.isEmpty() ? key.key.toLatin1() : key.property;
        bag.write(key.key, property(prop.constData()));
    }
    return bag;
}

// ---- rings -----------------------------------------------------------------

void FieldControl::drawFrameRings(bool enabled, bool outerAllowed)
{
    // A border style other than 1 has no rings at all. A disabled field keeps only a grey inner
    // ring; an enabled one gets its border colour inside and, where allowed, the resting colour
    // outside.
    if (borderStyle_ != 1) {
        outerRing_.reset();
        innerRing_.reset();
    } else if (enabled) {
        if (outerAllowed)
            outerRing_ = toQColor(kRingRest);
        else
            outerRing_.reset();
        innerRing_ = toQColor(borderColor_);
    } else {
        outerRing_.reset();
        innerRing_ = toQColor(kRingDisabled);
    }
    update();
}

void FieldControl::setOuterRing(std::optional<QColor> color)
{
    outerRing_ = color;
    update();
}

void FieldControl::setInnerRing(std::optional<QColor> color)
{
    innerRing_ = color;
    update();
}

void FieldControl::paintFrame(QPainter &painter) const
{
    if (outerRing_)
        drawPixelOutline(painter, QRect(0, 0, width() - 1, height() - 1), *outerRing_);
    // The inner ring lies one pixel further in; at 2 pixels or less its rectangle would have a
    // negative size.
    if (innerRing_ && width() > 2 && height() > 2)
        drawPixelOutline(painter, QRect(1, 1, width() - 3, height() - 3), *innerRing_);
}

// ---- pointer ---------------------------------------------------------------

void FieldControl::routePointerEvents(QWidget *surface, QWidget *origin)
{
    if (!surface)
        return;
    // Without tracking, the surface would send moves only while a button is held, and hovering
    // would go unnoticed.
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
    // Positions are reported relative to the origin, which is the surface itself unless another
    // widget is given.
    routed_.append(Routed{surface, origin ? origin : surface});
}

void FieldControl::routePointer(QWidget *origin, const QPointF &pos, QEvent *event)
{
    // The cast holds because the callers pass mouse events only: eventFilter selects by type and
    // the other callers are mouse handlers.
    auto *me = static_cast<QMouseEvent *>(event);
    const float x = toTwips(pos.x());
    const float y = toTwips(pos.y());
    const int shift = input::vbShift(me->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pointerPressed(input::vbButton(me->button()), shift, x, y, origin);
        break;
    case QEvent::MouseMove:
        // A move has no button of its own, so it reports all buttons held; press, release and
        // double click report the one that caused them.
        pointerMoved(input::vbButtons(me->buttons()), shift, x, y, origin);
        break;
    case QEvent::MouseButtonRelease:
        pointerReleased(input::vbButton(me->button()), shift, x, y, origin);
        break;
    case QEvent::MouseButtonDblClick:
        pointerDoubleClicked(input::vbButton(me->button()), shift, x, y, origin);
        break;
    default:
        break;
    }
}

bool FieldControl::insideRoutedSurface(const QPointF &pos) const
{
    // An inner widget that ignores a mouse event lets it travel on to the field, which would
    // report it a second time after eventFilter; the field's handlers use this test to drop it.
    // Hidden and disabled surfaces do not count, as eventFilter does not route for a disabled one.
    for (const Routed &r : routed_) {
        QWidget *w = r.surface.data();
        if (!w || !w->isVisible() || !w->isEnabled())
            continue;
        const QRect area(w->mapTo(const_cast<FieldControl *>(this), QPoint(0, 0)), w->size());
        if (area.contains(pos.toPoint()))
            return true;
    }
    return false;
}

bool FieldControl::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        for (const Routed &r : routed_) {
            if (r.surface && r.surface == watched && r.surface->isEnabled()) {
                QPointF pos = static_cast<QMouseEvent *>(event)->position();
                // The position is converted first, so that a handler gets coordinates in the
                // widget it is told about.
                if (r.origin && r.origin != r.surface)
                    pos = r.surface->mapTo(r.origin.data(), pos);
                routePointer(r.origin ? r.origin.data() : r.surface.data(), pos, event);
                break; // the inner widget still handles the event itself
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FieldControl::mousePressEvent(QMouseEvent *event)
{
    if (!insideRoutedSurface(event->position()))
        routePointer(this, event->position(), event);
}

void FieldControl::mouseMoveEvent(QMouseEvent *event)
{
    if (!insideRoutedSurface(event->position()))
        routePointer(this, event->position(), event);
}

void FieldControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!insideRoutedSurface(event->position()))
        routePointer(this, event->position(), event);
}

void FieldControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!insideRoutedSurface(event->position()))
        routePointer(this, event->position(), event);
}

void FieldControl::pointerDoubleClicked(int, int, float, float, QWidget *) {}

void FieldControl::pointerPressed(int button, int shift, float x, float y, QWidget *)
{
    emit MouseDown(button, shift, x, y);
}

void FieldControl::pointerMoved(int button, int shift, float x, float y, QWidget *)
{
    emit MouseMove(button, shift, x, y);
    // Each accepted move also refreshes the rectangle that the hover ticks test against.
    if (hoverGuard(false))
        startHover();
}

void FieldControl::pointerReleased(int button, int shift, float x, float y, QWidget *)
{
    emit MouseUp(button, shift, x, y);
}

void FieldControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter);
}

void FieldControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rings and whatever a subclass lays out depend on the size, so the pass runs after each
    // resize.
    layoutPass();
}

// ---- hover frame -----------------------------------------------------------

void FieldControl::setCursorSource(std::function<QPoint()> source)
{
    cursorSource() = std::move(source);
}

QPoint FieldControl::cursorPos()
{
    // A source that has been set replaces the real pointer for the hover ticks; an empty one
    // brings the real pointer back.
    if (cursorSource())
        return cursorSource()();
    return QCursor::pos();
}

bool FieldControl::hoverRunning() const
{
    return hoverTimer_->isActive();
}

void FieldControl::startHover()
{
    // Kept in screen coordinates, as the cursor position is. A running timer is not restarted,
    // since constant moves would keep pushing its next tick back.
    hoverRect_ = QRect(mapToGlobal(QPoint(0, 0)), size());
    if (!hoverTimer_->isActive())
        hoverTimer_->start();
}

void FieldControl::stopHover()
{
    hoverTimer_->stop();
}

bool FieldControl::hoverGuard(bool) const
{
    // The argument tells a tick (true) from a move (false); this version treats both alike.
    return status_ == 1 && fieldEnabled() && !readOnly();
}

bool FieldControl::hoverInside(const QPoint &cursor) const
{
    const int left = hoverRect_.x();
    const int top = hoverRect_.y();
    const int right = left + hoverRect_.width();
    const int bottom = top + hoverRect_.height();
    // All four comparisons are strict: a field at x = 100 and 50 wide counts 101 to 149 as inside,
    // so its first column and row are outside.
    return left < cursor.x() && cursor.x() < right && top < cursor.y() && cursor.y() < bottom;
}

void FieldControl::hoverTick()
{
    if (!hoverTimer_->isActive())
        return;
    const QPoint cursor = cursorPos();
    // A failed guard leaves the ring and the timer as they are, and the next tick tests again.
    if (!hoverGuard(true))
        return;
    if (hoverInside(cursor) || hoverStillActive()) {
        if (hoverRingAllowed())
            setOuterRing(toQColor(kRingHover));
        // Sent at every tick while the pointer is inside, not just on entry, so receivers must
        // cope with repeats.
        if (hoverRaisesEnterLeave())
            emit MouseEnter(cursor.x(), cursor.y());
        return;
    }
    // A busy field puts off leaving: the timer runs on, and a later tick completes it.
    if (hoverBusy())
        return;
    if (hoverRingAllowed())
        setOuterRing(toQColor(kRingRest));
    if (hoverRaisesEnterLeave())
        emit MouseLeave(cursor.x(), cursor.y());
    // Stopping here makes MouseLeave come once; the next accepted move starts the timer again.
    stopHover();
}

// ---- refusals --------------------------------------------------------------

bool FieldControl::loading()
{
    return g_loadingDepth > 0;
}

bool FieldControl::quiet() const
{
    return loading() || readingDesign_;
}

FieldControl *FieldControl::refusingField()
{
    // Null both when nothing is pending and when the refusing field has been destroyed.
    return g_pending ? g_pending->field.data() : nullptr;
}

bool FieldControl::anotherFieldRefusing() const
{
    return g_pending && g_pending->field && g_pending->field != this;
}

bool FieldControl::refuse(const QString &message, tw::ui::Icon icon, bool takeFocus)
{
    if (quiet())
        return false;
    // The result tells whether this field's refusal stands: false when another living field holds
    // the slot, true without a second message when this one does. An entry whose field is gone is
    // simply overwritten.
    if (g_pending) {
        if (g_pending->field && g_pending->field != this)
            return false; // another field is already refusing: stay quiet
        if (g_pending->field == this)
            return true;  // one message per refusal
    }
    g_pending = PendingRefusal{this, message, icon, takeFocus};
    // Shown from the event loop, so the code that refused can finish first. The call is tied to
    // the application and not to the field, which may be gone by then.
    QTimer::singleShot(0, qApp, [] { FieldControl::processPendingRefusals(); });
    return true;
}

void FieldControl::processPendingRefusals()
{
    // A repeated call finds either an empty slot or the flag of a message still being shown, and
    // does nothing.
    if (!g_pending || g_showingRefusal)
        return;
    g_showingRefusal = true;
    // Works on a copy while the slot stays filled, so refusals raised during the message or the
    // focus change do not queue another one.
    const PendingRefusal p = *g_pending;
    if (p.field)
        tw::ui::msgBox(p.message, tw::ui::Buttons::OK, p.icon, tw::ui::kAppTitle, p.field->window());
    // Tested again because the field can be destroyed while its message is open.
    if (p.takeFocus && p.field)
        p.field->takeFocusBack();
    g_pending.reset();
    g_showingRefusal = false;
}

void FieldControl::takeFocusBack()
{
    // A field that is hidden meanwhile does not ask for the focus.
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
}

} // namespace tw::fields

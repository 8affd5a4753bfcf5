/*
 * Reports the first left press or loss of activation that falls outside a pop-up. eventFilter
 * turns either event into a screen position, and press tests it, ends the watch and emits the
 * signal, so each further report needs a new start.
 */
#include "fields/outside_press.h"

#include "fields/field_control.h"

#include <QApplication>
#include <QMouseEvent>

namespace tw::fields {

OutsidePressWatcher::OutsidePressWatcher(QObject *parent) : QObject(parent) {}

OutsidePressWatcher::~OutsidePressWatcher()
{
    stop();
}

void OutsidePressWatcher::start(std::function<bool(const QPoint &)> inside)
{
    inside_ = std::move(inside);
    // A second start while active only replaces the inside test; the filter is not installed
    // again.
    if (!active_ && qApp)
        qApp->installEventFilter(this);
    active_ = true;
}

void OutsidePressWatcher::stop()
{
    if (active_ && qApp)
        qApp->removeEventFilter(this);
    active_ = false;
}

bool OutsidePressWatcher::press(const QPoint &globalPos)
{
    if (!active_)
        return false;
    if (inside_ && inside_(globalPos))
        return false;
    // Stopping before the signal lets a connected slot call start again without having that watch
    // cancelled here.
    stop();
    emit pressedOutside(globalPos);
    return true;
}

bool OutsidePressWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (active_) {
        // The application filter can see one press for the native window and again for the widget;
        // only the widget's counts.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton)
                press(me->globalPosition().toPoint());
        } else if (event->type() == QEvent::ApplicationStateChange && watched == qApp) {
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                press(FieldControl::cursorPos());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tw::fields

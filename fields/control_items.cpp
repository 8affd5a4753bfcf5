/*
 * Funnels the events of wrapped widgets into the signals of one ControlItems, so the window
 * connects once instead of per control. A field control's signals are connected by signature to
 * the item's slots, and each slot passes its name and arguments to notify, which emits the
 * matching signal of the collection. A command button takes a shorter way: its click goes through
 * onButtonClicked and its mouse events through eventFilter, both emitting directly. All of it
 * depends on parent_, which Init sets last; without it events are dropped.
 */
#include "fields/control_items.h"

#include "fields/field_input.h"

#include <QAbstractButton>
#include <QHash>
#include <QMetaMethod>
#include <QMouseEvent>

namespace tw::fields {

ControlItem::ControlItem(QObject *parent) : QObject(parent) {}

QAbstractButton *ControlItem::CmdObject() const
{
    // Null as well when the wrapped widget is not a button, although control() still returns it.
    return isCtl_ ? nullptr : qobject_cast<QAbstractButton *>(control_.data());
}

void ControlItem::Init(QWidget *ctl, ControlItems *parnt, bool isCtl)
{
    isCtl_ = isCtl;
    control_ = ctl;
    if (ctl) {
        if (isCtl) {
            connectByName(ctl);
        } else {
            if (auto *button = qobject_cast<QAbstractButton *>(ctl))
                connect(button, &QAbstractButton::clicked, this, &ControlItem::onButtonClicked);
            // Without tracking, moves would arrive only while a button is held down.
            ctl->setMouseTracking(true);
            ctl->installEventFilter(this);
        }
    }
    parent_ = parnt;
}

namespace {

// The (signal, slot) method indexes to connect for one class of control,
// found once per class: looking methods up by signature costs far more than
// the connection itself.
struct RoutedMethods {
    QList<std::pair<int, int>> pairs;
};

// Matches the table against one sender class and keeps the result, even an empty one. The key
// leaves out the receiver because the sole caller passes ControlItem's meta-object each time. The
// returned reference points into the hash, so use it before another class is added, which may move
// the entries.
const QList<std::pair<int, int>> &routedMethodsOf(const QMetaObject *sender, const QMetaObject *receiver)
{
    // signal signature -> slot of this item
    static const char *const pairs[][2] = {
        {"MouseDown(int,int,float,float)", "onMouseDown(int,int,float,float)"},
        {"MouseMove(int,int,float,float)", "onMouseMove(int,int,float,float)"},
        {"MouseUp(int,int,float,float)", "onMouseUp(int,int,float,float)"},
        {"DropDownOpen()", "onDropDownOpen()"},
        {"DropDownPicClick()", "onDropDownPicClick()"},
        {"DropDownClose(int)", "onDropDownClose(int)"},
        {"CtlGotFocus()", "onCtlGotFocus()"},
        {"CtlLostFocus()", "onCtlLostFocus()"},
        {"DblClick()", "onDblClick()"},
        {"Change()", "onChange()"},
        {"CtlClick()", "onCtlClick()"},
    };
    static QHash<const QMetaObject *, RoutedMethods> known;
    auto it = known.find(sender);
    if (it == known.end()) {
        RoutedMethods found;
        for (const auto &pair : pairs) {
            // The lookup compares normalised signatures, so the table entries must stay free of
            // spaces. A signal the class lacks gives -1 and its pair is left out.
            const int s = sender->indexOfSignal(pair[0]);
            const int r = receiver->indexOfSlot(pair[1]);
            if (s >= 0 && r >= 0)
                found.pairs.append({s, r});
        }
        it = known.insert(sender, found);
    }
    return it->pairs;
}

} // namespace

void ControlItem::connectByName(QWidget *ctl)
{
    // The signatures are the same on both sides, so the indexes connect
    // directly (as connecting slots by name does).
    for (const auto &[s, r] : routedMethodsOf(ctl->metaObject(), &ControlItem::staticMetaObject))
        QMetaObject::connect(ctl, s, this, r);
}

void ControlItem::notify(const QString &name, const QVariantList &args)
{
    if (!parent_)
        return;
    // A missing argument becomes an invalid QVariant, which reads as 0 instead of running past the
    // list.
    auto arg = [&args](int i) { return i < args.size() ? args.at(i) : QVariant(); };
    // Button and Shift are wrapped to signed 16 bits: 70000 arrives as 4464.
    auto int16 = [&](int i) { return int(qint16(arg(i).toInt())); };
    ControlItems *p = parent_;
    if (name == QLatin1String("MouseDown"))
        emit p->MouseDown(this, int16(0), int16(1), arg(2).toFloat(), arg(3).toFloat(), isCtl_);
    else if (name == QLatin1String("MouseMove"))
        emit p->MouseMove(this, int16(0), int16(1), arg(2).toFloat(), arg(3).toFloat(), isCtl_);
    else if (name == QLatin1String("MouseUp"))
        emit p->MouseUp(this, int16(0), int16(1), arg(2).toFloat(), arg(3).toFloat(), isCtl_);
    else if (name == QLatin1String("DropDownOpen"))
        emit p->DropDownOpen(this);
    else if (name == QLatin1String("DropDownPicClick"))
        emit p->DropDownPicClick(this);
    else if (name == QLatin1String("DropDownClose"))
        emit p->DropDownClose(this, arg(0).toInt());
    else if (name == QLatin1String("CtlGotFocus"))
        emit p->CtlGotFocus(this);
    else if (name == QLatin1String("CtlLostFocus"))
        emit p->CtlLostFocus(this);
    else if (name == QLatin1String("DblClick"))
        emit p->DblClick(this);
    else if (name == QLatin1String("Change"))
        emit p->Change(this);
    else if (name == QLatin1String("CtlClick"))
        emit p->CtlClick(this, isCtl_);
}

// The name given in each of these slots must match a branch of notify exactly, or the event is
// lost.
void ControlItem::onMouseDown(int b, int s, float x, float y) { notify(QStringLiteral("MouseDown"), {b, s, x, y}); }
void ControlItem::onMouseMove(int b, int s, float x, float y) { notify(QStringLiteral("MouseMove"), {b, s, x, y}); }
void ControlItem::onMouseUp(int b, int s, float x, float y) { notify(QStringLiteral("MouseUp"), {b, s, x, y}); }
void ControlItem::onDropDownOpen() { notify(QStringLiteral("DropDownOpen")); }
void ControlItem::onDropDownPicClick() { notify(QStringLiteral("DropDownPicClick")); }
void ControlItem::onDropDownClose(int id) { notify(QStringLiteral("DropDownClose"), {id}); }
void ControlItem::onCtlGotFocus() { notify(QStringLiteral("CtlGotFocus")); }
void ControlItem::onCtlLostFocus() { notify(QStringLiteral("CtlLostFocus")); }
void ControlItem::onDblClick() { notify(QStringLiteral("DblClick")); }
void ControlItem::onChange() { notify(QStringLiteral("Change")); }
void ControlItem::onCtlClick() { notify(QStringLiteral("CtlClick")); }

void ControlItem::onButtonClicked()
{
    if (parent_)
        emit parent_->CtlClick(this, false);
}

bool ControlItem::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events of a wrapped command button, passed on directly.
    if (!isCtl_ && parent_ && watched == control_.data()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            const int shift = input::vbShift(me->modifiers());
            const float x = toTwips(me->position().x());
            const float y = toTwips(me->position().y());
            // A move has no single button of its own, so it reports the buttons held; press and
            // release report the one that changed.
            if (t == QEvent::MouseButtonPress)
                emit parent_->MouseDown(this, input::vbButton(me->button()), shift, x, y, false);
            else if (t == QEvent::MouseMove)
                emit parent_->MouseMove(this, input::vbButtons(me->buttons()), shift, x, y, false);
            else
                emit parent_->MouseUp(this, input::vbButton(me->button()), shift, x, y, false);
        }
    }
    // The base returns false, so the button still gets the event and can raise its click.
    return QObject::eventFilter(watched, event);
}

ControlItems::ControlItems(QObject *parent) : QObject(parent) {}

ControlItem *ControlItems::Add(QWidget *ctl, bool isCtl)
{
    // The collection is the QObject parent and so deletes the item; the wrapped widget is not
    // owned and may go earlier. Adding a widget twice makes two items, and its events then arrive
    // twice.
    auto *item = new ControlItem(this);
    item->Init(ctl, this, isCtl);
    items_.append(item);
    return item;
}

} // namespace tw::fields

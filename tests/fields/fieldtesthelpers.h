#pragma once
#include "fields/field_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>
#include <memory>

// Helpers for driving field controls headless on the offscreen platform.
namespace tw::test {

// A shown, active top-level window that hosts the fields of a test.
class HostWindow : public QWidget {
public:
    HostWindow()
    {
        resize(400, 300);
        show();
        activateWindow();
        QApplication::processEvents();
    }
};

inline void pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Sends one key press (and release) to a widget.
inline void pressKey(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types the characters of a text one key at a time.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        int key = c.toUpper().unicode();
        if (c == QLatin1Char('.'))
            key = Qt::Key_Period;
        else if (c == QLatin1Char('-'))
            key = Qt::Key_Minus;
        else if (c == QLatin1Char(','))
            key = Qt::Key_Comma;
        pressKey(w, key, QString(c));
    }
}

inline void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Records the events of a field control by name, in order.
class EventLog {
public:
    explicit EventLog(tw::fields::FieldControl *f)
    {
        using F = tw::fields::FieldControl;
        QObject::connect(f, &F::Click, [this] { names << "Click"; });
        QObject::connect(f, &F::DblClick, [this] { names << "DblClick"; });
        QObject::connect(f, &F::CtlClick, [this] { names << "CtlClick"; });
        QObject::connect(f, &F::CtlGotFocus, [this] { names << "CtlGotFocus"; });
        QObject::connect(f, &F::CtlLostFocus, [this] { names << "CtlLostFocus"; });
        QObject::connect(f, &F::Change, [this] { names << "Change"; });
        QObject::connect(f, &F::KeyDown, [this](int &code, int &) { names << QStringLiteral("KeyDown(%1)").arg(code); });
        QObject::connect(f, &F::KeyPress, [this](int &) { names << "KeyPress"; });
        QObject::connect(f, &F::KeyUp, [this](int &, int &) { names << "KeyUp"; });
        QObject::connect(f, &F::MouseDown, [this](int b, int s, float x, float y) {
            names << QStringLiteral("MouseDown(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(f, &F::MouseMove, [this](int b, int s, float x, float y) {
            names << QStringLiteral("MouseMove(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(f, &F::MouseUp, [this](int b, int s, float x, float y) {
            names << QStringLiteral("MouseUp(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(f, &F::MouseEnter, [this](int, int) { names << "MouseEnter"; });
        QObject::connect(f, &F::MouseLeave, [this](int, int) { names << "MouseLeave"; });
    }
    // Names without arguments.
    QStringList plain() const
    {
        QStringList out;
        for (const QString &n : names)
            out << n.section(QLatin1Char('('), 0, 0);
        return out;
    }
    // The same without the hover events, which the cursor poll raises on its
    // own clock (a loaded machine can put one between two steps).
    // The events without the hover ones, which the field's cursor poll may
    // add at any time on a loaded machine.
    QStringList withoutHover() const
    {
        QStringList out = names;
        out.removeAll(QStringLiteral("MouseEnter"));
        out.removeAll(QStringLiteral("MouseLeave"));
        return out;
    }
    QStringList plainWithoutHover() const
    {
        QStringList out = plain();
        out.removeAll(QStringLiteral("MouseEnter"));
        out.removeAll(QStringLiteral("MouseLeave"));
        return out;
    }
    QStringList names;
};

} // namespace tw::test

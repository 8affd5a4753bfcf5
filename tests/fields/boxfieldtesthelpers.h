#pragma once
#include "fields/field_timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QThread>
#include <QWidget>

// Manual caret timers for the box-field tests: while an object lives, every
// field timer made is a ManualFieldTimer the test fires by hand.
namespace tw::test {

class ManualTimers {
public:
    ManualTimers()
    {
        tw::fields::setFieldTimerFactory([this](int ms) {
            auto t = std::make_unique<tw::fields::ManualFieldTimer>(ms);
            made << t.get();
            return t;
        });
    }
    ~ManualTimers() { tw::fields::setFieldTimerFactory({}); }
    ManualTimers(const ManualTimers &) = delete;
    ManualTimers &operator=(const ManualTimers &) = delete;

    QList<tw::fields::ManualFieldTimer *> made;
};

// An event log without the hover frame's MouseEnter and MouseLeave, which
// the running 10 ms hover timer may add whenever a test lets events through.
inline QStringList noHover(const QStringList &events)
{
    QStringList out;
    for (const QString &e : events)
        if (!e.startsWith(QLatin1String("MouseEnter")) && !e.startsWith(QLatin1String("MouseLeave")))
            out << e;
    return out;
}

// Waits (at most two seconds) until the window is the active one, so that
// focus changes in the test reach the fields at once.
inline void waitActive(QWidget *window)
{
    QElapsedTimer t;
    t.start();
    while (!window->isActiveWindow() && t.elapsed() < 2000) {
        window->activateWindow();
        QApplication::processEvents();
        QThread::msleep(2);
    }
    QApplication::processEvents();
}

} // namespace tw::test

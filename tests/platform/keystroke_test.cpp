#include "platform/keystroke.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tw;

TEST(KeyStroke, TabMovesTheFocusAndPendingEventsHaveRun)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    int focusEvents = 0;
    QObject::connect(qApp, &QApplication::focusChanged, &window, [&](QWidget *, QWidget *) { ++focusEvents; });
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    second->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second);
    const int before = focusEvents;
    ui::SendKeyStroke(9); // from the last control in tab order back to the first
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_GT(focusEvents, before); // the focus change was handled inside the call
    ui::SendKeyStroke(9);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

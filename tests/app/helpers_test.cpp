/*
 * Checks two shared helpers: a simulated Tab key must move the focus before the call returns, and
 * a form's icon comes from the program folder or stays untouched when no icon file is there.
 */
#include "app/helpers.h"
#include "core/form_icon.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tw;

TEST(SharedHelpers, TabMovesTheFocusAndPendingEventsHaveRun)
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
    // Read after pending events have run, so a higher count later can come only from the simulated
    // key.
    const int before = focusEvents;
    app::SendKeyStroke(9); // from the last control in tab order back to the first
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_GT(focusEvents, before); // the focus change was handled inside the call
    app::SendKeyStroke(9);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(SharedHelpers, FormIconFromBinOrLeftAlone)
{
    QWidget w;
    paths::setProgramDir(tw::test::programDir());
    core::SetFormIcon(&w);
    EXPECT_FALSE(w.windowIcon().availableSizes().isEmpty());
    tw::test::Scratch empty;
    paths::setProgramDir(empty.path(QStringLiteral("nowhere")));
    QWidget other;
    core::SetFormIcon(&other); // no Bin/MyIcon.ico: the window keeps its default icon
    EXPECT_EQ(other.windowIcon().cacheKey(), QWidget().windowIcon().cacheKey());
    // The program folder is shared by the whole process and must be reset for the tests that
    // follow.
    paths::setProgramDir(QString());
}

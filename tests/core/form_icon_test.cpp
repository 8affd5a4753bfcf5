/*
 * Checks that a window receives an icon from the program directory, and keeps its default one when
 * that directory has none.
 */
#include "core/form_icon.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tw;

TEST(FormIcon, FromBinOrLeftAlone)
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
    // The directory outlives this test, so it is reset for later ones.
    paths::setProgramDir(QString());
}

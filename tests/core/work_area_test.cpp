#include "core/work_area.h"

#include <gtest/gtest.h>

using tw::core::fitFrameWithin;

// A restored window keeps its whole frame, title bar included, on the work
// area: moved in first, shrunk only where it cannot fit.
TEST(WorkArea, FitFrameWithinTheWorkArea)
{
    const QRect area(0, 0, 1280, 1024);
    const QMargins openbox(1, 21, 1, 1); // borders and a title bar
    struct Case {
        const char *what;
        QRect client, fitted;
    } cases[] = {
        {"inside: unchanged", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"client over the whole area: title bar above the screen", QRect(0, 0, 1280, 1024), QRect(128, 102, 1024, 819)},
        {"frame one pixel past every edge", QRect(1, 20, 1280, 1024), QRect(128, 102, 1024, 819)},
        {"too wide only: shrunk", QRect(0, 100, 1400, 500), QRect(1, 100, 1278, 500)},
        {"title bar just above the top", QRect(200, 10, 800, 600), QRect(200, 21, 800, 600)},
        {"past the right and bottom edges", QRect(900, 700, 800, 600), QRect(479, 423, 800, 600)},
        {"left of the screen", QRect(-50, 300, 400, 300), QRect(1, 300, 400, 300)},
    };
    for (const Case &c : cases) {
        const QRect fitted = fitFrameWithin(c.client, openbox, area);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        EXPECT_TRUE(area.contains(fitted.marginsAdded(openbox))) << c.what;
    }
    // Without decorations (no window manager) the whole area is a fit.
    EXPECT_EQ(fitFrameWithin(area, QMargins(), area), area);
    // A work area that does not start at the origin (a panel on top).
    const QRect below(0, 30, 1280, 994);
    EXPECT_EQ(fitFrameWithin(QRect(0, 0, 1000, 900), openbox, below), QRect(1, 51, 1000, 900));
}

#pragma once
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace tw::core {
class Session;

// The frame's work area shows its windows as tabs, each filling the area:
// a work window is always "maximised", on top when opened or asked for
// again, and reachable through its tab (or Ctrl+Tab) while open.
void setUpWorkArea(QMdiArea *area);

// Shows a working window, not modal, inside the frame's work area (a child
// window of the frame) when the session has a frame with one, else as a
// window of its own. Showing a window already there brings it forward and
// gives it the focus. `onActivated` (given on the first show) runs each time
// the window becomes the active one; a window of its own sees its own
// activation events.
//
// The tab lives exactly as long as the window is open: closing the tab
// closes the window (which may refuse), and a window that closes or hides
// itself takes its tab with it. A window that survives its closing (one
// without Qt::WA_DeleteOnClose) leaves the area and can be shown again.
void showWorkWindow(Session &session, QWidget *window, std::function<void()> onActivated = {});

// Adds `window` to `area` as a work window (what showWorkWindow does once
// it has found the area); the frame adds its main window this way.
QMdiSubWindow *addWorkWindow(QMdiArea *area, QWidget *window);

// A work window that is shown modally (the data tables) covers the screen
// as a maximised work window does the work area: maximised by the window
// manager, and over the whole screen where there is none.
void maximiseModalWorkWindow(QWidget *window);

// Closes a work window as its tab's close button does; false when the
// window refused.
bool closeWorkWindow(QWidget *window);

} // namespace tw::core

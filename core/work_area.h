#pragma once
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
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

// Before a window is shown maximised: its normal geometry covers the work
// area, placed by its outer frame (title bar included), so that where no
// window manager maximises it covers the work area, and where one does the
// restored window starts with its title bar on the screen.
void placeOverWorkArea(QWidget *window);

// The client rectangle of a window with these decorations (title bar and
// borders around the client) that keeps the whole frame within `area`:
// unchanged when it lies there already; a window as large as the area (one
// never shown in its normal state) gets four fifths of it, in the middle;
// any other is moved in, and shrunk only where it cannot fit.
QRect fitFrameWithin(const QRect &client, const QMargins &decorations, const QRect &area);

// For a window shown normally (neither maximised nor minimised): moves and
// shrinks it so that its frame lies within its screen's work area.
void keepFrameOnScreen(QWidget *window);

// Closes a work window as its tab's close button does; false when the
// window refused.
bool closeWorkWindow(QWidget *window);

// A work window that asks before it closes (unsaved rows, a typed bill, a
// changed design) implements this as well, so that several windows can be
// asked before any of them closes.
class CloseQuestion {
public:
    virtual ~CloseQuestion() = default;
    // Asks what the window's own close asks, closing nothing: Yes saves at
    // once, No is remembered (the close that follows drops the work without
    // asking again, and so does a window that follows its template's new
    // design). False for Cancel or a save that failed. A template's window
    // may be asked twice before a closing (its designer, saving on the way,
    // asks it too): a No it remembers then stands without a second question.
    virtual bool askToClose() = 0;
    // Forgets a remembered No: the closing was called off, the work stays
    // and the next close asks again.
    virtual void keepAfterAll() = 0;
};

// Closes every work window of the session's work area but `keep` (the main
// window): every window that asks before it closes is asked first, and
// none closes until all agreed. False when one answered Cancel (or could
// not save, or refused to close): then every window stays open with its
// work.
bool closeWorkWindows(Session &session, const QWidget *keep = nullptr);
// The same for the given windows (in or out of the work area): all asked
// first, none closed until all agreed.
bool closeWorkWindows(const QList<QPointer<QWidget>> &windows);
// The questions of closeWorkWindows alone: every window that asks is asked,
// and none closes. False when one answered Cancel: then every one asked
// took its answer back (keepAfterAll).
bool askWorkWindows(const QList<QPointer<QWidget>> &windows);
// Every one of them takes its answer back.
void keepWorkWindows(const QList<QPointer<QWidget>> &windows);

} // namespace tw::core

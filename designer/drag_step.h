#pragma once
#include "designer/hit_test.h"
#include "designer/layout_model.h"

#include <QString>
#include <vector>

// Moving and resizing the selected fields while the left button is held, and
// committing the result at the release. The entries follow every pointer
// step; lines and date part splits follow at once on their controls; every
// other field shows only an outline until the release moves its control.
namespace tw::designer {

// A drag outline in canvas pixels (left, top, right, bottom). The window
// draws it offset by the canvas's position on the screen.
struct Outline {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Outline &) const = default;
};

// The outline of an area entry: from (Left + 1, Top + 1) to
// (Left + Width + 1, Top + Height + 1).
Outline outlineOf(const LayoutEntry &e);

// The outlines on the screen. Outlines invert what lies under them, so
// drawing one that is already shown removes it: a toggle set.
class OutlineSet {
public:
    void toggle(const Outline &o);
    const std::vector<Outline> &shown() const { return shown_; }
    bool empty() const { return shown_.empty(); }

private:
    std::vector<Outline> shown_;
};

// One gesture's drag state, from the press to the release.
struct DragSession {
    QString pointerMode;   // the mode the hit test chose before the press
    bool dragged = false;  // an outline has been drawn in this gesture
    OutlineSet outlines;   // what is on the screen now
    std::vector<std::pair<int, Outline>> drawn; // the last step's outlines, by entry
};

// A press in a drag mode (neither "Arrow" nor "Cross").
DragSession beginDrag(const QString &pointerMode);

// A new CtlSplit for an entry's date control.
struct SplitChange {
    int entry = -1;
    QString ctlSplit;
    bool operator==(const SplitChange &) const = default;
};

struct DragStepResult {
    std::vector<int> changed;      // entries whose numbers the step changed
    std::vector<int> linePushes;   // lines whose control now has the entry's ends
    std::vector<SplitChange> splits; // date controls: new part widths
    std::vector<int> refresh;      // date controls to repaint (every date field of a split step)
    bool modified = false;         // the template counts as changed
};

// One pointer step (dx, dy) of a drag, toX the pointer's new x. Changes every
// selected, unlocked entry by the session's pointer mode; a handle resize
// leaves lines alone. An entry below 2 pixels wide or high (a line: X2 or Y2
// below 2) keeps its numbers but is neither outlined nor pushed to its
// control and does not count as a change of the template.
DragStepResult dragStep(LayoutModel &model, DragSession &session, int dx, int dy, int toX,
                        const DatePartsSource &dates);

struct DragCommit {
    std::vector<int> moved;        // area controls to place at their (whole-pixel) control geometry
    std::vector<int> linePushes;   // lines whose control takes the entry's ends
    std::vector<SplitChange> splits; // date fields resized at a side handle: new part widths
    std::vector<int> rowsWritten;  // rows that took their control's geometry
};

// The release: removes every outline, brings the moved fields' controls to
// their entries (an area entry below 2 pixels wide or high goes back to its
// control's geometry, so no control is handed such a size), adjusts the part
// widths of date fields resized at a side handle and writes every selected
// field's geometry to its row in whole pixels. The session's outline set is
// empty afterwards.
DragCommit finishDrag(LayoutModel &model, DragSession &session, std::vector<templates::FieldRecord> &rows,
                      const DatePartsSource &dates);

} // namespace tw::designer

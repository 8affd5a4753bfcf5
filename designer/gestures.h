#pragma once
#include "designer/drag_step.h"
#include "designer/hit_test.h"
#include "designer/layout_model.h"

#include <QLine>
#include <QString>
#include <optional>

// The canvas's gesture state machine: a press, the moves and the release
// of the mouse on the canvas (also when they start on a field control or
// on the selection overlay) select by click or band, draw a new field with
// the chosen tool, or move and resize the selection. Positions arrive in
// canvas pixels; what the window must show or do goes through GestureHost.
namespace tw::designer {

enum MouseButton { LeftButton = 1, RightButton = 2 };

// What the gestures need of the window.
class GestureHost {
public:
    virtual ~GestureHost() = default;
    virtual LayoutModel &layout() = 0;
    virtual const DatePartsSource &dateParts() const = 0;
    // The context menu at the pointer.
    virtual void popUpContextMenu() = 0;
    // Hides the format panel and the selection overlay (a left press).
    virtual void hidePanelAndOverlay() = 0;
    // The name list at "<无>", with its change handling (which clears the
    // selection while the format panel is hidden).
    virtual void chooseNoField() = 0;
    // After a click selection: with one field selected the name list shows
    // it; with several the format panel shows and the list "<无>".
    virtual void showClickSelection(int count, const QString &fieldName) = 0;
    // The guide lines at a canvas point.
    virtual void showGuideLines(int x, int y) = 0;
    // The hit test's answer: cursor and overlay pointer.
    virtual void showPointer(const HitResult &hit) = 0;
    // One drag step's changes (line ends, date splits, repaints, modified).
    virtual void applyDragStep(const DragStepResult &step) = 0;
    // The release of a move or resize: controls placed, rows written.
    virtual void commitDrag() = 0;
    // Creates the new field of the tool from the two points;
    // redLine: the line preview was red.
    virtual void addNewField(const QString &tool, int fromX, int fromY, int toX, int toY, bool redLine) = 0;
    virtual void refreshSelectionMarks() = 0;
};

class Gestures {
public:
    explicit Gestures(GestureHost &host) : host_(host) {}

    void press(int button, int shift, double x, double y);
    // button: the buttons held (1 left, 2 right, 4 middle, as a sum); a move
    // without the left button ends a running gesture as its release would.
    void move(int button, int shift, double x, double y);
    void release(int button, int shift, double x, double y);

    // The state the window reads and the commands set.
    QString pointerMode = mode::Arrow;
    QString tool;           // empty: the pointer
    int hitIndex = -1;
    bool buttonDown = false;
    qint16 fromX = 0, fromY = 0, toX = 0, toY = 0;

    // Feedback shown while the button is held, in canvas pixels.
    std::optional<Outline> band() const { return band_; }
    // The line tool's preview line and its colour.
    std::optional<QLine> previewLine() const { return preview_; }
    bool previewRed() const { return previewRed_; }
    // The drag outlines shown now.
    const OutlineSet &outlines() const { return drag_.outlines; }
    DragSession &dragSession() { return drag_; }

private:
    GestureHost &host_;
    std::optional<Outline> band_;
    std::optional<QLine> preview_;
    bool previewRed_ = false;
    DragSession drag_;
};

} // namespace tw::designer

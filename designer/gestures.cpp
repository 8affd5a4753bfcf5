/*
 * Turns mouse presses, moves and releases into selecting, drawing or dragging. Moves without a
 * button run the hit test and store its pointerMode and hitIndex; the next left press starts the
 * gesture they name. While the button is held, moves update the band, the preview line or the
 * drag, and the release hands the result to the layout or the host.
 */
#include "designer/gestures.h"

#include <algorithm>

namespace tw::designer {

void Gestures::press(int button, int shift, double x, double y)
{
    if (button == RightButton) {
        host_.popUpContextMenu();
        return;
    }
    if (button != LeftButton)
        return;
    buttonDown = true;
    band_.reset();
    fromX = toX = entryValue(x);
    fromY = toY = entryValue(y);
    host_.hidePanelAndOverlay();
    if (pointerMode == mode::Arrow || pointerMode == mode::Cross) {
        preview_.reset();
        previewRed_ = false;
        if (tool == kLineKind) {
            preview_ = QLine(fromX, fromY, toX, toY);
            previewRed_ = true;
        }
        host_.chooseNoField();
        return;
    }
    drag_ = beginDrag(pointerMode);
    // hitIndex dates from the last hover or from a command, so it is checked against the present
    // number of entries before use.
    if (pointerMode == mode::Drag && hitIndex >= 0 && hitIndex < host_.layout().entryCount()) {
        LayoutModel &m = host_.layout();
        const int n = m.clickSelect(hitIndex, shift);
        const int anchor = m.anchorIndex();
        host_.showClickSelection(n, n == 1 && anchor >= 0 ? m.entry(anchor).fieldName() : kNoField);
    }
}

void Gestures::move(int button, int shift, double x, double y)
{
    // A move without the left button while a gesture runs: its release went
    // elsewhere (the pointer was taken from the window). The gesture ends
    // here, where the last move left it, instead of following the pointer.
    if (buttonDown && !(button & LeftButton))
        release(LeftButton, shift, x, y);
    host_.showGuideLines(entryValue(x), entryValue(y));
    toX = entryValue(x);
    toY = entryValue(y);
    if (!buttonDown) {
        const HitResult hit = hitTest(host_.layout(), pointerMode, hitIndex, toX, toY, host_.dateParts());
        pointerMode = hit.pointerMode;
        hitIndex = hit.hitIndex;
        host_.showPointer(hit);
        return;
    }
    if (pointerMode != mode::Cross && pointerMode != mode::Arrow) {
        if (toX == fromX && toY == fromY)
            return;
        const DragStepResult step =
            dragStep(host_.layout(), drag_, toX - fromX, toY - fromY, toX, host_.dateParts());
        host_.applyDragStep(step);
        // Each step is measured from the previous one: moves from 100 to 103 and then 107 give
        // steps of 3 and 4.
        fromX = toX;
        fromY = toY;
        return;
    }
    if (pointerMode == mode::Cross && tool == kLineKind) {
        // The preview is red while the line is exactly horizontal or vertical.
        previewRed_ = fromX == toX || fromY == toY;
        preview_ = QLine(fromX, fromY, toX, toY);
        return;
    }
    // Only the band is put in order; the from and to points keep the direction of the drag.
    band_ = Outline{std::min(fromX, toX), std::min(fromY, toY), std::max(fromX, toX), std::max(fromY, toY)};
}

void Gestures::release(int button, int shift, double x, double y)
{
    // Also skips the real release of a gesture that move() has already ended. The end point is
    // that of the last move, not the release position.
    if (button != LeftButton || !buttonDown)
        return;
    buttonDown = false;
    band_.reset();
    if (pointerMode == mode::Arrow) {
        if (fromX > toX)
            std::swap(fromX, toX);
        if (fromY > toY)
            std::swap(fromY, toY);
        host_.layout().bandSelect(fromX, fromY, toX, toY);
        host_.refreshSelectionMarks();
        return;
    }
    if (pointerMode == mode::Cross) {
        // Must be read before the reset, which would make the first condition false.
        const bool red = preview_.has_value() && previewRed_;
        preview_.reset();
        host_.addNewField(tool, fromX, fromY, toX, toY, red);
        host_.refreshSelectionMarks();
        return;
    }
    host_.commitDrag();
    host_.refreshSelectionMarks();
}

} // namespace tw::designer

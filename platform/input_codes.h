#pragma once
#include <Qt>

// Mouse buttons and shift states as script events and hosts number them:
// buttons 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl, 4 Alt.
// The fields, the designer's canvas and the print preview all report
// their mouse events through these.
namespace tw::input {

enum VbButton { VbLeft = 1, VbRight = 2, VbMiddle = 4 };
enum VbShift { VbShiftKey = 1, VbCtrlKey = 2, VbAltKey = 4 };

// The button that changed (press, release); 0 for another button.
int vbButton(Qt::MouseButton button);
// The buttons held (move).
int vbButtons(Qt::MouseButtons buttons);
int vbShift(Qt::KeyboardModifiers modifiers);

} // namespace tw::input

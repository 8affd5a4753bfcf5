/*
 * Maps Qt's mouse button and modifier flags one by one to the script numbering, so Qt's own bit
 * values stay out of the results and flags without a mapping add nothing. Shift and Alt together
 * give 1 | 4 = 5.
 */
#include "platform/input_codes.h"

namespace tw::input {

int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return VbLeft;
    case Qt::RightButton: return VbRight;
    case Qt::MiddleButton: return VbMiddle;
    default: return 0;
    }
}

int vbButtons(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton) b |= VbLeft;
    if (buttons & Qt::RightButton) b |= VbRight;
    if (buttons & Qt::MiddleButton) b |= VbMiddle;
    return b;
}

int vbShift(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= VbShiftKey;
    if (modifiers & Qt::ControlModifier) s |= VbCtrlKey;
    if (modifiers & Qt::AltModifier) s |= VbAltKey;
    return s;
}

} // namespace tw::input

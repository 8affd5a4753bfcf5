#pragma once
#include <functional>

class QWidget;

namespace tw::core {
class Session;

// Shows a working window, not modal, inside the frame's work area (a child
// window of the frame) when the session has a frame with one, else as a
// window of its own. Showing a window already there brings it forward.
// `onActivated` (given on the first show) runs each time the child window
// becomes the active one; a window of its own sees its own activation events.
void showWorkWindow(Session &session, QWidget *window, std::function<void()> onActivated = {});

} // namespace tw::core

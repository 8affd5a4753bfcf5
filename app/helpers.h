#pragma once

class QWidget;

namespace tw::app {

// Sends one key event for a character (the callers send Tab, 9) to the
// widget that has the focus, as a press, or as a release when `release`
// is true, then lets every pending event run before returning.
void SendKeyStroke(int characterCode, bool release = false);

} // namespace tw::app

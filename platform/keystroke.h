#pragma once

// Sends one key event for a character to the widget that has the focus, as
// a press, or as a release when `release` is true, then lets every pending
// event run before returning (the focus change and the field events it
// raises have run when the call returns). The bill windows send Tab (9) so
// that the field being edited hands over its value before values are read.
// Nothing is sent while no widget has the focus.
namespace tw::ui {

void SendKeyStroke(int characterCode, bool release = false);

} // namespace tw::ui

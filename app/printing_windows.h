#pragma once

namespace tw::app {

// Registers the print windows (scheme list, print settings, custom paper)
// and gives them the frame's account set and the program icon.
void registerPrintingWindows();

} // namespace tw::app

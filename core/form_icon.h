#pragma once
class QWidget;

namespace tw::core {

// Gives a window the program's small icon "Bin/MyIcon.ico"; a missing or
// unreadable icon leaves the window's default icon.
void SetFormIcon(QWidget *window);

} // namespace tw::core

#pragma once
#include "core/commands.h"
#include "core/session.h"
#include "core/window_registry.h"

class QWidget;

// What the fill-in window takes from the program beyond the session: how a
// working window is shown inside the frame, the window icon and the commit
// of the field being edited.
namespace tw::fillin {

using Dispatcher = core::Dispatcher;

// Shows a working window, not modal: inside the frame's window area when
// the session has a frame, else on its own.
void showWorkWindow(core::Session &session, QWidget *window);

// The program's window icon "Bin/MyIcon.ico"; a missing file leaves the
// window's own icon.
void setFormIcon(QWidget *window);
// Commits the field being edited: one Tab key to the focused widget, then
// the pending events run.
void commitInput();

} // namespace tw::fillin

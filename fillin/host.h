#pragma once
#include "core/commands.h"
#include "core/session.h"
#include "core/work_area.h"
#include "core/window_registry.h"

class QWidget;

// What the fill-in window takes from the program beyond the session: the
// commit of the field being edited.
namespace tw::fillin {

using Dispatcher = core::Dispatcher;

// Commits the field being edited: one Tab key to the focused widget, then
// the pending events run.
void commitInput();

} // namespace tw::fillin

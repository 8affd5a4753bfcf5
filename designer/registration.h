#pragma once

namespace tw::core {
class Session;
}

namespace tw::designer {

// Registers the designer window "Frm票据打印_票据设计" with the session's
// registry of openable windows. The designer opens inside the frame's
// work area when the session's main window has one. Also registers the
// formula and script editor it opens.
void registerDesignerWindow(core::Session &session);

} // namespace tw::designer

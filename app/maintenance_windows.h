#pragma once

namespace tw::core {
class Session;
}

namespace tw::app {

// Registers the maintenance windows and commands with the session's
// registry of openable windows: "BackUpAcc", "RestoreAcc", "CompactAcc",
// "Frm系统管理_账套设置" and "Frm系统管理_新建账套" (whose result carries the
// new file's path as the member "AccName.Text"). They work on the frame's
// main window, which is why their registration lives here, above
// maintenance/.
void registerMaintenanceWindows(core::Session &session);

} // namespace tw::app

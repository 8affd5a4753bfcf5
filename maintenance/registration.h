#pragma once

namespace tw::maintenance {

// Registers the maintenance windows and commands with the program's
// registry of openable windows: "BackUpAcc", "RestoreAcc", "CompactAcc"
// "Frm系统管理_账套设置" and "Frm系统管理_新建账套" (whose result carries the
// new file's path as the member "AccName.Text").
void registerMaintenanceWindows();

} // namespace tw::maintenance

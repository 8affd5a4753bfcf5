#pragma once

namespace tw::maintenance {

// Registers the maintenance windows and commands with the program's
// registry of openable windows: "BackUpAcc", "RestoreAcc", "CompactAcc"
// and "Frm系统管理_账套设置".
void registerMaintenanceWindows();

} // namespace tw::maintenance

#pragma once

namespace tw::core {
class Session;
}

// Registration of the folder's windows with the session's registry.
namespace tw::datatables {

// The data-table window (core::windows::kDataTables: SelTab, RowNoEdit in,
// ResultDlg out), and the grid dialogs with it.
void registerDataTablesWindow(core::Session &session);
// The shared grid dialogs (core/windows.h: sort, filter, column properties,
// find and replace).
void registerGridDialogs(core::Session &session);

} // namespace tw::datatables

#pragma once

namespace tw::core {
class Session;
}

namespace tw::datatables {

// Registers the data-table window (core::windows::kDataTables: SelTab,
// RowNoEdit in, ResultDlg out) and its grid dialogs with the session's
// registry of openable windows.
void registerDataTablesWindow(core::Session &session);

} // namespace tw::datatables

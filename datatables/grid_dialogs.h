#pragma once

namespace tw::core {
class Session;
}

// Registers the shared grid dialogs (core/windows.h: sort, filter, column
// properties, find and replace) with the session's windows.
namespace tw::datatables {

void registerGridDialogs(core::Session &session);

} // namespace tw::datatables

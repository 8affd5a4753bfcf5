#pragma once
#include "platform/db.h"

#include <functional>

// How the print windows reach the open account set: each window opens its
// own connection when it loads and closes it when it unloads.
namespace tw::printing {

using ConnectionSource = std::function<db::Connection()>;

// The source the print windows use unless given another (set once by the
// program when it registers the windows).
ConnectionSource &accountSetConnection();

} // namespace tw::printing

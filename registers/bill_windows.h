#pragma once
#include "core/window_registry.h"
#include "core/windows.h"
#include "registers/bill_account_dialog.h"
#include "registers/linked_query_dialog.h"
#include "registers/summary_dialog.h"

namespace tw::core {
class Session;
}

// The registry faces of the summary, linked-query, bill-account and
// number-registration dialogs.
//   - 票据汇总: opened with the register window as owner (else the shared
//     one); after OK the register's MySum, MySumParams and MyGroup are set
//     and returned as members.
//   - 多票联查: returns MySum, MySumParams and MyGroup ("True") after OK, and
//     writes them into the shared register window when there is one.
//   - 票据账户: caption "新建票据账户" or "修改票据账户", Cell1 the template.
//   - 票据登记: the template from the session's mode text.
namespace tw::registers {

namespace w = core::windows;
inline const core::WindowSpec kLinkedQueryDialog{kLinkedQueryDialogName,
                                                 {w::kMySum, w::kMySumParams, w::kMyGroup, w::kDialogResult}};

void registerBillWindows(core::Session &session);

} // namespace tw::registers

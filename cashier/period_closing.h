#pragma once
#include <QString>
#include <functional>

namespace tw::db { class Connection; }

// 出纳结账: closing moves the current cashier period one month forward once
// every cash- and bank-journal row of it is posted; reverse closing moves
// it one month back, never before 启用期间.
namespace tw::cashier {

struct ClosingOutcome {
    bool done = false;
    QString message;   // shown with the information icon, refusals too
    QString newPeriod; // "yyyy年MM月" when done
};

// `backup` runs first when 结账前备份 is set, whatever follows. The new
// period goes into 当前期间; the caller puts it into status pane 5.
ClosingOutcome closeCashierPeriod(db::Connection &c, bool reverse, const std::function<void()> &backup);

// Unposted journal rows (not statement rows) of a period yyyymm.
int unpostedRows(db::Connection &c, int periodKey);

} // namespace tw::cashier

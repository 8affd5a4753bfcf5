#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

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

// Closed periods are locked: rows dated before the first day of 当前期间
// can no longer be added, changed or deleted, until 反结账 opens their
// period again. An account's opening items (dated before its own start
// date) belong to no period and stay open.
struct PeriodLock {
    std::optional<QDate> openFrom; // the first day of 当前期间
    bool locks(const QDate &date, const std::optional<QDate> &accountStart) const;
};
PeriodLock readPeriodLock(db::Connection &c);

inline const QString kMsgClosedDate = QStringLiteral("该日期所在的期间已结账，不能录入！");
inline const QString kMsgClosedChange = QStringLiteral("该记录所在的期间已结账，不能修改！");
inline const QString kMsgClosedDelete = QStringLiteral("该记录所在的期间已结账，不能删除！");
// A mark command on every row shown leaves the rows of closed periods (%1 of them).
inline const QString kMsgClosedMarks = QStringLiteral("有%1条记录所在的期间已结账，不能修改！");

} // namespace tw::cashier

#pragma once
#include "cashier/book_views.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace tw::db { class Connection; }

// The report filters (账表过滤, 月报表过滤, 余额调节表过滤, 长期未达账过滤)
// without their windows: defaults, account lists, checks and the members
// each writes (a member a dialog does not write keeps its value).
namespace tw::cashier {

inline const QString kDailyFilterName = QStringLiteral("Frm出纳管理_账表过滤");
inline const QString kMonthlyFilterName = QStringLiteral("Frm出纳管理_月报表过滤");
inline const QString kAdjustmentFilterName = QStringLiteral("Frm出纳管理_余额调节表过滤");
inline const QString kOutstandingFilterName = QStringLiteral("Frm出纳管理_长期未达账过滤");

// The last day of the current period's month (pane 5 "yyyy年MM月").
QDate lastDayOfPeriod(const QString &currentPeriodText);
// The first day of it (the month pickers).
QDate firstDayOfPeriod(const QString &currentPeriodText);

// Bank accounts in use, in stored order; every account in use, by code.
QStringList bankAccountTexts(db::Connection &c);
QStringList accountsInUseByCode(db::Connection &c);

struct FilterOutcome {
    std::optional<BookMembers> members;
    QString message; // the warning when refused
};

FilterOutcome acceptDailyFilter(const QDate &day, const BookMembers &current);
FilterOutcome acceptMonthlyFilter(const QDate &firstMonth, const QDate &lastMonth, const QStringList &accounts,
                                  int firstIndex, int lastIndex, const BookMembers &current);
FilterOutcome acceptAdjustmentFilter(const QString &accountText, const QDate &day, bool details,
                                     const BookMembers &current);
FilterOutcome acceptOutstandingFilter(const QString &accountText, const QDate &day, const QString &daysText,
                                      bool bankSide, const BookMembers &current);

} // namespace tw::cashier

#pragma once
#include "cashier/book_views.h"

namespace tw::cashier {

// 现金日报表 / 银行存款日报表 / 银行对账日报表 for the day members.beginDate:
// one row per account in use of the report's class, ordered by code.
BookView buildDailyReport(db::Connection &c, const QString &caption, const BookMembers &members);

// 资金月报表 from the first day of beginDate's month to the last day of
// endDate's month, for the accounts in use from myAcc to myAcc2 (codes
// compared as text), ordered by code.
BookView buildMonthlyReport(db::Connection &c, const BookMembers &members);

bool isFundReportCaption(const QString &caption);

} // namespace tw::cashier

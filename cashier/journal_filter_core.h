#pragma once
#include "cashier/book_views.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw::db { class Connection; }

// The journal filter (账簿过滤) without its window.
namespace tw::cashier {

// The two dates proposed: the first and the last day of the month of the
// current period ("yyyy年MM月" of status pane 5).
std::pair<QDate, QDate> defaultJournalRange(const QString &currentPeriodText);

// "code - name" of every account in use of the class the journal needs
// (现金 for the cash journal, else 银行存款), in stored order.
QStringList inUseAccountTexts(db::Connection &c, const QString &journalCaption);

inline const QString NoAccountMessage = QStringLiteral("账户为空,请在账户管理中添加账户后再操作！");

struct JournalFilterChoice {
    QString accountText;
    QDate from, to;
    bool details = true, dayTotals = true, periodTotals = true, yearTotals = true;
};

// 确定: the members to write, or the refusal ("终止日期不能小于起始日期！").
struct JournalFilterOutcome {
    std::optional<BookMembers> members;
    QString message;
};
JournalFilterOutcome acceptJournalFilter(const JournalFilterChoice &choice, const BookMembers &current);

} // namespace tw::cashier

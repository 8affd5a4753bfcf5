#pragma once
#include "platform/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw::db { class Connection; }

// 现金盘点 without its window: the journal's figures of one cash account on
// one day and the difference to the counted cash. Nothing is stored.
namespace tw::cashier {

struct CashCountFigures {
    Money previous, debit, credit;
    Money balance() const { return previous + debit - credit; }
};

QStringList cashAccountsInUse(db::Connection &c);
CashCountFigures cashCountFigures(db::Connection &c, const QString &accountCode, const QDate &day);

// 账存差额: the journal's balance less the counted cash; nullopt (empty)
// when they are equal.
std::optional<Money> countDifference(Money journalBalance, Money counted);

inline const QString CountNotNumberMessage = QStringLiteral("请输入正确的数字格式！");

} // namespace tw::cashier

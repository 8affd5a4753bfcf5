#pragma once
#include "platform/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Value conventions of the cashier tables (出纳凭证, 账户管理, 对账设置,
// 凭证字, 结算方式): row kinds, marks, periods, account list texts, voucher
// texts and balance directions.
namespace tw::cashier {

namespace kind {
inline const QString CashJournal = QStringLiteral("现金日记账");
inline const QString BankJournal = QStringLiteral("银行日记账");
inline const QString Statement = QStringLiteral("银行对账单");
} // namespace kind

namespace accountClass {
inline const QString Cash = QStringLiteral("现金");
inline const QString Bank = QStringLiteral("银行存款");
} // namespace accountClass

inline const QString Mark = QStringLiteral("√");

// A mark cell is set only when it holds "√" (Null and "" both read as unset).
bool isMarked(const QVariant &cell);

// 会计期间 of a row dated `date`: the number read from "yyyy.MM", so
// October 2013 is 2013.1 and January 2013.01.
double periodNumber(const QDate &date);
// Periods compared as whole numbers yyyymm, never as doubles.
int periodKey(double periodNumber);
int periodKey(const QDate &date);
// The last day of a period's month (the date of its total rows).
QDate periodEndDate(int periodKey);

// "yyyy年MM月" (status pane 5, 启用期间, 当前期间) as the first day of the month.
std::optional<QDate> periodStart(const QString &periodText);

// "1001 - 现金" ← code and name; the code back from such a text is the part
// before the first " - ".
QString accountListText(const QString &code, const QString &name);
QString accountCodeFromListText(const QString &text);

// 凭证字号: the word, " - " and the number with a leading blank in place of a
// plus sign ("记 -  12"); empty when either part is Null.
QString voucherText(const QVariant &word, const QVariant &number);

// "借" above zero, "贷" below, "平" at zero.
QString directionOf(Money balance);

// Reads a shown or stored amount; empty/Null/non-numeric is zero.
Money moneyOf(const QVariant &cell);

} // namespace tw::cashier

#pragma once
#include "core/bill_accounts.h"
#include "templates/register_tables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw::db {
class Connection;
}

// Bill accounts, window-free: the choices of the account dialog, its days
// check and the checks before creating an account, and the counts the overview
// shows, with the one due rule both use.
namespace tw::registers {

inline const QString kDaysNotNumber = QStringLiteral("提醒日期必须为数字！");
inline const QString kDaysNegative = QStringLiteral("提醒日期必须大于等于零！");
inline const QString kAccountNoTemplate = QStringLiteral("请选择票据模板！");

// "模板中不能含有\"<column>\"控件！"
QString managementColumnClashMessage(const QString &column);
// "模板\"<t>\"已存在数据,创建票据管理需删除所有记录后,是否继续？"
QString accountClearRowsQuestion(const QString &templateName);

// The names of a template's date fields (日期), in key order.
QStringList dateFieldNames(db::Connection &c, const QString &templateName);

// The days text's problem (kDaysNotNumber, kDaysNegative), empty when it is
// a whole number of 0 or more.
QString reminderDaysProblem(const QString &text);

// The account rows and their writes are core::bills' (core/bill_accounts.h).

// The first management column the bill register already has, or empty
// (the register tables' upkeep owns the columns).
// The rows of the template's bill register.
qint64 registerRowCount(db::Connection &c, const QString &templateName);

// ---- counts and the due rule ---------------------------------------------------

// Due: issued (出票 "√"), not void (作废 empty or Null), and the date field
// strictly before today − days, compared as dates. The condition over the
// register's columns and its one value (the limit date).
struct DueCondition {
    QString where;
    QVariantList params;
};
DueCondition dueCondition(const QString &dateField, int days, const QDate &today);

struct AccountCounts {
    qint64 blank = 0, issued = 0, reimbursed = 0, writtenOff = 0, voided = 0, total = 0;
    std::optional<qint64> due; // none without a date field
};
// The counts of an account's register in one query, and its due count;
// throws db::DbError when the register is missing.
AccountCounts countAccount(db::Connection &c, const core::bills::AccountRow &account, const QDate &today);

} // namespace tw::registers

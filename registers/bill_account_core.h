#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw::db {
class Connection;
}

// Bill accounts, window-free: the choices of the account dialog, its days
// check, creating and changing an account, and the counts the overview
// shows, with the one due rule both use.
namespace tw::registers {

inline const QString kDaysNotNumber = QStringLiteral("提醒日期必须为数字！");
inline const QString kDaysNegative = QStringLiteral("提醒日期必须大于等于零！");
inline const QString kAccountNoTemplate = QStringLiteral("请选择票据模板！");
inline constexpr int kDefaultReminderDays = 10;

// "模板中不能含有\"<column>\"控件！"
QString managementColumnClashMessage(const QString &column);
// "模板\"<t>\"已存在数据,创建票据管理需删除所有记录后,是否继续？"
QString accountClearRowsQuestion(const QString &templateName);

// The templates without an account, by name.
QStringList templatesWithoutAccount(db::Connection &c);
// The names of a template's date fields (日期), in key order.
QStringList dateFieldNames(db::Connection &c, const QString &templateName);

// The days text's problem (kDaysNotNumber, kDaysNegative), empty when it is
// a whole number of 0 or more.
QString reminderDaysProblem(const QString &text);

struct BillAccountRow {
    QString templateName;
    int reminderDays = kDefaultReminderDays;
    std::optional<qint64> dateFieldId;
    QString dateField; // the current name of that field; empty when none or gone
};
std::optional<BillAccountRow> readBillAccount(db::Connection &c, const QString &templateName);
// Every account in stored order.
std::vector<BillAccountRow> readBillAccounts(db::Connection &c);

// The first management column the bill register already has, or empty.
QString managementColumnClash(db::Connection &c, const QString &templateName);
qint64 registerRowCount(db::Connection &c, const QString &templateName);
// Creates an account in one transaction: the register's rows go, the
// account row (the date field found by name, Null when none has it) and
// the five management columns are added. The caller has checked and asked.
void createBillAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField);
// Changes the days and the date field (Null when no field has the name);
// the register is not touched.
void changeBillAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField);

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
AccountCounts countAccount(db::Connection &c, const BillAccountRow &account, const QDate &today);

} // namespace tw::registers

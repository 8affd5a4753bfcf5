#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// The bill accounts (票据账户): one row per template under bill management,
// keyed by the template's name. The table belongs to bill management and
// may be missing from an account set; every read and write of it goes
// through here.
namespace tw::core::bills {

inline const QString kTable = QStringLiteral("票据账户");
inline const QString kTemplateColumn = QStringLiteral("票据模板名称");

// Whether the account set has the table (with its template column).
bool hasTable(db::Connection &c);
// Whether the template is under bill management (has an account).
bool isManaged(db::Connection &c, const QString &templateName);
// The account row of a template goes; the caller holds the transaction.
void removeAccountRow(db::Connection &c, const QString &templateName);
// The account follows its template to a new name.
void renameTemplate(db::Connection &c, const QString &from, const QString &to);

// Deletes a bill account: its row and the management columns (票据号码,
// 出票, 报销, 核销, 作废) of the template's bill register, in one
// transaction. A management column the batch table has as well is a field
// of the template and stays.
void deleteAccount(db::Connection &c, const QString &templateName);

// An account row: the reminder days after which an issued bill is due and
// the template's date field (its 模板明细ID and current name; the name is
// empty when none was chosen or the field is gone).
inline constexpr int kDefaultReminderDays = 10;

struct AccountRow {
    QString templateName;
    int reminderDays = kDefaultReminderDays;
    std::optional<qint64> dateFieldId;
    QString dateField;
};
// Every account in stored order; one account.
std::vector<AccountRow> readAccounts(db::Connection &c);
std::optional<AccountRow> readAccount(db::Connection &c, const QString &templateName);
// The templates without an account, by name.
QStringList templatesWithoutAccount(db::Connection &c);

// Creates an account in one transaction: the bill register's rows go, the
// account row is inserted (the date field found by name, Null when no field
// of the template has it) and the five management columns are added, one
// ALTER each. The caller has checked the columns and asked about the rows.
void createAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField);
// Sets the days and the date field (Null when no field has the name); the
// bill register is not touched.
void changeAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField);

} // namespace tw::core::bills

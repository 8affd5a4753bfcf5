#pragma once
#include <QString>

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

} // namespace tw::core::bills

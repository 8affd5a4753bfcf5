#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace tw::db {
class Connection;
struct ResultSet;
}

// The user table 系统登录表: one row per user with the name, the password
// hash and one yes/no column per right key. Every read and write of the
// table goes through here; callers open the transaction around a change of
// several rows.
namespace tw::core::users {

inline const QString kTable = QStringLiteral("系统登录表");
inline const QString kNameColumn = QStringLiteral("用户名称");
inline const QString kPasswordColumn = QStringLiteral("用户密码");

// The user names in the table's order.
QStringList names(db::Connection &c);
// Whether another row has this name, compared as the key compares (its
// collation); the row named exactly `except` is left out.
bool nameTaken(db::Connection &c, const QString &name, const QString &except = QString());

// What the login reads of a user: the stored password and the account
// set's version (VER.Ver); nullopt when the user has no row.
struct LoginRow {
    QVariant password;
    QVariant version;
};
std::optional<LoginRow> loginRow(db::Connection &c, const QString &user);

QVariant storedPassword(db::Connection &c, const QString &user);
void setPassword(db::Connection &c, const QString &user, const QString &hash);
void add(db::Connection &c, const QString &name, const QString &hash);
// Returns the rows changed (0: no user of that name).
int rename(db::Connection &c, const QString &from, const QString &to);
void remove(db::Connection &c, const QString &user);

// The user's whole row (its rights by column name); empty when none.
db::ResultSet row(db::Connection &c, const QString &user);
// The value of one right column (a known right key: the caller checks);
// nullopt when the user has no row. Throws db::DbError for a missing column.
std::optional<bool> right(db::Connection &c, const QString &user, const QString &column);
// Writes the rights whose columns the table has; the others are left out
// (an older account set keeps its own schema). Returns the rows changed.
int setRights(db::Connection &c, const QString &user, const std::vector<std::pair<QString, bool>> &rights);

} // namespace tw::core::users

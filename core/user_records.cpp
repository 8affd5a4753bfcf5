/*
 * Builds the SQL for the login table and runs it on the connection the caller passes in; nothing
 * is kept between calls. Table and column names are quoted into the text, while user names,
 * passwords and right values are bound as parameters. No function here begins or commits a
 * transaction, and password texts are stored and returned as they come, without hashing or
 * comparing.
 */
#include "core/user_records.h"
#include "platform/db.h"

namespace tw::core::users {

namespace {
QString table() { return db::quoteIdent(kTable); }
QString nameCol() { return db::quoteIdent(kNameColumn); }
QString passwordCol() { return db::quoteIdent(kPasswordColumn); }
} // namespace

QStringList names(db::Connection &c)
{
    QStringList out;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2").arg(nameCol(), table()));
    for (const QVariantList &r : rs.rows)
        out << db::toText(r.front());
    return out;
}

bool nameTaken(db::Connection &c, const QString &name, const QString &except)
{
    QVariant n;
    // A null `except` means no row is left out; an empty but non-null one takes the other branch.
    if (except.isNull())
        n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table(), nameCol()), {name});
    else
        n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=? AND NOT (%2=? COLLATE BINARY)").arg(table(), nameCol()),
                     {name, except});
    return db::toInt(n) > 0;
}

std::optional<LoginRow> loginRow(db::Connection &c, const QString &user)
{
    // VER is joined without a condition: the user's row is paired with the rows of VER and the
    // first pair is used.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1.%2, VER.Ver FROM %1, VER WHERE %1.%3=?").arg(table(), passwordCol(), nameCol()),
                {user});
    if (rs.empty())
        return std::nullopt;
    return LoginRow{rs.rows.front().at(0), rs.rows.front().at(1)};
}

QVariant storedPassword(db::Connection &c, const QString &user)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(passwordCol(), table(), nameCol()), {user});
}

void setPassword(db::Connection &c, const QString &user, const QString &hash)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(table(), passwordCol(), nameCol()), {hash, user});
}

void add(db::Connection &c, const QString &name, const QString &hash)
{
    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table(), nameCol(), passwordCol()), {name, hash});
}

int rename(db::Connection &c, const QString &from, const QString &to)
{
    return c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(table(), nameCol()), {to, from});
}

void remove(db::Connection &c, const QString &user)
{
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table(), nameCol()), {user});
}

db::ResultSet row(db::Connection &c, const QString &user)
{
    return c.query(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table(), nameCol()), {user});
}

std::optional<bool> right(db::Connection &c, const QString &user, const QString &column)
{
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(db::quoteIdent(column), table(), nameCol()), {user});
    if (rs.empty())
        return std::nullopt;
    return db::toBool(rs.rows.front().front());
}

int setRights(db::Connection &c, const QString &user, const std::vector<std::pair<QString, bool>> &rights)
{
    // Column names are held in lower case, so a right key matches its column whatever the case of
    // either.
    QSet<QString> present;
    for (const db::ColumnInfo &col : c.columns(kTable))
        present.insert(col.name.toLower());
    QStringList sets;
    QVariantList params;
    for (const auto &[key, granted] : rights) {
        if (!present.contains(key.toLower()))
            continue;
        // Text and parameter are added together to keep the placeholders in step. If only the
        // first of two keys has a column, the statement has one assignment and the parameters are
        // its 1 or 0, then the user.
        sets << db::quoteIdent(key) + QStringLiteral("=?");
        params << (granted ? 1 : 0);
    }
    // Without an assignment the UPDATE would be invalid SQL.
    if (sets.isEmpty())
        return 0;
    params << user;
    return c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table(), sets.join(QStringLiteral(", ")), nameCol()),
                  params);
}

} // namespace tw::core::users

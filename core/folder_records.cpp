/*
 * Reads and writes the folder table with SQL built from three name helpers and bound values. Names
 * are matched in two ways: the column's own comparison ignores letter case, while COLLATE BINARY
 * picks the one exact spelling. Writes of several steps run in a transaction that is committed
 * last.
 */
#include "core/folder_records.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_record.h"

namespace tw::core::folders {

namespace {
using ui::quoted;
// Table and column names cannot be bound as parameters, so these constants are quoted into the SQL
// text.
QString table() { return db::quoteTrusted(kFolderTable); }
QString nameCol() { return db::quoteTrusted(kFolderNameColumn); }
QString orderCol() { return db::quoteTrusted(kFolderOrderColumn); }
} // namespace

QString folderNameProblem(const QString &name)
{
    return db::displayNameProblem(QStringLiteral("票夹名称"), name, kFolderNameMaxLength);
}

QStringList readFolders(db::Connection &c)
{
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC").arg(nameCol(), table(), orderCol()));
    QStringList out;
    for (const QVariantList &r : rs.rows)
        out << db::toText(r.front());
    return out;
}

// With "Bank" stored, the name "BANK" is taken when `except` is empty, but free when `except` is
// "Bank".
bool folderNameTaken(db::Connection &c, const QString &name, const QString &except)
{
    // The column compares without letter case; the exception is the one
    // row of exactly that name (a folder may change the case of its name).
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND %2<>? COLLATE BINARY")
                                  .arg(table(), nameCol()),
                              {name, except})) > 0;
}

void insertFolder(db::Connection &c, const QString &name)
{
    // max over an empty table is Null, which coalesce turns into 0, so the first folder gets 1.
    // After saveFolderOrder has written 0, 1, 2 the next one gets 3.
    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, coalesce((SELECT max(%3) FROM %1), 0) + 1")
               .arg(table(), nameCol(), orderCol()),
           {name});
}

void renameFolder(db::Connection &c, const QString &from, const QString &to)
{
    db::Transaction tx(c);
    const int n = c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? COLLATE BINARY").arg(table(), nameCol()),
                         {to, from});
    // No changed row means no folder of exactly that spelling; the exception leaves before the
    // templates are moved.
    if (n == 0)
        throw db::DbError(QStringLiteral("票夹%1不存在！").arg(quoted(from)));
    templates::moveFolderTemplates(c, from, to);
    tx.commit();
}

void saveFolderOrder(db::Connection &c, const QStringList &order)
{
    db::Transaction tx(c);
    // A name without a row changes nothing, and a folder missing from the list keeps its old 排序.
    for (int i = 0; i < order.size(); ++i)
        c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=? COLLATE BINARY").arg(table(), orderCol(), nameCol()),
               {i, order.at(i)});
    tx.commit();
}

void removeFolderRow(db::Connection &c, const QString &name)
{
    // Without COLLATE BINARY the name matches in any letter case, unlike in renameFolder.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table(), nameCol()), {name});
}

} // namespace tw::core::folders

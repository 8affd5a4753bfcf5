#include "core/bill_accounts.h"
#include "platform/db.h"
#include "templates/registertables.h"
#include "templates/templaterecord.h"

namespace tw::core::bills {

namespace {
QString table() { return db::q(kTable); }
QString templateCol() { return db::q(kTemplateColumn); }
} // namespace

bool hasTable(db::Connection &c) { return c.hasTable(kTable) && c.hasColumn(kTable, kTemplateColumn); }

bool isManaged(db::Connection &c, const QString &templateName)
{
    return hasTable(c) &&
           db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(table(), templateCol()),
                              {templateName})) > 0;
}

void removeAccountRow(db::Connection &c, const QString &templateName)
{
    if (hasTable(c))
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table(), templateCol()), {templateName});
}

void renameTemplate(db::Connection &c, const QString &from, const QString &to)
{
    if (hasTable(c))
        c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(table(), templateCol()), {to, from});
}

void deleteAccount(db::Connection &c, const QString &templateName)
{
    db::Transaction tx(c);
    removeAccountRow(c, templateName);
    const QString reg = templates::billRegisterTable(templateName);
    const QString batch = templates::batchTable(templateName);
    const bool haveBatch = c.hasTable(batch);
    if (c.hasTable(reg))
        for (const QString &col : templates::managementColumns())
            if (c.hasColumn(reg, col) && !(haveBatch && c.hasColumn(batch, col)))
                c.dropColumn(reg, col);
    tx.commit();
}

} // namespace tw::core::bills

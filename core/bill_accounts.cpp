/*
 * Keeps the list of bill templates that are managed as accounts, one row per template with its
 * reminder days and the key of its date field. Reads share one query that also looks up the
 * field's present name. Creating or deleting an account also changes the template's register
 * table, so those steps run in one transaction with the row's own change. Some functions check
 * that the table exists and do nothing without it; the others query it directly and need it to be
 * there.
 */
#include "core/bill_accounts.h"
#include "platform/db.h"
#include "templates/field_queries.h"
#include "templates/register_tables.h"
#include "templates/row_writer.h"
#include "templates/template_record.h"

#include <QSet>

namespace tw::core::bills {

namespace {
QString table() { return db::quoteTrusted(kTable); }
QString templateCol() { return db::quoteTrusted(kTemplateColumn); }

std::vector<AccountRow> selectAccounts(db::Connection &c, const QString &where, const QVariantList &params)
{
    // The date field's name, when the field still belongs to the template.
    const QString dateField =
        templates::fieldNameSubquery(QStringLiteral("a.关联控件ID"), QStringLiteral("a.票据模板名称"));
    // The where text is appended straight after the alias, so it must be empty or begin with a
    // space, and it can refer to the table as a. Passing all three texts to one arg call keeps a
    // percent sign in one of them from being taken as a placeholder.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT a.票据模板名称, a.提醒日期, a.关联控件ID, %1 FROM %2 a%3 ORDER BY a.rowid")
                    .arg(dateField, table(), where),
                params);
    std::vector<AccountRow> out;
    for (const QVariantList &row : rs.rows) {
        AccountRow a;
        a.templateName = db::toText(row.at(0));
        a.reminderDays = int(db::toInt(row.at(1)));
        // A Null key leaves dateFieldId at its initial value instead of storing a converted
        // number.
        if (!row.at(2).isNull())
            a.dateFieldId = db::toInt(row.at(2));
        a.dateField = db::toText(row.at(3));
        out.push_back(a);
    }
    return out;
}
} // namespace

// The column is asked for only once the table is known to exist.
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
    // The new name binds first, to SET, and the old one second, to WHERE.
    if (hasTable(c))
        c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(table(), templateCol()), {to, from});
}

void deleteAccount(db::Connection &c, const QString &templateName)
{
    db::Transaction tx(c);
    // Without the table this step does nothing, yet the management columns are still dropped.
    removeAccountRow(c, templateName);
    templates::dropManagementColumns(c, templateName);
    tx.commit();
}

std::vector<AccountRow> readAccounts(db::Connection &c) { return selectAccounts(c, QString(), {}); }

std::optional<AccountRow> readAccount(db::Connection &c, const QString &templateName)
{
    std::vector<AccountRow> rows = selectAccounts(c, QStringLiteral(" WHERE a.票据模板名称=?"), {templateName});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QStringList templatesWithoutAccount(db::Connection &c)
{
    // Template names compare as their column does: ASCII letters without case.
    const auto key = [](QString name) {
        // Only A to Z are shifted by 32, so "Bill" and "BILL" give one key while "É" and "é" stay
        // different. QString::toLower would merge those too and hide a template that has no
        // account.
        for (QChar &ch : name)
            if (ch >= u'A' && ch <= u'Z')
                ch = QChar(ch.unicode() + 32);
        return name;
    };
    QSet<QString> managed;
    for (const QVariantList &row : c.query(QStringLiteral("SELECT %1 FROM %2").arg(templateCol(), table())).rows)
        if (!row.at(0).isNull())
            managed.insert(key(db::toText(row.at(0))));
    QStringList out = templates::templateNames(c);
    out.removeIf([&](const QString &name) { return managed.contains(key(name)); });
    return out;
}

void createAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField)
{
    db::Transaction tx(c);
    // Any rows already in the template's register are deleted, so a new account starts with an
    // empty one.
    templates::deleteAllRows(c, templates::billRegisterTable(templateName));
    // Four values serve two visible placeholders: the last two, template name and field name, bind
    // inside the key subquery.
    c.exec(QStringLiteral("INSERT INTO %1 (%2, 提醒日期, 关联控件ID) VALUES (?,?,%3)")
               .arg(table(), templateCol(), templates::fieldKeySubquery()),
           {templateName, days, templateName, dateField});
    templates::addManagementColumns(c, templateName);
    tx.commit();
}

void changeAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField)
{
    // The template name is bound twice, once within the subquery and once for WHERE. Unlike
    // createAccount, this leaves the register's rows and columns alone.
    c.exec(QStringLiteral("UPDATE %1 SET 提醒日期=?, 关联控件ID=%2 WHERE %3=?").arg(table(), templates::fieldKeySubquery(), templateCol()),
           {days, templateName, dateField, templateName});
}

} // namespace tw::core::bills

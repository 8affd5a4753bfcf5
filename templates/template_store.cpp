/*
 * Carries out the operations on a template that reach beyond its own row: deleting, copying and
 * renaming also touch the field rows, the link plans or the two register tables. Each of these
 * runs in a transaction, so a failure halfway does not leave the parts out of step. A rename comes
 * in two steps, renameTemplateRows() and then renameRegisterTables(), because the second may
 * rebuild a missing table from the fields stored under the new name.
 */
#include "templates/template_store.h"
#include "platform/db.h"
#include "platform/text_order.h"
#include "templates/field_record.h"
#include "templates/register_tables.h"
#include "templates/template_record.h"

namespace tw::templates {

namespace {

QString templateTable() { return db::quoteTrusted(kTemplateTable); }
QString templateNameCol() { return db::quoteTrusted(templateColumn(TemplateColumn::Name)); }
QString fieldTable() { return db::quoteTrusted(kFieldTable); }
QString fieldTemplateCol() { return db::quoteTrusted(fieldColumn(FieldColumn::Template)); }

// A template whose register tables went missing gets them back, in step
// with its fields, so that a template row never lives without them.
void restoreMissingTables(db::Connection &c, const QString &name)
{
    // One missing table is enough to go on. The sync works from the fields stored under this name,
    // so the field rows must carry it before the call.
    if (c.hasTable(billRegisterTable(name)) && c.hasTable(batchTable(name)))
        return;
    syncRegisterTables(c, name, loadFields(c, name));
}

// The link plans naming the template as source or as linked template get
// the new name; without one (nullopt) they are deleted. An account set
// without the table has none.
void carryLinkPlans(db::Connection &c, const QString &name, const std::optional<QString> &newName)
{
    if (!c.hasTable(kLinkPlanTable))
        return;
    const QString table = db::quoteTrusted(kLinkPlanTable);
    // One statement per column, so a plan with the template on both sides has both names changed.
    for (const QString &column : {kLinkPlanSource, kLinkPlanLinked}) {
        const QString col = db::quoteTrusted(column);
        if (newName)
            c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(table, col), {*newName, name});
        else
            c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, col), {name});
    }
}

} // namespace

std::vector<std::pair<QString, QString>> templatesByFolder(db::Connection &c)
{
    std::vector<std::pair<QString, QString>> out;
    if (!c.hasTable(kTemplateTable))
        return out;
    const QString folderCol = db::quoteTrusted(templateColumn(TemplateColumn::Folder));
    // Sorted by folder alone; the order of the templates within one folder is not fixed.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                                         .arg(folderCol, templateNameCol(), templateTable(), text::collated(folderCol)));
    out.reserve(rs.rows.size());
    for (const QVariantList &row : rs.rows)
        out.emplace_back(db::toText(row.at(0)), db::toText(row.at(1)));
    return out;
}

void saveTemplatePrinter(db::Connection &c, const QString &name, const QString &printer)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
               .arg(templateTable(), db::quoteTrusted(templateColumn(TemplateColumn::PrinterName)), templateNameCol()),
           {printer, name});
}

void deleteTemplate(db::Connection &c, const QString &name, LinkPlans plans)
{
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(templateTable(), templateNameCol()), {name});
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(fieldTable(), fieldTemplateCol()), {name});
    // Without LinkPlans::Remove the plans stay and go on naming the deleted template.
    if (plans == LinkPlans::Remove)
        carryLinkPlans(c, name, std::nullopt);
    // A table already gone is passed over, so a template with incomplete tables can still be
    // deleted.
    for (const QString &t : {billRegisterTable(name), batchTable(name)})
        if (c.hasTable(t))
            c.dropTable(t);
    tx.commit();
}

// False means that no row has this name. Whether the target folder exists is not checked.
bool moveTemplate(db::Connection &c, const QString &name, const QString &folder)
{
    return c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                      .arg(templateTable(), db::quoteTrusted(templateColumn(TemplateColumn::Folder)),
                           templateNameCol()),
                  {folder, name}) > 0;
}

QString copyNameFor(db::Connection &c, const QString &name)
{
    for (int n = 2;; ++n) {
        // A long name is shortened so that the copy's name stays usable.
        const QString suffix = QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        // The suffix (2) leaves 97 characters of the name, 97 + 3 = 100, and (10) leaves 96.
        // Trimming removes a blank that the cut may leave before the bracket. A copy of A(2) is
        // first tried as A(2)(2).
        const QString candidate = name.left(kTemplateNameMaxLength - suffix.size()).trimmed() + suffix;
        // Register tables left without a template also block a candidate, since the copy needs
        // both table names for itself.
        if (!templateExists(c, candidate) && !c.hasTable(billRegisterTable(candidate))
            && !c.hasTable(batchTable(candidate)))
            return candidate;
    }
}

std::optional<QString> copyTemplate(db::Connection &c, const QString &name, const QString &folder)
{
    db::Transaction tx(c);
    std::optional<TemplateRecord> t = loadTemplate(c, name);
    if (!t)
        return std::nullopt;
    // Kept before t->name is overwritten, because the field rows and the register tables are still
    // to be read under the old name.
    const QString from = t->name; // as stored
    const QString to = copyNameFor(c, from);
    t->folder = folder;
    t->name = to;
    insertTemplate(c, *t);

    // Every field record, under the new name; the key is given anew.
    QStringList cols;
    QStringList selected;
    for (const QString &col : fieldColumns()) {
        if (col == fieldColumn(FieldColumn::Id))
            continue;
        cols << db::quoteTrusted(col);
        // The template column is selected as a bound value, and its mark precedes the one in
        // WHERE, hence the order to, from below. Reading by the old key keeps the fields in their
        // sequence.
        selected << (col == fieldColumn(FieldColumn::Template) ? QStringLiteral("?") : db::quoteTrusted(col));
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4=? ORDER BY %5")
               .arg(fieldTable(), cols.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")),
                    fieldTemplateCol(), db::quoteTrusted(fieldColumn(FieldColumn::Id))),
           {to, from});

    // Both register tables: the columns and the key, no rows.
    const QString registers[2][2] = {{billRegisterTable(from), billRegisterTable(to)},
                                     {batchTable(from), batchTable(to)}};
    for (const auto &pair : registers) {
        // A table the source lacks is skipped here and made by restoreMissingTables(), which must
        // follow the copying of the fields because it reads them.
        if (c.hasTable(pair[0])) {
            c.copyTable(pair[0], pair[1], false);
            c.setPrimaryKeyOnId(pair[1]);
        }
    }
    restoreMissingTables(c, to);
    tx.commit();
    return to;
}

bool renameTemplateRows(db::Connection &c, const QString &from, const QString &to)
{
    db::Transaction tx(c);
    // The exact comparison means that from must be the stored spelling. If it is not, the function
    // returns false before fields and link plans are touched.
    const int n = c.exec(
        QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? COLLATE BINARY").arg(templateTable(), templateNameCol()),
        {to, from});
    if (n == 0)
        return false;
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(fieldTable(), fieldTemplateCol()), {to, from});
    carryLinkPlans(c, from, to);
    tx.commit();
    return true;
}

void renameRegisterTables(db::Connection &c, const QString &from, const QString &to)
{
    db::Transaction tx(c);
    // The tables keep their rows, columns and key under the new names.
    const QString registers[2][2] = {{billRegisterTable(from), billRegisterTable(to)},
                                     {batchTable(from), batchTable(to)}};
    for (const auto &pair : registers) {
        if (!c.hasTable(pair[0]))
            continue;
        // When only the letter case changes, as from bill to Bill, the target may be the very
        // table being renamed, so it does not count as a conflict.
        if (pair[0].compare(pair[1], Qt::CaseInsensitive) != 0 && c.hasTable(pair[1]))
            throw db::DbError(QStringLiteral("表“%1”已存在！").arg(pair[1]));
        c.renameTable(pair[0], pair[1]);
    }
    restoreMissingTables(c, to);
    tx.commit();
}

} // namespace tw::templates

/*
 * Builds the statements on the field table and turns their results into names, links and keys.
 * Identifiers and SQL expressions are put into the text, while names, captions and settings are
 * bound, in the order in which their question marks stand. Two functions open a record set that
 * can write back by key, two only return subquery text for a caller's statement, and the others
 * run their statement at once. Only the two link renames first check that the table exists.
 */
#include "templates/field_queries.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/text_order.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"

#include <algorithm>

namespace tw::templates {

namespace {

// Takes the enum and not a text, so a caller's string cannot become an identifier here.
QString col(FieldColumn c) { return db::quoteTrusted(fieldColumn(c)); }
QString table() { return db::quoteTrusted(kFieldTable); }

// Reads five neighbouring cells starting at from, so a SELECT that feeds it must list name, type,
// link table, link column and group in this order. linkedFields starts at 0; fieldLinksByKey
// starts at 1, after the key.
FieldLink linkOf(const QVariantList &r, int from)
{
    return {db::toText(r.at(from)), db::toText(r.at(from + 1)), db::toText(r.at(from + 2)),
            db::toText(r.at(from + 3)), db::toText(r.at(from + 4))};
}

} // namespace

void openFieldRecords(db::RecordSet &records, db::Connection &c, const QString &templateName, FieldOrder order)
{
    // Only one column is sorted by, so fields that share a TAB come in no fixed order among
    // themselves.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY %3")
                            .arg(table(), col(FieldColumn::Template),
                                 col(order == FieldOrder::ByTab ? FieldColumn::Tab : FieldColumn::Id));
    records.open(c, sql, {templateName}, kFieldTable, fieldColumn(FieldColumn::Id));
}

QStringList fieldNames(db::Connection &c, const QString &templateName, std::optional<FieldType> type)
{
    // The table stores a type as its caption, so the enum becomes that text before it is bound.
    // Both forms bind the template's name first, as its mark stands first.
    const db::ResultSet rs =
        type ? c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND %4=? ORDER BY %5")
                           .arg(col(FieldColumn::Name), table(), col(FieldColumn::Template), col(FieldColumn::Type),
                                col(FieldColumn::Id)),
                       {templateName, fieldTypeCaption(*type)})
             : c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4")
                           .arg(col(FieldColumn::Name), table(), col(FieldColumn::Template), col(FieldColumn::Id)),
                       {templateName});
    QStringList names;
    for (const QVariantList &r : rs.rows)
        names << db::toText(r.at(0));
    return names;
}

QString fieldKeySubquery()
{
    // Nothing is bound here. The caller adds the template's name and then the field's name at the
    // point of its own parameter list where this text stands in the statement.
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %3=? AND %4=?)")
        .arg(col(FieldColumn::Id), table(), col(FieldColumn::Template), col(FieldColumn::Name));
}

QString fieldNameSubquery(const QString &keyExpr, const QString &templateExpr)
{
    // keyExpr and templateExpr go in as they are, so they must be finished SQL. A column of the
    // outer query should carry its table's name or alias, because a bare name is looked up in the
    // inner table first.
    QString sql = QStringLiteral("(SELECT %1 FROM %2 WHERE %3=%4").arg(col(FieldColumn::Name), table(), col(FieldColumn::Id), keyExpr);
    if (!templateExpr.isEmpty())
        sql += QStringLiteral(" AND %1=%2").arg(col(FieldColumn::Template), templateExpr);
    return sql + QLatin1Char(')');
}

void saveFieldWidth(db::Connection &c, const QString &templateName, const QString &field, double pixels)
{
    // A name the template lacks matches no row: nothing is changed and no row is added.
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=? AND %4=?")
               .arg(table(), col(FieldColumn::ColumnWidth), col(FieldColumn::Template), col(FieldColumn::Name)),
           {pixels, templateName, field});
}

void saveRegisterColumn(db::Connection &c, const QString &templateName, const QString &field, bool shown,
                        double width, int order)
{
    // The marks of SET come before those of WHERE, so the three new values are bound ahead of the
    // two names that find the field.
    c.exec(QStringLiteral("UPDATE %1 SET %2=?, %3=?, %4=? WHERE %5=? AND %6=?")
               .arg(table(), col(FieldColumn::Shown), col(FieldColumn::ColumnWidth), col(FieldColumn::RegisterOrder),
                    col(FieldColumn::Template), col(FieldColumn::Name)),
           {shown, width, order, templateName, field});
}

void renameLinkTable(db::Connection &c, const QString &from, const QString &to)
{
    if (c.hasTable(kFieldTable))
        c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联表名=? WHERE 关联表名=?"), {to, from});
}

void renameLinkColumn(db::Connection &c, const QString &table, const QString &from, const QString &to)
{
    // Both names must match, so a column of the same name in another table keeps its links. If the
    // table is renamed as well, pass the table name that is stored when this runs: the new one
    // after renameLinkTable. The parameter table hides the helper table() in this body.
    if (c.hasTable(kFieldTable))
        c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联列名=? WHERE 关联表名=? AND 关联列名=?"), {to, table, from});
}

qint64 fieldCount(db::Connection &c, const QString &templateName)
{
    // A count gives a row even when nothing matches, so a template without fields counts 0.
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) AS 合计 FROM %1 WHERE %2=?")
                                  .arg(table(), col(FieldColumn::Template)),
                              {templateName}));
}

void openPrintPlaces(db::RecordSet &records, db::Connection &c, const QString &templateName)
{
    // The key has to stay in this list although it is no print setting, because the record set
    // writes back by it.
    const QStringList columns{fieldColumn(FieldColumn::Id),         fieldColumn(FieldColumn::Name),
                              fieldColumn(FieldColumn::Type),       fieldColumn(FieldColumn::Print),
                              fieldColumn(FieldColumn::PrintLeft),  fieldColumn(FieldColumn::PrintTop),
                              fieldColumn(FieldColumn::PrintWidth), fieldColumn(FieldColumn::PrintHeight)};
    records.open(c,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                     .arg(columns.join(QStringLiteral(", ")), kFieldTable, fieldColumn(FieldColumn::Template),
                          fieldColumn(FieldColumn::Tab)),
                 {templateName}, kFieldTable, fieldColumn(FieldColumn::Id));
}

std::vector<FieldLink> linkedFields(db::Connection &c, const QString &templateName, const QString &linkTable,
                                    const QString &group)
{
    // %3 and %5 serve both as selected columns and as conditions. SQL equality does not match
    // Null, so a field whose link table or group is Null is left out, even when an empty group is
    // asked for.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7=? AND %3=? AND %5=? ORDER BY %8")
                    .arg(col(FieldColumn::Name), col(FieldColumn::Type), col(FieldColumn::LinkTable),
                         col(FieldColumn::LinkColumn), col(FieldColumn::Group), table(), col(FieldColumn::Template),
                         col(FieldColumn::Id)),
                {templateName, linkTable, group});
    std::vector<FieldLink> out;
    for (const QVariantList &r : rs.rows)
        out.push_back(linkOf(r, 0));
    return out;
}

std::vector<std::pair<QString, QString>> linkedTableGroups(db::Connection &c, const QString &templateName)
{
    // MIN of the key puts each pair where its first field stands: keys 1 (A, x), 2 (B, y) and 3
    // (A, x) give (A, x), then (B, y). The <> condition drops a Null link table along with the
    // "not set" text.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=? AND %1<>? GROUP BY %1, %2 ORDER BY MIN(%5)")
                    .arg(col(FieldColumn::LinkTable), col(FieldColumn::Group), table(), col(FieldColumn::Template),
                         col(FieldColumn::Id)),
                {templateName, kNotSet});
    std::vector<std::pair<QString, QString>> out;
    for (const QVariantList &r : rs.rows)
        out.emplace_back(db::toText(r.at(0)), db::toText(r.at(1)));
    return out;
}

QStringList checkBoxGroupMates(db::Connection &c, const QString &templateName, const QString &field,
                               const QString &group)
{
    // The group column comes from paramColumn for the check box type, not from FieldColumn::Group
    // as in linkedFields. The field itself is excluded by name, and without an ORDER BY the order
    // of the names is not fixed.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND %1<>? AND %4=? AND %5=?")
                                         .arg(col(FieldColumn::Name), table(), col(FieldColumn::Template),
                                              col(FieldColumn::Type), col(paramColumn(FieldType::CheckBox, QStringLiteral("控件分组")))),
                                     {templateName, field, fieldTypeCaption(FieldType::CheckBox), group});
    QStringList names;
    for (const QVariantList &r : rs.rows)
        names << db::toText(r.at(0));
    return names;
}

QString fieldScript(db::Connection &c, const QString &templateName, const QString &field)
{
    // An empty result does not tell a field without a script from a missing field; findField can
    // tell them apart.
    return db::toText(c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND %4=?")
                                   .arg(col(FieldColumn::Script), table(), col(FieldColumn::Template),
                                        col(FieldColumn::Name)),
                               {templateName, field}));
}

std::optional<FieldKey> findField(db::Connection &c, const QString &templateName, const QString &field)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=? AND %5=?")
                                         .arg(col(FieldColumn::Id), col(FieldColumn::Type), table(),
                                              col(FieldColumn::Template), col(FieldColumn::Name)),
                                     {templateName, field});
    if (rs.empty())
        return std::nullopt;
    // Only the first row is read, so one field is reported even if several rows match.
    return FieldKey{db::toInt(rs.value(0, 0)), db::toText(rs.value(0, 1))};
}

QStringList fieldNamesExcept(db::Connection &c, const QString &templateName, const std::vector<FieldType> &types)
{
    // The template's name goes in first because its mark stands before those of the type list.
    QVariantList params{templateName};
    QStringList marks;
    for (FieldType t : types) {
        params << fieldTypeCaption(t);
        marks << QStringLiteral("?");
    }
    // An empty list would make NOT IN (), which is not standard SQL, so the condition is dropped
    // and all fields count. Two types give NOT IN (?, ?) and three parameters in all.
    const QString except = marks.isEmpty()
        ? QString()
        : QStringLiteral(" AND %1 NOT IN (%2)").arg(col(FieldColumn::Type), marks.join(QStringLiteral(", ")));
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?%4 ORDER BY %5")
                                         .arg(col(FieldColumn::Name), table(), col(FieldColumn::Template), except,
                                              text::collated(col(FieldColumn::Name))),
                                     params);
    QStringList names;
    for (const QVariantList &r : rs.rows)
        names << db::toText(r.at(0));
    return names;
}

QHash<qint64, FieldLink> fieldLinksByKey(db::Connection &c, const std::vector<qint64> &keys)
{
    QHash<qint64, FieldLink> out;
    std::vector<qint64> wanted = keys;
    // unique removes only neighbouring repeats, so the sort must come first: 7, 3, 7 becomes 3, 7.
    // Each key then takes a single parameter.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // In slices, so that a long list stays within the parameters a statement may take.
    constexpr size_t kSlice = 500;
    // 1200 different keys run as slices of 500, 500 and 200; an empty list runs no query and gives
    // an empty result.
    for (size_t from = 0; from < wanted.size(); from += kSlice) {
        QVariantList params;
        QStringList marks;
        for (size_t i = from; i < std::min(wanted.size(), from + kSlice); ++i) {
            params << wanted[i];
            marks << QStringLiteral("?");
        }
        const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %1 IN (%8)")
                                             .arg(col(FieldColumn::Id), col(FieldColumn::Name), col(FieldColumn::Type),
                                                  col(FieldColumn::LinkTable), col(FieldColumn::LinkColumn),
                                                  col(FieldColumn::Group), table(), marks.join(QStringLiteral(", "))),
                                         params);
        // Slices share no key after the clean-up above, so no slice overwrites an entry of
        // another. Keys without a field return no row and so never enter the hash.
        for (const QVariantList &r : rs.rows)
            out.insert(db::toInt(r.at(0)), linkOf(r, 1));
    }
    return out;
}

} // namespace tw::templates

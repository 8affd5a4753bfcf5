/*
 * Stores the values of linked fields as new data rows and counts automatic numbers up after a
 * save. SaveDataRows handles the group of the current field and tells the user the outcome;
 * AfterPrintSave goes through all groups of the template and shows only database errors. Both
 * collect GroupValue lists from the window's controls and hand them to storeGroupRow, which
 * matches columns, tests for an equal row and inserts. Each opens its own connection for this
 * work.
 */
#include "fillin/data_rows.h"
#include "core/account_settings.h"
#include "fields/field_control.h"
#include "fields/stextbox.h"
#include "fillin/data_links.h"
#include "fillin/fillin_window.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "templates/field_record.h"
#include "templates/row_writer.h"

namespace tw::fillin {

using templates::FieldColumn;
using templates::fieldColumn;

QString duplicateRowMessage(const QString &table)
{
    return QStringLiteral("【资料表_") + table + QStringLiteral("】已存在该记录,不能重复保存！");
}

QString unboundFieldMessage(const QString &field)
{
    return QStringLiteral("控件\"") + field
           + QStringLiteral("\"没有关联资料表，请将光标放在关联资料表的控件中，再保存资料！");
}

QString missingDataTableMessage(const QString &table)
{
    return QStringLiteral("资料表\"") + table + QStringLiteral("\"不存在，资料没有保存！");
}

QString noDataColumnMessage(const QString &table)
{
    return QStringLiteral("资料表\"") + table + QStringLiteral("\"中没有这组控件关联的列，资料没有保存！");
}

namespace {

// The automatic number of a text box.
constexpr int kAutoNumberFormat = 10;

// Looks across all groups, so one filled field anywhere in the bill is enough. Pictures are passed
// over.
bool anyBoundValue(FillInWindow &w)
{
    for (const templates::FieldLink &f : windowFields(w))
        if (isBound(f) && !isPicture(f) && !fieldValue(w, f.name).isEmpty())
            return true;
    return false;
}

// The group's fields that name a column.
std::vector<templates::FieldLink> groupMembers(db::Connection &c, const QString &templateName, const QString &table,
                                      const QString &group)
{
    std::vector<templates::FieldLink> members = groupFields(c, templateName, table, group);
    // Only "<无>" is dropped here. An empty column name stays in the list and falls out later, when
    // no table column matches it.
    std::erase_if(members, [](const templates::FieldLink &f) { return f.column == templates::kNotSet; });
    return members;
}

// Returns the database's own spelling, so that two members differing only in letter case end up as
// the same column.
std::optional<QString> physicalSpelling(const QStringList &physical, const QString &column)
{
    for (const QString &p : physical)
        if (p.compare(column, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

} // namespace

RowStore storeGroupRow(db::Connection &c, const DataLinks &links, const QString &table,
                       const std::vector<GroupValue> &members)
{
    const QStringList physical = links.physicalColumns(table);
    // Each column once, the last member naming it giving its value.
    QStringList columns;
    QStringList values;
    for (const GroupValue &m : members) {
        const std::optional<QString> name = physicalSpelling(physical, m.column);
        if (!name)
            continue;
        // An exact search is enough because names already have the table's spelling. With a table
        // column Name, the members name=A and NAME=B leave one column Name with the value B.
        const qsizetype at = columns.indexOf(*name);
        if (at >= 0) {
            values[at] = m.value;
        } else {
            columns << *name;
            values << m.value;
        }
    }
    // Without a column the WHERE clause below would be empty, so this has to be settled before the
    // query is built.
    if (columns.isEmpty())
        return RowStore::NoColumn;

    const QString target = db::quoteIdent(dataTableName(table));
    db::Transaction tx(c);
    QStringList conditions;
    QVariantList params;
    for (int i = 0; i < columns.size(); ++i) {
        // Conditions and parameters grow in step, since the placeholders are bound by position.
        conditions << db::quoteTrusted(columns.at(i)) + QStringLiteral("=?");
        params << values.at(i);
    }
    const qint64 equal = db::toInt(c.scalar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(target, conditions.join(QStringLiteral(" AND "))), params));
    // Leaves without a commit; nothing but the count has run in the transaction.
    if (equal > 0)
        return RowStore::Duplicate;

    std::vector<templates::ColumnValue> row;
    // The duplicate test used every matched column; the insert takes just those the catalogue
    // lists. A column that exists in the table but is not listed can therefore decide equality
    // without being written.
    for (int i = 0; i < columns.size(); ++i)
        if (links.listsColumn(columns.at(i)))
            row.push_back({columns.at(i), values.at(i)});
    templates::insertRow(c, dataTableName(table), row);
    tx.commit();
    return RowStore::Stored;
}

void SaveDataRows(FillInWindow &w)
{
    // The group is the one of the field the user was in: committing the
    // input tabs on, and the next field's focus event moves the current
    // field.
    const QString currentField = w.currentField;
    w.SendKeyStroke();
    if (!anyBoundValue(w)) {
        ui::warn(kMsgAllLinkedEmpty, &w);
        return;
    }
    // current points into this vector, which must stay alive and unchanged until the group has
    // been read.
    const std::vector<templates::FieldLink> fields = windowFields(w);
    const auto current =
        std::find_if(fields.begin(), fields.end(), [&](const templates::FieldLink &f) { return f.name == currentField; });
    if (currentField.isEmpty() || current == fields.end()) {
        ui::warn(kMsgNoCurrentDataField, &w);
        return;
    }
    if (!isBound(*current)) {
        ui::warn(unboundFieldMessage(currentField), &w);
        return;
    }
    const QString table = current->table;
    try {
        db::Connection own = w.session().openConnection();
        const DataLinks links(own);
        // The catalogue is asked here, not the database. A listed table that does not exist
        // physically passes this test and ends as NoColumn, because its column list is empty.
        if (!links.listsTable(table)) {
            ui::warn(missingDataTableMessage(table), &w);
            return;
        }
        std::vector<GroupValue> values;
        // The members come from the stored template, their values from the controls in the window.
        // A member without a control contributes empty text.
        for (const templates::FieldLink &m : groupMembers(own, w.templateName(), table, current->group))
            values.push_back({m.column, fieldValue(w, m.name)});
        switch (storeGroupRow(own, links, table, values)) {
        case RowStore::NoColumn: ui::warn(noDataColumnMessage(table), &w); return;
        case RowStore::Duplicate: ui::warn(duplicateRowMessage(table), &w); return;
        case RowStore::Stored: ui::inform(kMsgDataRowSaved, &w); return;
        }
    } catch (const db::DbError &e) {
        ui::error(e, &w);
    }
}

void AfterPrintSave(FillInWindow &w)
{
    const core::settings::AccountSettings s = core::settings::loadAccountSettings(w.connection());
    // A batch print skips saving the bill, but the data rows below are still stored if their
    // switch is on.
    if (s.printSavesBill && !w.BatchPrt)
        w.Save();
    if (!s.printSavesData || !anyBoundValue(w))
        return;
    try {
        db::Connection own = w.session().openConnection();
        const DataLinks links(own);
        for (const auto &[table, group] : templates::linkedTableGroups(own, w.templateName())) {
            if (!links.listsTable(table))
                continue;
            const QStringList physical = links.physicalColumns(table);
            std::vector<GroupValue> values;
            bool anyValue = false;
            for (const templates::FieldLink &m : groupMembers(own, w.templateName(), table, group)) {
                // Skipped before its value is looked at, so a field whose column the table lacks
                // cannot make the group count as filled.
                if (!physicalSpelling(physical, m.column))
                    continue;
                // A zero that the field does not show counts as empty.
                if (auto *control = qobject_cast<fields::FieldControl *>(w.fieldControl(m.name))) {
                    const std::optional<double> n = num::toNumber(control->value());
                    // With value 0 and nothing displayed, the control itself is emptied. A group
                    // holding only such zeros then has no value and is not stored, although
                    // anyBoundValue above may have counted them.
                    if (n && *n == 0 && control->text().isEmpty())
                        control->setValue(QString());
                }
                const QString value = fieldValue(w, m.name);
                anyValue = anyValue || !value.isEmpty();
                values.push_back({m.column, value});
            }
            if (values.empty() || !anyValue)
                continue;
            // The result is ignored, so a duplicate row passes silently. Each group commits by
            // itself: if a later one throws, the rows already stored remain and the remaining
            // groups are not tried.
            storeGroupRow(own, links, table, values);
        }
    } catch (const db::DbError &e) {
        ui::error(e, &w);
    }
}

void AutoNumberAfterSave(FillInWindow &w)
{
    if (core::settings::loadAccountSettings(w.connection()).saveAdvancesNumber) {
        const QString textBox = templates::fieldTypeCaption(templates::FieldType::TextBox);
        for (const templates::FieldLink &f : windowFields(w)) {
            if (f.type != textBox)
                continue;
            auto *box = qobject_cast<fields::STextBox *>(w.fieldControl(f.name));
            if (!box || box->formatType() != kAutoNumberFormat)
                continue;
            // A value of 41 becomes 42; a box whose text is not a number, or is empty, keeps its
            // content.
            if (const std::optional<double> n = num::toNumber(box->value()))
                box->setValue(num::numberToText(*n + 1));
        }
    }
    // Runs even when the counting is switched off, and after the loop so that formulas see the new
    // numbers.
    w.RecalcFormulas();
}

} // namespace tw::fillin

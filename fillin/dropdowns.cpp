/*
 * Feeds a bill's drop-downs and carries a chosen row over to other fields. connectDropDowns routes
 * three signals of the window's event router to their handlers: opening rebuilds the list from
 * fixed lines or a query, the pick click asks for a row in a separate window, and closing receives
 * the chosen row's ID. The last two meet in fillGroup, which reads the row again by ID and writes
 * it to the drop-down's group. Database work runs inside guarded, while the field's own script
 * runs after it.
 */
#include "fillin/dropdowns.h"
#include "core/windows.h"
#include "fields/control_items.h"
#include "fields/dropdown_items.h"
#include "fields/scombobox.h"
#include "fillin/data_links.h"
#include "fillin/field_builder.h"
#include "fillin/fillin_window.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_record.h"
#include "platform/text_order.h"

namespace tw::fillin {

namespace {

bool notSet(const QString &name) { return name == templates::kNotSet; }

QString fieldOf(const fields::SComboBox &box) { return templates::fieldNameOf(box.objectName()); }

// Runs a handler's work; a database failure is shown and ends it.
template <typename F>
void guarded(FillInWindow &w, F &&work)
{
    // Only db::DbError is caught. The work stops where it threw, but the caller goes on after
    // guarded, so whatever follows must cope with work half done.
    try {
        work();
    } catch (const db::DbError &e) {
        ui::error(e, &w);
    }
}

// Fills the drop-down's group from the row with the ID; the pick form
// takes the drop-down itself too, the close form leaves it out and gives
// the other drop-downs that took a value the ID as their ID_Click. A row
// gone meanwhile fills nothing.
void fillGroup(FillInWindow &w, fields::SComboBox &box, qint64 id, bool closeForm)
{
    const QString table = box.tableName();
    DataLinks links(w.connection());
    const std::optional<QVariantMap> row = links.row(table, id);
    if (!row)
        return;
    // The group is looked up by template, table and group name together, so equal group names on
    // another table do not mix in.
    std::vector<templates::FieldLink> group = groupFields(w.connection(), w.templateName(), table, box.group());
    const QString self = fieldOf(box);
    if (closeForm)
        std::erase_if(group, [&](const templates::FieldLink &f) { return f.name == self; });
    // The result names the fields that took a value. The close form needs it below, as a linked
    // field may be left unfilled.
    const QStringList filled =
        fillFromRow(w, group, *row, [&](const templates::FieldLink &f) { return links.lists(table, f.column); });
    if (!closeForm)
        return;
    // FieldLink::type is compared as caption text, so the enum value is turned into its caption
    // first.
    const QString dropDown = templates::fieldTypeCaption(templates::FieldType::ComboBox);
    for (const templates::FieldLink &f : group)
        if (f.type == dropDown && filled.contains(f.name))
            if (auto *other = qobject_cast<fields::SComboBox *>(w.fieldControl(f.name)))
                other->setIdClick(QString::number(id));
}

} // namespace

// With root empty, column Name, filter on, text "ab" and sortMode 1, the result selects ID and
// Name, with Name LIKE ? and an ascending order, and the one parameter is "%ab%". The column
// positions are fixed, ID 0, listed column 1, root 2, because dropDownOpen reads the rows by
// position.
SqlQuery dropDownRowsQuery(const QString &table, const QString &column, const QString &root, bool filter,
                           const QString &text, int sortMode)
{
    const QString col = db::quoteIdent(column);
    SqlQuery q;
    QStringList where;
    if (root.isEmpty()) {
        q.sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(db::quoteTrusted(QStringLiteral("ID")), col, db::quoteIdent(dataTableName(table)));
    } else {
        const QString r = db::quoteIdent(root);
        q.sql = QStringLiteral("SELECT %1, %2, %3 FROM %4")
                    .arg(db::quoteTrusted(QStringLiteral("ID")), col, r, db::quoteIdent(dataTableName(table)));
        where << r + QStringLiteral(" IS NOT NULL");
    }
    // An empty text gives the pattern "%%", which still leaves out rows whose listed column is
    // Null, since Null matches no LIKE.
    if (filter) {
        where << col + QStringLiteral(" LIKE ?");
        q.params << QStringLiteral("%") + text + QStringLiteral("%");
    }
    // A flat, unfiltered list has no condition, so WHERE is added only when there is one.
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (sortMode == 1)
        q.sql += QStringLiteral(" ORDER BY ") + text::collated(col) + QStringLiteral(" ASC");
    else if (sortMode == 2)
        q.sql += QStringLiteral(" ORDER BY ") + text::collated(col) + QStringLiteral(" DESC");
    return q;
}

QStringList fixedItems(const QString &itemData, bool filter, const QString &text)
{
    const QStringList lines = fields::splitItemData(itemData);
    if (!filter || text.isEmpty())
        return lines;
    QStringList kept;
    for (const QString &line : lines)
        if (line.contains(text, Qt::CaseSensitive))
            kept << line;
    return kept;
}

void dropDownOpen(FillInWindow &w, fields::SComboBox &box)
{
    // Clearing comes first so that every early return below leaves an empty list rather than the
    // rows of the previous opening.
    box.Clear();
    if (box.dataStyle() != 0) {
        // Fixed items belong to no table row and are added with ID 0, the value for which
        // dropDownClose does nothing.
        for (const QString &line : fixedItems(box.itemData(), box.autoFilter(), box.text()))
            box.AddItem(line, 0, QString());
        // Fixed lines are sorted by the control once all are in; table rows arrive already ordered
        // by the query.
        box.ReSort();
        return;
    }
    const QString table = box.tableName();
    const QString column = box.fieldName();
    if (notSet(table) || notSet(column))
        return;
    guarded(w, [&] {
        // The link is checked before any SQL is built, so a table or column that is not listed
        // gives a plain message instead of a database error.
        if (!DataLinks(w.connection()).lists(table, column)) {
            ui::warn(kMsgLinkMissing, &w);
            return;
        }
        const bool tree = box.viewStyle() != 0;
        if (tree && notSet(box.rootName())) {
            ui::inform(kMsgTreeWithoutRoot, &w);
            return;
        }
        // The empty root selects the flat form of the query with just two columns, which is why
        // r.at(2) below is read only for a tree.
        const SqlQuery q = dropDownRowsQuery(table, column, tree ? box.rootName() : QString(), box.autoFilter(),
                                             box.text(), box.sortMode());
        const db::ResultSet rs = w.connection().query(q.sql, q.params);
        for (const QVariantList &r : rs.rows)
            box.AddItem(db::toText(r.at(1)), int(db::toInt(r.at(0))), tree ? db::toText(r.at(2)) : QString());
    });
}

void dropDownPicClick(FillInWindow &w, fields::SComboBox &box)
{
    if (box.dataStyle() == 1)
        return;
    // The flag stays false when the lookup throws, so a failed check also ends here and no pick
    // window opens.
    bool listed = false;
    guarded(w, [&] { listed = DataLinks(w.connection()).lists(box.tableName(), box.fieldName()); });
    if (!listed) {
        ui::warn(kMsgLinkMissing, &w);
        return;
    }
    // A denied right skips only the picking; the script at the end still runs.
    if (!w.rightDenied(QStringLiteral("资料表"))) {
        // The old ID is dropped before the window opens, so a cancelled pick leaves ID_Click
        // empty.
        box.setIdClick(QString());
        const std::optional<qint64> id = core::windows::pickDataTableRow(w.session(), box.tableName(), &w);
        if (id && *id > 0) {
            // fillGroup in its pick form sets no ID_Click, so the drop-down gets its ID here.
            box.setIdClick(QString::number(*id));
            guarded(w, [&] { fillGroup(w, box, *id, false); });
        }
    }
    w.RunScript(box.runCode(), QStringLiteral("DropDownPicClick"));
}

void dropDownClose(FillInWindow &w, fields::SComboBox &box, qint64 id)
{
    // ID 0 means no table row was chosen: nothing is filled and the script does not run either.
    if (id == 0)
        return;
    guarded(w, [&] { fillGroup(w, box, id, true); });
    w.RunScript(box.runCode(), QStringLiteral("DropDownClose"));
}

void connectDropDowns(FillInWindow &w)
{
    fields::ControlItems *items = w.CtrlItems();
    // Yields null for a missing item and for controls that are no drop-down, and the handlers
    // below then do nothing.
    auto box = [](fields::ControlItem *item) { return qobject_cast<fields::SComboBox *>(item ? item->Ctrl() : nullptr); };
    // The window is the context object of all three connections, so Qt drops them when it is
    // destroyed and the captured reference is not used after that.
    QObject::connect(items, &fields::ControlItems::DropDownOpen, &w, [&w, box](fields::ControlItem *item) {
        if (auto *b = box(item))
            dropDownOpen(w, *b);
    });
    QObject::connect(items, &fields::ControlItems::DropDownPicClick, &w, [&w, box](fields::ControlItem *item) {
        if (auto *b = box(item))
            dropDownPicClick(w, *b);
    });
    QObject::connect(items, &fields::ControlItems::DropDownClose, &w, [&w, box](fields::ControlItem *item, int id) {
        if (auto *b = box(item))
            dropDownClose(w, *b, id);
    });
}

} // namespace tw::fillin

/*
 * Keeps the catalogue table 资料总表 and the physical data tables in step. The catalogue has a row per
 * column, and a table's ID row also stands for the table itself. A structure operation checks the
 * right, prompts and validates first, then changes both sides inside one inTransaction call. The
 * Outcome tells the caller what to refresh, and an empty one means that nothing was changed. Row
 * operations work on the grid model instead and issue no SQL here.
 */
#include "datatables/catalogue.h"

#include "platform/grid/recordset_model.h"
#include "platform/messages.h"
#include "templates/field_queries.h"

#include <algorithm>

namespace tw::datatables {

namespace {

using ui::quoted;

// Runs one operation's writes in a transaction; a database error is shown
// and leaves everything as it was.
template <typename F>
bool inTransaction(db::Connection &c, F &&work)
{
    // On a throw, tx is destroyed before the handler runs, so no transaction is open while the
    // message box waits. Only DbError is caught; other exceptions pass on to the caller. Leaving
    // work() early by a plain return still commits.
    try {
        db::Transaction tx(c);
        work();
        tx.commit();
        return true;
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()));
        return false;
    }
}

// A table has several catalogue rows, one per column, so a single hit is enough. Case is ignored:
// "Stock" is taken when "stock" exists.
bool tableNameTaken(db::Connection &c, const QString &name)
{
    return !c.query(QStringLiteral("SELECT ID FROM 资料总表 WHERE 表名=? COLLATE NOCASE LIMIT 1"), {name}).empty();
}

// The name checks of a new table name: a name the database cannot take is
// warned with its reason, a taken one with the rename message.
bool acceptTableName(db::Connection &c, const QString &name)
{
    // The prefixed name is checked, since that is the one the database has to accept.
    const QString problem = db::nameProblem(physicalName(name));
    if (!problem.isEmpty()) {
        ui::warn(problem);
        return false;
    }
    // Both sides are asked, because a name may be left in the catalogue without a physical table,
    // or the other way round.
    if (tableNameTaken(c, name) || c.hasTable(physicalName(name))) {
        ui::warn(tableExistsMessage(name));
        return false;
    }
    return true;
}

bool columnProtected(db::Connection &c, const QString &table, const QString &column)
{
    return db::toBool(c.scalar(QStringLiteral("SELECT 保护 FROM 资料总表 WHERE 表名=? AND 列名=? COLLATE NOCASE"),
                               {table, column}));
}

// Read from the database and not from the catalogue, so the ID column and any column without a
// catalogue row are included.
QStringList physicalColumns(db::Connection &c, const QString &table)
{
    QStringList out;
    for (const db::ColumnInfo &col : c.columns(physicalName(table)))
        out << col.name;
    return out;
}

// A context without a callback denies nothing.
bool denied(const OpContext &ctx, const QString &right) { return ctx.denied && ctx.denied(right); }

} // namespace

// The catalogue stores the bare name and the database the prefixed one, so SQL on 资料总表 takes the
// table name itself and structure calls take this result.
QString physicalName(const QString &table) { return kPrefix + table; }

QString tableExistsMessage(const QString &name)
{
    return QStringLiteral("表名") + quoted(name) + QStringLiteral("已存在，请重新命名！");
}

QString columnExistsMessage(const QString &name) { return QStringLiteral("列") + quoted(name) + QStringLiteral("已存在！"); }

QString tableProtectedMessage(const QString &name, bool deleting)
{
    return QStringLiteral("表") + quoted(name) + QStringLiteral("已设置了保护,请在操作菜单中点击去掉表的保护属性后再") +
           (deleting ? QStringLiteral("删除！") : QStringLiteral("修改！"));
}

QString columnProtectedMessage(const QString &name, bool deleting)
{
    return QStringLiteral("列") + quoted(name) + QStringLiteral("已设置了保护,请在列属性中去掉保护后再") +
           (deleting ? QStringLiteral("删除！") : QStringLiteral("修改！"));
}

// ---- the catalogue ------------------------------------------------------------

bool ensureCatalogue(db::Connection &c)
{
    // True is returned only when the table was created by this call.
    if (c.hasTable(kCatalogue))
        return false;
    // The defaults matter: AddDataColumn inserts only names and order, and so gets a shown,
    // unprotected column 100 wide. NOCASE on the two name columns makes a plain = on them ignore
    // case in the other queries.
    c.exec(QStringLiteral("CREATE TABLE \"资料总表\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "\"表名\" TEXT(255) COLLATE NOCASE, \"列名\" TEXT(255) COLLATE NOCASE, "
                          "\"显示\" YESNO NOT NULL DEFAULT 1, \"无重复\" YESNO NOT NULL DEFAULT 0, "
                          "\"列宽\" DOUBLE DEFAULT 100, \"排序\" INTEGER DEFAULT 0, \"保护\" YESNO NOT NULL DEFAULT 0)"));
    return true;
}

std::vector<TableEntry> listTables(db::Connection &c)
{
    std::vector<TableEntry> out;
    if (!c.hasTable(kCatalogue))
        return out;
    // MIN(ID) picks one ID row per table, so a table with two of them, say 3 and 9, is listed
    // once, as 3. Sorting by ID lists tables in the order they were entered.
    const db::ResultSet rs = c.query(QStringLiteral(
        "SELECT 表名, ID, 保护 FROM 资料总表 WHERE 列名='ID' COLLATE NOCASE AND ID IN "
        "(SELECT MIN(ID) FROM 资料总表 WHERE 列名='ID' COLLATE NOCASE GROUP BY 表名) ORDER BY ID"));
    for (int r = 0; r < rs.size(); ++r)
        out.push_back({db::toText(rs.value(r, 0)), db::toInt(rs.value(r, 1)), db::toBool(rs.value(r, 2))});
    return out;
}

std::vector<ColumnEntry> listColumns(db::Connection &c, const QString &table)
{
    std::vector<ColumnEntry> out;
    // Columns with equal 排序 fall back to the order in which they were entered.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT ID, 列名, 显示, 无重复, 列宽, 排序, 保护 FROM 资料总表 WHERE 表名=? ORDER BY 排序, ID"),
        {table});
    for (int r = 0; r < rs.size(); ++r) {
        ColumnEntry e;
        e.id = db::toInt(rs.value(r, 0));
        e.name = db::toText(rs.value(r, 1));
        e.shown = db::toBool(rs.value(r, 2));
        e.unique = db::toBool(rs.value(r, 3));
        // Only a missing width becomes 100; a stored 0 stays 0.
        e.width = rs.value(r, 4).isNull() ? 100 : db::toDouble(rs.value(r, 4));
        e.order = int(db::toInt(rs.value(r, 5)));
        e.isProtected = db::toBool(rs.value(r, 6));
        out.push_back(e);
    }
    return out;
}

double dataRowHeight(db::Connection &c)
{
    if (!c.hasTable(QStringLiteral("账套设置")) || !c.hasColumn(QStringLiteral("账套设置"), QStringLiteral("资料表行高")))
        return 20;
    const QVariant v = c.scalar(QStringLiteral("SELECT 资料表行高 FROM 账套设置"));
    const double h = db::toDouble(v);
    // A null, zero or negative height falls back to 20, while 35 stays 35.
    return v.isNull() || h <= 0 ? 20 : h;
}

// ---- the structure operations ---------------------------------------------------

Outcome AddDataTable(const OpContext &ctx)
{
    if (denied(ctx, QStringLiteral("新增表")))
        return {};
    // Cancel and an empty entry are treated alike: both end without a message.
    const QString name = ui::inputBox(QStringLiteral("新增表名称：")).value_or(QString());
    if (name.isEmpty() || !acceptTableName(ctx.c, name))
        return {};
    const bool ok = inTransaction(ctx.c, [&] {
        // This row makes listTables find the new table. It is hidden and has order 0, so user
        // columns, numbered from 1, come after it.
        ctx.c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序) VALUES (?, 'ID', 0, 0)"), {name});
        db::ColumnDef id;
        id.name = kIdColumn;
        id.type = db::ColumnType::Integer;
        id.autoIncrementKey = true;
        ctx.c.createTable(physicalName(name), {id});
    });
    return ok ? Outcome{Result::TableAdded, name, {}} : Outcome{};
}

Outcome RenameDataTable(const OpContext &ctx)
{
    if (denied(ctx, QStringLiteral("修改表")) || ctx.table.isEmpty())
        return {};
    if (ctx.tableProtected) {
        ui::warn(tableProtectedMessage(ctx.table, false));
        return {};
    }
    const QString name = ui::inputBox(QStringLiteral("修改表名称："), ui::kAppTitle, ctx.table).value_or(QString());
    if (name.isEmpty() || name == ctx.table || !acceptTableName(ctx.c, name))
        return {};
    // The key is set under the new name, so that call has to follow renameTable. The link update
    // shares the transaction, so links and table change their name together or not at all.
    const bool ok = inTransaction(ctx.c, [&] {
        ctx.c.exec(QStringLiteral("UPDATE 资料总表 SET 表名=? WHERE 表名=?"), {name, ctx.table});
        ctx.c.renameTable(physicalName(ctx.table), physicalName(name));
        ctx.c.setPrimaryKeyOnId(physicalName(name));
        templates::renameLinkTable(ctx.c, ctx.table, name);
    });
    return ok ? Outcome{Result::TableRenamed, name, {}} : Outcome{};
}

Outcome CopyDataTable(const OpContext &ctx)
{
    if (denied(ctx, QStringLiteral("新增表")) || ctx.table.isEmpty())
        return {};
    const QString name = ui::inputBox(QStringLiteral("复制表名称：")).value_or(QString());
    if (name.isEmpty() || !acceptTableName(ctx.c, name))
        return {};
    // Asked before the transaction starts, so that none is held open while the user decides.
    const bool withRows =
        ui::msgBox(QStringLiteral("是否复制表内数据？"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
    const bool ok = inTransaction(ctx.c, [&] {
        // The copy keeps ID as its autoincrement key.
        ctx.c.copyTable(physicalName(ctx.table), physicalName(name), withRows);
        // ORDER BY ID gives the copied rows new IDs in the old sequence, which keeps columns of
        // equal 排序 in the same order. The protection flags are copied too.
        ctx.c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 无重复, 列宽, 排序, 保护) "
                                  "SELECT ?, 列名, 显示, 无重复, 列宽, 排序, 保护 FROM 资料总表 WHERE 表名=? ORDER BY ID"),
                   {name, ctx.table});
    });
    if (!ok)
        return {};
    ui::inform(kMsgCopied);
    return {Result::TableAdded, name, {}};
}

Outcome DeleteDataTable(const OpContext &ctx)
{
    if (denied(ctx, QStringLiteral("删除表")) || ctx.table.isEmpty())
        return {};
    if (ctx.tableProtected) {
        ui::warn(tableProtectedMessage(ctx.table, true));
        return {};
    }
    if (ui::msgBox(QStringLiteral("确定删除表") + quoted(ctx.table) + QStringLiteral("及所含数据吗？"),
                   ui::Buttons::OKCancel, ui::Icon::Information) != ui::Answer::OK)
        return {};
    const bool ok = inTransaction(ctx.c, [&] {
        ctx.c.exec(QStringLiteral("DELETE FROM 资料总表 WHERE 表名=?"), {ctx.table});
        // A catalogue entry whose physical table is already gone can still be deleted.
        if (ctx.c.hasTable(physicalName(ctx.table)))
            ctx.c.dropTable(physicalName(ctx.table));
    });
    return ok ? Outcome{Result::TableRemoved, ctx.table, {}} : Outcome{};
}

Outcome AddDataColumn(const OpContext &ctx)
{
    if (denied(ctx, QStringLiteral("新增列")))
        return {};
    if (ctx.table.isEmpty()) {
        ui::inform(kMsgNoTable);
        return {};
    }
    const QString name = ui::inputBox(QStringLiteral("新增列名称："), QStringLiteral("新增列")).value_or(QString());
    if (name.isEmpty())
        return {};
    const QString problem = db::nameProblem(name);
    if (!problem.isEmpty()) {
        ui::warn(problem);
        return {};
    }
    // The ID column is among those compared, so "id" is refused as well. The message shows the
    // existing spelling, not the typed one.
    for (const QString &existing : physicalColumns(ctx.c, ctx.table)) {
        if (existing.toUpper() == name.toUpper()) {
            ui::warn(columnExistsMessage(existing));
            return {};
        }
    }
    const bool ok = inTransaction(ctx.c, [&] {
        // The new column goes last: with orders 0, 1 and 2 it gets 3. COALESCE turns a missing
        // maximum into 0, which gives 1.
        ctx.c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序) "
                                  "VALUES (?, ?, (SELECT COALESCE(MAX(排序), 0) + 1 FROM 资料总表 WHERE 表名=?))"),
                   {ctx.table, name, ctx.table});
        db::ColumnDef def;
        def.name = name;
        def.type = db::ColumnType::Text;
        def.size = 255;
        ctx.c.addColumn(physicalName(ctx.table), def);
    });
    return ok ? Outcome{Result::Reload, ctx.table, {}} : Outcome{};
}

Outcome RenameDataColumn(const OpContext &ctx, const QStringList &columns, const QList<int> &marked)
{
    if (denied(ctx, QStringLiteral("修改列")))
        return {};
    if (ctx.table.isEmpty()) {
        ui::inform(kMsgNoTable);
        return {};
    }
    if (columns.isEmpty() || marked.isEmpty())
        return {};
    // Only the first marked column is renamed; further marks are ignored.
    const int col = marked.first();
    const QString old = columns.value(col);
    if (columnProtected(ctx.c, ctx.table, old)) {
        ui::warn(columnProtectedMessage(old, false));
        // Nothing has changed, but the column is handed back so that the caller can take its mark
        // off.
        return {Result::Nothing, {}, {col}};
    }
    const QString name = ui::inputBox(QStringLiteral("修改列名称："), QStringLiteral("修改列"), old).value_or(QString());
    // A change of case alone, such as abc to ABC, counts as no change and ends silently.
    if (name.isEmpty() || name.toUpper() == old.toUpper())
        return {};
    const QString problem = db::nameProblem(name);
    if (!problem.isEmpty()) {
        ui::warn(problem);
        return {};
    }
    // The column's own position is skipped, and the comparison runs over the captions the caller
    // passed, not over the database.
    for (int i = 0; i < columns.size(); ++i) {
        if (i != col && columns.at(i).toUpper() == name.toUpper()) {
            ui::warn(columnExistsMessage(columns.at(i)));
            return {};
        }
    }
    const bool ok = inTransaction(ctx.c, [&] {
        ctx.c.exec(QStringLiteral("UPDATE 资料总表 SET 列名=? WHERE 表名=? AND 列名=?"), {name, ctx.table, old});
        ctx.c.renameColumn(physicalName(ctx.table), old, name);
        templates::renameLinkColumn(ctx.c, ctx.table, old, name);
    });
    return ok ? Outcome{Result::Reload, ctx.table, {}} : Outcome{};
}

Outcome DeleteDataColumn(const OpContext &ctx, const QStringList &columns, const QList<int> &marked)
{
    if (denied(ctx, QStringLiteral("删除列")))
        return {};
    if (ctx.table.isEmpty()) {
        ui::inform(kMsgNoTable);
        return {};
    }
    Outcome out;
    int deleted = 0;
    int refused = -1;
    // A protected column ends the loop with break, not with an exception, so the columns dropped
    // before it are still committed. With 2, 4 and 5 marked and 4 protected, 2 is deleted, 4 is
    // refused and 5 is not reached; the outcome is Reload with 4 to unmark.
    const bool ok = inTransaction(ctx.c, [&] {
        for (int col : marked) {
            // value() gives an empty name for an index out of range, which the next check skips.
            const QString name = columns.value(col);
            if (name.isEmpty() || name.compare(kIdColumn, Qt::CaseInsensitive) == 0)
                continue; // the key column is never dropped
            if (columnProtected(ctx.c, ctx.table, name)) {
                refused = col;
                break;
            }
            ctx.c.dropColumn(physicalName(ctx.table), name);
            ctx.c.exec(QStringLiteral("DELETE FROM 资料总表 WHERE 表名=? AND 列名=?"), {ctx.table, name});
            ++deleted;
        }
    });
    // The warning waits until the transaction is over, so the message box does not hold it open.
    if (refused >= 0) {
        ui::warn(columnProtectedMessage(columns.value(refused), true));
        out.unmark << refused;
    }
    // deleted keeps its count even when a later error rolled the work back, so ok has to be tested
    // with it.
    if (ok && deleted > 0) {
        out.result = Result::Reload;
        out.table = ctx.table;
    }
    return out;
}

Outcome AddDataRow(const OpContext &ctx, grid::RecordSetModel &model)
{
    if (denied(ctx, QStringLiteral("新增行")))
        return {};
    if (ctx.table.isEmpty()) {
        ui::inform(kMsgNoTable);
        return {};
    }
    // One column or fewer means that the table has no column besides ID, as right after
    // AddDataTable.
    if (!model.recordSet() || model.columnCount() <= 1) {
        ui::inform(kMsgNoColumn);
        return {};
    }
    model.appendRecord();
    return {Result::RowsChanged, ctx.table, {}};
}

Outcome DeleteDataRow(const OpContext &ctx, grid::RecordSetModel &model, const std::vector<int> &records)
{
    if (denied(ctx, QStringLiteral("删除行")))
        return {};
    if (ctx.table.isEmpty()) {
        ui::inform(kMsgNoTable);
        return {};
    }
    std::vector<int> rows;
    for (int r : records)
        if (r >= 0 && r < model.rowCount())
            rows.push_back(r);
    if (rows.empty())
        return {};
    // unique removes only neighbouring duplicates, so the sort must come first. With ten rows, the
    // records 5, 2, 5 and 99 become 2 and 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Removal runs from the highest index down, so the indexes still to come keep pointing at
    // their rows: 5 goes first, then 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        model.removeRecord(*it);
    return {Result::RowsChanged, ctx.table, {}};
}

} // namespace tw::datatables

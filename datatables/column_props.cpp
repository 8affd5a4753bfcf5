/*
 * Maps a work mode to a key, lists the stored column settings that key stands for, and writes an
 * edited list back. The key's mode selects the storage in both loadColumnProps and
 * saveColumnProps, so their two switches have to stay in step. Position in the list is the order:
 * loading returns rows sorted, the caller swaps them, and saving derives each place from the
 * index. Widths travel as text and are parsed only on saving.
 */
#include "datatables/column_props.h"
#include "core/column_layout.h"
#include "datatables/catalogue.h"
#include "platform/num_text.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tw::datatables {

// An empty subject decides before the kind is looked at, so even 资料表 without a table becomes
// Cashier. A subject with an unlisted kind stays Other, which loads no rows and saves nothing.
ColumnPropsKey ColumnPropsKey::of(const core::WorkMode &work)
{
    ColumnPropsKey k;
    k.kind = work.mode;
    if (work.subject.isEmpty()) {
        k.mode = ColumnPropsMode::Cashier;
        return k;
    }
    k.name = work.subject;
    if (k.kind == QStringLiteral("资料表"))
        k.mode = ColumnPropsMode::DataTable;
    else if (k.kind == QStringLiteral("票据查询") || k.kind == QStringLiteral("批量套打"))
        k.mode = ColumnPropsMode::Register;
    else if (k.kind == QStringLiteral("票据管理"))
        k.mode = ColumnPropsMode::Management;
    return k;
}

QString ColumnPropsKey::registerTable() const
{
    // 票据管理 shares the register table of 票据查询: {票据管理, X} gives 票据查询_X, while {批量套打, X} gives
    // 批量套打_X.
    return (mode == ColumnPropsMode::Management ? QStringLiteral("票据查询") : kind) + QLatin1Char('_') + name;
}

bool ColumnPropsKey::shows(int gridColumn) const
{
    switch (mode) {
    case ColumnPropsMode::DataTable: return true;
    case ColumnPropsMode::Register:
    case ColumnPropsMode::Management: return gridColumn != 2 && gridColumn != 3;
    // Cashier and Other land here: only columns 0, 1 and 5 remain, as their rows carry no real
    // flags for 2 and 3.
    default: return gridColumn < 2 || gridColumn > 4;
    }
}

// Rounds halves away from zero, so 1234.5 becomes "1,235". The fixed English locale keeps the
// separator independent of the user's settings; widthOf has to read this text back.
QString widthText(double pixels) { return QLocale(QLocale::English).toString(qlonglong(std::llround(pixels))); }

namespace {

// The template's fields that have a column in the register table, by 排序.
void appendFields(db::Connection &c, const ColumnPropsKey &key, std::vector<ColumnPropsRow> &rows)
{
    const QString table = key.registerTable();
    // A template without a register table adds no rows instead of failing the whole load.
    if (db::nameProblem(table).size() || !c.hasTable(table))
        return;
    QStringList columns;
    for (const db::ColumnInfo &col : c.columns(table))
        columns << col.name;
    std::vector<templates::FieldRecord> fields = templates::loadFields(c, key.name);
    // Stable, so fields with equal 排序 keep the order in which loadFields returned them.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto &a, const auto &b) { return a.registerOrder < b.registerOrder; });
    for (const templates::FieldRecord &f : fields) {
        if (f.name.compare(kIdColumn, Qt::CaseInsensitive) == 0 || !columns.contains(f.name, Qt::CaseInsensitive))
            continue;
        rows.push_back({f.name, false, false, f.shown, widthText(f.columnWidth)});
    }
}

double widthOf(const ColumnPropsRow &r)
{
    const auto w = num::toNumber(r.width);
    // Throwing, rather than assuming a default, leaves saveColumnProps before its commit.
    if (!w)
        throw db::DbError(QStringLiteral("列“%1”：").arg(r.name) + kMsgWidthNumber);
    return *w;
}

} // namespace

ColumnPropsList loadColumnProps(db::Connection &c, const ColumnPropsKey &key)
{
    ColumnPropsList out;
    switch (key.mode) {
    case ColumnPropsMode::Cashier:
        for (const core::ColumnLayout &l : core::readColumnLayout(c, key.kind))
            out.rows.push_back({l.name, false, false, l.shown, widthText(l.width)});
        break;
    case ColumnPropsMode::DataTable:
        // The ID row is left out, so saving never touches its 排序 or protection.
        for (const ColumnEntry &e : listColumns(c, key.name))
            if (e.name.compare(kIdColumn, Qt::CaseInsensitive) != 0)
                out.rows.push_back({e.name, e.unique, e.isProtected, e.shown, widthText(e.width)});
        break;
    case ColumnPropsMode::Management:
        if (c.hasTable(kManagementTable)) {
            // Every management row, so that the first rows always are they.
            const db::ResultSet rs =
                c.query(QStringLiteral("SELECT 控件名称, 显示, 列宽 FROM 票据管理属性 ORDER BY 排序, rowid LIMIT 5"));
            for (const QVariantList &r : rs.rows)
                out.rows.push_back({db::toText(r.at(0)), false, false, db::toBool(r.at(1)), widthText(db::toDouble(r.at(2)))});
            // Counted before the fields are appended: this is the boundary that saving and the
            // move rules rely on.
            out.managementRows = int(out.rows.size());
        }
        appendFields(c, key, out.rows);
        break;
    case ColumnPropsMode::Register:
        appendFields(c, key, out.rows);
        break;
    case ColumnPropsMode::Other:
        break;
    }
    return out;
}

void saveColumnProps(db::Connection &c, const ColumnPropsKey &key, const ColumnPropsList &list)
{
    if (key.mode == ColumnPropsMode::Other)
        return;
    db::Transaction tx(c);
    for (int i = 0; i < int(list.rows.size()); ++i) {
        const ColumnPropsRow &r = list.rows[std::size_t(i)];
        // Places run over the whole list, so after five management rows the first field gets 6,
        // not 1. Only the relative order of the fields matters.
        const int place = i + 1;
        switch (key.mode) {
        case ColumnPropsMode::Cashier:
            core::storeColumnPlace(c, key.kind, r.name, widthOf(r), place);
            break;
        case ColumnPropsMode::DataTable:
            c.exec(QStringLiteral("UPDATE 资料总表 SET 无重复=?, 保护=?, 显示=?, 列宽=?, 排序=? WHERE 表名=? AND 列名=?"),
                   {r.unique, r.isProtected, r.shown, widthOf(r), place, key.name, r.name});
            break;
        case ColumnPropsMode::Management:
            // Management rows cannot move, so no place is written for them. The break leaves the
            // switch; later rows fall through and are saved as template fields.
            if (i < list.managementRows) {
                c.exec(QStringLiteral("UPDATE 票据管理属性 SET 显示=?, 列宽=? WHERE 控件名称=?"), {r.shown, widthOf(r), r.name});
                break;
            }
            [[fallthrough]];
        case ColumnPropsMode::Register:
            templates::saveRegisterColumn(c, key.name, r.name, r.shown, widthOf(r), place);
            break;
        case ColumnPropsMode::Other:
            break;
        }
    }
    // Reached only when every row went through: a bad width in the third row also discards the
    // first two.
    tx.commit();
}

bool canMoveUp(const ColumnPropsList &list, int row)
{
    // The first movable row has nothing movable above it, hence the strict comparison. With 2
    // management rows out of 6, rows 3 to 5 can go up and rows 2 to 4 down; -1, no current row,
    // fails both tests.
    return row > list.managementRows && row < int(list.rows.size());
}

bool canMoveDown(const ColumnPropsList &list, int row)
{
    return row >= list.managementRows && row + 1 < int(list.rows.size());
}

} // namespace tw::datatables

/*
 * Carries out the commands of a data table's grid, and the small catalogue and settings writes
 * that go with them. The grid commands walk the rows as the view shows them and translate each
 * through recordAt, because view rows and records may be numbered differently. Replacing and
 * pasting write into the record set and then tell the views once, for the whole grid. The
 * remaining functions need only a connection and run plain SQL.
 */
#include "datatables/commands.h"

#include "datatables/catalogue.h"
#include "platform/grid/grid_proxy.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/grid/grid_view.h"
#include "platform/xls/grid_export.h"
#include "platform/messages.h"

namespace tw::datatables {

// ---- find and replace -----------------------------------------------------------

bool FindRequest::matches(const QString &text) const
{
    // An exact search for an empty text finds the empty cells. Otherwise an empty text has to be
    // excluded, as contains would accept it in every cell.
    return exact ? text == find : (!find.isEmpty() && text.contains(find, Qt::CaseSensitive));
}

QString FindRequest::replaced(const QString &text) const
{
    // An exact match swaps the whole cell; otherwise every occurrence changes, so "aab" with a to
    // x gives "xxb". QString::replace works in place, hence the copy.
    return exact ? replace : QString(text).replace(find, replace, Qt::CaseSensitive);
}

// Counts cells, not occurrences: "aa" searched for "a" counts once. Marks from an earlier search
// are cleared even when nothing is found.
int findCells(grid::GridProxy &proxy, const std::vector<int> &columns, const FindRequest &request)
{
    grid::RecordSetModel *m = proxy.recordModel();
    if (!m)
        return 0;
    m->clearRed();
    int found = 0;
    for (int v = 0; v < proxy.rowCount(); ++v) {
        const int rec = proxy.recordAt(v);
        for (int c : columns) {
            if (request.matches(m->text(rec, c))) {
                m->setRed(rec, c);
                ++found;
            }
        }
    }
    return found;
}

int replaceCells(grid::GridProxy &proxy, const std::vector<int> &columns, const FindRequest &request,
                 std::vector<CellRefusal> *refused)
{
    grid::RecordSetModel *m = proxy.recordModel();
    if (!m || !m->recordSet())
        return 0;
    db::RecordSet &rs = *m->recordSet();
    m->clearRed();
    // Whole-column mode needs a column name; without one the flag is ignored and cells are matched
    // as usual.
    const bool wholeColumn = request.wholeColumn && !request.column.isEmpty();
    int written = 0;
    try {
        for (int v = 0; v < proxy.rowCount(); ++v) {
            const int rec = proxy.recordAt(v);
            for (int c : columns) {
                const QString t = m->text(rec, c);
                // In whole-column mode the cell's text does not matter, but the column must still
                // be among `columns`.
                if (wholeColumn ? rs.columnName(c) != request.column : !request.matches(t))
                    continue;
                try {
                    rs.setValue(rec, c, wholeColumn ? request.replace : request.replaced(t));
                } catch (const db::DbError &e) {
                    // Without a list to collect refusals, the first one goes to the outer catch,
                    // is shown and ends the run; with a list, the loop carries on with the next
                    // cell.
                    if (!refused)
                        throw;
                    refused->push_back({v, rs.columnName(c), db::userMessage(e.message())});
                    continue;
                }
                // Marked only after setValue accepted the value, so refused cells stay unmarked.
                m->setRed(rec, c);
                ++written;
            }
        }
    } catch (const db::DbError &e) {
        ui::error(e);
    }
    // Sent after an error too, since cells written before it have changed. An empty grid has no
    // valid corner indexes to send.
    if (proxy.rowCount() && proxy.columnCount())
        emit proxy.dataChanged(proxy.index(0, 0), proxy.index(proxy.rowCount() - 1, proxy.columnCount() - 1));
    return written;
}

bool exportGridToWorkbook(const grid::GridView &view, const QString &proposedName, QWidget *owner)
{
    const grid::GridSnapshot grid = grid::snapshotOf(view);
    // Asked before the file dialog, so the user does not choose a name for a grid that cannot be
    // exported.
    if (const QString why = xls::exportRefusal(grid); !why.isEmpty()) {
        ui::warn(why, owner);
        return false;
    }
    const std::optional<QString> path = ui::saveFileName(xls::exportFileRequest(proposedName), owner);
    // Cancelling returns false without a message.
    if (!path || path->isEmpty())
        return false;
    QString error;
    if (!xls::exportGridToXls(grid, *path, &error)) {
        ui::warn(QStringLiteral("导出失败：") + error, owner);
        return false;
    }
    ui::inform(QStringLiteral("导出\"") + *path + QStringLiteral("\"成功！"), owner);
    return true;
}

// ---- rows -----------------------------------------------------------------------

int pasteRows(grid::GridProxy &proxy, int from, int to, int dest)
{
    grid::RecordSetModel *m = proxy.recordModel();
    // The source must lie within the view, but dest may be at or beyond its end; such rows are
    // appended.
    if (!m || !m->recordSet() || from < 0 || to < from || dest < 0 || to >= proxy.rowCount())
        return 0;
    db::RecordSet &rs = *m->recordSet();
    const int idCol = rs.columnIndex(kIdColumn);
    // The whole source is read before anything is written, because the ranges may overlap: pasting
    // rows 0 to 2 at row 1 would otherwise read row 1 after row 0 had replaced it.
    std::vector<std::vector<QVariant>> source;
    for (int v = from; v <= to; ++v) {
        const int rec = proxy.recordAt(v);
        std::vector<QVariant> row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row.push_back(c == idCol ? QVariant() : rs.value(rec, c));
        source.push_back(std::move(row));
    }
    int written = 0;
    try {
        for (int i = 0; i < int(source.size()); ++i) {
            const int t = dest + i;
            // With 5 rows, pasting three at row 4 overwrites the last row and appends two.
            const int rec = t < proxy.rowCount() ? proxy.recordAt(t) : m->appendRecord();
            for (int c = 0; c < rs.columnCount(); ++c)
                if (c != idCol)
                    rs.setValue(rec, c, source[i][c]);
            ++written;
        }
    } catch (const db::DbError &e) {
        ui::error(e);
    }
    if (proxy.rowCount() && proxy.columnCount())
        emit proxy.dataChanged(proxy.index(0, 0), proxy.index(proxy.rowCount() - 1, proxy.columnCount() - 1));
    return written;
}

// Returns the first other view row, counted from 0, whose text equals the value exactly, or -1.
// Empty values never count as duplicates, and viewRow is skipped so that a cell does not clash
// with itself.
int duplicateRow(grid::GridProxy &proxy, int column, int viewRow, const QString &value)
{
    grid::RecordSetModel *m = proxy.recordModel();
    if (!m || value.isEmpty())
        return -1;
    for (int v = 0; v < proxy.rowCount(); ++v)
        if (v != viewRow && m->text(proxy.recordAt(v), column) == value)
            return v;
    return -1;
}

// Ordered by catalogue ID, not 排序, so moving columns does not change the order of the result.
QStringList uniqueColumns(db::Connection &c, const QString &table)
{
    QStringList out;
    for (const QVariantList &row :
         c.query(QStringLiteral("SELECT 列名 FROM 资料总表 WHERE 表名=? AND 无重复<>0 ORDER BY ID"), {table}).rows)
        out << db::toText(row.at(0));
    return out;
}

QString duplicateMessage(const QString &column, const QString &value, int row)
{
    // Prints the row as given; a result of duplicateRow needs one added to count from 1.
    return QStringLiteral("列【") + column + QStringLiteral("】已设置了无重复,【") + value + QStringLiteral("】内容已在第") +
           QString::number(row) + QStringLiteral("行存在！");
}

// ---- written at once ------------------------------------------------------------

void setTableProtection(db::Connection &c, const QString &table, bool on)
{
    // Sets every catalogue row of the table, both the ID row that stands for the table and the
    // column rows, so protection set on single columns is overwritten.
    c.exec(QStringLiteral("UPDATE 资料总表 SET 保护=? WHERE 表名=?"), {on ? 1 : 0, table});
}

void saveColumnWidth(db::Connection &c, const QString &table, const QString &column, double pixels)
{
    c.exec(QStringLiteral("UPDATE 资料总表 SET 列宽=? WHERE 表名=? AND 列名=?"), {pixels, table, column});
}

std::optional<double> parseRowHeight(const QString &answer)
{
    bool ok = false;
    // Expects a plain number with a decimal point: " 24.5 " gives 24.5, while "1,234", "0" and
    // "-3" give nullopt.
    const double h = answer.trimmed().toDouble(&ok);
    if (!ok || h <= 0)
        return std::nullopt;
    return h;
}

void saveRowHeight(db::Connection &c, double pixels)
{
    // No WHERE: one height serves all data tables.
    c.exec(QStringLiteral("UPDATE 账套设置 SET 资料表行高=?"), {pixels});
}

// Deletes repeated and empty rows, keeping the smallest ID of each group. With 1 (a, b), 2 (a, b)
// and 3 ('', Null), only row 1 stays.
int optimizeTable(db::Connection &c, const QString &table)
{
    QStringList fields;
    // ID differs from row to row, so including it would leave no two rows equal.
    for (const db::ColumnInfo &col : c.columns(physicalName(table)))
        if (col.name.compare(kIdColumn, Qt::CaseInsensitive) != 0)
            fields << db::quoteTrusted(col.name);
    if (fields.isEmpty())
        return 0;
    // A group is the rows equal in every field (IS: Null equals only Null,
    // '' only ''); a group whose fields are all Null or '' keeps nothing.
    QStringList notEmpty;
    // COALESCE makes Null and '' fail alike; a 0 still counts as content.
    for (const QString &f : fields)
        notEmpty << QStringLiteral("COALESCE(%1, '') <> ''").arg(f);
    const QString list = fields.join(QStringLiteral(", "));
    // The arg call with several values substitutes in one pass, so a name that contains %2 is not
    // expanded again.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID NOT IN (SELECT MIN(ID) FROM %1 WHERE %2 GROUP BY %3)")
                            .arg(db::quoteIdent(physicalName(table)), notEmpty.join(QStringLiteral(" OR ")), list);
    db::Transaction tx(c);
    const int n = c.exec(sql);
    tx.commit();
    return n;
}

} // namespace tw::datatables

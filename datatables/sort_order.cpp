/*
 * Reads and writes the stored sort order of a window key and turns it into an ORDER BY clause or
 * into keys for a grid proxy. Two stores share the same code: storeOf() supplies the table, the
 * columns and the subqueries for the key's kind. Keys are stored by reference, not by name, so
 * reading translates references into current names and writing translates names back.
 */
#include "datatables/sort_order.h"
#include "platform/text_order.h"
#include "templates/field_queries.h"

namespace tw::datatables {

QString SortOrder::orderBy() const
{
    if (keys.empty())
        return QStringLiteral(" ORDER BY ID ASC");
    QStringList parts;
    // The collation wraps the quoted name and must come before the direction, as SQL requires.
    for (const SortColumn &k : keys)
        parts << text::collated(db::quoteIdent(k.column)) + (k.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

std::vector<grid::SortKey> SortOrder::proxyKeys(const std::function<int(const QString &)> &columnOf) const
{
    std::vector<grid::SortKey> out;
    for (const SortColumn &k : keys) {
        // The remaining keys keep their precedence: for A, B, C with B unknown, the proxy gets A
        // and then C.
        const int col = columnOf(k.column);
        if (col >= 0)
            out.push_back({col, k.ascending});
    }
    return out;
}

QString directionText(bool ascending) { return ascending ? kAscendingText : kDescendingText; }

// Anything other than the descending text counts as ascending, an empty text included.
bool isAscendingText(const QString &text) { return text != kDescendingText; }

namespace {

struct StoreSql {
    QString table;     // 资料排序 or 查询排序
    QString nameCol;   // 表名 or 票据模板名称
    QString refCol;    // 列名ID or 控件名称ID
    QString lookup;    // the column's name by its reference, a subquery
    QString reference; // the reference by name (owner, caption)
};

// The lookup refers to the alias S, which the reading query must therefore give the store table.
// The reference query binds the owner's name first and the caption second.
StoreSql storeOf(const WindowKey &key)
{
    if (key.isDataTable())
        return {kDataSortTable, QStringLiteral("表名"), QStringLiteral("列名ID"),
                QStringLiteral("(SELECT 列名 FROM 资料总表 WHERE ID=S.列名ID)"),
                QStringLiteral("SELECT ID FROM 资料总表 WHERE 表名=? AND 列名=? AND 列名<>'ID'")};
    return {kTemplateSortTable, QStringLiteral("票据模板名称"), QStringLiteral("控件名称ID"),
            templates::fieldNameSubquery(QStringLiteral("S.控件名称ID")),
            QStringLiteral("SELECT ") + templates::fieldKeySubquery()};
}

} // namespace

SortOrder readSortOrder(db::Connection &c, const WindowKey &key)
{
    SortOrder out;
    const StoreSql s = storeOf(key);
    // No name or no store table yields an empty order, so orderBy() falls back to ID.
    if (key.name.isEmpty() || !c.hasTable(s.table))
        return out;
    // rowid is the table's INTEGER key: the order in which the keys were stored.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT S.排序, %1 FROM %2 AS S WHERE S.%3=? ORDER BY S.rowid")
                                         .arg(s.lookup, s.table, s.nameCol),
                                     {key.name});
    for (const QVariantList &r : rs.rows) {
        const QString column = db::toText(r.at(1));
        if (column.isEmpty())
            continue; // the column or field is gone
        // " desc " reads as descending; any text other than DESC, after trimming and ignoring
        // case, reads as ascending.
        const bool desc = db::toText(r.at(0)).trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        out.keys.push_back({column, !desc});
    }
    return out;
}

QStringList writeSortOrder(db::Connection &c, const WindowKey &key, const SortOrder &order)
{
    const StoreSql s = storeOf(key);
    QStringList skipped;
    // Opened before the delete, so the old keys and their replacements change over together at the
    // commit.
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(s.table, s.nameCol), {key.name});
    for (const SortColumn &k : order.keys) {
        const QVariant ref = c.scalar(s.reference, {key.name, k.column});
        if (ref.isNull()) {
            skipped << k.column;
            continue;
        }
        // Inserting in order of precedence is what lets readSortOrder() restore that order from
        // rowid.
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, 排序) VALUES (?, ?, ?)").arg(s.table, s.nameCol, s.refCol),
               {key.name, ref, k.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")});
    }
    tx.commit();
    return skipped;
}

QString BuildSortClause(db::Connection &c, const WindowKey &key) { return readSortOrder(c, key).orderBy(); }

} // namespace tw::datatables

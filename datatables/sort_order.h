#pragma once
#include "datatables/window_key.h"
#include "platform/db.h"
#include "platform/grid/grid_proxy.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Stored sort orders of the grids (the sort store), by window key: kind
// 资料表 keeps its keys in 资料排序 per data table (each key naming a row
// of 资料总表), every other kind in 查询排序 per template (each key naming
// a field of 模板明细表), so the modes of one template share one order.
// The keys of a name are read in the order they were stored (the first
// is the primary key) and always replaced together.
namespace tw::datatables {

inline const QString kDataSortTable = QStringLiteral("资料排序");
inline const QString kTemplateSortTable = QStringLiteral("查询排序");
inline const QString kAscendingText = QStringLiteral("↑升");
inline const QString kDescendingText = QStringLiteral("↓降");

struct SortColumn {
    QString column;
    bool ascending = true;
    bool operator==(const SortColumn &) const = default;
};

struct SortOrder {
    std::vector<SortColumn> keys;

    // " ORDER BY "a" ASC, "b" DESC" with the names quoted, or
    // " ORDER BY ID ASC" without keys.
    QString orderBy() const;
    // The same order for a GridProxy; columnOf gives a name's column or
    // -1, and a key without a column is left out.
    std::vector<grid::SortKey> proxyKeys(const std::function<int(const QString &)> &columnOf) const;
};

// "ASC" <-> "↑升", "DESC" <-> "↓降".
QString directionText(bool ascending);
bool isAscendingText(const QString &text);

// The stored keys of a window key in stored order, each with the column's
// current name; a key whose column is gone is skipped.
SortOrder readSortOrder(db::Connection &c, const WindowKey &key);
// Replaces every stored key of the window key's name by the order's keys,
// in one transaction. A key naming no column of the table or template is
// not stored; returns those names.
QStringList writeSortOrder(db::Connection &c, const WindowKey &key, const SortOrder &order);
// The ORDER BY of a window key's stored keys (see SortOrder::orderBy).
QString BuildSortClause(db::Connection &c, const WindowKey &key);

} // namespace tw::datatables

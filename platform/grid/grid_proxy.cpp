/*
 * Sorts and filters the records of a source model by keeping a list of record numbers in view
 * order, map_, and its inverse; the index mapping is answered from these two. Setting a source,
 * apply() and a source reset rebuild both within a model reset, so new keys or a new filter have
 * no effect before that. Rows added to or removed from the source adjust the two lists without a
 * new sort, and changed data is only passed on under the view's row numbers.
 */
#include "platform/grid/grid_proxy.h"
#include "platform/text_order.h"

#include <algorithm>
#include <numeric>

namespace tw::grid {

namespace {

// One sort key's values, read once per apply.
struct KeyColumn {
    bool numeric = false;
    bool ascending = true;
    // The three vectors are indexed by record number, not by view row. Only one of numbers and
    // texts is sized, as numeric says, and slots of filtered-out records stay unused.
    std::vector<quint8> null;
    std::vector<double> numbers;
    std::vector<QString> texts;
};

// A type not listed here, dates included, is compared as text.
bool isNumeric(db::ColumnType t)
{
    return t == db::ColumnType::Integer || t == db::ColumnType::Double || t == db::ColumnType::Currency ||
           t == db::ColumnType::YesNo;
}

} // namespace

GridProxy::GridProxy(QObject *parent) : QAbstractProxyModel(parent) {}

void GridProxy::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    // Null when the source is of another type; rebuild() then finds no record set and the proxy
    // shows no rows.
    model_ = qobject_cast<RecordSetModel *>(source);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connections_ << connect(source, &QAbstractItemModel::modelReset, this, &GridProxy::sourceReset);
        connections_ << connect(source, &QAbstractItemModel::rowsInserted, this, &GridProxy::sourceRowsInserted);
        connections_ << connect(source, &QAbstractItemModel::rowsRemoved, this, &GridProxy::sourceRowsRemoved);
        connections_ << connect(source, &QAbstractItemModel::dataChanged, this, &GridProxy::sourceDataChanged);
        connections_ << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                &QAbstractItemModel::headerDataChanged);
    }
    // Has to be done before endResetModel(), since views ask for the row count as soon as the
    // reset ends.
    rebuild();
    endResetModel();
}

void GridProxy::apply()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void GridProxy::sourceReset()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void GridProxy::rebuild()
{
    map_.clear();
    db::RecordSet *rs = model_ ? model_->recordSet() : nullptr;
    const int n = rs ? rs->rowCount() : 0;
    // map_ first takes the kept records in record order: of five records with 1 and 3 filtered
    // out, it holds 0, 2, 4.
    map_.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!filter_ || filter_(r))
            map_.push_back(r);

    std::vector<KeyColumn> keys;
    for (const SortKey &k : keys_) {
        // A key whose column the record set does not have is passed over, and the remaining keys
        // still sort.
        if (!rs || k.column < 0 || k.column >= rs->columnCount())
            continue;
        KeyColumn kc;
        kc.numeric = isNumeric(rs->columnType(k.column));
        kc.ascending = k.ascending;
        kc.null.resize(n);
        if (kc.numeric)
            kc.numbers.resize(n);
        else
            kc.texts.resize(n);
        // Reading just the records in map_ is enough, because the sort compares no others.
        for (int r : map_) {
            const QVariant v = rs->value(r, k.column);
            kc.null[r] = v.isNull();
            if (v.isNull())
                continue;
            if (kc.numeric)
                kc.numbers[r] = db::toDouble(v);
            else
                kc.texts[r] = db::toText(v);
        }
        keys.push_back(std::move(kc));
    }
    if (!keys.empty()) {
        // Ties keep the record order, so the sort is stable.
        std::sort(map_.begin(), map_.end(), [&keys](int a, int b) {
            for (const KeyColumn &k : keys) {
                int c = 0;
                if (k.null[a] || k.null[b]) {
                    // With a Null and b not, 0 - 1 gives -1 and a goes first; two Nulls give 0 and
                    // the next key decides. A descending key turns this round, so its Nulls come
                    // last.
                    c = int(!k.null[a]) - int(!k.null[b]); // Null first
                } else if (k.numeric) {
                    c = k.numbers[a] < k.numbers[b] ? -1 : (k.numbers[b] < k.numbers[a] ? 1 : 0);
                } else {
                    c = text::compare(k.texts[a], k.texts[b]);
                }
                if (c != 0)
                    return k.ascending ? c < 0 : c > 0;
            }
            return a < b;
        });
    }
    inverse_.assign(n, -1);
    rebuildInverse();
}

void GridProxy::rebuildInverse()
{
    // inverse_ must already have a slot for each record, as the numbers in map_ index it
    // unchecked. Five records with map_ 0, 2, 4 give 0, -1, 1, -1, 2.
    std::fill(inverse_.begin(), inverse_.end(), -1);
    for (int v = 0; v < int(map_.size()); ++v)
        inverse_[map_[v]] = v;
}

void GridProxy::sourceRowsInserted(const QModelIndex &, int first, int last)
{
    // Records are only appended by the grids: they stand last.
    for (int &r : map_)
        if (r >= first)
            r += last - first + 1;
    // One view row is announced for each new record: with 10 rows shown and records 10 to 12
    // added, these are view rows 10 to 12.
    const int at = int(map_.size());
    beginInsertRows({}, at, at + last - first);
    for (int r = first; r <= last; ++r)
        map_.push_back(r);
    // Grown before rebuildInverse(), which writes at the new record numbers.
    inverse_.resize(inverse_.size() + (last - first + 1));
    rebuildInverse();
    endInsertRows();
}

void GridProxy::sourceRowsRemoved(const QModelIndex &, int first, int last)
{
    const int count = last - first + 1;
    // The removed records can lie scattered over the view, so each gets its own removal. With map_
    // 4, 1, 3, 0, 2 and records 1 to 2 removed, view rows 4 and 1 go, leaving 4, 3, 0, which the
    // renumbering below turns into 2, 1, 0.
    std::vector<int> gone;
    for (int v = 0; v < int(map_.size()); ++v)
        if (map_[v] >= first && map_[v] <= last)
            gone.push_back(v);
    // Remove the view rows from the bottom so the positions stay valid.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        beginRemoveRows({}, *it, *it);
        map_.erase(map_.begin() + *it);
        endRemoveRows();
    }
    for (int &r : map_)
        if (r > last)
            r -= count;
    // The size is unsigned, so subtracting a larger count would wrap round to a huge number.
    inverse_.resize(inverse_.size() >= size_t(count) ? inverse_.size() - count : 0);
    rebuildInverse();
}

void GridProxy::sourceDataChanged(const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles)
{
    if (!tl.isValid() || !br.isValid())
        return;
    if (tl.row() == br.row()) {
        const int v = viewRowOf(tl.row());
        if (v >= 0)
            emit dataChanged(index(v, tl.column()), index(v, br.column()), roles);
        return;
    }
    // Neighbouring records need not be neighbours in the view, so a change over several rows is
    // announced for all view rows of those columns.
    if (!map_.empty())
        emit dataChanged(index(0, tl.column()), index(int(map_.size()) - 1, br.column()), roles);
}

int GridProxy::recordAt(int viewRow) const
{
    return viewRow >= 0 && viewRow < int(map_.size()) ? map_[viewRow] : -1;
}

int GridProxy::viewRowOf(int record) const
{
    return record >= 0 && record < int(inverse_.size()) ? inverse_[record] : -1;
}

QModelIndex GridProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const int r = recordAt(proxyIndex.row());
    return r < 0 ? QModelIndex() : sourceModel()->index(r, proxyIndex.column());
}

QModelIndex GridProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int v = viewRowOf(sourceIndex.row());
    return v < 0 ? QModelIndex() : index(v, sourceIndex.column());
}

QModelIndex GridProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridProxy::parent(const QModelIndex &) const { return {}; }

int GridProxy::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(map_.size()); }

int GridProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered by their place in the view from 1, so the numbers run on without gaps
    // after sorting or filtering.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

} // namespace tw::grid

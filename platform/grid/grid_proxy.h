#pragma once
#include "platform/grid/recordset_model.h"

#include <QAbstractProxyModel>
#include <functional>
#include <vector>

// The sort and filter layer between a RecordSetModel and its view: the one
// map between view rows and records. Sort keys are typed by their column
// (numbers as numbers, dates and text as text without letter case), Nulls
// first, stable; a row predicate hides records. The order is built by
// apply() and when the source is reset; an edit never re-sorts, and a
// record added to the source stands last until the next apply().
namespace tw::grid {

struct SortKey {
    int column = 0;
    bool ascending = true;
    bool operator==(const SortKey &) const = default;
};

class GridProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    using RowPredicate = std::function<bool(int record)>;

    explicit GridProxy(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    RecordSetModel *recordModel() const { return model_; }

    void setSortKeys(std::vector<SortKey> keys) { keys_ = std::move(keys); }
    const std::vector<SortKey> &sortKeys() const { return keys_; }
    void setRowFilter(RowPredicate predicate) { filter_ = std::move(predicate); }
    bool hasRowFilter() const { return bool(filter_); }
    // Rebuilds the map from the keys and the filter.
    void apply();

    // The record shown in a view row, -1 when out of range; the view row
    // of a record, -1 when it is filtered out.
    int recordAt(int viewRow) const;
    int viewRowOf(int record) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    void rebuildInverse();
    void sourceReset();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles);

    RecordSetModel *model_ = nullptr;
    std::vector<SortKey> keys_;
    RowPredicate filter_;
    std::vector<int> map_;     // view row -> record
    std::vector<int> inverse_; // record -> view row or -1
    QList<QMetaObject::Connection> connections_;
};

} // namespace tw::grid

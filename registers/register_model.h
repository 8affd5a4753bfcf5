#pragma once
#include "platform/grid/recordset_model.h"

#include <QColor>
#include <QHash>
#include <functional>
#include <Qt>

// The register's model over its record set: locked columns (not editable,
// on the locked background), the alignment of each column's cells and row
// colours (the management view's status colours).
namespace tw::registers {

class RegisterModel : public grid::RecordSetModel {
    Q_OBJECT
public:
    using grid::RecordSetModel::RecordSetModel;

    void setColumnLocked(int column, bool locked);
    bool columnLocked(int column) const { return locked_.contains(column); }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The background of a record's row, asked at paint time (the status
    // colours of the management view); cleared with the layout.
    void setRowColourFn(std::function<QVariant(int record)> fn) { rowColourFn_ = std::move(fn); }
    // A click on a header toggles its bold type.
    void toggleHeaderBold(int column);
    bool headerBold(int column) const { return bold_.contains(column); }
    // Forgets locks, alignments and row colours (a new layout follows).
    void clearLayout();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, bool> locked_;
    QHash<int, Qt::Alignment> alignment_;
    QHash<int, QColor> rowColours_;
    QHash<int, bool> bold_;
    std::function<QVariant(int record)> rowColourFn_;
};

} // namespace tw::registers

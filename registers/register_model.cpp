/*
 * Lays the register's looks over the record set model: locks, alignments and bold headers are kept
 * by column, colours by row, and the overrides answer from them before falling back to the base
 * class. clearLayout has to run before a new layout is set, or old entries would stay on columns
 * that now show something else.
 */
#include "registers/register_model.h"

#include "registers/register_layout.h"

#include <QFont>

namespace tw::registers {

void RegisterModel::setColumnLocked(int column, bool locked)
{
    // Presence of the key is the lock; the stored value is not read.
    if (locked)
        locked_.insert(column, true);
    else
        locked_.remove(column);
}

void RegisterModel::setColumnAlignment(int column, Qt::Alignment alignment) { alignment_.insert(column, alignment); }

void RegisterModel::toggleHeaderBold(int column)
{
    // remove() reports whether the column was bold, so one call both tests and clears.
    if (!bold_.remove(column))
        bold_.insert(column, true);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::FontRole && headerBold(section)) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return grid::RecordSetModel::headerData(section, orientation, role);
}

void RegisterModel::clearLayout()
{
    locked_.clear();
    alignment_.clear();
    rowColours_.clear();
    bold_.clear();
    rowColourFn_ = nullptr;
}

QVariant RegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::BackgroundRole:
        // The lock comes first, so a locked column keeps its background even on a row with a
        // status colour.
        if (columnLocked(index.column()))
            return kLockedColour;
        if (auto it = rowColours_.find(index.row()); it != rowColours_.end())
            return *it;
        if (rowColourFn_)
            return rowColourFn_(index.row());
        return {};
    case Qt::TextAlignmentRole:
        // Vertical centring is added here, so a caller need only give the horizontal part.
        if (auto it = alignment_.find(index.column()); it != alignment_.end())
            return int(*it | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return grid::RecordSetModel::data(index, role);
    }
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = grid::RecordSetModel::flags(index);
    if (index.isValid() && columnLocked(index.column()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

} // namespace tw::registers

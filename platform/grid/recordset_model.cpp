/*
 * Presents a record set as a Qt table and writes edits back to it. Model rows are record set rows,
 * and cells are shown as text. Red cells and column marks are kept here by position, not in the
 * record set, so they must be dropped when positions change meaning. Inserts, removals and resets
 * are bracketed by Qt's begin and end calls so that views stay in step.
 */
#include "platform/grid/recordset_model.h"

#include "platform/grid/grid_snapshot.h"
#include "platform/messages.h"

#include <algorithm>

namespace tw::grid {

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(db::RecordSet *rs)
{
    beginResetModel();
    rs_ = rs;
    red_.clear();
    marks_.clear();
    endResetModel();
}

void RecordSetModel::reload()
{
    // Red cells go because their row numbers may now name other records; the column marks stay.
    beginResetModel();
    red_.clear();
    endResetModel();
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() || !rs_ ? 0 : rs_->rowCount();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !rs_ ? 0 : rs_->columnCount();
}

int RecordSetModel::appendRecord()
{
    // Needs a record set. The count before the insert is the new record's index: with 3 records it
    // is 3.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rs_->addRow();
    endInsertRows();
    return row;
}

void RecordSetModel::removeRecord(int row)
{
    // Red cells are stored by row number. After row 2 is deleted, the old row 3 becomes row 2 and
    // would take over its colour.
    red_.clear();
    beginRemoveRows({}, row, row);
    rs_->deleteRow(row);
    endRemoveRows();
}

QString RecordSetModel::text(int row, int column) const
{
    return rs_ ? db::toText(rs_->value(row, column)) : QString();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!rs_ || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::ForegroundRole:
        if (isRed(index.row(), index.column()))
            return QColor(255, 0, 0);
        return {};
    case RedTextRole:
        return isRed(index.row(), index.column());
    case RecordRole:
        return index.row();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!rs_ || !index.isValid() || role != Qt::EditRole)
        return false;
    // Compared as text, so leaving an editor without a change writes nothing and raises no
    // cellEdited.
    if (text(index.row(), index.column()) == value.toString())
        return false;
    if (guard_ && !guard_(index.row(), index.column(), value.toString())) {
        // Nothing was stored; the signal makes views read the old text again.
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return false;
    }
    try {
        rs_->setValue(index.row(), index.column(), value);
    } catch (const db::DbError &e) {
        // A failed write is shown to the user, and no change is signalled.
        ui::error(e);
        return false;
    }
    // Views hear of the change before cellEdited, so its handlers find the new value already in
    // the model.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!rs_)
        return {};
    // Row titles count from 1: row 0 shows 1.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= rs_->columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return rs_->columnName(section);
    if (role == Qt::CheckStateRole)
        return columnMarked(section) ? QVariant(Qt::Checked) : QVariant();
    // Number columns name a format; the other types return no value, which readers take as text.
    if (role == NumberFormatRole) {
        switch (rs_->columnType(section)) {
        case db::ColumnType::Integer:
        case db::ColumnType::Double:
        case db::ColumnType::Currency: return QStringLiteral("General");
        default: return {};
        }
    }
    return {};
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

void RecordSetModel::setRed(int row, int column, bool red)
{
    if (red)
        red_.insert(key(row, column));
    else
        red_.erase(key(row, column));
    // The cell's text is unchanged, so only the colour roles are announced.
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::ForegroundRole, RedTextRole});
}

bool RecordSetModel::isRed(int row, int column) const { return red_.count(key(row, column)) != 0; }

void RecordSetModel::clearRed()
{
    // With nothing red, the views are spared a repaint of the whole grid.
    if (red_.empty())
        return;
    red_.clear();
    // An empty table has no corner cells to name in the signal.
    if (rowCount() && columnCount())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole, RedTextRole});
}

void RecordSetModel::setColumnMarked(int column, bool marked)
{
    if (marked)
        marks_.insert(column);
    else
        marks_.erase(column);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool RecordSetModel::columnMarked(int column) const { return marks_.count(column) != 0; }

QList<int> RecordSetModel::markedColumns() const
{
    QList<int> out(marks_.begin(), marks_.end());
    // Callers get the columns in ascending order, however they were marked.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tw::grid

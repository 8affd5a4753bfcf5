#pragma once
#include "platform/recordset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <unordered_set>

// The table model every grid window binds: one column per field of a
// db::RecordSet, one row per record, read straight from the record set on
// demand (no item per cell). Edits go through RecordSet::setValue; a value
// that does not fit its column is refused with the record set's message.
// Cells can carry a red text mark (find and replace results), read as the
// foreground role and as RedTextRole.
namespace tw::grid {

class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { RedTextRole = Qt::UserRole + 1, RecordRole };

    explicit RecordSetModel(QObject *parent = nullptr);

    // Binds a record set (not owned; null detaches). Resets the model and
    // the red marks.
    void setRecordSet(db::RecordSet *rs);
    db::RecordSet *recordSet() const { return rs_; }
    // Tells the views that the record set's rows or fields changed behind
    // the model (requery, rows added or deleted by the caller).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Asked before an edit reaches the record set: false refuses the text
    // (the guard tells the user why) and the cell keeps its value.
    using EditGuard = std::function<bool(int row, int column, const QString &text)>;
    void setEditGuard(EditGuard guard) { guard_ = std::move(guard); }

    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }

    // Appends a new record of Nulls (it stands last in a GridProxy);
    // returns its row.
    int appendRecord();
    // Deletes a record from the record set (pending until the batch is
    // written).
    void removeRecord(int row);

    // The cell text as the grid shows it.
    QString text(int row, int column) const;

    // Red text marks, by record and field.
    void setRed(int row, int column, bool red = true);
    bool isRed(int row, int column) const;
    void clearRed();

    // Column marks on the header cells (by field).
    void setColumnMarked(int column, bool marked);
    bool columnMarked(int column) const;
    void toggleColumnMark(int column) { setColumnMarked(column, !columnMarked(column)); }
    QList<int> markedColumns() const; // ascending

signals:
    // A cell was changed by an edit in a view (after the record set took it).
    void cellEdited(int row, int column);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    db::RecordSet *rs_ = nullptr;
    bool editable_ = true;
    EditGuard guard_;
    std::unordered_set<quint64> red_;
    std::unordered_set<int> marks_;
};

} // namespace tw::grid

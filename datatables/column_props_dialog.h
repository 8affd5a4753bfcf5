#pragma once
#include "datatables/column_props.h"
#include "datatables/grid_dialog.h"

class QPushButton;
class QTableWidget;

// Frm公共_列属性: shown, width and order of a grid's columns (and for data
// tables no-duplicates and protection), for the caller the work mode names
// (column_props.h). Moving a row sets the changed mark; editing a cell
// does not.
namespace tw::datatables {

class FrmColumnProps : public GridDialog {
    Q_OBJECT
public:
    FrmColumnProps(db::Connection connection, const core::WorkMode &work, QWidget *parent = nullptr);

    const ColumnPropsKey &key() const { return key_; }
    // The grid's rows as they stand.
    ColumnPropsList rows() const;

    void LoadColumnProps();
    bool SaveColumnProps();
    void PaintColumnList();
    // Moves the current row; nothing when the rules forbid it.
    void moveUp();
    void moveDown();
    void setMoveButtonsVisible(bool on);
    // The cell cursor moving: false when it was refused (a width that is no number).
    bool moveCursor(int row, int column);
    void ok();

    QTableWidget *VSFlexGrid1 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;

protected:
    bool save() override { return SaveColumnProps(); }

private:
    void appendRow(const ColumnPropsRow &row);
    void moveRow(int from, int to);
    void updateMoveButtons();
    void cursorChanged(int row, int column, int previousRow, int previousColumn);

    ColumnPropsKey key_;
    int managementRows_ = 0;
    bool reverting_ = false;
};

} // namespace tw::datatables

#pragma once
#include "platform/db.h"
#include "registers/linked_query.h"

#include <QComboBox>
#include <QDialog>
#include <map>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The linked query dialog Frm票据打印_多票联查: a grid whose first row names
// the result columns and whose other rows each take a template and, per
// column, one of its fields; plans saved and loaded by name; OK builds the
// query over the templates' bill registers (BuildLinkedQuery).
namespace tw::registers {

inline const QString kLinkedQueryDialogName = QStringLiteral("Frm票据打印_多票联查");
inline const QString kLinkedNoFields = QStringLiteral("不含任何控件！");

// A combo box that says when its list is about to drop down.
class PlanComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToDropDown();
};

class FrmLinkedQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrmLinkedQueryDialog(db::Connection connection, QWidget *parent = nullptr);

    int DialogResult = 0;
    const LinkedQuery &result() const { return result_; }

    QTableWidget *VSFlexGrid1 = nullptr; // row 0: the column names; column 0: the templates
    PlanComboBox *PlanCombo = nullptr;
    QPushButton *BtnSave = nullptr, *BtnDel = nullptr, *BtnAllClear = nullptr;
    QPushButton *BtnAddRow = nullptr, *BtnDelRow = nullptr, *BtnAddCol = nullptr, *BtnDelCol = nullptr;
    QPushButton *BtnUp = nullptr, *BtnDown = nullptr, *BtnOK = nullptr, *BtnCancel = nullptr;

    // The drop-down list of a column (empty: plain text).
    QStringList columnList(int column) const;
    // The grid as a value, and back.
    LinkedGrid grid() const;
    void setGrid(const LinkedGrid &grid);
    // A text chosen from the list of cell (row, column), as the editor does.
    void chooseCell(int row, int column, const QString &text);
    void ListTemplateFields(int row, int column);
    void renameColumn(int column);

    void addRow();
    void deleteRow();
    void addColumn();
    void deleteColumn();
    void moveRowUp();
    void moveRowDown();
    void clearAll();
    void fillPlanList();
    void LoadLinkedPlan(const QString &plan);
    void SaveLinkedPlan();
    void DeleteLinkedPlan();
    void BuildLinkedQuery();
    void cancel();

private:
    void addColumnCell(int column, const QString &name);
    void swapRows(int a, int b);
    QString cell(int row, int column) const;
    void setCellText(int row, int column, const QString &text, bool editable = true);

    db::Connection conn_;
    QStringList templates_;
    std::map<int, QStringList> lists_; // per column
    LinkedQuery result_;
};

} // namespace tw::registers

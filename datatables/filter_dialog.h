#pragma once
#include "datatables/filter_spec.h"
#include "datatables/grid_dialog.h"

#include <QVector>

class QComboBox;
class QGroupBox;
class QGridLayout;
class QPushButton;
class QScrollArea;

// Frm公共_过滤: up to six (and more) condition rows {join, field, relation,
// value}, enabled one box after the other, turned by OK into the filter
// (SqlResult and spec()); named schemes of the window key in 过滤方案, and
// the value lists from the key's table.
namespace tw::datatables {

inline const QString kMsgBadDate = QStringLiteral("请输入正确的日期(YYYY-MM-DD)！");
inline const QString kMsgBadNumber = QStringLiteral("请输入数字！");
inline const QString kMsgSchemeBar = QStringLiteral("比较值中不能含有“|”，方案未保存！");

class FrmFilterDialog : public GridDialog {
    Q_OBJECT
public:
    // key: the window key whose schemes the scheme box lists.
    FrmFilterDialog(db::Connection connection, WindowKey key, QWidget *parent = nullptr);

    const WindowKey &key() const { return key_; }

    QString SqlResult;

    // The caller's field captions (the field box of row 0) and a type text
    // per field (CmbType).
    void setFields(const QStringList &fields, const QStringList &types);
    // The rows that take part, as a filter.
    FilterSpec spec() const;
    int rowCount() const { return int(ValueBoxes.size()); }

    void AddConditionRow();
    void FillValueList(int row);
    // The check when a value box loses the focus: false when it warned.
    bool checkValue(int row);
    void BuildFilterText();
    void SaveFilterScheme();
    void LoadFilterScheme(const QString &name);
    void DeleteFilterScheme();
    void ClearAllRows();
    void ok() { BuildFilterText(); }

    QVector<QComboBox *> JoinBoxes, FieldBoxes, RelationBoxes, ValueBoxes; // join, field, relation, value
    QComboBox *CmbType = nullptr;
    QComboBox *PlanCombo = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnAllClear = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QScrollArea *rowScroller = nullptr;

protected:
    void prepare() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRowBoxes();
    void removeLastRow();
    void valueTextChanged(int row, const QString &text);
    FieldKind kindOf(int row) const;

    WindowKey key_;
    QWidget *rows_ = nullptr;
    QGridLayout *rowsLayout_ = nullptr;
    bool prepared_ = false;
};

} // namespace tw::datatables

#pragma once
#include "datatables/grid_dialog.h"
#include "datatables/sort_order.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QTableWidget;

// Frm公共_排序: the columns a grid sorts by, their precedence and
// direction. The caller gives the window key and the captions of its
// visible columns; showing moves the stored keys into the result list; OK
// rewrites the stored keys of the key's table or template.
namespace tw::datatables {

class FrmSortDialog : public GridDialog {
    Q_OBJECT
public:
    FrmSortDialog(db::Connection connection, WindowKey key, QWidget *parent = nullptr);

    const WindowKey &key() const { return key_; }

    // The candidate list, as the caller fills it.
    void setCandidates(const QStringList &captions);
    QStringList candidates() const;
    SortOrder result() const;

    // Moves the stored keys of the window key into the result list.
    void LoadSortOrder();
    // Replaces the stored keys by the result list; DialogResult -1.
    bool SaveSortOrder();

    // The user's steps.
    void addSelected();    // ">" or a double click on a candidate
    void removeSelected(); // "<" or a double click on a result row
    void moveUp();
    void moveDown();
    void setDirection(int row, bool ascending); // the direction cell's list
    void candidatesFocused();
    void resultsFocused();
    void ok();

    QListWidget *VSFlexGrid1 = nullptr;  // candidates
    QTableWidget *VSFlexGrid2 = nullptr; // caption, direction
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    bool save() override { return SaveSortOrder(); }
    void prepare() override { LoadSortOrder(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendResult(const QString &caption, bool ascending);
    void resultSelectionChanged();
    void markFrame(QGroupBox *red, QGroupBox *plain);
    WindowKey key_;
    bool loading_ = false;
};

} // namespace tw::datatables

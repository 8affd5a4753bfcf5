#pragma once
#include "core/tristate_tree.h"
#include "platform/db.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QPushButton;

namespace tw::fields {
class STextBox;
}

namespace tw::maintenance {

// 新建账套: what of the open account set the new one keeps (a tri-state
// tree, every node unticked at first), its company name and start period,
// and where its file goes. ResultDlg is -1 once the set is created; the
// new file's path is then in NewAccountSetPath.
class FrmNewAccountSet : public QDialog {
    Q_OBJECT
public:
    // openAccountSet: the file of the open set; the dialog reads it through
    // its own connection and writes only the new file.
    explicit FrmNewAccountSet(const QString &openAccountSet, QWidget *parent = nullptr);

    qint16 ResultDlg = 0;
    QString NewAccountSetPath;

    void createFromForm();

    fields::STextBox *CompanyName;
    QDateEdit *DateTimePicker1;
    QGroupBox *CopyGroup;
    core::TriStateTreeWidget *TreeView1;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

private:
    QString openSet_;
};

} // namespace tw::maintenance

#pragma once
#include "cashier/account_dialog_core.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tw::core { class Session; }

namespace tw::cashier {

// 出纳管理_账户管理: modifies the account of the row `ID` while it is not in
// use, or adds one when no `ID` is given (captioned "修改账户" and "新增账户"
// by the opener).
class FrmAccount : public QDialog {
    Q_OBJECT
public:
    FrmAccount(core::Session &session, QWidget *parent = nullptr);

    QString ID;
    int ResultDlg = 0;

    void LoadAccount();
    void CalcJournalAdjusted();
    void CalcStatementAdjusted();
    bool SaveAccount(); // OK: true when saved (ResultDlg -1, closed)

    QLineEdit *AccName, *AccNo, *AccItem, *K1, *K2;
    QLineEdit *R[4], *D[4];
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox2;

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    AccountForm form() const;
    OpeningSums sums();
    core::Session &session_;
    bool loaded_ = false;
};

} // namespace tw::cashier

#pragma once
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tw::cashier {

// The row of the two buttons at the bottom right of a laid-out cashier
// dialog: BtnOK (its caption given) and BtnCancel "取  消".
struct ButtonRow {
    QHBoxLayout *layout = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
ButtonRow buttonRow(QWidget *dialog, const QString &okCaption = QStringLiteral("确  定"));

} // namespace tw::cashier

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace tw::cashier {

// The life of the cashier's filter dialogs: ResultDlg starts at 0 on every
// display; the account list is filled once the dialog shows (Activate); an
// empty list says so and closes the dialog with result 0; 取消 and the
// close box give 0.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    int ResultDlg = 0;
    // Fills the lists; false when the dialog closed for want of accounts.
    virtual bool Activate() = 0;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    // Puts the accounts into the box and selects the first; with none,
    // the message and the close.
    bool showAccounts(QComboBox *box, const QStringList &accounts);
    // 确定 after the members were taken: ResultDlg -1 and close.
    void acceptChosen();

private:
    bool activated_ = false;
};

} // namespace tw::cashier

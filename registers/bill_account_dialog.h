#pragma once
#include "platform/db.h"
#include "registers/number_registration.h"
#include "templates/template_record.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The bill-account dialog Frm票据管理_票据账户 (creates an account or
// changes one) and the number registration dialog Frm票据管理_票据登记; the
// rules are in bill_account_core.h and number_registration.h.
namespace tw::registers {

inline const QString kBillAccountDialogName = QStringLiteral("Frm票据管理_票据账户");
inline const QString kNumberDialogName = QStringLiteral("Frm票据管理_票据登记");
inline const QString kNewBillAccountCaption = QStringLiteral("新建票据账户");
inline const QString kChangeBillAccountCaption = QStringLiteral("修改票据账户");

enum class BillAccountAction { Create, Change };

class FrmBillAccountDialog : public QDialog {
    Q_OBJECT
public:
    // Create offers the templates without an account; Change edits the
    // account of cell1. The caption is 新建票据账户 or 修改票据账户.
    FrmBillAccountDialog(db::Connection connection, BillAccountAction action, const QString &cell1,
                         QWidget *parent = nullptr);

    QString Cell1;
    int ResultDlg = 0;
    bool createMode() const { return create_; }

    QComboBox *TemplateList = nullptr;   // template
    QComboBox *DateFieldList = nullptr;   // date field
    QLineEdit *DateEdit = nullptr; // reminder days
    QSpinBox *HUpDown = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    void chooseTemplate(const QString &name);
    void SaveBillAccount();

private:
    void daysChanged(const QString &text);

    db::Connection conn_;
    bool create_ = true;
};

class FrmNumberDialog : public QDialog {
    Q_OBJECT
public:
    // Registers bill numbers of a template.
    FrmNumberDialog(db::Connection connection, const templates::TemplateName &templateName, QWidget *parent = nullptr);

    int DialogResult = 0;
    QString templateName() const { return template_; }
    QLineEdit *FlatEdit1[4] = {};
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    NumberRange range() const;
    void RegisterNumbers();

private:
    db::Connection conn_;
    QString template_;
};

} // namespace tw::registers

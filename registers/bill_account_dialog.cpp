/*
 * Provides two dialogs on a bill register: one creates or changes an account with its date field
 * and reminder days, the other registers a range of bill numbers. Each keeps its own connection
 * object and does its database work inside dbStep. Input is checked before anything is written,
 * and a failed check leaves the dialog open. Success is reported as -1 and cancelling as 0, in
 * ResultDlg or DialogResult, set before the dialog closes.
 */
#include "registers/bill_account_dialog.h"
#include "core/form_icon.h"
#include "platform/messages.h"
#include "registers/bill_account_core.h"
#include "registers/dialog_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tw::registers {

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

FrmBillAccountDialog::FrmBillAccountDialog(db::Connection connection, BillAccountAction action, const QString &cell1,
                                           QWidget *parent)
    : QDialog(parent), Cell1(cell1), conn_(std::move(connection)), create_(action == BillAccountAction::Create)
{
    setObjectName(kBillAccountDialogName);
    setWindowTitle(create_ ? kNewBillAccountCaption : kChangeBillAccountCaption);
    core::SetFormIcon(this);
    resize(340, 170);
    label(this, "Label1", QStringLiteral("票据模板名称："), {12, 16, 96, 22});
    TemplateList = new QComboBox(this);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    TemplateList->setGeometry(110, 14, 210, 24);
    label(this, "Label2", QStringLiteral("关联："), {12, 50, 96, 22});
    DateFieldList = new QComboBox(this);
    DateFieldList->setObjectName(QStringLiteral("DateFieldList"));
    DateFieldList->setGeometry(110, 48, 210, 24);
    label(this, "Label3", QStringLiteral("到期提醒日期："), {12, 84, 96, 22});
    DateEdit = new QLineEdit(QString::number(core::bills::kDefaultReminderDays), this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setFrame(false);
    DateEdit->setGeometry(110, 82, 80, 24);
    // Only 18 pixels wide, the spin box serves as a pair of arrows for DateEdit. The text in
    // DateEdit is what gets saved; the two are kept in step by the connections below.
    HUpDown = new QSpinBox(this);
    HUpDown->setObjectName(QStringLiteral("HUpDown"));
    HUpDown->setGeometry(190, 82, 18, 24);
    HUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    HUpDown->setRange(0, 99999);
    HUpDown->setSingleStep(1);
    HUpDown->setValue(core::bills::kDefaultReminderDays);
    label(this, "Label4", QStringLiteral("天"), {214, 84, 20, 22});
    BtnOK = button(this, "BtnOK", QStringLiteral("确  定"), {150, 128, 80, 26});
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取  消"), {240, 128, 80, 26});
    connect(BtnOK, &QPushButton::clicked, this, &FrmBillAccountDialog::SaveBillAccount);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        ResultDlg = 0;
        reject();
    });
    // textActivated reports picks by the user only, so the constructor calls chooseTemplate itself
    // after filling the list.
    connect(TemplateList, &QComboBox::textActivated, this, &FrmBillAccountDialog::chooseTemplate);
    connect(HUpDown, &QSpinBox::valueChanged, this, [this](int v) {
        // An arrow click from 7 to 8 writes "8" here, which runs daysChanged, which sets the spin
        // box to the 8 it already has, and the round ends.
        if (DateEdit->text() != QString::number(v))
            DateEdit->setText(QString::number(v));
    });
    connect(DateEdit, &QLineEdit::textChanged, this, &FrmBillAccountDialog::daysChanged);

    if (create_) {
        dbStep(this, [this] { TemplateList->addItems(core::bills::templatesWithoutAccount(conn_)); });
        // Adding entries selects the first one; -1 undoes that, so the user has to choose a
        // template before saving.
        TemplateList->setCurrentIndex(-1);
        chooseTemplate(QString());
        return;
    }
    // When changing an account the template is fixed: the list holds just Cell1 and is disabled
    // once its date fields are loaded.
    TemplateList->addItem(Cell1);
    TemplateList->setCurrentIndex(0);
    chooseTemplate(Cell1);
    TemplateList->setEnabled(false);
    // Enabled here means that chooseTemplate found date fields; without them there is no reminder
    // to show and the account is not read.
    if (DateFieldList->isEnabled()) {
        std::optional<core::bills::AccountRow> a;
        dbStep(this, [&] { a = core::bills::readAccount(conn_, Cell1); });
        if (a) {
            // Setting the text also moves the spin box, through daysChanged.
            DateEdit->setText(QString::number(a->reminderDays));
            // A stored field that is gone, or none: nothing chosen.
            DateFieldList->setCurrentIndex(DateFieldList->findText(a->dateField));
        }
    }
}

// Disables the three controls first and enables them only when fields were found. An empty name, a
// failed query and a template without date fields therefore all end in the same disabled state.
void FrmBillAccountDialog::chooseTemplate(const QString &name)
{
    DateFieldList->clear();
    DateEdit->setEnabled(false);
    HUpDown->setEnabled(false);
    DateFieldList->setEnabled(false);
    if (name.isEmpty())
        return;
    QStringList fields;
    dbStep(this, [&] { fields = dateFieldNames(conn_, name); });
    DateFieldList->addItems(fields);
    // Leaves the date field unchosen; an account may be saved without one, with an empty field
    // name.
    DateFieldList->setCurrentIndex(-1);
    const bool any = !fields.isEmpty();
    DateEdit->setEnabled(any);
    HUpDown->setEnabled(any);
    DateFieldList->setEnabled(any);
}

// A text that fails the check is reported at once, and the spin box keeps its last good value.
void FrmBillAccountDialog::daysChanged(const QString &text)
{
    const QString problem = reminderDaysProblem(text);
    if (!problem.isEmpty()) {
        ui::warn(problem, this);
        return;
    }
    // Without the block, a typed 100000 would be cut to 99999 by the spin box and written back
    // over the text. With it the text stays 100000, and that is the number saved.
    const QSignalBlocker block(HUpDown);
    HUpDown->setValue(text.trimmed().toInt());
}

void FrmBillAccountDialog::SaveBillAccount()
{
    const QString t = TemplateList->currentIndex() >= 0 ? TemplateList->currentText() : QString();
    if (t.isEmpty()) {
        ui::warn(kAccountNoTemplate, this);
        return;
    }
    const QString problem = reminderDaysProblem(DateEdit->text());
    if (!problem.isEmpty()) {
        ui::warn(problem, this);
        return;
    }
    // The check above has ruled out everything that toInt() could not convert.
    const int days = DateEdit->text().trimmed().toInt();
    const QString field = DateFieldList->currentIndex() >= 0 ? DateFieldList->currentText() : QString();
    // A return inside the step leaves only the lambda, so this flag is what separates a completed
    // write from a clash or a declined question.
    bool saved = false;
    dbStep(this, [&] {
        if (create_) {
            // Checked before the question about existing rows, so nobody is asked to give up data
            // for a template that cannot be used anyway.
            const QString clash = templates::managementColumnClash(conn_, t);
            if (!clash.isEmpty()) {
                ui::warn(managementColumnClashMessage(clash), this);
                return;
            }
            if (registerRowCount(conn_, t) > 0 &&
                ui::msgBox(accountClearRowsQuestion(t), ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) !=
                    ui::Answer::Yes)
                return;
            core::bills::createAccount(conn_, t, days, field);
        } else {
            core::bills::changeAccount(conn_, t, days, field);
        }
        saved = true;
    });
    if (!saved)
        return;
    ResultDlg = -1;
    accept();
}

// ---- number registration ----------------------------------------------------------

FrmNumberDialog::FrmNumberDialog(db::Connection connection, const templates::TemplateName &templateName, QWidget *parent)
    : QDialog(parent), conn_(std::move(connection)), template_(templateName.text)
{
    setObjectName(kNumberDialogName);
    core::SetFormIcon(this);
    resize(300, 190);
    // The order of the labels is the order of FlatEdit1, and range() relies on it: prefix, suffix,
    // first number, last number.
    const QString labels[4] = {QStringLiteral("号码前缀："), QStringLiteral("号码后缀："), QStringLiteral("起始号码："),
                               QStringLiteral("截止号码：")};
    for (int i = 0; i < 4; ++i) {
        label(this, "Label1", labels[i], {12, 14 + i * 32, 80, 22});
        FlatEdit1[i] = new QLineEdit(this);
        FlatEdit1[i]->setObjectName(QStringLiteral("FlatEdit1_%1").arg(i));
        FlatEdit1[i]->setFrame(false);
        FlatEdit1[i]->setGeometry(96, 12 + i * 32, 180, 24);
    }
    BtnOK = button(this, "BtnOK", QStringLiteral("确  定"), {110, 150, 80, 26});
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取  消"), {200, 150, 80, 26});
    connect(BtnOK, &QPushButton::clicked, this, &FrmNumberDialog::RegisterNumbers);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        DialogResult = 0;
        reject();
    });
}

NumberRange FrmNumberDialog::range() const
{
    return {FlatEdit1[0]->text(), FlatEdit1[1]->text(), FlatEdit1[2]->text(), FlatEdit1[3]->text()};
}

void FrmNumberDialog::RegisterNumbers()
{
    // Reset on each attempt, so a failed one cannot leave an earlier result behind.
    DialogResult = 0;
    const NumberRange r = range();
    const QString problem = numberRangeProblem(r);
    if (!problem.isEmpty()) {
        ui::warn(problem, this);
        return;
    }
    // The check and the rows in one transaction: no other writer registers
    // the same numbers in between.
    QString taken;
    if (!dbStep(this, [&] {
            db::Transaction tx(conn_);
            taken = registers::firstRegisteredNumber(conn_, template_, r);
            // When a number is already taken, nothing is registered and the transaction commits
            // without new rows; the warning waits until after the commit, so no transaction stays
            // open behind a message box. An exception skips the commit, and the dialog stays open.
            if (taken.isEmpty())
                registers::registerNumbers(conn_, template_, r);
            tx.commit();
        }))
        return;
    if (!taken.isEmpty()) {
        ui::warn(numberAlreadyRegistered(taken), this);
        return;
    }
    DialogResult = -1;
    accept();
}

} // namespace tw::registers

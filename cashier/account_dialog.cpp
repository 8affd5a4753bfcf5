/*
 * Lets the user enter or change one cash or bank account. The first show loads the row named by
 * ID, or proposes a start date when ID is blank, so ID has to be set before showing. Leaving an
 * opening balance box recalculates that side's read-only boxes through journalSide or
 * statementSide, with sums from the database for bank accounts. OK hands the typed texts to
 * saveAccount, which does the checking and writing; the dialog closes only when that succeeds, and
 * ResultDlg tells the opener which way it ended.
 */
#include "cashier/dialog_parts.h"
#include "cashier/account_dialog.h"
#include "cashier/cashier_records.h"
#include "cashier/cashier_windows.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::cashier {

namespace {

// The box belongs to its Qt parent. A read-only one loses its frame so that it reads as a figure,
// not as an input.
QLineEdit *edit(const char *name, QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(readOnly);
    if (readOnly)
        e->setFrame(false);
    return e;
}

} // namespace

FrmAccount::FrmAccount(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(kAccountDialogName);
    setModal(true);
    core::SetFormIcon(this);
    auto *top = new QVBoxLayout(this);
    auto *nameRow = new QFormLayout;
    AccName = edit("AccName", this);
    nameRow->addRow(QStringLiteral("账户名称："), AccName);
    top->addLayout(nameRow);

    auto *groups = new QHBoxLayout;
    auto *props = new QGroupBox(QStringLiteral("账户属性"), this);
    auto *pf = new QFormLayout(props);
    AccNo = edit("AccNo", props);
    AccItem = edit("AccItem", props, true);
    DateTimePicker1 = new QDateEdit(props);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    pf->addRow(QStringLiteral("账户代码："), AccNo);
    pf->addRow(QStringLiteral("账户类别："), AccItem);
    pf->addRow(QStringLiteral("启用日期："), DateTimePicker1);
    auto *bank = new QGroupBox(QStringLiteral("开户信息"), this);
    auto *bf = new QFormLayout(bank);
    ComboBox2 = new QComboBox(bank);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(currencies());
    ComboBox2->setCurrentIndex(0);
    K1 = edit("K1", bank);
    K2 = edit("K2", bank);
    bf->addRow(QStringLiteral("币    别："), ComboBox2);
    bf->addRow(QStringLiteral("开户银行："), K1);
    bf->addRow(QStringLiteral("银行账号："), K2);
    groups->addWidget(props);
    groups->addWidget(bank);
    top->addLayout(groups);

    auto *figures = new QHBoxLayout;
    // Fills R or D with four boxes whose object names count from 1 while the array counts from 0:
    // R[0] is "R1". Only the first, the opening balance, can be typed into; the other three are
    // results.
    auto side = [this](const QString &title, const char *prefix, QLineEdit **boxes, const QStringList &labels) {
        auto *g = new QGroupBox(title, this);
        auto *f = new QFormLayout(g);
        for (int i = 0; i < 4; ++i) {
            boxes[i] = edit(QStringLiteral("%1%2").arg(QString::fromUtf8(prefix)).arg(i + 1).toUtf8().constData(),
                            g, i > 0);
            boxes[i]->setAlignment(Qt::AlignRight);
            f->addRow(labels[i], boxes[i]);
        }
        return g;
    };
    figures->addWidget(side(QStringLiteral("日记账期初数"), "R", R,
                            {QStringLiteral("启用期初余额："), QStringLiteral("加：银收企未收"),
                             QStringLiteral("减：银付企未付"), QStringLiteral("调整后余额：")}));
    figures->addWidget(side(QStringLiteral("对账单期初数"), "D", D,
                            {QStringLiteral("启用期初余额："), QStringLiteral("加：企收银未收"),
                             QStringLiteral("减：企付银未付"), QStringLiteral("调整后余额：")}));
    top->addLayout(figures);

    const ButtonRow buttons = buttonRow(this);
    top->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { SaveAccount(); });
    connect(buttons.cancel, &QPushButton::clicked, this, &FrmAccount::reject);
    // editingFinished comes from Enter or a loss of focus, not from setText, so the handlers can
    // rewrite the box that triggered them without calling themselves again.
    connect(R[0], &QLineEdit::editingFinished, this, &FrmAccount::CalcJournalAdjusted);
    connect(D[0], &QLineEdit::editingFinished, this, &FrmAccount::CalcStatementAdjusted);
}

// Qt can send this event again when the window is hidden and shown; loaded_ keeps a later show
// from overwriting what the user has typed.
void FrmAccount::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!loaded_)
        LoadAccount();
}

void FrmAccount::LoadAccount()
{
    // Set before the database is touched, so a failed load is reported once and not tried again at
    // the next show.
    loaded_ = true;
    ResultDlg = 0;
    if (!ID.trimmed().isEmpty()) {
        try {
            db::Connection c = session_.openConnection();
            // An ID without a row leaves the boxes as they were, with no message.
            if (const auto f = loadAccount(c, ID.trimmed().toLongLong())) {
                AccName->setText(f->name);
                AccItem->setText(f->accountClass);
                AccNo->setText(f->code);
                DateTimePicker1->setDate(f->startDate);
                // A currency that isn't in the list gives index -1, which is raised to 0, the
                // first entry.
                ComboBox2->setCurrentIndex(std::max(0, int(currencies().indexOf(f->currency))));
                K1->setText(f->bank);
                K2->setText(f->bankAccount);
                R[0]->setText(f->journalOpening);
                // The class, code and start date are already in their boxes here, and must be:
                // both calculations read them from there, not from the loaded record. For other
                // classes the statement boxes are not filled.
                if (f->accountClass == accountClass::Bank) {
                    D[0]->setText(f->statementOpening);
                    CalcStatementAdjusted();
                }
                CalcJournalAdjusted();
            }
        } catch (const db::DbError &e) {
            ui::error(e, this);
        }
    } else {
        DateTimePicker1->setDate(defaultStartDate(session_.paneText(core::StatusPanes::Period)));
    }
    // Comes after loading because the class may only be known then. AccItem is read-only and is
    // not filled here for a new account, so it keeps the text it had before the first show.
    if (AccItem->text() == accountClass::Cash) {
        for (QLineEdit *e : {K1, K2, D[0]}) {
            e->setEnabled(false);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, QColor(255, 255, 218));
            e->setPalette(p);
        }
    }
}

// Reads the code and start date as they stand in the boxes, saved or not. A database error gives
// empty sums without a message, so leaving a box doesn't bring up an error dialog.
OpeningSums FrmAccount::sums()
{
    try {
        db::Connection c = session_.openConnection();
        return openingSums(c, AccNo->text(), DateTimePicker1->date());
    } catch (const db::DbError &) {
        return {};
    }
}

// Accounts other than bank pass no sums, so the plus and minus boxes become empty and the adjusted
// balance equals the opening one. An opening that can't be parsed leaves all four boxes untouched,
// including the typed text.
void FrmAccount::CalcJournalAdjusted()
{
    const bool bank = AccItem->text() == accountClass::Bank;
    const OpeningSums s = bank ? sums() : OpeningSums{};
    const auto side = journalSide(R[0]->text(), bank ? &s : nullptr);
    if (!side)
        return;
    R[0]->setText(side->opening);
    R[1]->setText(side->plus);
    R[2]->setText(side->minus);
    R[3]->setText(side->adjusted);
}

// Works as CalcJournalAdjusted does, but statementSide picks the company's items from the same
// sums where journalSide picks the bank's.
void FrmAccount::CalcStatementAdjusted()
{
    const bool bank = AccItem->text() == accountClass::Bank;
    const OpeningSums s = bank ? sums() : OpeningSums{};
    const auto side = statementSide(D[0]->text(), bank ? &s : nullptr);
    if (!side)
        return;
    D[0]->setText(side->opening);
    D[1]->setText(side->plus);
    D[2]->setText(side->minus);
    D[3]->setText(side->adjusted);
}

// Collects the texts unparsed. The adjusted balances are left out on purpose of the record:
// saveAccount works them out anew, so figures shown before a later change of code or date are not
// what gets stored.
AccountForm FrmAccount::form() const
{
    AccountForm f;
    f.name = AccName->text();
    f.code = AccNo->text();
    f.accountClass = AccItem->text();
    f.startDate = DateTimePicker1->date();
    f.currency = ComboBox2->currentText();
    f.bank = K1->text();
    f.bankAccount = K2->text();
    f.journalOpening = R[0]->text();
    f.statementOpening = D[0]->text();
    return f;
}

// Returns false with the dialog still open, and the input kept, on a database error or a refusal.
bool FrmAccount::SaveAccount()
{
    // An ID of blanks counts as none, which makes saveAccount add a row instead of updating one.
    const QString id = ID.trimmed().isEmpty() ? QString() : ID;
    SaveOutcome out;
    try {
        db::Connection c = session_.openConnection();
        out = saveAccount(c, form(), id);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    if (!out.saved) {
        // saveAccount sets plainBox for a code that is already taken; its other refusals are shown
        // as warnings.
        if (out.plainBox)
            ui::msgBox(out.message, ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, this);
        else
            ui::warn(out.message, this);
        return false;
    }
    session_.notifyChanged(QStringLiteral("账户管理"));
    ResultDlg = -1;
    QDialog::accept();
    return true;
}

// Escape and the window's close button end here as well as Cancel, so each of them leaves
// ResultDlg at 0.
void FrmAccount::reject()
{
    ResultDlg = 0;
    QDialog::reject();
}

} // namespace tw::cashier

/*
 * Builds the button row of the cashier dialogs and carries the filter dialogs from their first
 * display to the ResultDlg their opener reads.
 */
#include "cashier/dialog_parts.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tw::cashier {

ButtonRow buttonRow(QWidget *dialog, const QString &okCaption)
{
    ButtonRow row;
    // The layout has no parent yet; the caller has to add it to the dialog's layout.
    row.layout = new QHBoxLayout;
    row.layout->addStretch();
    row.ok = new QPushButton(okCaption, dialog);
    row.ok->setObjectName(QStringLiteral("BtnOK"));
    row.cancel = new QPushButton(QStringLiteral("取  消"), dialog);
    row.cancel->setObjectName(QStringLiteral("BtnCancel"));
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}

} // namespace tw::cashier

#include "cashier/journal_filter_core.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QTimer>

namespace tw::cashier {

void FilterDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ResultDlg = 0;
    if (!activated_) {
        activated_ = true;
        // The zero timer lets the show event finish first, so Activate runs from the event loop
        // and may close the dialog through showAccounts. activated_ keeps this to the first
        // display.
        QTimer::singleShot(0, this, [this] { Activate(); });
    }
}

bool FilterDialog::showAccounts(QComboBox *box, const QStringList &accounts)
{
    box->clear();
    box->addItems(accounts);
    if (accounts.isEmpty()) {
        ui::inform(NoAccountMessage, this);
        ResultDlg = 0;
        QDialog::reject();
        return false;
    }
    box->setCurrentIndex(0);
    return true;
}

void FilterDialog::acceptChosen()
{
    ResultDlg = -1;
    QDialog::accept();
}

void FilterDialog::reject()
{
    ResultDlg = 0;
    QDialog::reject();
}

} // namespace tw::cashier

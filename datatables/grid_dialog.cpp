#include "datatables/grid_dialog.h"
#include "core/form_icon.h"
#include "core/modal.h"
#include "platform/messages.h"

#include <QCloseEvent>

namespace tw::datatables {

GridDialog::GridDialog(db::Connection connection, QWidget *parent) : QDialog(parent), conn_(std::move(connection))
{
    core::SetFormIcon(this);
}

bool GridDialog::tryClose()
{
    if (closing_)
        return true;
    if (changed_) {
        switch (ui::msgBox(kAskSaveData, ui::Buttons::YesNoCancel, ui::Icon::Information, ui::kAppTitle, this)) {
        case ui::Answer::Yes:
            if (!save())
                return false;
            break;
        case ui::Answer::No:
            DialogResult = 0;
            break;
        default:
            return false;
        }
    }
    closing_ = true;
    conn_.close();
    done(DialogResult ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

int GridDialog::run()
{
    prepare();
    core::runModal(*this);
    return DialogResult;
}

void GridDialog::closeEvent(QCloseEvent *event)
{
    if (tryClose())
        event->accept();
    else
        event->ignore();
}

void GridDialog::reject()
{
    tryClose();
}

} // namespace tw::datatables

/*
 * Gives the grid dialogs one closing path: closeEvent(), reject() and cancel() all end in
 * tryClose(), which settles unsaved changes, closes the connection and ends the modal loop with
 * done(). run() calls prepare() first and reads DialogResult once that loop has ended.
 */
#include "datatables/grid_dialog.h"
#include "core/form_icon.h"
#include "core/modal.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QPushButton>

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
    // Set before done(), so a further tryClose() returns true at once instead of asking again and
    // closing the connection twice.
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

void GridDialog::cancel()
{
    DialogResult = 0;
    tryClose();
}

bool GridDialog::saved(const std::function<void()> &write)
{
    try {
        write();
    } catch (const db::DbError &e) {
        ui::msgBox(e.userText(), ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, this);
        return false;
    }
    // Reached only when write() returned; after a failed write the changed mark stays set and the
    // next close asks again.
    DialogResult = -1;
    changed_ = false;
    return true;
}

QPushButton *GridDialog::button(const char *objectName, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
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
    // The base reject() is not called, as it would end the dialog without the question and without
    // closing conn_.
    tryClose();
}

} // namespace tw::datatables

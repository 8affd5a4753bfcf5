/*
 * Lets the user rearrange the folder list in memory and writes the whole order at once. Moves only
 * change the list widget and raise a flag; saving turns the widget's order into a name list, and
 * closing in any way passes through done(), which asks about unsaved moves. The outcome travels in
 * DialogResult and ResultItem and not in the dialog's return code. The opener therefore has to
 * read both members before the dialog is destroyed.
 */
#include "app/folder_order_dialog.h"
#include "app/folder_ops.h"
#include "app/user_management.h"
#include "core/form_icon.h"
#include "platform/messages.h"
#include "platform/units.h"

#include <QListWidget>
#include <QPushButton>

namespace tw::app {

namespace {

// Twips of the window design to pixels.
int px(int twips) { return units::twipsToWholePixels(twips); }

} // namespace

FolderOrderDialog::FolderOrderDialog(const QString &conStr, QWidget *parent) : QDialog(parent)
{
    setObjectName(kFolderOrderWindowName);
    setWindowTitle(kFolderOrderCaption);
    setModal(true);
    core::SetFormIcon(this);
    setFixedSize(px(5220), px(3720));

    BtnOK = new QPushButton(QStringLiteral("确  定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(px(3720), px(240), px(1185), px(360));
    // Buttons in a QDialog are auto-default unless told otherwise; with this off on all four,
    // Enter in the list presses none of them.
    BtnOK->setAutoDefault(false);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(px(120), px(128), px(3255), px(3465));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(px(3720), px(720), px(1185), px(360));
    BtnCancel->setAutoDefault(false);

    BtnUp = new QPushButton(QStringLiteral("↑"), this);
    BtnUp->setObjectName(QStringLiteral("BtnUp"));
    BtnUp->setGeometry(px(3480), px(2760), px(345), px(345));
    BtnUp->setEnabled(false);
    BtnUp->setAutoDefault(false);

    BtnDown = new QPushButton(QStringLiteral("↓"), this);
    BtnDown->setObjectName(QStringLiteral("BtnDown"));
    BtnDown->setGeometry(px(3480), px(3180), px(345), px(345));
    BtnDown->setEnabled(false);
    BtnDown->setAutoDefault(false);

    setTabOrder(BtnOK, ListBox1);
    setTabOrder(ListBox1, BtnCancel);
    setTabOrder(BtnCancel, BtnUp);
    setTabOrder(BtnUp, BtnDown);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
    connect(BtnUp, &QPushButton::clicked, this, &FolderOrderDialog::MoveUp);
    connect(BtnDown, &QPushButton::clicked, this, &FolderOrderDialog::MoveDown);
    // A failed save keeps the dialog open. A successful one clears modified_, so the done() behind
    // accept() does not ask again.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (SaveFolderOrder())
            accept();
    });
    // reject() also ends in done(), so unsaved moves still bring up the question. Answering Yes
    // there saves and sets DialogResult back to true, even though the dialog closes as rejected.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        DialogResult = false;
        reject();
    });

    // An error here leaves the constructor and is caught in ReorderFolders; a failed read of the
    // list is shown by LoadFolderList itself.
    connection_ = db::Connection::fromConStr(conStr);
    LoadFolderList();
}

FolderOrderDialog::~FolderOrderDialog() = default;

void FolderOrderDialog::LoadFolderList()
{
    ListBox1->clear();
    ResultItem.clear();
    try {
        ListBox1->addItems(core::folders::readFolders(connection_));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Called directly because filling the list need not change the current row, and then no signal
    // would set the buttons.
    selectionChanged();
}

void FolderOrderDialog::selectionChanged()
{
    const int row = ListBox1->currentRow();
    if (row < 0) {
        BtnUp->setEnabled(false);
        BtnDown->setEnabled(false);
        return;
    }
    // With four folders, row 0 allows only Down, row 3 only Up, and the rows between allow both.
    BtnUp->setEnabled(row > 0);
    BtnDown->setEnabled(row < ListBox1->count() - 1);
}

void FolderOrderDialog::swapWith(int offset)
{
    const int row = ListBox1->currentRow();
    const int other = row + offset;
    // Row needs its own test: with nothing selected it is -1, and moving down would give other =
    // 0, a valid index.
    if (row < 0 || other < 0 || other >= ListBox1->count())
        return;
    // takeItem hands over ownership and closes the gap, so the old target index is still right
    // afterwards. Moving row 1 down takes it out, the former row 2 becomes row 1, and inserting at
    // 2 puts the item behind it.
    QListWidgetItem *item = ListBox1->takeItem(row);
    ListBox1->insertItem(other, item);
    // Taking the item out moves the selection to another row; this brings it back, so repeated
    // clicks keep moving the same folder.
    ListBox1->setCurrentRow(other);
    modified_ = true;
}

void FolderOrderDialog::MoveUp() { swapWith(-1); }
void FolderOrderDialog::MoveDown() { swapWith(1); }

bool FolderOrderDialog::SaveFolderOrder()
{
    QListWidgetItem *current = ListBox1->currentItem();
    QStringList order;
    for (int i = 0; i < ListBox1->count(); ++i)
        order << ListBox1->item(i)->text();
    try {
        core::folders::saveFolderOrder(connection_, order);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    // The results are set only after the write succeeded. With no folder selected ResultItem is
    // empty, and ReorderFolders then returns nullopt although the order was saved.
    ResultItem = current ? current->text() : QString();
    DialogResult = true;
    modified_ = false;
    return true;
}

// accept(), reject() and the window's close button all arrive here, so returning without the base
// call is what keeps the dialog open.
void FolderOrderDialog::done(int result)
{
    if (modified_) {
        switch (ui::msgBox(kMsgSaveListChanges, ui::Buttons::YesNoCancel, ui::Icon::Information, ui::kAppTitle, this)) {
        case ui::Answer::Yes:
            // The error has been shown and modified_ is still true, so the next attempt to close
            // asks again.
            if (!SaveFolderOrder())
                return;
            break;
        case ui::Answer::No:
            DialogResult = false;
            modified_ = false;
            break;
        default:
            return;
        }
    }
    // Closed only once the dialog is sure to go, since a save from the question above still needs
    // the connection.
    connection_.close();
    QDialog::done(result);
}

std::optional<QString> ReorderFolders(const QString &conStr, QWidget *parent)
{
    try {
        FolderOrderDialog dialog(conStr, parent);
        core::runModal(dialog);
        if (dialog.DialogResult && !dialog.ResultItem.isEmpty())
            return dialog.ResultItem;
    } catch (const db::DbError &e) {
        // Shown on the parent because the dialog no longer exists, or was never fully made, when
        // control gets here.
        ui::error(e, parent);
    }
    return std::nullopt;
}

} // namespace tw::app

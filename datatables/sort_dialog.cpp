/*
 * Lets the user pick the columns a grid sorts by, with their precedence and direction. Loading,
 * adding and removing move captions between a candidate list and a result table, whose row order
 * is the order of the sort keys. The candidates must be set before the stored keys are loaded,
 * because a stored key is taken over by finding its caption among them. User steps set changed_,
 * loading_ keeps the initial filling from doing the same, and OK writes the whole result table
 * back.
 */
#include "datatables/sort_dialog.h"
#include "platform/units.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw::datatables {

namespace {

// The direction cell: a drop-down of "↑升" and "↓降".
class DirectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Parented to the widget the view passes in; the view disposes of the editor when editing
        // ends.
        auto *box = new QComboBox(parent);
        box->addItems({kAscendingText, kDescendingText});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A text that matches neither entry leaves the box on its first one, ascending.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing through the model makes the table emit itemChanged, which is how the dialog
        // learns of a new direction.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

} // namespace

FrmSortDialog::FrmSortDialog(db::Connection connection, WindowKey key, QWidget *parent)
    : GridDialog(std::move(connection), parent), key_(std::move(key))
{
    setObjectName(QStringLiteral("Frm公共_排序"));
    GroupBox1 = new QGroupBox(QStringLiteral("候选序列"), this);
    GroupBox2 = new QGroupBox(QStringLiteral("排序结果"), this);
    VSFlexGrid1 = new QListWidget(GroupBox1);
    VSFlexGrid2 = new QTableWidget(0, 2, GroupBox2);
    VSFlexGrid2->horizontalHeader()->hide();
    VSFlexGrid2->verticalHeader()->hide();
    VSFlexGrid2->setColumnWidth(0, units::twipsToPixelsTruncated(2100));
    VSFlexGrid2->setColumnWidth(1, units::twipsToPixelsTruncated(900));
    VSFlexGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate, so the table is made its parent to have it
    // deleted with it.
    VSFlexGrid2->setItemDelegateForColumn(1, new DirectionDelegate(VSFlexGrid2));
    // A single click is enough to open the direction list. The captions stay fixed because their
    // items are created without the editable flag.
    VSFlexGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    (new QVBoxLayout(GroupBox1))->addWidget(VSFlexGrid1);
    (new QVBoxLayout(GroupBox2))->addWidget(VSFlexGrid2);

    BtnUp = button("BtnUp", QStringLiteral("↑"));
    BtnAdd = button("BtnAdd", QStringLiteral(">"));
    BtnDel = button("BtnDel", QStringLiteral("<"));
    BtnDown = button("BtnDown", QStringLiteral("↓"));
    BtnOK = button("BtnOK", QStringLiteral("确  定"));
    BtnCancel = button("BtnCancel", QStringLiteral("取  消"));
    // Disabled until one of the lists gets the focus or a result row becomes current.
    for (QPushButton *b : {BtnAdd, BtnDel, BtnUp, BtnDown}) {
        b->setEnabled(false);
        b->setFixedWidth(32);
    }

    auto *grid = new QGridLayout(this);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {BtnUp, BtnAdd, BtnDel, BtnDown})
        middle->addWidget(b);
    middle->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(GroupBox2, 0, 2);
    grid->addLayout(bottom, 1, 2);

    // The lists have no focus signal, so eventFilter() watches both to switch the buttons and the
    // red title.
    VSFlexGrid1->installEventFilter(this);
    VSFlexGrid2->installEventFilter(this);
    connect(BtnAdd, &QPushButton::clicked, this, &FrmSortDialog::addSelected);
    connect(BtnDel, &QPushButton::clicked, this, &FrmSortDialog::removeSelected);
    connect(BtnUp, &QPushButton::clicked, this, &FrmSortDialog::moveUp);
    connect(BtnDown, &QPushButton::clicked, this, &FrmSortDialog::moveDown);
    connect(BtnOK, &QPushButton::clicked, this, &FrmSortDialog::ok);
    connect(BtnCancel, &QPushButton::clicked, this, &GridDialog::cancel);
    connect(VSFlexGrid1, &QListWidget::itemDoubleClicked, this, &FrmSortDialog::addSelected);
    // In the direction column a double click belongs to the drop-down editor, so it removes a row
    // just from the caption column.
    connect(VSFlexGrid2, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 0)
            removeSelected();
    });
    connect(VSFlexGrid2, &QTableWidget::currentCellChanged, this, &FrmSortDialog::resultSelectionChanged);
    // Caption cells and the filling by LoadSortOrder() do not count as changes by the user.
    connect(VSFlexGrid2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!loading_ && item->column() == 1)
            changed_ = true;
    });
}

// Replaces the candidates but leaves the result table alone. Call it before LoadSortOrder(), which
// takes captions out of this list.
void FrmSortDialog::setCandidates(const QStringList &captions)
{
    VSFlexGrid1->clear();
    VSFlexGrid1->addItems(captions);
}

QStringList FrmSortDialog::candidates() const
{
    QStringList out;
    for (int i = 0; i < VSFlexGrid1->count(); ++i)
        out << VSFlexGrid1->item(i)->text();
    return out;
}

// Row 0 becomes the primary key. Rows "A ↓降" and "B ↑升" give the keys {A, false} and {B, true}.
// Both cells of every row must hold an item, since they are read without a null check.
SortOrder FrmSortDialog::result() const
{
    SortOrder out;
    for (int r = 0; r < VSFlexGrid2->rowCount(); ++r)
        out.keys.push_back({VSFlexGrid2->item(r, 0)->text(), isAscendingText(VSFlexGrid2->item(r, 1)->text())});
    return out;
}

void FrmSortDialog::appendResult(const QString &caption, bool ascending)
{
    const int r = VSFlexGrid2->rowCount();
    VSFlexGrid2->insertRow(r);
    auto *name = new QTableWidgetItem(caption);
    // Editing a caption would break the match with the column name under which the key is stored.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    VSFlexGrid2->setItem(r, 0, name);
    VSFlexGrid2->setItem(r, 1, new QTableWidgetItem(directionText(ascending)));
}

void FrmSortDialog::LoadSortOrder()
{
    // Adding rows and cells can fire the same signals as the user's edits, so the flag stays up
    // until the last row is in.
    loading_ = true;
    const SortOrder stored = readSortOrder(connection(), key_);
    for (const SortColumn &k : stored.keys) {
        const auto found = VSFlexGrid1->findItems(k.column, Qt::MatchExactly);
        if (found.isEmpty())
            continue; // hidden, renamed or gone: dropped at the next save
        // takeItem() hands the item over to the caller, so it has to be deleted here. Taking it
        // out keeps a column from being offered again once it is a sort key.
        delete VSFlexGrid1->takeItem(VSFlexGrid1->row(found.front()));
        appendResult(k.column, k.ascending);
    }
    loading_ = false;
}

bool FrmSortDialog::SaveSortOrder()
{
    return saved([&] { writeSortOrder(connection(), key_, result()); });
}

void FrmSortDialog::addSelected()
{
    // The current item can be unselected, so both conditions are checked. A new key goes last,
    // with the lowest precedence, and starts ascending.
    QListWidgetItem *item = VSFlexGrid1->currentItem();
    if (!item || !item->isSelected())
        return;
    appendResult(item->text(), true);
    // Deletes the item, so its text has to be used before this line.
    delete VSFlexGrid1->takeItem(VSFlexGrid1->row(item));
    changed_ = true;
}

void FrmSortDialog::removeSelected()
{
    const int r = VSFlexGrid2->currentRow();
    if (r < 0 || VSFlexGrid2->selectedItems().isEmpty())
        return;
    // The caption is read before removeRow() destroys its cell. It returns at the end of the
    // candidates, not at its former place.
    VSFlexGrid1->addItem(VSFlexGrid2->item(r, 0)->text());
    VSFlexGrid2->removeRow(r);
    changed_ = true;
}

void FrmSortDialog::moveUp()
{
    const int r = VSFlexGrid2->currentRow();
    if (r <= 0)
        return;
    // removeRow() deletes both items, so their texts are saved first and the row is rebuilt one
    // place higher. With rows A, B, C and C current, r is 2 and the result is A, C, B.
    const QString caption = VSFlexGrid2->item(r, 0)->text(), direction = VSFlexGrid2->item(r, 1)->text();
    VSFlexGrid2->removeRow(r);
    VSFlexGrid2->insertRow(r - 1);
    auto *name = new QTableWidgetItem(caption);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    VSFlexGrid2->setItem(r - 1, 0, name);
    VSFlexGrid2->setItem(r - 1, 1, new QTableWidgetItem(direction));
    // The moved row becomes current again, so repeated clicks carry the same caption further up.
    VSFlexGrid2->setCurrentCell(r - 1, 0);
    VSFlexGrid2->selectRow(r - 1);
    changed_ = true;
}

void FrmSortDialog::moveDown()
{
    const int r = VSFlexGrid2->currentRow();
    if (r < 0 || r + 1 >= VSFlexGrid2->rowCount())
        return;
    // With rows A, B, C and A current, r is 0: B is made current, moveUp() lifts it to give B, A,
    // C, and the selection then returns to A at row 1.
    VSFlexGrid2->setCurrentCell(r + 1, 0);
    moveUp(); // the row below comes up: this one ends one place lower
    VSFlexGrid2->setCurrentCell(r + 1, 0);
    VSFlexGrid2->selectRow(r + 1);
}

// A row out of range is ignored. A changed text comes back through itemChanged and so marks the
// dialog as changed.
void FrmSortDialog::setDirection(int row, bool ascending)
{
    if (row >= 0 && row < VSFlexGrid2->rowCount())
        VSFlexGrid2->item(row, 1)->setText(directionText(ascending));
}

void FrmSortDialog::resultSelectionChanged()
{
    // With three rows, the first can move just down, the last just up and the middle one both
    // ways. Without a current row r is -1 and both buttons go off.
    const int r = VSFlexGrid2->currentRow(), n = VSFlexGrid2->rowCount();
    BtnUp->setEnabled(n > 0 && r > 0);
    BtnDown->setEnabled(n > 0 && r >= 0 && r < n - 1);
    if (!loading_)
        changed_ = true; // selecting another row counts as a change
}

void FrmSortDialog::markFrame(QGroupBox *red, QGroupBox *plain)
{
    // Clearing the other box's style sheet matters as much as setting this one, or both titles
    // would end up red.
    red->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(255, 0, 0); }"));
    plain->setStyleSheet(QString());
}

// BtnAdd is enabled even when nothing is selected; addSelected() makes that check itself.
void FrmSortDialog::candidatesFocused()
{
    BtnAdd->setEnabled(true);
    BtnDel->setEnabled(false);
    BtnUp->setEnabled(false);
    BtnDown->setEnabled(false);
    markFrame(GroupBox1, GroupBox2);
}

// The up and down buttons depend on the row as well as the focus, so they are left to
// resultSelectionChanged().
void FrmSortDialog::resultsFocused()
{
    BtnAdd->setEnabled(false);
    BtnDel->setEnabled(true);
    markFrame(GroupBox2, GroupBox1);
}

bool FrmSortDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == VSFlexGrid1)
            candidatesFocused();
        else if (watched == VSFlexGrid2)
            resultsFocused();
    }
    // The filter just observes: the event is passed on to the base class, whose answer decides
    // whether the list receives it.
    return GridDialog::eventFilter(watched, event);
}

void FrmSortDialog::ok()
{
    // After a failed save the dialog stays open with the user's order still in it.
    if (SaveSortOrder())
        tryClose();
}


} // namespace tw::datatables

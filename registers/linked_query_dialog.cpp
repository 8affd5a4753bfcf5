/*
 * Lets the user arrange templates, result columns and fields in a table, store the arrangement as
 * a named plan, and get a linked query from it. The table widget holds the working state: grid()
 * reads it into a LinkedGrid for saving and building, and setGrid() writes a loaded one back.
 * Selecting a cell refreshes the field list of its column in lists_; the delegate builds its combo
 * box from that list and returns the choice through chooseCell. Database work runs inside dbStep,
 * so a failure is shown and the handler decides whether to go on.
 */
#include "registers/linked_query_dialog.h"
#include "platform/units.h"
#include "core/form_icon.h"
#include "platform/messages.h"
#include "registers/dialog_grid.h"
#include "templates/template_record.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tw::registers {

void PlanComboBox::showPopup()
{
    // Emitted before the base class opens the list, so the connected fillPlanList has already
    // refreshed the items when they appear.
    emit aboutToDropDown();
    QComboBox::showPopup();
}

namespace {

using ui::quoted;

// Cells with a list edit through a combo box of that list; the choice goes
// through the dialog so that row 1 names its column.
class ListDelegate : public QStyledItemDelegate {
public:
    // The dialog is also the delegate's parent object, so the stored pointer stays valid as long
    // as the delegate exists.
    explicit ListDelegate(FrmLinkedQueryDialog *dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList list = dialog_->columnList(index.column());
        // A column without a list gets the default line editor, so its cells can still be typed
        // in.
        if (index.row() == 0 || list.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->addItems(list);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor's type tells which branch of createEditor made it. A text missing from the
        // list gives index -1, and the box opens with nothing selected.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentIndex(box->findText(index.data().toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            dialog_->chooseCell(index.row(), index.column(), box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    FrmLinkedQueryDialog *dialog_;
};

// Widths in twips, 1440 to the inch: 1800 is 1.25 inches. They are converted to pixels where they
// are used.
constexpr int kFirstColumnTwips = 2490;
constexpr int kColumnTwips = 1800;

} // namespace

FrmLinkedQueryDialog::FrmLinkedQueryDialog(db::Connection connection, QWidget *parent)
    : QDialog(parent), conn_(std::move(connection))
{
    setObjectName(kLinkedQueryDialogName);
    setWindowTitle(QStringLiteral("多票联查"));
    core::SetFormIcon(this);
    resize(640, 420);
    auto *box = new QGroupBox(QStringLiteral("设置方案"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setGeometry(8, 44, 624, 330);
    // The table starts as the single corner cell; clearAll returns it to this size.
    VSFlexGrid1 = new QTableWidget(1, 1, box);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->setGeometry(8, 20, 570, 300);
    styleDialogGrid(VSFlexGrid1);
    // The widget's own header is hidden because row 0 plays that part and its names must be
    // readable as cells.
    VSFlexGrid1->horizontalHeader()->hide();
    VSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGrid1->setItemDelegate(new ListDelegate(this));
    VSFlexGrid1->setColumnWidth(0, units::twipsToPixelsTruncated(kFirstColumnTwips));
    VSFlexGrid1->setRowHeight(0, units::twipsToPixelsTruncated(450));
    // Comes after the column width is set, since setCellText scales the header picture to the
    // current width.
    setCellText(0, 0, kLinkedFirstColumn, false);

    auto *label = new QLabel(QStringLiteral("联想方案："), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 12, 70, 22);
    PlanCombo = new PlanComboBox(this);
    PlanCombo->setObjectName(QStringLiteral("PlanCombo"));
    PlanCombo->setGeometry(80, 10, 180, 24);
    auto button = [](QWidget *parent, const char *name, const QString &text, QRect geometry) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        return b;
    };
    BtnSave = button(this, "BtnSave", QStringLiteral("保存方案"), {270, 10, 76, 24});
    BtnDel = button(this, "BtnDel", QStringLiteral("删除方案"), {350, 10, 76, 24});
    BtnAllClear = button(this, "BtnAllClear", QStringLiteral("全部清除"), {430, 10, 76, 24});
    BtnAddRow = button(box, "BtnAddRow", QString(), {586, 20, 28, 28});
    BtnDelRow = button(box, "BtnDelRow", QString(), {586, 52, 28, 28});
    BtnAddCol = button(box, "BtnAddCol", QString(), {586, 92, 28, 28});
    BtnDelCol = button(box, "BtnDelCol", QString(), {586, 124, 28, 28});
    BtnUp = button(box, "BtnUp", QStringLiteral("↑"), {586, 200, 28, 28});
    BtnDown = button(box, "BtnDown", QStringLiteral("↓"), {586, 232, 28, 28});
    BtnAddRow->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BtnDelRow->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    BtnAddCol->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BtnDelCol->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"), {470, 384, 76, 26});
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"), {554, 384, 76, 26});
    // Nothing is chosen yet: LoadLinkedPlan enables the delete button, and ListTemplateFields sets
    // the two move buttons whenever the current cell changes.
    BtnDel->setEnabled(false);
    BtnUp->setEnabled(false);
    BtnDown->setEnabled(false);

    connect(BtnAddRow, &QPushButton::clicked, this, &FrmLinkedQueryDialog::addRow);
    connect(BtnDelRow, &QPushButton::clicked, this, &FrmLinkedQueryDialog::deleteRow);
    connect(BtnAddCol, &QPushButton::clicked, this, &FrmLinkedQueryDialog::addColumn);
    connect(BtnDelCol, &QPushButton::clicked, this, &FrmLinkedQueryDialog::deleteColumn);
    connect(BtnUp, &QPushButton::clicked, this, &FrmLinkedQueryDialog::moveRowUp);
    connect(BtnDown, &QPushButton::clicked, this, &FrmLinkedQueryDialog::moveRowDown);
    connect(BtnAllClear, &QPushButton::clicked, this, &FrmLinkedQueryDialog::clearAll);
    connect(BtnSave, &QPushButton::clicked, this, &FrmLinkedQueryDialog::SaveLinkedPlan);
    connect(BtnDel, &QPushButton::clicked, this, &FrmLinkedQueryDialog::DeleteLinkedPlan);
    connect(BtnOK, &QPushButton::clicked, this, &FrmLinkedQueryDialog::BuildLinkedQuery);
    connect(BtnCancel, &QPushButton::clicked, this, &FrmLinkedQueryDialog::cancel);
    connect(PlanCombo, &PlanComboBox::aboutToDropDown, this, &FrmLinkedQueryDialog::fillPlanList);
    // textActivated fires only for a choice made by the user, so filling the box or setting its
    // index in code does not load a plan.
    connect(PlanCombo, &QComboBox::textActivated, this, &FrmLinkedQueryDialog::LoadLinkedPlan);
    // The signal also carries the previous cell, which is dropped here. Row and column are -1 when
    // there is no current cell, and ListTemplateFields copes with that.
    connect(VSFlexGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { ListTemplateFields(row, column); });
    connect(VSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (row == 0)
            renameColumn(column);
    });

    // If the read fails, templates_ stays empty and the dialog still opens; column 0 then has no
    // list and is edited as plain text.
    dbStep(this, [this] { templates_ = templates::templateNames(conn_); });
    if (!templates_.isEmpty())
        lists_[0] = templates_;
}

QStringList FrmLinkedQueryDialog::columnList(int column) const
{
    // A lookup with find leaves the map unchanged, where operator[] would add an empty list and
    // could not be used in a const method.
    auto it = lists_.find(column);
    return it == lists_.end() ? QStringList() : it->second;
}

QString FrmLinkedQueryDialog::cell(int row, int column) const
{
    // Cells of a row inserted by addRow have no item until something is written to them; they read
    // as empty text.
    const QTableWidgetItem *item = VSFlexGrid1->item(row, column);
    return item ? item->text() : QString();
}

// Puts a fresh item in the cell instead of changing the old one, so flags and background start
// from their defaults. The table takes ownership of the new item and deletes the one it replaces.
void FrmLinkedQueryDialog::setCellText(int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (row == 0) {
        // Header cells over the header picture, stretched to the cell.
        item->setTextAlignment(Qt::AlignCenter);
        const QPixmap picture(paths::binFile(QStringLiteral("FixImage.jpg")));
        // The pixmap is null when the picture cannot be loaded; the cell then gets a plain grey of
        // the same shade that styleDialogGrid uses.
        if (picture.isNull())
            item->setBackground(QColor(224, 224, 224));
        else
            item->setBackground(QBrush(picture.scaled(VSFlexGrid1->columnWidth(column), units::twipsToPixelsTruncated(450))));
        editable = false; // header cells are renamed by double-click
    }
    // Only the editable flag is removed, so the cell can still be selected.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    VSFlexGrid1->setItem(row, column, item);
}

// Table indexes are one higher than grid indexes: table cell (2, 3) becomes rows[1].fields[2]. The
// corner cell is not part of the value.
LinkedGrid FrmLinkedQueryDialog::grid() const
{
    LinkedGrid g;
    for (int c = 1; c < VSFlexGrid1->columnCount(); ++c)
        g.columns << cell(0, c);
    for (int r = 1; r < VSFlexGrid1->rowCount(); ++r) {
        LinkedGrid::Row row{cell(r, 0), {}};
        for (int c = 1; c < VSFlexGrid1->columnCount(); ++c)
            row.fields << cell(r, c);
        g.rows.push_back(row);
    }
    return g;
}

void FrmLinkedQueryDialog::setGrid(const LinkedGrid &g)
{
    // Starts from the bare corner cell and adds the columns before the rows, because setCellText
    // can only fill cells that already exist.
    clearAll();
    for (const QString &name : g.columns)
        addColumnCell(VSFlexGrid1->columnCount(), name);
    for (const LinkedGrid::Row &row : g.rows) {
        const int r = VSFlexGrid1->rowCount();
        VSFlexGrid1->insertRow(r);
        setCellText(r, 0, row.templateName);
        // The second condition drops surplus fields when a row is longer than the column list;
        // missing ones stay as cells without an item.
        for (int c = 0; c < row.fields.size() && c + 1 < VSFlexGrid1->columnCount(); ++c)
            setCellText(r, c + 1, row.fields[c]);
    }
}

void FrmLinkedQueryDialog::chooseCell(int row, int column, const QString &text)
{
    // Row 0 holds the column names and -1 means no row; neither takes a choice from a list.
    if (row <= 0)
        return;
    setCellText(row, column, text);
    // The first template row names the column: choosing field F in cell (1, 2) also writes F to
    // (0, 2), replacing a name set by renameColumn. Column 0 is left out so that the corner keeps
    // its fixed text.
    if (row == 1 && column >= 1)
        setCellText(0, column, text);
}

// Lists are kept per column, not per cell, so the list is read again on each selection to match
// the template of the selected row. The same call sets the move buttons for that row.
void FrmLinkedQueryDialog::ListTemplateFields(int row, int column)
{
    if (row >= 1 && column >= 1) {
        const QString t = cell(row, 0);
        QStringList fields;
        if (!t.isEmpty())
            dbStep(this, [&] { fields = templateFieldNames(conn_, t); });
        // An empty template name or a failed read also ends here. Without an entry in lists_ the
        // column falls back to the plain text editor.
        if (fields.isEmpty()) {
            lists_.erase(column);
            ui::warn(t + kLinkedNoFields, this);
        } else {
            lists_[column] = fields;
        }
    }
    // With four rows (0 to 3), row 1 can only move down, row 3 only up and row 2 both ways; rows 0
    // and -1 cannot move.
    BtnUp->setEnabled(row > 1);
    BtnDown->setEnabled(row >= 1 && row < VSFlexGrid1->rowCount() - 1);
}

void FrmLinkedQueryDialog::renameColumn(int column)
{
    // Column 0 is refused because its heading is fixed.
    if (column < 1 || column >= VSFlexGrid1->columnCount())
        return;
    const std::optional<QString> name =
        ui::inputBox(QStringLiteral("将列名更改为："), QStringLiteral("更改列名"), cell(0, column), this);
    // No value means the input was cancelled; that and an empty name both keep the old one.
    if (name && !name->isEmpty())
        setCellText(0, column, *name);
}

void FrmLinkedQueryDialog::addColumnCell(int column, const QString &name)
{
    // The column has to exist and have its width before its header cell is written, because the
    // picture is scaled to that width.
    VSFlexGrid1->insertColumn(column);
    VSFlexGrid1->setColumnWidth(column, units::twipsToPixelsTruncated(kColumnTwips));
    setCellText(0, column, name);
}

void FrmLinkedQueryDialog::addRow()
{
    const int r = VSFlexGrid1->rowCount();
    VSFlexGrid1->insertRow(r);
}

void FrmLinkedQueryDialog::deleteRow()
{
    const int r = VSFlexGrid1->currentRow();
    // Protects the header row, and the case of no current row (-1).
    if (r >= 1)
        VSFlexGrid1->removeRow(r);
}

void FrmLinkedQueryDialog::addColumn()
{
    // Columns can only be added once there is at least one template row below the header.
    if (VSFlexGrid1->rowCount() < 2)
        return;
    addColumnCell(VSFlexGrid1->columnCount(), QString());
}

void FrmLinkedQueryDialog::deleteColumn()
{
    const int c = VSFlexGrid1->currentColumn();
    if (c >= 1) {
        VSFlexGrid1->removeColumn(c);
        lists_.erase(c);
    }
}

// Both items are taken out before either is put back, since setItem deletes an item still in the
// target cell. Moving the items themselves keeps their flags along with the text.
void FrmLinkedQueryDialog::swapRows(int a, int b)
{
    for (int c = 0; c < VSFlexGrid1->columnCount(); ++c) {
        QTableWidgetItem *x = VSFlexGrid1->takeItem(a, c);
        QTableWidgetItem *y = VSFlexGrid1->takeItem(b, c);
        VSFlexGrid1->setItem(a, c, y);
        VSFlexGrid1->setItem(b, c, x);
    }
}

void FrmLinkedQueryDialog::moveRowUp()
{
    const int r = VSFlexGrid1->currentRow();
    // Row 1 is the first template row; moving it up would swap it with the header.
    if (r < 2)
        return;
    swapRows(r, r - 1);
    // The selection follows the moved row, so a second click moves the same row again. The change
    // of the current cell also runs ListTemplateFields, which updates the move buttons.
    VSFlexGrid1->setCurrentCell(r - 1, std::max(0, VSFlexGrid1->currentColumn()));
}

void FrmLinkedQueryDialog::moveRowDown()
{
    const int r = VSFlexGrid1->currentRow();
    // Refuses the header, a missing selection and the last row, which has nothing below it to swap
    // with.
    if (r < 1 || r + 1 >= VSFlexGrid1->rowCount())
        return;
    swapRows(r, r + 1);
    VSFlexGrid1->setCurrentCell(r + 1, std::max(0, VSFlexGrid1->currentColumn()));
}

void FrmLinkedQueryDialog::clearAll()
{
    // Shrinking the table deletes the items outside the corner cell. lists_ is not touched, so
    // column 0 keeps its template list.
    VSFlexGrid1->setRowCount(1);
    VSFlexGrid1->setColumnCount(1);
    setCellText(0, 0, kLinkedFirstColumn, false);
    BtnUp->setEnabled(false);
    BtnDown->setEnabled(false);
}

void FrmLinkedQueryDialog::fillPlanList()
{
    // Clearing the box loses the shown plan, so its name is kept and looked up again afterwards.
    // If the plan no longer exists, findText gives -1 and nothing is selected.
    const QString shown = PlanCombo->currentText();
    // Keeps the box from announcing each change while it is emptied and refilled.
    PlanCombo->blockSignals(true);
    PlanCombo->clear();
    dbStep(this, [this] { PlanCombo->addItems(linkedPlanNames(conn_)); });
    PlanCombo->setCurrentIndex(PlanCombo->findText(shown));
    PlanCombo->blockSignals(false);
}

void FrmLinkedQueryDialog::LoadLinkedPlan(const QString &plan)
{
    BtnDel->setEnabled(true);
    // Cleared before the read, so a plan that fails to load leaves an empty table and not the
    // previous plan's rows under the new name.
    clearAll();
    if (plan.isEmpty())
        return;
    dbStep(this, [&] { setGrid(loadLinkedPlan(conn_, plan)); });
    // Set again after loading, because no row has been picked in the new plan.
    BtnUp->setEnabled(false);
    BtnDown->setEnabled(false);
}

void FrmLinkedQueryDialog::SaveLinkedPlan()
{
    // A plan needs at least one template row and one result column, since it is stored as one
    // entry per cell.
    if (VSFlexGrid1->rowCount() < 2 || VSFlexGrid1->columnCount() < 2)
        return;
    const std::optional<QString> name =
        ui::inputBox(QStringLiteral("将方案保存为："), QStringLiteral("保存方案"), PlanCombo->currentText(), this);
    if (!name || name->isEmpty())
        return;
    bool exists = false;
    // If the check itself fails, saving stops here; going on with exists still false would replace
    // a plan without asking.
    if (!dbStep(this, [&] { exists = linkedPlanExists(conn_, *name); }))
        return;
    // The question appears only for an existing name, and any answer but Yes leaves the stored
    // plan as it was.
    if (exists && ui::msgBox(QStringLiteral("方案") + quoted(*name) + QStringLiteral("已存在，是否覆盖？"),
                             ui::Buttons::YesNo, ui::Icon::Information, ui::kAppTitle, this) != ui::Answer::Yes)
        return;
    if (!dbStep(this, [&] { saveLinkedPlan(conn_, *name, grid()); }))
        return;
    // An overwritten plan may already be listed; the lookup avoids a second item of the same name.
    if (PlanCombo->findText(*name) < 0)
        PlanCombo->addItem(*name);
    ui::inform(QStringLiteral("保存成功！"), this);
}

void FrmLinkedQueryDialog::DeleteLinkedPlan()
{
    const QString name = PlanCombo->currentText();
    if (name.isEmpty())
        return;
    if (ui::msgBox(QStringLiteral("确定删除方案") + quoted(name) + QStringLiteral("吗？"), ui::Buttons::OKCancel,
                   ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::OK)
        return;
    // On failure the list and the table stay as they are, matching the plan that is still stored.
    if (!dbStep(this, [&] { deleteLinkedPlan(conn_, name); }))
        return;
    const int i = PlanCombo->findText(name);
    if (i >= 0)
        PlanCombo->removeItem(i);
    // Removing an item can make the box show a neighbouring plan, so the selection is cleared
    // explicitly, followed by the table.
    PlanCombo->setCurrentIndex(-1);
    PlanCombo->setEditText(QString());
    clearAll();
}

void FrmLinkedQueryDialog::BuildLinkedQuery()
{
    // Dropped first, so a refused build cannot leave an earlier query behind for result().
    result_ = {};
    // The namespace is needed: inside the class, the plain name finds this method and not the free
    // function.
    const LinkedQuery q = registers::BuildLinkedQuery(grid());
    if (!q.message.isEmpty()) {
        ui::warn(q.message, this);
        return;
    }
    // Neither a message nor a query means the table has no template rows; the dialog stays open
    // silently.
    if (!q.built())
        return;
    result_ = q;
    // DialogResult is -1 after OK and 0 after cancel; it is kept apart from QDialog's own result
    // code, which accept() sets.
    DialogResult = -1;
    accept();
}

void FrmLinkedQueryDialog::cancel()
{
    result_ = {};
    DialogResult = 0;
    reject();
}

} // namespace tw::registers

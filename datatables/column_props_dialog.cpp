/*
 * Shows the column settings in a grid that is itself the working copy: loading fills its cells,
 * moving swaps them, and rows() reads them back for saving and for the move rules. Cursor moves
 * pass through cursorChanged, which holds the cursor on a width that is no number and switches
 * editing on or off. Table signals are blocked while rows are filled or swapped, so these steps
 * repaint and update the arrow buttons themselves.
 */
#include "datatables/column_props_dialog.h"
#include "platform/units.h"
#include "platform/layout_fit.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/paths.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace tw::datatables {

namespace {

// The values double as grid column numbers in ColumnPropsKey::shows, and the header labels and the
// widths array follow the same order. A new column has to be added in all of these places.
enum Col { Number, Name, Unique, Protect, Shown, Width, ColumnCount };

const QColor kNumberBack(228, 236, 247);
const QColor kNameBack(245, 245, 220);
const QColor kManagementBack(241, 245, 240);

QTableWidgetItem *checkItem(bool on)
{
    auto *item = new QTableWidgetItem;
    // Without ItemIsEditable no text editor opens here; the user can only toggle the check.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Number and name stay read-only, which leaves the width as the one cell that takes typed
    // text.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

FrmColumnProps::FrmColumnProps(db::Connection connection, const core::WorkMode &work, QWidget *parent)
    : GridDialog(std::move(connection), parent), key_(ColumnPropsKey::of(work))
{
    setObjectName(QStringLiteral("Frm公共_列属性"));
    setFixedSize(units::twipsToPixelsTruncated(6720), units::twipsToPixelsTruncated(4290));
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Shape2"));
    frame->setGeometry(units::twipsRectTruncated(133, 118, 5150, 3890));
    frame->setStyleSheet(QStringLiteral("#Shape2 { border: 1px solid rgb(179,199,225); }"));
    VSFlexGrid1 = new QTableWidget(0, ColumnCount, this);
    VSFlexGrid1->setGeometry(units::twipsRectTruncated(135, 120, 5145, 3885));
    VSFlexGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("无重复"), QStringLiteral("保护"),
         QStringLiteral("显示"), QStringLiteral("列宽")});
    // In twips, one entry per Col value.
    const int widths[] = {450, 1665, 630, 450, 450, 870};
    for (int c = 0; c < ColumnCount; ++c) {
        VSFlexGrid1->setColumnWidth(c, units::twipsToPixelsTruncated(widths[c]));
        // Hidden columns still get their items, so rows() can read every flag whatever the mode,
        // and an unseen value is carried along unchanged.
        VSFlexGrid1->setColumnHidden(c, !key_.shows(c));
    }
    VSFlexGrid1->verticalHeader()->hide();
    VSFlexGrid1->verticalHeader()->setMinimumSectionSize(units::twipsToPixelsTruncated(300));
    VSFlexGrid1->verticalHeader()->setMaximumSectionSize(units::twipsToPixelsTruncated(450));
    // The width column takes up the remaining room, so its 870 twips do not fix its final size.
    VSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    VSFlexGrid1->horizontalHeader()->setFixedHeight(units::twipsToPixelsTruncated(450));
    const QString fix = paths::binFile(QStringLiteral("FixImage.jpg"));
    VSFlexGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(224,224,224); border-image: url(%1); }").arg(fix));
    VSFlexGrid1->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: rgb(192,192,192); }"));
    VSFlexGrid1->setFont(QFont(QStringLiteral("宋体"), 9));
    fit::fitHeaderSections(VSFlexGrid1->horizontalHeader()); // "无重复" whole
    VSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

    BtnOK = button("BtnOK", QStringLiteral("确  定"));
    BtnCancel = button("BtnCancel", QStringLiteral("取  消"));
    BtnUp = button("BtnUp", QStringLiteral("↑"));
    BtnDown = button("BtnDown", QStringLiteral("↓"));
    BtnOK->setGeometry(units::twipsRectTruncated(5400, 240, 1185, 360));
    BtnCancel->setGeometry(units::twipsRectTruncated(5400, 840, 1185, 360));
    BtnUp->setGeometry(units::twipsRectTruncated(5400, 3240, 345, 345));
    BtnDown->setGeometry(units::twipsRectTruncated(5400, 3660, 345, 345));
    connect(BtnOK, &QPushButton::clicked, this, &FrmColumnProps::ok);
    connect(BtnCancel, &QPushButton::clicked, this, &GridDialog::cancel);
    connect(BtnUp, &QPushButton::clicked, this, &FrmColumnProps::moveUp);
    connect(BtnDown, &QPushButton::clicked, this, &FrmColumnProps::moveDown);
    // Connected before loading, so placing the cursor for the first time already sets the edit
    // triggers.
    connect(VSFlexGrid1, &QTableWidget::currentCellChanged, this, &FrmColumnProps::cursorChanged);

    // Has to come last: loading ends in updateMoveButtons, which uses both arrow buttons.
    LoadColumnProps();
}

// Gives every cell an item, because rows() and PaintColumnList use them without a null check. The
// number stays blank until PaintColumnList fills it.
void FrmColumnProps::appendRow(const ColumnPropsRow &row)
{
    const int r = VSFlexGrid1->rowCount();
    VSFlexGrid1->insertRow(r);
    auto *number = fixedItem(QString());
    number->setTextAlignment(Qt::AlignCenter);
    VSFlexGrid1->setItem(r, Number, number);
    VSFlexGrid1->setItem(r, Name, fixedItem(row.name));
    VSFlexGrid1->setItem(r, Unique, checkItem(row.unique));
    VSFlexGrid1->setItem(r, Protect, checkItem(row.isProtected));
    VSFlexGrid1->setItem(r, Shown, checkItem(row.shown));
    auto *width = new QTableWidgetItem(row.width);
    width->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VSFlexGrid1->setItem(r, Width, width);
}

void FrmColumnProps::LoadColumnProps()
{
    ColumnPropsList list;
    try {
        list = loadColumnProps(connection(), key_);
    } catch (const db::DbError &e) {
        // After a failed load the list is still empty, so the dialog opens with no rows and a save
        // has nothing to write.
        ui::error(db::userMessage(e.message()), this);
    }
    managementRows_ = list.managementRows;
    // Keeps cell signals from reaching cursorChanged while a row still lacks some of its items.
    VSFlexGrid1->blockSignals(true);
    for (const ColumnPropsRow &r : list.rows)
        appendRow(r);
    VSFlexGrid1->blockSignals(false);
    PaintColumnList();
    if (VSFlexGrid1->rowCount())
        VSFlexGrid1->setCurrentCell(0, Name);
    // Needed for an empty grid, where no cell becomes current and cursorChanged does not run.
    updateMoveButtons();
}

// Returns widths exactly as typed; they are checked when saved. The management boundary goes along
// because canMoveUp, canMoveDown and saveColumnProps depend on it.
ColumnPropsList FrmColumnProps::rows() const
{
    ColumnPropsList out;
    out.managementRows = managementRows_;
    for (int r = 0; r < VSFlexGrid1->rowCount(); ++r)
        out.rows.push_back({VSFlexGrid1->item(r, Name)->text(), VSFlexGrid1->item(r, Unique)->checkState() == Qt::Checked,
                            VSFlexGrid1->item(r, Protect)->checkState() == Qt::Checked,
                            VSFlexGrid1->item(r, Shown)->checkState() == Qt::Checked, VSFlexGrid1->item(r, Width)->text()});
    return out;
}

// Numbers and name colours follow position, not the row's content, so this has to run again after
// each swap. Colouring by index is right because no move crosses the management boundary.
void FrmColumnProps::PaintColumnList()
{
    for (int r = 0; r < VSFlexGrid1->rowCount(); ++r) {
        VSFlexGrid1->item(r, Number)->setText(QString::number(r + 1));
        VSFlexGrid1->item(r, Number)->setBackground(kNumberBack);
        VSFlexGrid1->item(r, Name)->setBackground(r < managementRows_ ? kManagementBack : kNameBack);
    }
}

bool FrmColumnProps::SaveColumnProps()
{
    return saved([&] { saveColumnProps(connection(), key_, rows()); });
}

void FrmColumnProps::moveRow(int from, int to)
{
    VSFlexGrid1->blockSignals(true);
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem *a = VSFlexGrid1->takeItem(from, c);
        // Both items are taken out before either is put back: takeItem hands over ownership,
        // whereas setItem on an occupied cell would delete the item there.
        QTableWidgetItem *b = VSFlexGrid1->takeItem(to, c);
        VSFlexGrid1->setItem(from, c, b);
        VSFlexGrid1->setItem(to, c, a);
    }
    // The cursor follows the moved row and lands no further left than Shown: from Name (1) it goes
    // to Shown (4), from Width (5) it stays in Width.
    VSFlexGrid1->setCurrentCell(to, qMax(int(Shown), VSFlexGrid1->currentColumn()));
    VSFlexGrid1->blockSignals(false);
    PaintColumnList();
    updateMoveButtons();
    changed_ = true;
}

void FrmColumnProps::moveUp()
{
    // The current row is -1 in an empty grid, which canMoveUp refuses.
    const int r = VSFlexGrid1->currentRow();
    if (canMoveUp(rows(), r))
        moveRow(r, r - 1);
}

void FrmColumnProps::moveDown()
{
    const int r = VSFlexGrid1->currentRow();
    if (canMoveDown(rows(), r))
        moveRow(r, r + 1);
}

void FrmColumnProps::setMoveButtonsVisible(bool on)
{
    BtnUp->setVisible(on);
    BtnDown->setVisible(on);
}

// With 5 management rows out of 8, row 2 enables neither button, row 5 only down and row 7 only
// up.
void FrmColumnProps::updateMoveButtons()
{
    const ColumnPropsList list = rows();
    const int r = VSFlexGrid1->currentRow();
    BtnUp->setEnabled(canMoveUp(list, r));
    BtnDown->setEnabled(canMoveDown(list, r));
}

// setCurrentCell runs cursorChanged before it returns, and that may put the cursor back; comparing
// the position afterwards reveals a refusal.
bool FrmColumnProps::moveCursor(int row, int column)
{
    VSFlexGrid1->setCurrentCell(row, column);
    return VSFlexGrid1->currentRow() == row && VSFlexGrid1->currentColumn() == column;
}

void FrmColumnProps::cursorChanged(int row, int column, int previousRow, int previousColumn)
{
    // Putting the cursor back calls this slot again. Without the guard, a move between two bad
    // widths would check the second one too and warn again.
    if (reverting_)
        return;
    // previousRow is -1 when no cell was current before, as on the first placement.
    if (previousColumn == Width && previousRow >= 0 && previousRow < VSFlexGrid1->rowCount() &&
        !num::isNumeric(VSFlexGrid1->item(previousRow, Width)->text())) {
        ui::warn(kMsgWidthNumber, this);
        reverting_ = true;
        VSFlexGrid1->setCurrentCell(previousRow, previousColumn);
        reverting_ = false;
        // Leaves before the edit triggers change, so the refused width can still be edited.
        return;
    }
    // The triggers apply to the whole grid, so they are switched each time the cursor enters or
    // leaves the first two columns.
    const bool editable = column > Name;
    VSFlexGrid1->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    Q_UNUSED(row);
    updateMoveButtons();
}

void FrmColumnProps::ok()
{
    SaveColumnProps();
    // Closes whether or not the save succeeded; a failed save with moved
    // rows asks again.
    tryClose();
}


} // namespace tw::datatables

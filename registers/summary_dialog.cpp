/*
 * Lets the user choose how a register is summed up, and turns the choices into a query. The list
 * of rows is the state that counts; the grid is a picture of it, redrawn row by row after changes,
 * and edits in the grid are written to the list at once. A flag marks the times when the code
 * itself fills cells, so that the signals this raises are not taken for user input. On OK the list
 * and the source's selection go to BuildSummaryQuery, and the caller picks up the result after the
 * modal run. The two functions at the end carry the query's parameters through a text and back.
 */
#include "registers/summary_dialog.h"
#include "platform/units.h"
#include "core/form_icon.h"
#include "core/modal.h"
#include "platform/layout_fit.h"
#include "platform/messages.h"
#include "registers/cell_delegates.h"
#include "registers/dialog_grid.h"
#include "registers/register_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QPushButton>
#include <algorithm>

namespace tw::registers {

namespace {
const QColor kNumberBack(228, 236, 247);
const QColor kNameBack(245, 245, 220);
} // namespace

FrmSummaryDialog::FrmSummaryDialog(const SummarySource &source, QWidget *parent)
    : QDialog(parent), source_(source), list_(summaryListOf(source))
{
    setObjectName(kSummaryDialogName);
    core::SetFormIcon(this);
    resize(units::twipsToPixelsTruncated(4200) + 120, units::twipsToPixelsTruncated(4400));
    VSFlexGrid1 = new QTableWidget(this);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->setColumnCount(4);
    VSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("列名"), QStringLiteral("分组"),
                                            QStringLiteral("汇总类型")});
    // In twips; together 3555, which fits the grid's least width of 3700 unless the titles need
    // more.
    const int widths[] = {450, 1740, 465, 900};
    for (int c = 0; c < 4; ++c)
        VSFlexGrid1->setColumnWidth(c, units::twipsToPixelsTruncated(widths[c]));
    styleDialogGrid(VSFlexGrid1);
    // The grid as wide as its columns with their titles whole, so that no
    // scroll bar runs under them; the buttons to its right.
    fit::fitHeaderSections(VSFlexGrid1->horizontalHeader());
    const int gridWidth = std::max(units::twipsToPixelsTruncated(3700), fit::widthForColumns(VSFlexGrid1));
    VSFlexGrid1->setGeometry(8, 8, gridWidth, units::twipsToPixelsTruncated(4000));
    const int buttonsLeft = 8 + gridWidth + 8;
    resize(buttonsLeft + 72 + 12, units::twipsToPixelsTruncated(4400));
    auto button = [this](const char *name, const QString &text, int x, int y, int w) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, w, 24);
        return b;
    };
    BtnOK = button("BtnOK", QStringLiteral("确  定"), buttonsLeft, 8, 72);
    BtnCancel = button("BtnCancel", QStringLiteral("取  消"), buttonsLeft, 40, 72);
    BtnUp = button("BtnUp", QStringLiteral("↑"), buttonsLeft, 200, 24);
    BtnDown = button("BtnDown", QStringLiteral("↓"), buttonsLeft, 228, 24);
    connect(BtnOK, &QPushButton::clicked, this, &FrmSummaryDialog::runSummary);
    connect(BtnCancel, &QPushButton::clicked, this, &FrmSummaryDialog::cancel);
    connect(BtnUp, &QPushButton::clicked, this, &FrmSummaryDialog::moveFieldUp);
    connect(BtnDown, &QPushButton::clicked, this, &FrmSummaryDialog::moveFieldDown);
    connect(VSFlexGrid1, &QTableWidget::currentCellChanged, this, &FrmSummaryDialog::cellMoved);
    // Setting a check state in code raises itemChanged as well, so without the flag each redraw
    // would come back here as a click.
    connect(VSFlexGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->column() == GroupCol)
            setGroup(item->row(), item->checkState() == Qt::Checked);
    });
    fill();
}

// A row outside the list has no choices.
QStringList FrmSummaryDialog::choicesOf(int row) const
{
    return row >= 0 && row < int(list_.rows.size()) ? aggregateChoices(list_.rows[size_t(row)].number) : QStringList();
}

void FrmSummaryDialog::fill()
{
    filling_ = true;
    VSFlexGrid1->setRowCount(int(list_.rows.size()));
    for (int r = 0; r < int(list_.rows.size()); ++r)
        showRow(r);
    filling_ = false;
    // Matches a selection on the top row: nothing lies above it, and down makes sense only with a
    // second row.
    BtnUp->setEnabled(false);
    BtnDown->setEnabled(list_.rows.size() > 1);
}

// Builds the row's four cells anew from the list; the table takes ownership of the new items and
// the drop-down and disposes of the ones they replace.
void FrmSummaryDialog::showRow(int r)
{
    // The old flag is put back at the end instead of false, because fill calls this in a loop and
    // must stay guarded until its last row.
    const bool wasFilling = filling_;
    filling_ = true;
    const SummaryRow &row = list_.rows[size_t(r)];
    auto *no = new QTableWidgetItem(QString::number(r + 1));
    no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    no->setBackground(kNumberBack);
    VSFlexGrid1->setItem(r, NoCol, no);
    auto *name = new QTableWidgetItem(row.column);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setBackground(kNameBack);
    VSFlexGrid1->setItem(r, NameCol, name);
    auto *group = new QTableWidgetItem;
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    group->setCheckState(row.group ? Qt::Checked : Qt::Unchecked);
    VSFlexGrid1->setItem(r, GroupCol, group);
    auto *combo = new QComboBox;
    combo->addItems(choicesOf(r));
    // A choice that is not among the entries gives index -1, which shows an empty box. This runs
    // before the connect below, so the starting value is not written back to the list.
    combo->setCurrentIndex(combo->findText(row.choice));
    // The drop-down finds its row by looking for itself in the grid, so it depends on no row
    // number remembered from when it was made.
    connect(combo, &QComboBox::currentTextChanged, this, [this, combo](const QString &text) {
        for (int i = 0; i < VSFlexGrid1->rowCount(); ++i)
            if (VSFlexGrid1->cellWidget(i, TypeCol) == combo && !filling_)
                list_.rows[size_t(i)].choice = text;
    });
    VSFlexGrid1->setCellWidget(r, TypeCol, combo);
    filling_ = wasFilling;
}

// Takes an empty text, which clears the choice, or one of the row's own entries; anything else is
// ignored, so a sum cannot be set on a column that does not offer it.
void FrmSummaryDialog::setChoice(int row, const QString &text)
{
    if (row < 0 || row >= int(list_.rows.size()))
        return;
    if (!text.isEmpty() && !choicesOf(row).contains(text))
        return;
    list_.rows[size_t(row)].choice = text;
    showRow(row);
}

void FrmSummaryDialog::setGroup(int row, bool on)
{
    list_.setGroup(row, on);
    // Ticking one row unticks the others in the list, so the boxes of all rows are brought into
    // line, not just the one clicked.
    for (int r = 0; r < int(list_.rows.size()); ++r)
        if (QTableWidgetItem *item = VSFlexGrid1->item(r, GroupCol)) {
            const bool was = filling_;
            filling_ = true;
            item->setCheckState(list_.rows[size_t(r)].group ? Qt::Checked : Qt::Unchecked);
            filling_ = was;
        }
}

void FrmSummaryDialog::cellMoved(int row, int, int oldRow, int oldColumn)
{
    // Leaving the drop-down column with the "no aggregate" entry chosen turns it into an empty
    // choice. The old row is -1 when there was no current cell before.
    if (oldColumn == TypeCol && oldRow >= 0 && oldRow < int(list_.rows.size()) &&
        list_.rows[size_t(oldRow)].choice == kNoAggregate)
        setChoice(oldRow, QString());
    BtnUp->setEnabled(list_.canMoveUp(row));
    BtnDown->setEnabled(list_.canMoveDown(row));
}

void FrmSummaryDialog::selectRow(int row)
{
    VSFlexGrid1->setCurrentCell(row, NameCol);
    // The buttons are set here too, since Qt sends no currentCellChanged when the cell was already
    // the current one.
    BtnUp->setEnabled(list_.canMoveUp(row));
    BtnDown->setEnabled(list_.canMoveDown(row));
}

void FrmSummaryDialog::moveFieldUp()
{
    const int row = VSFlexGrid1->currentRow();
    if (!list_.canMoveUp(row))
        return;
    // The list is changed first and both rows are then redrawn from it: moving row 2 up redraws
    // rows 2 and 1 and selects row 1, so repeated clicks carry the same field on.
    const int to = list_.moveUp(row);
    showRow(row);
    showRow(to);
    selectRow(to);
}

void FrmSummaryDialog::moveFieldDown()
{
    const int row = VSFlexGrid1->currentRow();
    if (!list_.canMoveDown(row))
        return;
    const int to = list_.moveDown(row);
    showRow(row);
    showRow(to);
    selectRow(to);
}

void FrmSummaryDialog::runSummary()
{
    SummaryQuery q = BuildSummaryQuery(list_.rows, source_.selection);
    // A refused query leaves the dialog open with the choices intact.
    if (!q.ok()) {
        ui::warn(q.message, this);
        return;
    }
    result_ = q;
    // Must be set before the dialog closes, because runSummaryDialog goes by this value and not by
    // Qt's own result.
    DialogResult = -1;
    accept();
}

void FrmSummaryDialog::cancel()
{
    result_ = {};
    DialogResult = 0;
    reject();
}

// A closed record set gives no columns, but the selection is still passed on.
SummarySource summarySourceOf(RegisterForm &form)
{
    SummarySource s;
    db::RecordSet &rs = form.recordSet();
    if (rs.isOpen())
        for (int c : form.displayColumns()) {
            const auto *cell = dynamic_cast<const CellDelegate *>(form.view()->itemDelegateForColumn(c));
            const bool number = rs.columnType(c) == db::ColumnType::Double;
            // Decimals come from the column's number delegate; a column with another delegate, or
            // none, counts as having 2.
            const int decimals = cell && cell->spec().kind == CellKind::Number ? cell->spec().decimals : 2;
            s.columns.push_back({rs.columnName(c), form.view()->isColumnHidden(c), number, decimals});
        }
    s.selection = form.query().ordered();
    return s;
}

std::optional<SummaryQuery> runSummaryDialog(const SummarySource &source, const QString &caption, QWidget *owner)
{
    FrmSummaryDialog d(source, owner);
    d.setWindowTitle(caption);
    core::runModal(d);
    // Closing the dialog without either button leaves DialogResult at its initial 0, so that
    // counts as cancelled too.
    if (d.DialogResult != -1)
        return std::nullopt;
    return d.result();
}

// The list is streamed to bytes and these to Base64, which is plain ASCII, so the Latin-1
// conversions lose nothing. Types survive the trip, and an empty list becomes an empty text. Both
// directions use the stream's default version; setting one here means setting the same in
// decodeSqlParams.
QString encodeSqlParams(const QVariantList &params)
{
    if (params.isEmpty())
        return QString();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << params;
    return QString::fromLatin1(bytes.toBase64());
}

QVariantList decodeSqlParams(const QString &text)
{
    QVariantList params;
    if (text.isEmpty())
        return params;
    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in >> params;
    return params;
}

} // namespace tw::registers

/*
 * Shows a grid in two modes: selection, where whole rows are picked and nothing is edited, and row
 * edit, where the cells of one row can be changed. The mode and the edited row decide how mouse,
 * keys and Tab act, and moving the current cell off that row ends the edit. Editing may happen in
 * another view for some columns, so opening a cell first asks editingView_ which view to use.
 */
#include "platform/grid/grid_view.h"
#include "platform/grid/cell_editing.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>
#include <set>

namespace tw::grid {

namespace {

// Plain text cells, edited as every grid's cells are; the hover row is
// painted with its highlight behind the text.
class GridDelegate : public CellEditingDelegate {
public:
    explicit GridDelegate(GridView *view) : CellEditingDelegate(view), view_(view) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Filled before the base class paints, so the text lies on top of the colour. Row-edit
        // mode shows no hover row.
        if (index.row() == view_->hoverRow() && view_->mode() == GridView::Mode::Selection)
            painter->fillRect(option.rect, kHoverColor);
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    GridView *view_;
};

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new GridDelegate(this));
    setMouseTracking(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRowHeightTwips(20 * kTwipsPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (marksEnabled_ && proxy_ && proxy_->recordModel())
            proxy_->recordModel()->toggleColumnMark(section);
    });
    // setColumnWidth raises this signal too; settingWidth_ keeps widths set by setColumnWidthTwips
    // from being announced as changes by the user.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!settingWidth_)
            emit columnWidthChanged(section, double(size) * kTwipsPerPixel);
    });
}

void GridView::setProxy(GridProxy *proxy)
{
    proxy_ = proxy;
    setModel(proxy);
    // The edited row's number belonged to the previous model, so the view returns to selection
    // mode.
    endRowEdit();
}

void GridView::setColumnWidthTwips(int column, double twips)
{
    settingWidth_ = true;
    setColumnWidth(column, units::twipsToWholePixels(twips));
    settingWidth_ = false;
}

double GridView::columnWidthTwips(int column) const { return double(columnWidth(column)) * kTwipsPerPixel; }

void GridView::setRowHeightTwips(double twips)
{
    rowTwips_ = twips;
    // rowTwips_ keeps the height as given while the rows get whole pixels, at least one. The
    // minimum section size is lowered first, since the style's own minimum can be larger than a
    // small row.
    const int px = std::max(1, units::twipsToWholePixels(twips));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(px);
}

void GridView::beginRowEdit(int viewRow)
{
    // Mode and row are set before anything else, because currentChanged compares each new current
    // cell with editRow_. This does not move the current cell: the caller places it in viewRow.
    mode_ = Mode::RowEdit;
    editRow_ = viewRow;
    setHover(-1);
    clearSelection();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void GridView::commitEditor()
{
    // Taking the focus from the editor makes the delegate commit its text. Nothing happens when
    // the focus is on the grid itself or outside it.
    if (QWidget *w = QApplication::focusWidget(); w && w != this && isAncestorOf(w))
        setFocus();
}

void GridView::endRowEdit()
{
    mode_ = Mode::Selection;
    editRow_ = -1;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

std::vector<std::pair<int, int>> GridView::selectedBlocks() const
{
    // The set sorts the rows and drops the repeats that come from one index per cell. Rows 5, 2
    // and 3 become the blocks (2, 3) and (5, 5).
    std::set<int> rows;
    if (selectionModel())
        for (const QModelIndex &i : selectionModel()->selectedIndexes())
            rows.insert(i.row());
    std::vector<std::pair<int, int>> blocks;
    for (int r : rows) {
        if (!blocks.empty() && blocks.back().second + 1 == r)
            blocks.back().second = r;
        else
            blocks.push_back({r, r});
    }
    return blocks;
}

std::vector<std::pair<int, int>> GridView::pickedBlocks() const
{
    std::vector<std::pair<int, int>> blocks;
    if (!selectionModel())
        return blocks;
    // The selection keeps its ranges in the order they were added; a cell
    // selection gives one range per cell, so rows are taken once each.
    std::set<int> seen;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        int first = -1;
        // The loop runs one row past the range so that a block still open at the bottom is closed
        // by the same test. A range 2 to 6 with row 4 already seen gives (2, 3) and (5, 6). The
        // extra row fails the first condition and so is never put into seen.
        for (int r = range.top(); r <= range.bottom() + 1; ++r) {
            const bool take = r <= range.bottom() && seen.insert(r).second;
            if (take && first < 0)
                first = r;
            if (!take && first >= 0) {
                blocks.push_back({first, r - 1});
                first = -1;
            }
        }
    }
    return blocks;
}

std::vector<int> GridView::selectedRecords() const
{
    std::vector<int> out;
    if (!proxy_)
        return out;
    for (const auto &b : selectedBlocks())
        for (int r = b.first; r <= b.second; ++r)
            out.push_back(proxy_->recordAt(r));
    return out;
}

void GridView::setHover(int row)
{
    if (row == hover_)
        return;
    // Only the rows losing and gaining the highlight are repainted. The old row may lie past the
    // end of a model that has shrunk, hence the range check.
    const int old = hover_;
    hover_ = row;
    if (!model())
        return;
    const int cols = model()->columnCount();
    for (int r : {old, row})
        if (r >= 0 && r < model()->rowCount() && cols > 0)
            viewport()->update(visualRect(model()->index(r, 0)).united(visualRect(model()->index(r, cols - 1))));
}

void GridView::setHoverAt(int y)
{
    if (!model() || model()->rowCount() == 0 || mode_ == Mode::RowEdit) {
        setHover(-1);
        return;
    }
    // Below the last row rowAt gives -1, which clears the highlight.
    setHover(rowAt(y));
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    setHoverAt(event->position().toPoint().y());
    QTableView::mouseMoveEvent(event);
}

void GridView::leaveEvent(QEvent *event)
{
    setHover(-1);
    QTableView::leaveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    // Only a double-click in the edited row reaches the base class, where it can open an editor.
    // Elsewhere it just reports the row, and below the rows it does nothing.
    if (mode_ == Mode::RowEdit && row == editRow_) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    if (row >= 0)
        emit rowActivated(row);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // A printable character (Shift allowed) on an editable current cell.
    const QModelIndex current = currentIndex();
    const QString typed = event->text();
    // Shift and the keypad flag are ignored, so a capital letter or a keypad digit counts as
    // typing, while Ctrl+C does not.
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool character = !typed.isEmpty() && typed.at(0).isPrint() && held == Qt::NoModifier;
    if (mode_ == Mode::Selection && typeToEdit_ && character && current.isValid()
        && (current.flags() & Qt::ItemIsEditable)) {
        // The callback must both agree and have switched the grid to row-edit mode. If the grid
        // edits the column itself, the key goes on to the base class, whose AnyKeyPressed trigger
        // opens the editor with it.
        if (typeToEdit_(current.row()) && mode_ == Mode::RowEdit) {
            // beginRowEdit cleared the selection, so the cell is selected again.
            setCurrentIndex(current);
            QAbstractItemView *view = editingView_ ? editingView_(current.column()) : nullptr;
            if (view && view != this) {
                view->setFocus();
                view->edit(current);
                // edit() opens the editor without the key that caused it, so the first character
                // is passed on by hand.
                if (QWidget *editor = view->indexWidget(current))
                    QCoreApplication::sendEvent(editor, event);
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

QModelIndex GridView::nextEditCell(const QModelIndex &from, bool forward) const
{
    if (!from.isValid() || !model())
        return {};
    const QHeaderView *h = horizontalHeader();
    const int step = forward ? 1 : -1;
    // Walks display positions, not logical columns, so Tab follows the order on screen after
    // columns were moved. From position 1 forward it tries 2, 3 and so on.
    for (int visual = h->visualIndex(from.column()) + step; visual >= 0 && visual < h->count(); visual += step) {
        const int logical = h->logicalIndex(visual);
        if (isColumnHidden(logical))
            continue;
        const QModelIndex i = model()->index(from.row(), logical);
        if (i.flags() & Qt::ItemIsEditable)
            return i;
    }
    return {};
}

void GridView::continueEdit(const QModelIndex &from, QAbstractItemDelegate::EndEditHint hint)
{
    if (mode_ != Mode::RowEdit
        || (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem))
        return;
    const QModelIndex next = nextEditCell(from, hint == QAbstractItemDelegate::EditNextItem);
    if (!next.isValid())
        return; // the row's end: the edit ends where it is
    setCurrentIndex(next);
    QAbstractItemView *view = editingView_ ? editingView_(next.column()) : nullptr;
    (view ? view : this)->edit(next);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // In row-edit mode Tab and Shift+Tab go along the edited row.
    if (mode_ == Mode::RowEdit && (action == MoveNext || action == MovePrevious)) {
        const QModelIndex next = nextEditCell(currentIndex(), action == MoveNext);
        // At the row's end the cursor stays put. The base class would go on to another row, and
        // currentChanged would then end the edit.
        return next.isValid() ? next : currentIndex();
    }
    return QTableView::moveCursor(action, modifiers);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor->parentWidget() != viewport())
        return; // an editor of the frozen columns: theirs to close
    // Taken before the editor closes, as the starting point for the next cell.
    const QModelIndex from = currentIndex();
    const bool onward = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // With the original hint the base class would pick the next cell and open it in this view
    // itself. NoHint leaves that to continueEdit, which skips read-only cells and can choose the
    // other view.
    QTableView::closeEditor(editor, onward ? QAbstractItemDelegate::NoHint : hint);
    if (onward)
        continueEdit(from, hint);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Clearing the current cell does not end the edit; only a valid cell in another row does.
    if (mode_ == Mode::RowEdit && current.isValid() && current.row() != editRow_)
        endRowEdit();
}

} // namespace tw::grid

/*
 * Lays a second table view over the left part of a grid, so that its first columns stay put while
 * the others scroll sideways. Header and model signals lead to sync(), which copies the model,
 * delegates, settings, column order and widths into the overlay and ends in place(), which works
 * out its geometry and shows or hides it. Resize, show and layout events of the grid go straight
 * to place(). The vertical scroll bars are linked both ways, and an edit that leaves an overlay
 * cell by Tab is handed back to the grid.
 */
#include "platform/grid/frozen_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace tw::grid {

namespace {

// The overlay edits the frozen cells of the grid's edited row: Tab goes on
// along the row as in the grid, into the scrolling columns too.
class FrozenView : public QTableView {
public:
    explicit FrozenView(GridView *grid) : QTableView(grid), grid_(grid) {}

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Both views use the same delegate objects, so a delegate's closeEditor signal reaches
        // both; the editor's parent tells whose it is.
        if (!editor || editor->parentWidget() != viewport())
            return; // an editor of the grid: the grid closes it
        const QModelIndex from = currentIndex();
        const bool onward =
            hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
        // With its own hint the base class would look for the next cell inside the overlay, where
        // the scrolling columns are hidden. NoHint only closes the editor, and the grid then picks
        // the cell, starting from the one just edited.
        QTableView::closeEditor(editor, onward ? QAbstractItemDelegate::NoHint : hint);
        if (onward && grid_)
            grid_->continueEdit(from, hint);
    }

private:
    QPointer<GridView> grid_;
};

} // namespace

FrozenColumns::FrozenColumns(GridView *grid) : QObject(grid), grid_(grid)
{
    overlay_ = new FrozenView(grid);
    // Gives the grid the view in which a column is edited: the overlay while it is visible and
    // shows that column, otherwise null. The QPointer turns null if the overlay is destroyed
    // before the grid lets go of this function.
    grid->setColumnEditingView([overlay = QPointer<QTableView>(overlay_)](int column) -> QAbstractItemView * {
        return overlay && overlay->isVisible() && !overlay->isColumnHidden(column) ? overlay.data() : nullptr;
    });
    overlay_->setObjectName(QStringLiteral("frozenColumns"));
    overlay_->setFocusPolicy(Qt::NoFocus);
    overlay_->verticalHeader()->hide();
    overlay_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must match the grid: a scroll value counts rows in one mode and pixels in the other, and the
    // linked bars pass it on unchanged.
    overlay_->setVerticalScrollMode(grid->verticalScrollMode());
    overlay_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    overlay_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    overlay_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    overlay_->setFrameShape(QFrame::NoFrame);
    overlay_->setStyleSheet(QStringLiteral("QTableView#frozenColumns { border-right: 1px solid palette(mid); }"));
    overlay_->hide();

    // The two links do not chase each other, because a scroll bar emits valueChanged only when its
    // value really changes.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, overlay_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(overlay_->verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(),
            &QScrollBar::setValue);
    QHeaderView *h = grid->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this] { sync(); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { sync(); });
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { sync(); });
    // A double-click on a frozen cell is one on the grid's row.
    connect(overlay_, &QTableView::doubleClicked, grid, [grid](const QModelIndex &i) {
        if (i.isValid())
            emit grid->rowActivated(i.row());
    });
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
}

// Qt drops the event filters of an object that is destroyed.
FrozenColumns::~FrozenColumns() = default;

void FrozenColumns::setCount(int columns)
{
    // A negative count is taken as 0, which makes place() hide the overlay.
    count_ = std::max(0, columns);
    sync();
}

void FrozenColumns::attachModel()
{
    // The slots are lambdas, so the stored handles are what can disconnect them; left in place,
    // they would pile up with each new model.
    for (const auto &c : modelConnections_)
        disconnect(c);
    modelConnections_.clear();
    model_ = grid_->model();
    // setModel() gives the overlay a selection model of its own, so the grid's shared one has to
    // be set after it.
    overlay_->setModel(model_);
    if (grid_->selectionModel())
        overlay_->setSelectionModel(grid_->selectionModel());
    if (model_) {
        modelConnections_ << connect(model_, &QAbstractItemModel::modelReset, this, [this] { sync(); });
        modelConnections_ << connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { sync(); });
        modelConnections_ << connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { sync(); });
        modelConnections_ << connect(model_, &QAbstractItemModel::columnsRemoved, this, [this] { sync(); });
    }
}

void FrozenColumns::sync()
{
    if (!grid_ || syncing_)
        return;
    syncing_ = true;
    if (grid_->model() != model_ || (grid_->selectionModel() && overlay_->selectionModel() != grid_->selectionModel()))
        attachModel();
    QHeaderView *gh = grid_->horizontalHeader();
    QHeaderView *oh = overlay_->horizontalHeader();
    const int columns = model_ ? model_->columnCount() : 0;
    overlay_->setItemDelegate(grid_->itemDelegate());
    overlay_->setSelectionBehavior(grid_->selectionBehavior());
    overlay_->setSelectionMode(grid_->selectionMode());
    overlay_->setEditTriggers(grid_->editTriggers());
    overlay_->setWordWrap(grid_->wordWrap());
    // Goes from left to right: a move changes only positions from visual onwards, so columns
    // already placed stay. With the grid showing 2, 0, 1 and the overlay 0, 1, 2, the first pass
    // moves column 2 to the front and the others then stand right.
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = gh->logicalIndex(visual);
        if (oh->visualIndex(logical) != visual)
            oh->moveSection(oh->visualIndex(logical), visual);
        overlay_->setItemDelegateForColumn(logical, grid_->itemDelegateForColumn(logical));
        const bool frozen = visual < count_ && !grid_->isColumnHidden(logical);
        overlay_->setColumnHidden(logical, !frozen);
        if (frozen)
            overlay_->setColumnWidth(logical, grid_->columnWidth(logical));
    }
    overlay_->verticalHeader()->setMinimumSectionSize(1);
    overlay_->verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
    oh->setFixedHeight(gh->height());
    syncing_ = false;
    place();
}

void FrozenColumns::place()
{
    if (!grid_)
        return;
    int width = 0;
    QHeaderView *gh = grid_->horizontalHeader();
    const int columns = model_ ? model_->columnCount() : 0;
    for (int visual = 0; visual < std::min(count_, columns); ++visual) {
        const int logical = gh->logicalIndex(visual);
        if (!grid_->isColumnHidden(logical))
            width += grid_->columnWidth(logical);
    }
    if (count_ == 0 || width == 0) {
        overlay_->hide();
        return;
    }
    // The overlay has a header of its own, so it covers the grid's header as well as its viewport,
    // but starts to the right of the row header. A frame of 1, a row header of 30 and two columns
    // of 80 give left 31 and width 160.
    const int left = grid_->frameWidth() + (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0);
    overlay_->setGeometry(left, grid_->frameWidth(), width,
                          grid_->viewport()->height() + gh->height());
    overlay_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    overlay_->show();
    overlay_->raise();
}

bool FrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the base class returns false, so the event still reaches its target.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace tw::grid

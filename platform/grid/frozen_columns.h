#pragma once
#include "platform/grid/grid_view.h"

#include <QPointer>
#include <QTableView>

// Frozen columns of a GridView: an overlay view over the left part of the
// grid that shows the first columns (in display order, hidden ones
// counted) and stays in place while the grid scrolls sideways. It shares
// the grid's model, selection model, delegates, widths and row heights, and
// scrolls up and down with it.
namespace tw::grid {

class FrozenColumns : public QObject {
    Q_OBJECT
public:
    explicit FrozenColumns(GridView *grid);
    ~FrozenColumns() override;

    // The number of columns from the left that stay in place; 0 hides the
    // overlay.
    void setCount(int columns);
    int count() const { return count_; }

    QTableView *view() const { return overlay_; }
    GridView *grid() const { return grid_; }

    // Takes the grid's model, delegates, hidden columns, order, widths and
    // row height again (the grid does this itself on most changes).
    void sync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void attachModel();

    QPointer<GridView> grid_;
    QTableView *overlay_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    QList<QMetaObject::Connection> modelConnections_;
    int count_ = 0;
    bool syncing_ = false;
};

} // namespace tw::grid

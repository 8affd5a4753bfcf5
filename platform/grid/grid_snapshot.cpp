#include "platform/grid/grid_snapshot.h"

#include "platform/grid/grid_view.h"

#include <QHeaderView>

namespace tw::grid {

std::vector<int> shownColumns(const QTableView &view)
{
    std::vector<int> out;
    const QHeaderView *header = view.horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int col = header->logicalIndex(v);
        if (!view.isColumnHidden(col))
            out.push_back(col);
    }
    return out;
}

GridColumn viewColumn(const QTableView &view, int logical)
{
    GridColumn c;
    const QAbstractItemModel *m = view.model();
    if (!m)
        return c;
    c.header = m->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const auto *grid = qobject_cast<const GridView *>(&view);
    c.widthTwips = grid ? grid->columnWidthTwips(logical) : view.columnWidth(logical) * double(kTwipsPerPixel);
    if (m->rowCount() > 0) {
        const int flags = m->data(m->index(0, logical), Qt::TextAlignmentRole).toInt();
        if (flags & Qt::AlignRight)
            c.align = ColumnAlign::Right;
        else if (flags & Qt::AlignHCenter)
            c.align = ColumnAlign::Center;
    }
    return c;
}

GridSnapshot snapshotOf(const QTableView &view)
{
    GridSnapshot s;
    const std::vector<int> cols = shownColumns(view);
    for (int c : cols)
        s.columns.push_back(viewColumn(view, c));
    const QAbstractItemModel *m = view.model();
    if (!m)
        return s;
    const int rows = m->rowCount();
    s.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        texts.reserve(int(cols.size()));
        for (int c : cols)
            texts << m->data(m->index(r, c), Qt::DisplayRole).toString();
        s.rows.push_back(std::move(texts));
    }
    return s;
}

} // namespace tw::grid

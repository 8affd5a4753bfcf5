/*
 * Reads a table view into plain data: columns first, then the text of every cell in them.
 * snapshotOf takes the shown logical columns in display order and uses that one list for both the
 * column descriptions and the rows, so the two line up. Alignment, number format and text go
 * through the column's delegate.
 */
#include "platform/grid/grid_snapshot.h"

#include "platform/grid/grid_view.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace tw::grid {

namespace {

QAbstractItemDelegate *delegateOf(const QTableView &view, int logical)
{
    // A column without a delegate of its own gives null here, and the view's common delegate
    // paints it.
    QAbstractItemDelegate *d = view.itemDelegateForColumn(logical);
    return d ? d : view.itemDelegate();
}

ColumnAlign alignOf(Qt::Alignment flags)
{
    // Flags without a horizontal part, such as 0, end as left.
    if (flags & Qt::AlignRight)
        return ColumnAlign::Right;
    if (flags & Qt::AlignHCenter)
        return ColumnAlign::Center;
    return ColumnAlign::Left;
}

} // namespace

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
    // At 15 twips to the pixel, a column 100 pixels wide gives 1500.
    c.widthTwips = grid ? grid->columnWidthTwips(logical) : view.columnWidth(logical) * double(kTwipsPerPixel);
    // The delegate's answer wins and the model is not asked.
    if (const auto *p = dynamic_cast<const ColumnPresentation *>(delegateOf(view, logical))) {
        c.align = alignOf(p->columnAlignment());
        c.numberFormat = p->numberFormat();
        return c;
    }
    // Row 0 speaks for the whole column; with no rows the alignment stays left.
    if (m->rowCount() > 0)
        c.align = alignOf(Qt::Alignment(m->data(m->index(0, logical), Qt::TextAlignmentRole).toInt()));
    c.numberFormat = m->headerData(logical, Qt::Horizontal, NumberFormatRole).toString();
    return c;
}

QString shownText(const QTableView &view, const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (const auto *d = qobject_cast<const QStyledItemDelegate *>(delegateOf(view, index.column())))
        return d->displayText(value, view.locale());
    return value.toString();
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
            texts << shownText(view, m->index(r, c));
        s.rows.push_back(std::move(texts));
    }
    return s;
}

} // namespace tw::grid

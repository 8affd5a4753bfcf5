/*
 * Paints a grid header of one or two rows whose cells may stretch over neighbouring columns.
 * setRowCount has to come before setCell, because it drops the stored cells and sets which rows
 * setCell accepts. Painting asks cellRange for the cell over a section and cellText for its words,
 * and sizeHint multiplies the normal height by the row count.
 */
#include "cashier/book_header.h"

#include <QPainter>

namespace tw::cashier {

BookHeaderView::BookHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // Resizing one section also changes a spanning cell drawn over its neighbours, so the whole
    // header is repainted.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

void BookHeaderView::setRowCount(int rows)
{
    // Anything outside the range is pulled in: 0 becomes 1 and 5 becomes 2.
    rows_ = rows < 2 ? 1 : 2;
    cells_.clear();
    updateGeometry();
    viewport()->update();
}

void BookHeaderView::setCell(int row, int section, int count, const QString &text)
{
    if (row < 0 || row >= rows_ || section < 0 || count < 1)
        return;
    cells_[{row, section}] = Cell{count, text};
    viewport()->update();
}

std::pair<int, int> BookHeaderView::cellRange(int row, int section) const
{
    // Overlaps are settled by map order, the leftmost start winning: with cells at 2 over three
    // sections and at 3 over one, section 3 yields {2, 3}. A section no cell covers stands alone.
    for (const auto &[key, cell] : cells_)
        if (key.first == row && section >= key.second && section < key.second + cell.count)
            return {key.second, cell.count};
    return {section, 1};
}

QString BookHeaderView::cellText(int row, int section) const
{
    const auto [first, count] = cellRange(row, section);
    const auto it = cells_.find({row, first});
    if (it != cells_.end())
        return it->second.text;
    // Without a cell of its own, the last row shows the model's header.
    if (row == rows_ - 1 && model())
        return model()->headerData(section, orientation(), Qt::DisplayRole).toString();
    return {};
}

QSize BookHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() * rows_);
    return s;
}

void BookHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const int rowHeight = rect.height() / rows_;
    for (int row = 0; row < rows_; ++row) {
        const auto [first, count] = cellRange(row, logicalIndex);
        // A spanning cell is drawn whole with every section it covers, so a
        // partial repaint of one of them still shows the cell entire.
        int left = sectionViewportPosition(first);
        int width = 0;
        // Hidden sections take no room, so a spanning cell shrinks to its visible columns.
        for (int s = first; s < first + count; ++s)
            if (!isSectionHidden(s))
                width += sectionSize(s);
        // The last row takes what the division leaves over: a height of 45 gives rows of 22 and
        // 23.
        QRect cellRect(left, rect.top() + row * rowHeight, width,
                       row == rows_ - 1 ? rect.height() - row * rowHeight : rowHeight);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cellRect;
        opt.section = first;
        opt.text = cellText(row, logicalIndex);
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        painter->save();
        painter->setClipRect(cellRect.intersected(viewport()->rect()));
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
}

} // namespace tw::cashier

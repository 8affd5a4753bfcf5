/*
 * Measures widgets, headers and table views with the font and style in use, and hides or shows the
 * separators of a bar. Two functions only grow what is too narrow; two compute a table's size and
 * leave applying it to the caller. Each call reads the current state, so it has to be repeated
 * after fonts, titles or visible items change.
 */
#include "platform/layout_fit.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWidget>

namespace tw::fit {

void fitWidth(QWidget *w, bool keepRight)
{
    if (!w)
        return;
    const int wanted = w->sizeHint().width();
    if (wanted <= w->width())
        return;
    const QRect r = w->geometry();
    // QRect::right() is x + width - 1, hence the + 1. With x 100, width 50 and wanted 80, x
    // becomes 70 and the right edge stays at 149.
    if (keepRight)
        w->setGeometry(r.right() + 1 - wanted, r.y(), wanted, r.height());
    else
        w->setGeometry(r.x(), r.y(), wanted, r.height());
}

void fitHeaderSections(QHeaderView *header)
{
    if (!header || !header->model())
        return;
    QStyleOptionHeader opt;
    opt.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header);
    const QFontMetrics fm(header->font());
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString title = header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        const int wanted = fm.horizontalAdvance(title) + 2 * margin + 4;
        if (header->sectionSize(i) < wanted)
            header->resizeSection(i, wanted);
    }
}

int widthForColumns(const QTableView *view)
{
    int width = 2 * view->frameWidth();
    if (view->verticalHeader()->isVisible())
        width += view->verticalHeader()->width();
    // Room for the scroll bar is kept unless its policy is always off, even while no bar is
    // showing.
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const QHeaderView *h = view->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        if (!h->isSectionHidden(i))
            width += h->sectionSize(i);
    return width;
}

int heightForRows(const QTableView *view, int rows)
{
    // Counts rows at the default height; rows resized one by one are not measured.
    int height = 2 * view->frameWidth() + rows * view->verticalHeader()->defaultSectionSize();
    if (view->horizontalHeader()->isVisible())
        height += view->horizontalHeader()->sizeHint().height();
    if (view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return height;
}

void tidySeparators(QWidget *bar, const QSet<QAction *> &keepHidden)
{
    if (!bar)
        return;
    QAction *pending = nullptr; // a separator waiting for a visible item after it
    bool itemBefore = false;    // a visible item since the last shown separator
    for (QAction *a : bar->actions()) {
        if (a->isSeparator()) {
            // Each separator starts hidden and is shown again only when a visible item follows: in
            // A | | B | only the first one appears.
            a->setVisible(false);
            if (itemBefore && !pending && !keepHidden.contains(a))
                pending = a;
            continue;
        }
        if (!a->isVisible())
            continue;
        if (pending) {
            pending->setVisible(true);
            pending = nullptr;
        }
        itemBefore = true;
    }
}

} // namespace tw::fit

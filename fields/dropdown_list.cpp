/*
 * Shows the drop-down's list either as rows painted here or as a tree view in a child widget, with
 * the tree mode flag choosing between them. The flat rows are only a copy of the visible texts:
 * the window keeps no scroll position of its own and repaints what showRows last received. Pointer
 * moves, presses and tree clicks go out through callbacks, which may be unset. The rows, their
 * highlight and their accessible parts share one band calculation, so they stay aligned.
 */
#include "fields/dropdown_list.h"

#include "fields/dropdown_items.h"
#include "fields/field_color.h"
#include "platform/accessible_parts.h"
#include "platform/font_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

namespace tw::fields {

namespace {

const QColor kListBorder = toQColor(kDefaultBorderColor);
const QColor kRowHighlight(56, 144, 208);

} // namespace

DropDownListWindow::DropDownListWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(tw::FontText().toQFont());
    // The parts are built from the current rows when asked for, so they follow showRows without
    // being set again. In tree mode the list is empty, as the painted rows are not showing.
    ui::setAccessibleParts(this, [this] {
        std::vector<ui::AccessiblePart> parts;
        if (!treeMode_)
            for (int i = 0; i < rows_.size(); ++i)
                parts.push_back({rows_.at(i), rowBar(i), i == highlight_});
        return parts;
    });

    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setRange(0, 0);
    scroll_->hide();
}

QTreeWidget *DropDownListWindow::tree()
{
    // Made on the first use: most lists never show as a tree.
    if (!tree_) {
        tree_ = new QTreeWidget(this);
        tree_->setHeaderHidden(true);
        tree_->setFocusPolicy(Qt::NoFocus);
        tree_->setFrameShape(QFrame::NoFrame);
        tree_->setExpandsOnDoubleClick(false);
        // The tree may be made after the window was sized and the mode set, so it takes over both
        // here.
        tree_->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
        tree_->setVisible(treeMode_);
        connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
            if (onTreeClick)
                onTreeClick(node);
        });
    }
    return tree_;
}

void DropDownListWindow::layoutParts()
{
    // The bar is 18 pixels wide and leaves one for the border: in a window 200 wide it covers
    // columns 181 to 198.
    scroll_->setGeometry(width() - 19, 1, 18, std::max(0, height() - 2));
    if (tree_)
        tree_->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
}

void DropDownListWindow::setTreeMode(bool on)
{
    treeMode_ = on;
    // Switching the mode off must not create a tree merely to hide it.
    if (on || tree_)
        tree()->setVisible(on);
    if (on)
        scroll_->hide();
    update();
}

void DropDownListWindow::showRows(const QStringList &texts, int itemHeight, int highlight)
{
    rows_ = texts;
    itemHeight_ = itemHeight;
    highlight_ = highlight;
    setToolTip(highlight >= 0 && highlight < texts.size() ? texts.at(highlight) : QString());
    update();
}

void DropDownListWindow::showTree(const QList<DropDownGroup> &groups, const QList<DropDownItem> &items)
{
    QTreeWidget *nodes = tree();
    // Clearing deletes the old nodes, so node pointers kept from an earlier fill are no longer
    // valid.
    nodes->clear();
    for (const DropDownGroup &g : groups) {
        auto *groupNode = new QTreeWidgetItem(nodes, QStringList{g.text});
        for (int index : g.members) {
            auto *leaf = new QTreeWidgetItem(groupNode, QStringList{items.at(index).text});
            // The data goes on the leaves only; a group node has neither role, which tells the two
            // apart in a click.
            leaf->setData(0, IdRole, items.at(index).id);
            leaf->setData(0, IndexRole, index);
        }
    }
}

QRect DropDownListWindow::rowBar(int row) const
{
    // With rows 18 high, row 2 covers y = 38 to 55, after the 2 pixel margin at the top.
    return QRect(2, 2 + row * itemHeight_, std::max(0, width() - 4), itemHeight_);
}

void DropDownListWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(kListBorder);
    p.setBrush(Qt::NoBrush);
    // A one pixel outline reaches one pixel past the given size, hence the minus 1 to keep the
    // right and bottom edges visible.
    p.drawRect(0, 0, width() - 1, height() - 1);
    if (treeMode_)
        return;
    const int textRight = width() - 2;
    for (int i = 0; i < rows_.size(); ++i) {
        // The text starts 5 pixels inside the highlight bar and ends at the bar's right edge.
        const QRect r(7, 2 + i * itemHeight_, std::max(0, textRight - 7), itemHeight_);
        if (i == highlight_) {
            p.fillRect(rowBar(i), kRowHighlight);
            p.setPen(Qt::white);
        } else {
            p.setPen(Qt::black);
        }
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rows_.at(i));
    }
    if (highlight_ >= rows_.size() && highlight_ >= 0) {
        // a highlighted row without an item: the bar alone
        p.fillRect(rowBar(highlight_), kRowHighlight);
    }
}

void DropDownListWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!treeMode_ && onMove)
        onMove(event->position().y());
}

void DropDownListWindow::mousePressEvent(QMouseEvent *event)
{
    if (!treeMode_ && onPress)
        onPress(event->position().y(), event->button());
}

} // namespace tw::fields

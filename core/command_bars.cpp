#include "core/command_bars.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace tw::core {

namespace {

BarItem itemOf(const Command &c, const BarPlace &place, ModeMask mode)
{
    BarItem item;
    item.id = c.id;
    item.caption = c.caption;
    item.visible = !(place.hiddenIn & mode);
    item.groupStart = place.groupStart || (place.groupIn & mode);
    item.enabled = !(c.unavailableIn & mode) && !(place.disabledIn & mode);
    return item;
}

} // namespace

BarPlan planBars(const std::vector<Command> &rows, const std::vector<MenuTitle> &menus, ModeMask mode)
{
    BarPlan plan;
    for (const MenuTitle &m : menus)
        plan.menus.push_back({m.title, !(m.hiddenIn & mode), {}});
    std::vector<const Command *> inMenus, onBar;
    for (const Command &c : rows) {
        if (c.menu.placed() && c.menu.menu >= 0 && c.menu.menu < int(menus.size()))
            inMenus.push_back(&c);
        if (c.toolbar.placed())
            onBar.push_back(&c);
    }
    std::stable_sort(inMenus.begin(), inMenus.end(),
                     [](const Command *a, const Command *b) { return a->menu.position < b->menu.position; });
    std::stable_sort(onBar.begin(), onBar.end(),
                     [](const Command *a, const Command *b) { return a->toolbar.position < b->toolbar.position; });
    for (const Command *c : inMenus)
        plan.menus[size_t(c->menu.menu)].items.push_back(itemOf(*c, c->menu, mode));
    for (const Command *c : onBar)
        plan.toolbar.push_back(itemOf(*c, c->toolbar, mode));
    for (BarMenu &m : plan.menus)
        placeSeparators(m.items);
    placeSeparators(plan.toolbar);
    return plan;
}

void placeSeparators(std::vector<BarItem> &items)
{
    bool shownBefore = false;
    for (BarItem &i : items) {
        i.separator = i.visible && i.groupStart && shownBefore;
        shownBefore = shownBefore || i.visible;
        placeSeparators(i.children);
    }
}

QStringList shownItems(const std::vector<BarItem> &items)
{
    QStringList out;
    for (const BarItem &i : items) {
        if (!i.visible)
            continue;
        if (i.separator)
            out << QStringLiteral("|");
        out << i.caption;
    }
    return out;
}

namespace {

void shape(QAction *a, const BarItem &item, const ActionHook &hook)
{
    a->setVisible(item.visible);
    a->setEnabled(item.enabled);
    a->setCheckable(item.checkable);
    if (hook)
        hook(a, item);
}

} // namespace

void fillMenu(QMenu *menu, const std::vector<BarItem> &items, const ActionHook &hook)
{
    for (const BarItem &item : items) {
        if (item.separator)
            menu->addSeparator();
        if (item.isPopup()) {
            QMenu *sub = menu->addMenu(item.caption);
            if (hook)
                hook(sub->menuAction(), item);
            fillMenu(sub, item.children, hook);
        } else {
            auto *a = new QAction(item.caption, menu);
            shape(a, item, hook);
            menu->addAction(a);
        }
    }
}

std::vector<QMenu *> fillMenuBar(QMenuBar *bar, const std::vector<BarMenu> &menus, const ActionHook &hook)
{
    bar->clear();
    std::vector<QMenu *> out;
    for (const BarMenu &m : menus) {
        QMenu *menu = bar->addMenu(m.title);
        menu->menuAction()->setVisible(m.visible);
        fillMenu(menu, m.items, hook);
        out.push_back(menu);
    }
    return out;
}

void fillToolBar(QToolBar *bar, const std::vector<BarItem> &items, const ActionHook &hook, QSize buttonSize)
{
    for (const BarItem &item : items) {
        if (item.separator)
            bar->addSeparator();
        auto *a = new QAction(item.caption, bar);
        shape(a, item, hook);
        bar->addAction(a);
        if (buttonSize.isValid())
            if (QWidget *button = bar->widgetForAction(a))
                button->setFixedSize(buttonSize);
    }
}

} // namespace tw::core

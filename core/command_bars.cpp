/*
 * Turns command rows into bars in two steps. planBars works on plain data: it sorts the rows,
 * nests them in their popups and marks the lines. The fill functions then build Qt objects from
 * such a plan and pass the items' actions through the hook. showPlanned later lays another plan
 * over a built bar; it pairs actions with items by index alone, so the bar has to hold one action
 * per item, in the plan's order.
 */
#include "core/command_bars.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace tw::core {

namespace {

BarItem itemOf(const Command &c, const BarPlace &place, ModeMask mode)
{
    BarItem item;
    item.id = c.id;
    item.caption = c.caption;
    // One shared bit is enough: hiddenIn 6 hides the item in modes 2 and 4 and shows it in mode 1.
    item.visible = !(place.hiddenIn & mode);
    item.groupStart = place.groupStart || (place.groupIn & mode);
    // unavailableIn belongs to the command and counts on each of its bars; disabledIn belongs to
    // this place alone, and Dispatcher::run does not test it.
    item.enabled = !(c.unavailableIn & mode) && !(place.disabledIn & mode);
    item.checkable = place.checkable;
    item.kind = place.kind;
    return item;
}

// Moves the items placed in a popup among the popup's items (found by id
// in the items before them or nested there).
BarItem *findItem(std::vector<BarItem> &items, int id)
{
    // Searches depth first. An item with the right id that is no popup is passed over, since ids
    // may repeat. The pointer leads into the vectors and holds until the one containing the item
    // grows, so nest uses it at once.
    for (BarItem &i : items) {
        if (i.id == id && i.isPopup())
            return &i;
        if (BarItem *inner = findItem(i.children, id))
            return inner;
    }
    return nullptr;
}

// A popup that repeats a menu takes that menu's planned items.
std::vector<BarItem> nest(const std::vector<const Command *> &rows, const BarPlace Command::*place, ModeMask mode,
                          const std::vector<BarMenu> &menus = {})
{
    std::vector<BarItem> items;
    for (const Command *c : rows) {
        const BarPlace &p = c->*place;
        BarItem item = itemOf(*c, p, mode);
        // The popup gets its own copy of the menu's items. While the menus themselves are being
        // nested the list is empty, so repeatsMenu has no effect there.
        if (p.repeatsMenu >= 0 && size_t(p.repeatsMenu) < menus.size())
            item.children = menus[size_t(p.repeatsMenu)].items;
        // The search sees just the rows handled so far, which is why the caller sorts popups
        // first. A row whose popup is not found stands on the bar itself.
        BarItem *popup = p.popup ? findItem(items, p.popup) : nullptr;
        (popup ? popup->children : items).push_back(std::move(item));
    }
    return items;
}

} // namespace

BarPlan planBars(const std::vector<Command> &rows, const std::vector<MenuTitle> &menus, ModeMask mode)
{
    BarPlan plan;
    for (const MenuTitle &m : menus)
        plan.menus.push_back({m.title, !(m.hiddenIn & mode), {}});
    std::vector<const Command *> inMenus, onBar, inContext;
    for (const Command &c : rows) {
        // A menu index outside the titles keeps the row off the menus; its toolbar and context
        // places still count.
        if (c.menu.placed() && c.menu.menu >= 0 && c.menu.menu < int(menus.size()))
            inMenus.push_back(&c);
        if (c.toolbar.placed())
            onBar.push_back(&c);
        if (c.context.placed())
            inContext.push_back(&c);
    }
    // Popups first, so that their items find them; then by position.
    auto order = [](const BarPlace Command::*place) {
        return [place](const Command *a, const Command *b) {
            const BarPlace &x = a->*place, &y = b->*place;
            // Rows standing on the bar itself come before rows in a popup, whatever their
            // positions: popup 0, position 5 precedes popup 7, position 1. Among rows in popups
            // position decides, so a popup inside another popup must sort before its own items.
            if ((x.popup != 0) != (y.popup != 0))
                return x.popup == 0;
            return x.position < y.position;
        };
    };
    // A stable sort keeps rows of equal position in table order.
    std::stable_sort(inMenus.begin(), inMenus.end(), order(&Command::menu));
    std::stable_sort(onBar.begin(), onBar.end(), order(&Command::toolbar));
    std::stable_sort(inContext.begin(), inContext.end(), order(&Command::context));
    for (size_t m = 0; m < menus.size(); ++m) {
        std::vector<const Command *> inThis;
        for (const Command *c : inMenus)
            if (c->menu.menu == int(m))
                inThis.push_back(c);
        // Each menu is nested by itself, so a row finds its popup within its own menu.
        plan.menus[m].items = nest(inThis, &Command::menu, mode);
        placeSeparators(plan.menus[m].items);
    }
    // Has to follow the loop above: a popup that repeats a menu copies the items finished there.
    plan.toolbar = nest(onBar, &Command::toolbar, mode, plan.menus);
    plan.context = nest(inContext, &Command::context, mode, plan.menus);
    placeSeparators(plan.toolbar);
    placeSeparators(plan.context);
    return plan;
}

void placeSeparators(std::vector<BarItem> &items)
{
    bool shownBefore = false;
    for (BarItem &i : items) {
        // The line belongs to the starting item and goes with it: after a shown A, a hidden group
        // start B and a shown plain C, C has no line before it. The flag is assigned for every
        // item, so a second run replaces the first.
        i.separator = i.visible && i.groupStart && shownBefore;
        shownBefore = shownBefore || i.visible;
        placeSeparators(i.children);
    }
}

void placeGroupLines(std::vector<BarItem> &items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        BarItem &start = items[i];
        start.separator = false;
        placeGroupLines(start.children);
        if (!start.groupStart)
            continue;
        // Looks from the start up to the next group start for a shown item. With the start B
        // hidden and its follower C shown, B still carries the line, and the fill functions draw
        // it because they test the flag and not the visibility.
        for (size_t j = i; j < items.size() && (j == i || !items[j].groupStart); ++j)
            if (items[j].visible) {
                start.separator = true;
                break;
            }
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
    // The hook runs last, so what it sets on the action overrides the planned state.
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
            shape(sub->menuAction(), item, hook);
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
        // A hidden menu is still built and returned, so an index into the result is the index of
        // the planned menu.
        menu->menuAction()->setVisible(m.visible);
        fillMenu(menu, m.items, hook);
        out.push_back(menu);
    }
    return out;
}

void fillToolBar(QToolBar *bar, const std::vector<BarItem> &items, const ActionHook &hook, QSize buttonSize,
                 const WidgetMaker &makeWidget)
{
    // Unlike fillMenuBar this does not clear the bar; the items are appended to what it holds.
    for (const BarItem &item : items) {
        QWidget *widget = nullptr;
        // Without a maker, or when it returns null, the item is skipped before its line is added,
        // and the bar gets no action for it.
        if (item.kind == BarKind::Widget && !(makeWidget && (widget = makeWidget(bar, item))))
            continue;
        if (item.separator)
            bar->addSeparator();
        if (widget) {
            QAction *a = bar->addWidget(widget);
            a->setText(item.caption);
            shape(a, item, hook);
        } else if (item.isPopup()) {
            auto *button = new QToolButton(bar);
            button->setText(item.caption);
            button->setToolButtonStyle(bar->toolButtonStyle());
            button->setPopupMode(QToolButton::MenuButtonPopup);
            auto *menu = new QMenu(button);
            fillMenu(menu, item.children, hook);
            button->setMenu(menu);
            QAction *a = bar->addWidget(button);
            a->setText(item.caption);
            shape(a, item, hook);
            // The button is not tied to the action's icon, so the icon is copied once, after the
            // hook has had its chance to set it.
            button->setIcon(a->icon());
            // A click on the face triggers the action, so a connection the hook made to the action
            // serves the button too.
            QObject::connect(button, &QToolButton::clicked, a, [a] { a->trigger(); });
        } else {
            auto *a = new QAction(item.caption, bar);
            shape(a, item, hook);
            bar->addAction(a);
            // The toolbar has a button for the action only once it is added. The default size is
            // invalid and leaves the buttons their natural size.
            if (buttonSize.isValid())
                if (QWidget *button = bar->widgetForAction(a))
                    button->setFixedSize(buttonSize);
        }
    }
}

namespace {

// The bar's own items (not its lines), with their popups' items in turn.
void showItems(QWidget *bar, const std::vector<BarItem> &items)
{
    // Old lines go first, so that the remaining actions pair with the items by index. actions()
    // returns a copy, which the removals do not disturb.
    for (QAction *a : bar->actions())
        if (a->isSeparator()) {
            bar->removeAction(a);
            delete a;
        }
    const QList<QAction *> actions = bar->actions();
    const qsizetype count = std::min(actions.size(), qsizetype(items.size()));
    for (qsizetype i = 0; i < count; ++i) {
        QAction *a = actions[i];
        const BarItem &item = items[size_t(i)];
        a->setVisible(item.visible);
        if (item.separator) {
            // The new line goes into the bar but not into the list taken above, so the indexes
            // keep matching.
            auto *line = new QAction(bar);
            line->setSeparator(true);
            bar->insertAction(a, line);
        }
        // A popup on a menu is the action's own menu; on the toolbar it hangs on the button inside
        // a widget action and is reached through that.
        QWidget *popup = a->menu();
        if (auto *w = qobject_cast<QWidgetAction *>(a))
            if (auto *button = qobject_cast<QToolButton *>(w->defaultWidget()))
                popup = button->menu();
        if (popup)
            showItems(popup, item.children);
    }
}

} // namespace

void showPlanned(QWidget *bar, const std::vector<BarItem> &items) { showItems(bar, items); }

} // namespace tw::core

#pragma once
#include "core/commands.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The menus and toolbars of a window, built from its command rows in one
// place: a plan first (which items a mode shows, where lines go, what is
// enabled), then the Qt bars from the plan.
namespace tw::core {

// One item of a bar as a mode shows it.
struct BarItem {
    int id = 0;
    QString caption;
    bool visible = true;
    bool groupStart = false; // marked as starting a group in this mode
    bool separator = false;  // a line is drawn before it (a group start after a shown item)
    bool enabled = true;
    bool checkable = false;
    BarKind kind = BarKind::Action;
    std::vector<BarItem> children; // a popup's items
    bool isPopup() const { return kind == BarKind::Popup || !children.empty(); }
};

struct BarMenu {
    QString title;
    bool visible = true;
    std::vector<BarItem> items;
};

struct BarPlan {
    std::vector<BarMenu> menus;
    std::vector<BarItem> toolbar;
    std::vector<BarItem> context; // the context menu's items
};

// A menu of a window: its title and the modes that hide it.
struct MenuTitle {
    QString title;
    ModeMask hiddenIn = 0;
};

// The bars of the rows in a mode: each menu's items by position, the
// toolbar's by slot, the context menu's by position, with the lines between
// shown groups. A row placed in a popup stands among the popup's items, by
// its position there; a popup that repeats a menu holds that menu's items.
BarPlan planBars(const std::vector<Command> &rows, const std::vector<MenuTitle> &menus, ModeMask mode);

// Lines: a group start draws one only after a shown item of the bar.
void placeSeparators(std::vector<BarItem> &items);

// Lines as the print preview's toolbar draws them while its items come and
// go: one before every group an item of which shows, at the start of the
// bar too.
void placeGroupLines(std::vector<BarItem> &items);

// The items a bar shows, as text: captions with "|" for a line.
QStringList shownItems(const std::vector<BarItem> &items);

// Called for every item's action built (a popup item's too, through its
// menu action; not for the menus of a menu bar), to give it its icon, data
// and connection.
using ActionHook = std::function<void(QAction *action, const BarItem &item)>;

// Makes the widget of a toolbar item of BarKind::Widget (parented to the
// bar); null leaves the item out.
using WidgetMaker = std::function<QWidget *(QToolBar *bar, const BarItem &item)>;

// The built Qt bars: an item's line, its caption, visibility and enabling
// as planned. A popup is a sub-menu; on the toolbar a split button whose
// face triggers the item's action and whose drop-down holds the popup's
// items (the button takes the icon the hook gives the action).
void fillMenu(QMenu *menu, const std::vector<BarItem> &items, const ActionHook &hook);
// Clears the bar, then one menu per planned menu; returns them in order.
std::vector<QMenu *> fillMenuBar(QMenuBar *bar, const std::vector<BarMenu> &menus, const ActionHook &hook);
// The toolbar's buttons; a valid size fixes every plain button's size.
void fillToolBar(QToolBar *bar, const std::vector<BarItem> &items, const ActionHook &hook, QSize buttonSize = {},
                 const WidgetMaker &makeWidget = {});

// A bar built from one mode's plan shown as another plan of the same rows
// has it (a window's mode changing while it is open): each item shown or
// hidden, its popup's items too, and the lines drawn afresh between the
// shown groups. Enabling and ticks stay as the window set them.
void showPlanned(QWidget *bar, const std::vector<BarItem> &items);

} // namespace tw::core

#pragma once
#include "core/command_bars.h"

#include <QIcon>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The designer's bars as data: the three menus, the context menu, the
// toolbar and the format panel's groups, each item with its caption (the
// name its command is dispatched by), its id (the key of its icon) and
// whether it starts a group. The format popups stand in two places (the
// 格式 menu and the context menu), so the bars are laid out as trees of
// items here rather than placed by the command rows; they are built by
// core/command_bars.h like every window's.
namespace tw::designer {

using BarCommand = core::BarItem;

// A menu of the menu bar: its title, id and items.
struct BarMenuCommand {
    QString caption;
    int id = 0;
    std::vector<BarCommand> children;
};

// The menu bar's three popups: 编辑(&E), 控件(&C), 格式(&O).
const std::vector<BarMenuCommand> &menuBarCommands();
// The context menu (id 401): its entries, the last one the 格式(&O) popup.
inline constexpr int kContextMenuId = 401;
const std::vector<BarCommand> &contextMenuCommands();
// The toolbar "ToolBar": twenty buttons, 指针 at position 7.
inline const QString kToolBarName = QStringLiteral("ToolBar");
inline constexpr int kToolButtonWidth = 51;
inline constexpr int kToolButtonHeight = 42;
const std::vector<BarCommand> &toolBarCommands();

// The pointer and the twelve drawing tools, in menu order.
inline const QString kPointerTool = QStringLiteral("指针");
const std::vector<QString> &toolCaptions();
bool isToolCaption(const QString &caption);

struct PanelItem {
    QString caption;
    int id = 0;
    int icon = 0; // index into the panel's icon list
};
struct PanelGroup {
    int id = 0;
    QString caption;
    std::vector<PanelItem> items;
};
// The format panel's five groups.
const std::vector<PanelGroup> &formatPanelGroups();

// The caption an action carries as its data: what the dispatch reads.
QString commandCaption(const QAction *action);
// The id an action carries.
int commandId(const QAction *action);

// An icon of our own for a command id (a small picture with the command's
// first character), cached by id.
class IconSource {
public:
    static QIcon forCommand(int id, const QString &caption);
    static QIcon forPanel(int index, const QString &caption);
};

// Builds the tables into Qt bars. Every action carries its caption and id;
// the tool actions are checkable, ticked by code (no exclusive group).
void fillMenuBar(QMenuBar *bar, const std::vector<BarMenuCommand> &menus);
void fillMenu(QMenu *menu, const std::vector<BarCommand> &commands);
void fillToolBar(QToolBar *bar, const std::vector<BarCommand> &commands);

} // namespace tw::designer

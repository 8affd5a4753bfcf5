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

// The designer's bars from its command rows: the three menus, the toolbar
// and the context menu, each item with its caption (the name its command is
// dispatched by), its id (the key of its icon) and whether it starts a
// group; and the format panel's groups. The format popups are placed once,
// in the 格式 menu; the context menu's 格式(&O) repeats that menu. The bars
// are built by core/command_bars.h like every window's.
namespace tw::designer {

// The menu bar's three menus: 编辑(&E), 控件(&C), 格式(&O).
const std::vector<core::MenuTitle> &menuTitles();
inline constexpr int kFormatMenu = 2;
// The context menu (id 401): its entries, the last one the 格式(&O) popup.
inline constexpr int kContextMenuId = 401;
// The toolbar "ToolBar": twenty buttons, 指针 at position 7.
inline const QString kToolBarName = QStringLiteral("ToolBar");
inline constexpr int kToolButtonWidth = 51;
inline constexpr int kToolButtonHeight = 42;

// Gives the window's rows their ids and places on the bars (by caption;
// ids repeat: 定位 on the toolbar and 全部智能定位 in the menu are both
// 502), and adds the popups, which run nothing.
void placeOnBars(std::vector<core::Command> &rows);

// The pointer and the twelve drawing tools, in menu order.
inline const QString kPointerTool = QStringLiteral("指针");
const std::vector<QString> &toolCaptions();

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

// Builds the bars from the rows, in this order (the first item of an id
// draws its icon): the menu bar, the toolbar, the context menu. Every
// action carries its caption and id (a popup's id 0: it is no command); the
// tool actions are checkable, ticked by code (no exclusive group).
void fillBars(QMenuBar *menuBar, QToolBar *toolBar, QMenu *contextMenu, const std::vector<core::Command> &rows);

} // namespace tw::designer

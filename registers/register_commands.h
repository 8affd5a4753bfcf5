#pragma once
#include "registers/register_mode.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

// The register window's 31 commands as one table: caption (the dispatch
// key), id (the icon), menu and position, group lines, toolbar slot, the
// right asked first and the handler, with the bars of each mode as data.
namespace tw::registers {

class RegisterCommands;

enum class RegisterMenu { File, Edit, Operate, Manage };

// The modes as the bars trim them: the three table modes, the result
// modes (单票汇总, 多票汇总, 多票联查) and any other mode text (untrimmed).
enum ModeBit : unsigned { InQuery = 1, InBatch = 2, InManagement = 4, InResults = 8 };
unsigned modeBit(RegisterMode mode);

enum class RightKind {
    None,
    ModeSuffix, // the window's mode + right ("批量套打" + "_删除"), asked of the window's rightDenied
    Fixed,      // right as it stands, asked of the window's rightDenied
    MainWindow, // right as it stands, asked of the main window's rightDenied
};

struct RegisterCommand {
    int id = 0;
    QString caption;
    RegisterMenu menu = RegisterMenu::File;
    int menuPos = 0;            // from 1 in its menu
    bool menuGroup = false;     // a separator precedes it when built
    unsigned menuHidden = 0;    // modes that hide the item
    unsigned menuGroupIn = 0;   // modes that mark it as starting a group
    int toolbarSlot = 0;        // 1..20, 0 when not on the toolbar
    bool toolGroup = false;
    unsigned toolHidden = 0;
    unsigned toolGroupIn = 0;
    RightKind rightKind = RightKind::None;
    QString right;
    void (RegisterCommands::*handler)() = nullptr;
};

// Every command in menu order (文件, 编辑, 操作, 管理).
const std::vector<RegisterCommand> &registerCommandTable();
const RegisterCommand *registerCommand(const QString &caption);
const RegisterCommand *registerCommandById(int id);

// The right a command asks in a mode; empty when it asks none.
QString commandRight(const RegisterCommand &cmd, const QString &modeName);

// ---- the bars of a mode -------------------------------------------------------------

struct BarItem {
    int id = 0;
    QString caption;
    bool visible = true;
    bool groupStart = false; // marked as starting a group in this mode
    bool separator = false;  // a line is drawn before it (a group start after a shown item)
    bool enabled = true;
};

struct BarMenu {
    QString title;
    bool visible = true;
    std::vector<BarItem> items;
};

struct BarPlan {
    std::vector<BarMenu> menus; // 文件(&F), 编辑(&E), 操作(&O), 管理(&M)
    std::vector<BarItem> toolbar; // slots 1..20
};

inline constexpr int kToolButtonWidth = 56;
inline constexpr int kToolButtonHeight = 42;
inline constexpr int kBarFontPoints = 9;

BarPlan planRegisterBars(RegisterMode mode);

// The items a bar shows, as text: captions with "|" for a line.
QStringList shownItems(const std::vector<BarItem> &items);

// The 16 × 16 icon of a command id, drawn.
QIcon commandIcon(int id);

} // namespace tw::registers

#pragma once
#include "core/command_bars.h"
#include "registers/register_mode.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

// The register window's 31 commands as one table of core::Command rows:
// caption (the dispatch key), id (the icon), menu and position, group
// lines, toolbar slot, the right asked first and the handler, with the bars
// of each mode as data.
namespace tw::registers {

class RegisterCommands;

enum class RegisterMenu { File, Edit, Operate, Manage };

// The modes as the bars trim them: the three table modes, the result
// modes (单票汇总, 多票汇总, 多票联查) and any other mode text (trims nothing).
enum ModeBit : unsigned { InQuery = 1, InBatch = 2, InManagement = 4, InResults = 8, InOther = 16 };
unsigned modeBit(RegisterMode mode);

// Every command in menu order (文件, 编辑, 操作, 管理), without handlers:
// what the bars and the rights are planned from.
const std::vector<core::Command> &registerCommandTable();
const core::Command *registerCommand(const QString &caption);
const core::Command *registerCommandById(int id);
// The modes in which a command stands on none of the shown bars: there it
// does not run.
core::ModeMask unavailableModes(int id);
// What a command says when the window's mode does not offer it.
QString commandNotOffered(const QString &caption, const QString &modeName);
// The same rows, their handlers run on the window's commands, each
// unavailable in the modes whose bars do not show it.
std::vector<core::Command> registerCommandRows(RegisterCommands &target);

// ---- the bars of a mode -------------------------------------------------------------

inline constexpr int kToolButtonWidth = 56;
inline constexpr int kToolButtonHeight = 42;
inline constexpr int kBarFontPoints = 9;

// 文件(&F), 编辑(&E), 操作(&O), 管理(&M) and the toolbar's slots 1..20.
core::BarPlan planRegisterBars(RegisterMode mode);

// The 16 × 16 icon of a command id, drawn.
QIcon commandIcon(int id);

} // namespace tw::registers

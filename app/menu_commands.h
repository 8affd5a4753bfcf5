#pragma once
#include "core/command_bars.h"
#include "core/commands.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The main window's menu bar and its command dispatch. Every command of
// the main window — menu items, section links and the task panels — is
// chosen by its caption (item ids are not unique).
namespace tw::app::menu {

// The menu bar's menus: "文件(&F)", "帮助(&H)".
const std::vector<core::MenuTitle> &menuTitles();

// What the menu bar's commands do: the main window's.
struct MenuHandlers {
    std::function<void()> openAccountSet, exit, help, webSite, about;
};
// The menu bar's rows, each with its id and place: "文件(&F)": 101 打开账套,
// 103 退出; "帮助(&H)": 201 帮助手册, 202 Corvane软件官网, 204
// 关于CorvaneTallisk.
std::vector<core::Command> menuBarCommands(MenuHandlers handlers);

// Texts of the commands.
inline const QString kExitQuestion = QStringLiteral("确定退出CorvaneTallisk2013吗？");
inline const QString kAdministrator = QStringLiteral("系统管理员");
// "【用户管理】权限只限于\"系统管理员\"拥有！"
QString userManagementDenied();
// "您已超过<days>天未备份，是否现在备份？"
QString backupReminder(int days);
// The setting that holds the maker's web address (no address is built in).
inline const QString kWebSiteSetting = QStringLiteral("Web/HomePage");
inline const QString kMsgNoWebSite = QStringLiteral("未设置软件官网地址。");
// "无法打开\"<path>\"！" — a document or program the system could not open.
QString cannotOpen(const QString &path);
// The help file and the updater program, in the program's folder.
QString helpFile();
QString updaterProgram();

// The days the backup is overdue when the exit reminder applies: the due
// moment is the last backup plus the interval in days; when it lies before
// now, the calendar days from the due date to now's date; nullopt when no
// reminder is due (a missing date or interval, or not yet due).
std::optional<int> overdueBackupDays(const QVariant &lastBackup, const QVariant &intervalDays, const QDateTime &now);

// Commands by caption: the main window's table and the task panel's rows
// go into one dispatcher.

} // namespace tw::app::menu

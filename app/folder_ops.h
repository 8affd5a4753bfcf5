#pragma once
#include "core/folder_records.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tw::db {
class Connection;
}

// Bill folders (rows of 票据种类表, the folder tabs of the main window) and
// the folder commands of the task panel without the window: each command
// asks through the message service, writes in one transaction and returns
// what the main window has to change in its tabs.
//
// Folder names are compared without letter case, as the key of 票据种类表
// does: a folder "ABC" counts as taken while "abc" exists.
namespace tw::app {

inline const QString kNewFolderTitle = QStringLiteral("新建票夹");
inline const QString kNewFolderPrompt = QStringLiteral("新增票夹名称：");
inline const QString kRenameFolderTitle = QStringLiteral("重命名票夹");
inline const QString kRenameFolderPrompt = QStringLiteral("票夹名称：");

// "票夹名称\"<name>\"已存在，请重新命名！"
QString folderExistsMessage(const QString &name);
// "确定删除票夹\"<name>\"及所含票据吗？确定删除后将不能再恢复！"
QString deleteFolderQuestion(const QString &name);

// ---- records (core/folder_records.h) ------------------------------------------

// The commands trim the typed name, end quietly on an empty one and refuse
// one core::folders::folderNameProblem() finds fault with.

// Deletes a folder with its templates (rows, field records, both register
// tables each). One transaction. Returns the templates deleted.
QStringList deleteFolder(db::Connection &c, const QString &name);

// ---- commands -----------------------------------------------------------------

// 新建票夹: asks for the name, refuses a taken one, inserts the folder.
// Returns the new folder's name (the caller adds its tab at the end and
// selects it); nullopt when nothing was written.
std::optional<QString> NewFolder(db::Connection &c, QWidget *parent = nullptr);

// 重命名票夹 for the current folder: asks for the name (default the current
// name); an empty or unchanged answer ends quietly; a taken name is refused.
// Returns the new name (the caller sets the selected tab's caption).
std::optional<QString> RenameFolder(db::Connection &c, const QString &current, QWidget *parent = nullptr);

// 删除票夹 for the current folder: asks, then deletes the folder with its
// templates. Returns true when deleted (the caller removes the tab).
bool DeleteFolder(db::Connection &c, const QString &current, QWidget *parent = nullptr);

} // namespace tw::app

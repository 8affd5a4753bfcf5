#pragma once
#include <QString>
#include <QStringList>

namespace tw::db {
class Connection;
}

// The bill folders (票据种类表): the folder tabs of the main window, in
// their 排序 order. Every read and write of the table goes through here.
// Folder names are compared without letter case, as the table's key does.
namespace tw::core::folders {

inline const QString kFolderTable = QStringLiteral("票据种类表");
inline const QString kFolderNameColumn = QStringLiteral("票据种类");
inline const QString kFolderOrderColumn = QStringLiteral("排序");
// The stored width of a folder name.
inline constexpr int kFolderNameMaxLength = 50;

// The folder names in ascending 排序 (the order of the tabs).
QStringList readFolders(db::Connection &c);
// True when a folder other than the one named `except` has this name,
// letter case not counted.
bool folderNameTaken(db::Connection &c, const QString &name, const QString &except = {});
// Inserts one folder with 排序 = the largest 排序 + 1, or 1 for the first.
void insertFolder(db::Connection &c, const QString &name);
// Renames a folder; its templates follow. One transaction.
void renameFolder(db::Connection &c, const QString &from, const QString &to);
// Deletes the folder's row only (its templates are the caller's).
void removeFolderRow(db::Connection &c, const QString &name);
// Sets 排序 to 0, 1, 2, … in the order given. One transaction.
void saveFolderOrder(db::Connection &c, const QStringList &order);

} // namespace tw::core::folders

#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tw::db {
class Connection;
}

// The template search of the main window without its controls: the
// candidate names of a scope, the suggestion filter and the look-up.
namespace tw::app::search {

// The scope buttons 票夹, 本地, 在线 by index.
enum class Scope : int { Folder = 0, Local = 1, Online = 2 };

inline const QString kMsgNoFolder = QStringLiteral("不存在票夹,请先创建票夹后再操作。");
inline const QString kRight = QStringLiteral("模板搜索");
// "找不到模板\"<text>\"！"
QString notFoundMessage(const QString &text);

// Whether suggestions are shown while typing (not for the online scope).
inline bool autoFilter(Scope scope) { return scope != Scope::Online; }

// The candidate names of a scope in the order the database returns them;
// folder is the selected tab's caption (used by the folder scope only).
QStringList candidates(db::Connection &connection, Scope scope, const QString &folder);
// The candidate list as the drop-down's item data: lines joined by CR LF,
// none after the last.
QString joinItemData(const QStringList &names);
// The suggestions for the typed text: every line of the item data that
// contains the text, exact comparison of characters, in candidate order.
QStringList suggestions(const QString &itemData, const QString &text);

struct Hit {
    QString folder; // 票据种类 of the found template (the local scope)
    QString name;   // 票据模板名称 as stored
};
// The search itself, by the database's own text comparison; whole names
// only. Folder scope: within the folder; local scope: every folder. The
// online scope and an empty text find nothing here.
std::optional<Hit> find(db::Connection &connection, Scope scope, const QString &folder, const QString &text);

} // namespace tw::app::search

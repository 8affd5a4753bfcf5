#pragma once
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

// The bars of the book window as data: every menu and toolbar item with its
// id and group mark, and which items each view shows.
namespace tw::cashier {

enum class BarPlace { FileMenu, EditMenu, OperateMenu, Toolbar };

struct BarItem {
    BarPlace place;
    QString caption;
    int id = 0;
    bool group = false; // a separator before it
};

// In the order the bars show them.
const std::vector<BarItem> &bookBarItems();

inline const QString ClassLabelCaption = QStringLiteral("账户类别：");
inline const QString ClassBoxCaption = QStringLiteral("类别");
inline const QString FileMenuTitle = QStringLiteral("文件(&F)");
inline const QString EditMenuTitle = QStringLiteral("编辑(&E)");
inline const QString OperateMenuTitle = QStringLiteral("操作(&O)");

// Items a view shows, as "place:caption" keys (see itemKey); the rest hide.
// `bankClass`: the account list's 类别 box selects "银行存款".
std::set<QString> shownItems(const QString &caption, bool bankClass);
QString itemKey(BarPlace place, const QString &caption);
// Whether a whole menu shows in a view.
bool menuShown(const QString &caption, BarPlace menu);
// The toolbar's 列属性 starts a group only in the account list.
bool columnsItemStartsGroup(const QString &caption);

} // namespace tw::cashier

#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tw::fields {
class SComboBox;
}

// The drop-down fields of a bill fed from data tables: the list is built
// afresh at every opening (a data table's rows, flat or as a tree, or the
// field's fixed items), a row can be picked in the data-table window, and
// a chosen row fills the other fields of the drop-down's group.
namespace tw::fillin {

class FillInWindow;

inline const QString kMsgLinkMissing = QStringLiteral("关联数据表名或列名不存在,请检查！");
inline const QString kMsgTreeWithoutRoot = QStringLiteral("下拉框为树型结构,请设置根目录关联列名！");

struct SqlQuery {
    QString sql;
    QVariantList params;
};

// The rows of a data-table drop-down: ID and the listed column (and the
// root column for a tree, rows whose root is Null left out), only rows
// whose column contains `text` when filtering, ordered by the listed
// column (sortMode 1 ascending, 2 descending, else unordered). Names are
// quoted, the pattern is a parameter. Throws db::NameError for a name
// that cannot be one.
SqlQuery dropDownRowsQuery(const QString &table, const QString &column, const QString &root, bool filter,
                           const QString &text, int sortMode);

// The fixed items kept: the lines of itemData (CR LF between them), only
// those holding `text` with exactly that case when filtering a non-empty
// text.
QStringList fixedItems(const QString &itemData, bool filter, const QString &text);

// The three handlers of the window's drop-downs.
void dropDownOpen(FillInWindow &w, fields::SComboBox &box);
void dropDownPicClick(FillInWindow &w, fields::SComboBox &box);
void dropDownClose(FillInWindow &w, fields::SComboBox &box, qint64 id);

// Connects the handlers to the window's event router.
void connectDropDowns(FillInWindow &w);

} // namespace tw::fillin

#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tw::db { class Connection; }

// 公共_基础资料 without its window: one of the two pick lists (凭证字,
// 结算方式) edited in memory and saved in one transaction.
namespace tw::cashier {

// The two tables the editor may edit; any other name is refused.
bool isBasicListTable(const QString &name);

class BasicList {
public:
    // Loads the rows ordered by 排序; nullopt when `table` is not one of
    // the two lists.
    static std::optional<BasicList> load(db::Connection &c, const QString &table);

    QString table() const { return table_; }
    QStringList items() const;
    int count() const { return int(items_.size()); }
    int selected() const { return selected_; }
    void select(int index);
    bool changed() const { return changed_; }

    // Buttons: 删除/修改 need a selection; 上移 not on the first, 下移 not on the last.
    bool canDelete() const { return selected_ >= 0; }
    bool canModify() const { return selected_ >= 0; }
    bool canMoveUp() const { return selected_ > 0; }
    bool canMoveDown() const { return selected_ >= 0 && selected_ < count() - 1; }

    // An empty text adds nothing; the list counts as changed either way.
    void add(const QString &text);
    void modify(const QString &text);
    void remove();
    void moveUp();
    void moveDown();

    // Writes the list in one transaction; 排序 is renumbered from the list
    // order so that no two items share a place.
    void save(db::Connection &c);

    // The input box's prompt: the list's name and "：".
    QString prompt() const { return table_ + QStringLiteral("："); }

private:
    struct Item { qint64 id = 0; QString text; };
    QString table_;
    std::vector<Item> items_;
    std::vector<qint64> removed_;
    int selected_ = -1;
    bool changed_ = false;
};

} // namespace tw::cashier

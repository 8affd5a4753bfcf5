/*
 * Edits one pick list in memory and writes it back in a single transaction. load reads the rows,
 * the editing methods change items_ and the selection, and removed_ collects the ids of deleted
 * rows until save. An item with id 0 has no row yet, which decides between insert and update.
 */
#include "cashier/basic_list.h"
#include "platform/db.h"

namespace tw::cashier {

bool isBasicListTable(const QString &name)
{
    return name == QStringLiteral("凭证字") || name == QStringLiteral("结算方式");
}

std::optional<BasicList> BasicList::load(db::Connection &c, const QString &table)
{
    // The table name becomes part of the SQL text, as it cannot be bound as a parameter, so only
    // the two known names get past here.
    if (!isBasicListTable(table))
        return std::nullopt;
    BasicList l;
    l.table_ = table;
    const auto rs = c.query(QStringLiteral("SELECT \"ID\", \"项目名称\" FROM %1 ORDER BY \"排序\", \"ID\"")
                                .arg(db::quoteIdent(table)));
    for (const auto &r : rs.rows)
        l.items_.push_back({db::toInt(r.at(0)), db::toText(r.at(1))});
    l.selected_ = l.items_.empty() ? -1 : 0;
    return l;
}

QStringList BasicList::items() const
{
    QStringList out;
    for (const Item &i : items_)
        out << i.text;
    return out;
}

void BasicList::select(int index)
{
    // An index out of range keeps the current selection: with 3 items and item 1 selected,
    // select(5) leaves 1.
    selected_ = (index >= 0 && index < count()) ? index : (count() > 0 ? selected_ : -1);
}

void BasicList::add(const QString &text)
{
    changed_ = true;
    if (text.isEmpty())
        return;
    items_.push_back({0, text});
    selected_ = count() - 1;
}

void BasicList::modify(const QString &text)
{
    changed_ = true;
    if (selected_ < 0 || text.isEmpty() || text == items_[size_t(selected_)].text)
        return;
    items_[size_t(selected_)].text = text;
}

void BasicList::remove()
{
    if (selected_ < 0)
        return;
    changed_ = true;
    // An item added since the last save has no row to delete.
    if (items_[size_t(selected_)].id)
        removed_.push_back(items_[size_t(selected_)].id);
    items_.erase(items_.begin() + selected_);
    // Removing the last of 3 items moves the selection from 2 to 1; removing the only item gives
    // -1.
    if (selected_ >= count())
        selected_ = count() - 1;
}

void BasicList::moveUp()
{
    if (!canMoveUp())
        return;
    std::swap(items_[size_t(selected_)], items_[size_t(selected_ - 1)]);
    --selected_;
    changed_ = true;
}

void BasicList::moveDown()
{
    if (!canMoveDown())
        return;
    std::swap(items_[size_t(selected_)], items_[size_t(selected_ + 1)]);
    ++selected_;
    changed_ = true;
}

void BasicList::save(db::Connection &c)
{
    const QString t = db::quoteIdent(table_);
    // New ids are gathered here and copied to the items after the commit. If a statement throws,
    // new items keep id 0 and removed_ stays filled, so a later save repeats the whole work.
    std::vector<qint64> ids(items_.size());
    db::Transaction tx(c);
    for (qint64 id : removed_)
        c.exec(QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(t), {id});
    for (int i = 0; i < count(); ++i) {
        const Item &item = items_[size_t(i)];
        ids[size_t(i)] = item.id;
        if (item.id) {
            c.exec(QStringLiteral("UPDATE %1 SET \"项目名称\" = ?, \"排序\" = ? WHERE \"ID\" = ?").arg(t),
                   {item.text, i, item.id});
        } else {
            c.exec(QStringLiteral("INSERT INTO %1 (\"项目名称\", \"排序\") VALUES (?, ?)").arg(t), {item.text, i});
            ids[size_t(i)] = c.lastInsertId();
        }
    }
    tx.commit();
    // Only a committed save gives new items their rows.
    for (size_t i = 0; i < ids.size(); ++i)
        items_[i].id = ids[i];
    removed_.clear();
    changed_ = false;
}

} // namespace tw::cashier

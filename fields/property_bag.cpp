/*
 * Keeps values by key in a list searched from the front, in the order the keys were first written;
 * write never adds a second entry for a key it finds.
 */
#include "fields/property_bag.h"

namespace tw::fields {

void PropertyBag::write(const QString &key, const QVariant &value)
{
    for (auto &item : items_) {
        if (item.first == key) {
            // Replacing in place keeps the key's position in keys(); removing and writing it again
            // moves it to the end.
            item.second = value;
            return;
        }
    }
    items_.append({key, value});
}

QVariant PropertyBag::read(const QString &key, const QVariant &def) const
{
    // A stored invalid QVariant is returned as it is; def stands in only for an absent key.
    for (const auto &item : items_)
        if (item.first == key)
            return item.second;
    return def;
}

bool PropertyBag::contains(const QString &key) const
{
    for (const auto &item : items_)
        if (item.first == key)
            return true;
    return false;
}

void PropertyBag::remove(const QString &key)
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].first == key) {
            items_.removeAt(i);
            return;
        }
    }
}

QStringList PropertyBag::keys() const
{
    QStringList k;
    for (const auto &item : items_)
        k << item.first;
    return k;
}

} // namespace tw::fields

#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The stored design of a field control: its settings as named values, in
// the order they were written. Keys are the property names ("BorderColor",
// "PrtLeft"); a missing key reads as the caller's default.
namespace tw::fields {

class PropertyBag {
public:
    // Writes (or replaces) a value; a new key goes to the end.
    void write(const QString &key, const QVariant &value);
    // The stored value, or def when the key is missing.
    QVariant read(const QString &key, const QVariant &def = {}) const;
    bool contains(const QString &key) const;
    void remove(const QString &key);
    QStringList keys() const;  // in written order
    int size() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }

private:
    QList<QPair<QString, QVariant>> items_;
};

} // namespace tw::fields

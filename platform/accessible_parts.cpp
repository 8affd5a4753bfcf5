/*
 * Shows the parts that a widget paints itself as list items in Qt's accessibility tree.
 * setAccessibleParts files a provider under the widget, and the factory builds a list interface
 * for widgets found in that map. The list and its items hold no part data: they call the provider
 * on each query, so answers follow the widget's present content. The map is shared without a lock,
 * which ties its use to the GUI thread.
 */
#include "platform/accessible_parts.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace tw::ui {

namespace {

QHash<QObject *, AccessiblePartsProvider> &providers()
{
    static QHash<QObject *, AccessiblePartsProvider> map;
    return map;
}

// Runs the provider afresh each time, so it should be cheap and must not be an empty function. A
// widget without an entry gives no parts.
std::vector<AccessiblePart> partsOf(QWidget *w)
{
    const auto it = providers().constFind(w);
    return it == providers().cend() ? std::vector<AccessiblePart>() : it.value()();
}

// One part: a list item of its widget.
class PartAccessible : public QAccessibleInterface {
public:
    PartAccessible(QWidget *widget, int index) : widget_(widget), index_(index) {}

    // The list may shrink while a tool holds an item: with 3 parts index 2 is valid, with 2 left
    // it no longer is.
    bool isValid() const override { return widget_ && index_ < int(partsOf(widget_).size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(widget_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget_)
            return {};
        const auto parts = partsOf(widget_);
        return index_ < int(parts.size()) ? parts[size_t(index_)].name : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!widget_)
            return {};
        const auto parts = partsOf(widget_);
        if (index_ >= int(parts.size()))
            return {};
        const QRect r = parts[size_t(index_)].rect;
        // Only the corner is mapped: a part at (0, 20) in a widget at (300, 200) on screen starts
        // at (300, 220), its size unchanged.
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        if (widget_) {
            const auto parts = partsOf(widget_);
            s.selected = index_ < int(parts.size()) && parts[size_t(index_)].selected;
        }
        return s;
    }

private:
    // Turns null when the widget is destroyed, so an item still held answers with empty values.
    QPointer<QWidget> widget_;
    int index_;
};

class PartsAccessible : public QAccessibleWidget {
public:
    explicit PartsAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::List) {}
    ~PartsAccessible() override
    {
        // Qt's cache owns the registered items, and this list keeps just their ids, so they have
        // to be released through it.
        for (QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(partsOf(widget()).size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto &kept = children_[index];
        // A new entry holds id 0, meaning not made yet. Later calls return the same interface for
        // an index.
        if (!kept) {
            auto *made = new PartAccessible(widget(), index);
            kept = QAccessible::registerAccessibleInterface(made);
        }
        return QAccessible::accessibleInterface(kept);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = children_.cbegin(); it != children_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

private:
    mutable QHash<int, QAccessible::Id> children_;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && providers().contains(object))
        return new PartsAccessible(static_cast<QWidget *>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

// Call it before a tool first queries the widget, because Qt keeps the interface it made then. A
// second call replaces the provider.
void setAccessibleParts(QWidget *widget, AccessiblePartsProvider provider)
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
    providers().insert(widget, std::move(provider));
    // Without this a later widget at the same address would inherit the entry. The pointer serves
    // only as a key here.
    QObject::connect(widget, &QObject::destroyed, [widget] { providers().remove(widget); });
}

} // namespace tw::ui

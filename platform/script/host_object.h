#pragma once
#include "platform/script/object.h"

#include <QMetaType>
#include <QPointer>
#include <memory>

// The bridge from scripts to QObjects through Qt's meta-object system.
//
// A member "obj.Name" is looked up without regard to case, in this order:
//   1. a Q_PROPERTY of that name (read, or written on assignment);
//      objectName can be read but not written;
//   2. a public Q_INVOKABLE method or public slot of that name declared by
//      the object's own classes (QObject's own methods such as deleteLater
//      are not reachable); among overloads the one taking as many
//      parameters as the script passes is called;
//   3. "Controls" when the object has neither: Controls(name) finds the
//      descendant whose objectName is name, ignoring case, and fails with
//      "控件未找到: 'name'" when there is none; Controls without arguments is
//      a collection with Count, Item(name or index) and For Each over the
//      named descendant widgets. A host that keeps its controls elsewhere
//      declares "Q_INVOKABLE QObject *Controls(const QString &name)" instead.
// An object used as a value ("x = obj", "obj + 1") stands for its default
// property, named by Q_CLASSINFO("DefaultProperty", "Value").
//
// Arguments and property values are converted to the declared C++ types
// with the script's conversion rules (QString, bool, integers with banker's
// rounding, double, QDate/QDateTime/QTime, QStringList, QVariantList,
// QVariant, QObject pointers, registered enums).
namespace tw::script {

// A script reference to the QObject (Nothing for nullptr).
std::shared_ptr<Object> wrapQObject(QObject *object);

// Converts a script value to a QVariant of the given type; throws
// "类型不匹配" when it cannot.
QVariant toQVariant(const Value &value, QMetaType type);

class QObjectRef : public Object {
public:
    explicit QObjectRef(QObject *object);

    QString typeName() const override;
    const void *identity() const override { return id_; }
    QObject *qobject() const override { return object_.data(); }

    Value get(const QString &name, std::vector<Value> &args) override;
    void set(const QString &name, std::vector<Value> &args, const Value &value) override;
    Value getDefault(std::vector<Value> &args) override;
    void setDefault(std::vector<Value> &args, const Value &value) override;

private:
    QObject *alive() const;

    QPointer<QObject> object_;
    const void *id_;
};

// My.Controls when the host object has no Controls member of its own.
class ControlsCollection : public Object {
public:
    explicit ControlsCollection(QObject *owner);

    QString typeName() const override { return QStringLiteral("Controls"); }
    Value get(const QString &name, std::vector<Value> &args) override;
    void set(const QString &name, std::vector<Value> &args, const Value &value) override;
    Value getDefault(std::vector<Value> &args) override;
    std::vector<Value> items() override;

    // The descendant of owner named name (case ignored), or nullptr.
    static QObject *find(QObject *owner, const QString &name);

private:
    QList<QObject *> named() const;

    QPointer<QObject> owner_;
};

} // namespace tw::script

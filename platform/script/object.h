#pragma once
#include "platform/script/value.h"

#include <QString>
#include <vector>

class QObject;

// What a script can do with an object: read a member, call it, set it, use
// the object itself as a value (its default member) and walk it with
// For Each. Host objects (QObject), the Err object and the Controls
// collection implement it.
namespace tw::script {

class ClassInstance;

class Object {
public:
    virtual ~Object() = default;

    // TypeName of the object.
    virtual QString typeName() const = 0;
    // Two references to the same object compare equal with "Is".
    virtual const void *identity() const { return this; }
    // The wrapped QObject, when there is one.
    virtual QObject *qobject() const { return nullptr; }

    // obj.name or obj.name(args): reads a property or calls a method. The
    // name is as written in the script; lookup ignores case.
    virtual Value get(const QString &name, std::vector<Value> &args) = 0;
    // obj.name = value (or obj.name(args) = value).
    virtual void set(const QString &name, std::vector<Value> &args, const Value &value) = 0;
    // Set obj.name = value; the default is set().
    virtual void setReference(const QString &name, std::vector<Value> &args, const Value &value)
    {
        set(name, args, value);
    }
    // obj or obj(args) used as a value; the default throws "对象不支持此属性或方法".
    virtual Value getDefault(std::vector<Value> &args);
    virtual void setDefault(std::vector<Value> &args, const Value &value);
    // For Each; the default throws "对象不是一个集合".
    virtual std::vector<Value> items();
    // A statement naming a variable that holds this object calls it
    // (a function reference).
    virtual bool callable() const { return false; }
    // An instance of a script class, whose members the interpreter calls
    // itself.
    virtual ClassInstance *asClassInstance() { return nullptr; }
};

} // namespace tw::script

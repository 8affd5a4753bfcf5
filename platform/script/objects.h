#pragma once
#include "platform/script/ast.h"
#include "platform/script/object.h"

#include <deque>
#include <memory>
#include <unordered_set>

// The objects scripts make themselves: instances of their classes, function
// references (GetRef), and the two in-memory helpers CreateObject gives
// ("Scripting.Dictionary", "VBScript.RegExp"). Internal to the engine.
namespace tw::script {

class Interp;
class ClassInstance;
class Holder;

// What one engine shares with the objects its scripts make: the way back to
// the interpreter, the memory budget, the instances whose Class_Terminate
// is due, and every object that can hold references to others (so that
// cycles are broken when the engine goes).
struct ObjectHome {
    Interp *interp = nullptr; // null once the engine is gone
    bool closing = false;
    std::shared_ptr<MemoryBudget> budget;
    std::deque<ClassInstance *> dueTerminate; // owned here until their Class_Terminate ran
    std::unordered_set<Holder *> holders;

    // Empties every holder and frees the instances still waiting for their
    // Class_Terminate, which then does not run. The engine calls it once,
    // when it goes.
    void close();
};

// An object that holds script values (a class instance, a dictionary).
class Holder : public Object {
public:
    explicit Holder(std::shared_ptr<ObjectHome> home);
    ~Holder() override;

    // Hands over every value held, leaving the holder empty.
    virtual std::vector<Value> takeValues() = 0;

    const std::shared_ptr<ObjectHome> &home() const { return home_; }

protected:
    std::shared_ptr<ObjectHome> home_;
};

// An instance of a script class. Its fields are indexed as the class's
// fields. When the last reference goes, a class with Class_Terminate has the
// instance queued in its home; the engine runs Class_Terminate after the
// statement that let it go, then the instance is freed.
class ClassInstance final : public Holder {
public:
    // A new instance with its fields set up (arrays dimensioned, constants
    // set), charged to the budget. Class_Initialize is the caller's to run.
    static std::shared_ptr<ClassInstance> make(std::shared_ptr<const ClassDef> cls, std::shared_ptr<ObjectHome> home);
    // Takes over an instance queued for Class_Terminate: the reference that
    // the procedure sees as Me. Once it goes the instance is freed.
    static std::shared_ptr<ClassInstance> adopt(ClassInstance *queued);

    ~ClassInstance() override;

    std::shared_ptr<ClassInstance> self() const { return self_.lock(); }

    QString typeName() const override { return cls->name; }
    ClassInstance *asClassInstance() override { return this; }
    Value get(const QString &name, std::vector<Value> &args) override;
    void set(const QString &name, std::vector<Value> &args, const Value &value) override;
    void setReference(const QString &name, std::vector<Value> &args, const Value &value) override;
    Value getDefault(std::vector<Value> &args) override;
    void setDefault(std::vector<Value> &args, const Value &value) override;
    std::vector<Value> takeValues() override;

    const std::shared_ptr<const ClassDef> cls;
    std::vector<Value> fields;
    bool terminated = false; // Class_Terminate ran, or is not to run

private:
    ClassInstance(std::shared_ptr<const ClassDef> cls, std::shared_ptr<ObjectHome> home);
    Interp &interp() const;
    struct Deleter {
        void operator()(ClassInstance *p) const noexcept;
    };

    std::weak_ptr<ClassInstance> self_;
    qint64 charged_ = 0;
};

// GetRef("name"): calling it (as its default member) calls the procedure.
class FunctionRef final : public Object {
public:
    FunctionRef(std::shared_ptr<Procedure> proc, std::shared_ptr<ObjectHome> home)
        : proc_(std::move(proc)), home_(std::move(home))
    {
    }

    QString typeName() const override { return QStringLiteral("Object"); }
    bool callable() const override { return true; }
    Value get(const QString &name, std::vector<Value> &args) override;
    void set(const QString &name, std::vector<Value> &args, const Value &value) override;
    Value getDefault(std::vector<Value> &args) override;

private:
    std::shared_ptr<Procedure> proc_;
    std::shared_ptr<ObjectHome> home_;
};

// The object CreateObject gives for progId ("Scripting.Dictionary",
// "VBScript.RegExp", case ignored), or Empty for any other.
Value createRuntimeObject(const QString &progId, const std::shared_ptr<ObjectHome> &home);
// New RegExp.
Value newRegExp(const std::shared_ptr<ObjectHome> &home);

} // namespace tw::script

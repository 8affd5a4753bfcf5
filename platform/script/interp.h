#pragma once
#include "platform/script/ast.h"
#include "platform/script/errors.h"
#include "platform/script/object.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The interpreter behind tw::script::Engine: global state, procedure table,
// statement execution, limits. Not used directly by hosts.
namespace tw::script {

class Interp;
class ClassInstance;
struct ObjectHome;
using Args = std::vector<Value>;

struct Builtin {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    bool derefArgs = true; // objects among the arguments stand for their default property
    bool runsScript = false; // Eval, Execute: errors are those of the script text, not of the function
    Value (*fn)(Interp &, Args &) = nullptr;
};

struct GlobalSlot {
    Value value;
    bool defined = false;
    bool isConst = false;
};

// Slots by index that stay where they are while the table grows (variables
// are held by address), found with a shift and a mask.
template <typename T>
class SlotTable {
public:
    size_t size() const { return size_; }
    T &operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
    const T &operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
    // Grows to n slots; a smaller n empties the slots past it.
    void resize(size_t n)
    {
        while (chunks_.size() << kShift < n)
            chunks_.push_back(std::make_unique<T[]>(size_t(1) << kShift));
        for (size_t i = n; i < size_; ++i)
            (*this)[i] = T();
        size_ = n;
    }
    void clear()
    {
        chunks_.clear();
        size_ = 0;
    }

private:
    static constexpr unsigned kShift = 6;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

// The values a frame owns (arguments by value, locals), each where it was
// put; nothing is allocated before the first.
class FrameStore {
public:
    void push_back(Value v)
    {
        if (!items_)
            items_ = std::make_unique<std::deque<Value>>();
        items_->push_back(std::move(v));
    }
    Value &back() { return items_->back(); }

private:
    std::unique_ptr<std::deque<Value>> items_;
};

struct Frame {
    const Procedure *proc = nullptr; // null at the top level of a text or in an evaluation
    const ChunkInfo *chunk = nullptr;
    std::vector<Value *> vars;
    FrameStore storage;
    std::vector<std::pair<int, Value *>> implicit; // undeclared locals of a procedure
    Value result;
    bool resumeNext = false;
    std::vector<Value> with;
    std::shared_ptr<ClassInstance> me; // in a method or property of a class
};

enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

class Interp {
public:
    Interp();
    ~Interp();

    // ---- state
    NameTable names;
    SlotTable<GlobalSlot> globals;                     // by name id
    std::vector<std::shared_ptr<Procedure>> procs;     // by name id
    std::vector<std::shared_ptr<ClassDef>> classes;    // by name id
    QHash<int, Value> objects;                         // named objects by name id
    std::vector<const Builtin *> builtinById;
    std::vector<Builtin> builtinList;
    QHash<int, Value> constants;
    QHash<QString, std::shared_ptr<ExprChunk>> evalCache;

    struct ErrState {
        int number = 0;
        QString description;
        QString source;
    } errInfo;

    QPointer<QWidget> dialogParent;
    bool dialogParentSet = false;

    // ---- limits
    int timeoutMs = 10000;
    int maxNesting = 16;
    int maxCallDepth = 200;
    int nesting = 0;   // engine calls running (a host call can start another)
    int callDepth = 0; // procedure calls and nested Evals running
    // Fails with "堆栈溢出" when the thread's stack is nearly used up (deep
    // expressions inside deep recursion).
    void checkStack() const;

    // ---- memory: every array and large string of this engine
    std::shared_ptr<MemoryBudget> budget = std::make_shared<MemoryBudget>();
    // ---- the objects scripts make (classes, dictionaries, ...)
    std::shared_ptr<ObjectHome> home;
    // The frame of the statement that calls the running built-in (Eval,
    // Execute see its variables).
    Frame *callerFrame = nullptr;

    // ---- the clock of the time limit
    // It runs while a call runs, except while a message box of the script is
    // up and while the event loop waits for input (a modal dialog anywhere).
    QElapsedTimer segment;
    qint64 usedMs = 0;
    int pauses = 0;
    bool blocked = false;
    void pauseClock();
    void resumeClock();
    void checkTime(); // at every loop turn and procedure call
    // The time check for long loops inside built-ins: looks at the clock
    // every few thousand turns.
    void tick()
    {
        if ((++ticks_ & 1023) == 0)
            checkTime();
    }
    // Watches the event dispatcher of this thread for waits (once).
    void watchEventLoop();
    QObject eventLoopWatch;
    bool watching = false;

    static Interp *current();
    static void setCurrent(Interp *in);

    // ---- running
    // Runs body as one call of the engine: sets this engine as the running
    // one, starts the clock of the outermost call, counts the nesting, and
    // runs the Class_Terminate procedures that became due. Throws the
    // ScriptException that ends the call.
    template <typename F>
    void guarded(F &&body)
    {
        using Body = std::remove_reference_t<F>;
        runGuarded([](const void *b) { (*static_cast<Body *>(const_cast<void *>(b)))(); }, &body);
    }
    // Runs body for an object of this engine that is used from outside a
    // call (the host reads a value): as a call of its own when none runs.
    Value hosted(const std::function<Value()> &body);
    void drainTerminations();

    // Defines the chunk's procedures and runs its statements. With values
    // (a compiled formula) its first values.size() statements assign the
    // field variables; those get the given values instead.
    void runChunk(const std::shared_ptr<Chunk> &chunk, const std::vector<Value> &values = {});
    Value evaluate(const ExprChunk &chunk);
    Value callProcedure(const std::shared_ptr<Procedure> &proc, Args &values,
                        const std::shared_ptr<ClassInstance> &me = nullptr);
    std::shared_ptr<ClassDef> classDef(int nameId) const;
    // New cls: the instance with Class_Initialize run.
    std::shared_ptr<ClassInstance> instantiate(const std::shared_ptr<const ClassDef> &cls);
    // obj.name(args) and obj.name(args) = value on an instance, from outside
    // its class (the host, a default member used as a value).
    Value memberValue(ClassInstance &obj, const QString &name, Args &args);
    void memberAssign(ClassInstance &obj, const QString &name, Args &args, const Value &value, bool isSet);
    Value defaultValue(ClassInstance &obj, Args &args);
    void defaultAssign(ClassInstance &obj, Args &args, const Value &value);

    // Execute (in the caller's scope), ExecuteGlobal and Eval.
    void executeText(const QString &text, Frame &f, bool global);
    Value evalText(const QString &text, Frame &f);
    std::shared_ptr<Procedure> procedure(int nameId) const;

    // The global variable an expression names, when it is just that.
    const Value *plainVariable(const Expr &e) const;

    Value eval(const Expr &e, Frame &f);
    // The value e stands for when finding it runs nothing (a literal, a
    // variable): where it is held, valid until script runs; else null.
    const Value *peek(const Expr &e, Frame &f);
    Flow execBlock(const Block &b, Frame &f, size_t from = 0);

    void setErr(const ScriptException &e);
    void clearErr() { errInfo = ErrState(); }

private:
    // How a call's arguments are given: as expressions of the caller (bound
    // by reference where the procedure asks), or as values.
    struct CallArgs {
        const std::vector<ExprPtr> *exprs = nullptr;
        Frame *caller = nullptr;
        Args *values = nullptr;
        const Value *extra = nullptr; // the value of a Property Let or Set, passed last

        size_t size() const;
        Args evaluate(Interp &in) const;
    };
    Value invoke(const std::shared_ptr<Procedure> &proc, const CallArgs &args, const std::shared_ptr<ClassInstance> &me);
    Value memberCall(ClassInstance &obj, int nameId, const QString &name, const CallArgs &args, bool inside);
    void memberSet(ClassInstance &obj, int nameId, const QString &name, const CallArgs &args, const Value &value,
                   bool isSet, bool inside);
    // A method or property of the class of f.me that an unqualified name
    // calls, or null.
    const ClassDef::Member *ownMember(const Expr &e, Frame &f);
    bool isOwnResult(const Expr &e, const Frame &f) const;
    bool callableName(const Expr &e, Frame &f, bool withConstants);
    void declareLocal(const std::vector<Decl> &decls, Frame &f);
    std::unique_ptr<Chunk> parseAtRunTime(const QString &text, bool dynamic);
    // Runs parse; a syntax error becomes a run-time error of the calling
    // statement, and the names it added count in the budget.
    template <typename F>
    auto parseForCaller(F &&parse);
    void chargeNames(int before);
    void defineChunk(const Chunk &chunk);

    Flow exec(const Stmt &s, Frame &f);
    Flow execFor(const ForStmt &s, Frame &f);
    Flow execForEach(const ForEachStmt &s, Frame &f);
    Flow execDo(const DoStmt &s, Frame &f);
    void execReDim(const ReDimStmt &s, Frame &f);
    void execErase(const EraseStmt &s, Frame &f);
    void declare(const std::vector<Decl> &decls, Frame &f, bool global);

    Value *lookupVar(const Expr &ident, Frame &f, bool allowResult, bool withGlobals = true);
    Value *resolveForWrite(const Expr &ident, Frame &f);
    Value readName(const Expr &ident, Frame &f, const std::vector<ExprPtr> *args);
    Value memberGet(const Expr &member, Frame &f, const std::vector<ExprPtr> *args);
    Value callUser(const std::shared_ptr<Procedure> &proc, const std::vector<ExprPtr> *args, Frame &caller,
                   const std::shared_ptr<ClassInstance> &me = nullptr);
    Value callBuiltin(const Builtin &b, const std::vector<ExprPtr> *args, Frame &f);
    Value objectOf(const Expr *e, Frame &f);
    Args evalArgs(const std::vector<ExprPtr> *args, Frame &f);
    void assign(const Expr &target, const Value &v, Frame &f, bool isSet = false);
    Value invokeFrame(const std::shared_ptr<Procedure> &proc, Frame &nf);
    void evalCall(const Expr &e, Frame &f);
    bool isReserved(int nameId) const;

    // guarded() without wrapping the body in a std::function (no allocation
    // per call).
    void runGuarded(void (*call)(const void *), const void *body);

    std::vector<Args> spareArgs_; // emptied argument lists of built-in calls, to fill again
    std::shared_ptr<Object> errObject_;
    const char *stackFloor_ = nullptr;
    unsigned ticks_ = 0;
    bool draining_ = false;
};

// One level of procedure call or Eval: counts towards the depth limit and
// checks the stack.
class CallScope {
public:
    explicit CallScope(Interp &in);
    ~CallScope() { --in_.callDepth; }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    Interp &in_;
};

// v(args): an element of an array, or the default member of an object.
Value indexValue(const Value &v, Args &args, const QString &name);

// Fills the builtin function and constant tables of an interpreter.
void registerBuiltins(Interp &in);

} // namespace tw::script

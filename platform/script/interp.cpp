/*
 * Runs parsed scripts by walking their statement and expression trees. Guarded calls from the host
 * pass through runGuarded, which makes this interpreter and its memory budget current, keeps the
 * clock and ends released class instances around the call. Inside it, execBlock steps through
 * statements, exec handles one of them, and eval, readName and assign work on values. A Frame
 * carries what one running procedure or chunk knows: its variable slots, With objects, error mode
 * and instance. Errors travel as ScriptException up to execBlock, which either records them in
 * errInfo and goes on or passes them further.
 */
#include "platform/script/interp.h"

#include "platform/script/objects.h"
#include "platform/script/runtime.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <cmath>
#include <pthread.h>

namespace tw::script {

namespace {

// Each thread has its own current interpreter. runGuarded sets it on entry and puts the previous
// one back on exit, so calls into different interpreters on one thread can nest.
thread_local Interp *t_current = nullptr;

// The Err object of the language.
class ErrObject : public Object {
public:
    // Err keeps no state of its own: reads and writes go straight to errInfo of the interpreter,
    // so a change made by setErr or clearErr shows at once through a held Err value. The
    // interpreter must outlive this object.
    explicit ErrObject(Interp &in) : in_(in) {}

    QString typeName() const override { return QStringLiteral("ErrObject"); }

    Value get(const QString &name, Args &args) override
    {
        // Member names match without regard to case. The plain properties are matched only when no
        // arguments come with them; with arguments they fall through to the NoSuchMember error at
        // the end.
        const QString n = name.toLower();
        if (n == QLatin1String("number") && args.empty())
            return Value::longValue(in_.errInfo.number);
        if (n == QLatin1String("description") && args.empty())
            return Value::string(in_.errInfo.description);
        if (n == QLatin1String("source") && args.empty())
            return Value::string(in_.errInfo.source);
        if (n == QLatin1String("helpfile") && args.empty())
            return Value::string(QString());
        if (n == QLatin1String("helpcontext") && args.empty())
            return Value::longValue(0);
        if (n == QLatin1String("clear") && args.empty()) {
            in_.clearErr();
            return Value();
        }
        if (n == QLatin1String("raise")) {
            if (args.empty() || args.size() > 5)
                raise(err::WrongArguments, name);
            // The number is args[0] and the description args[2]. An omitted or empty description
            // is replaced by the standard text, so Err.Raise 5 carries describe(5).
            const qint32 number = conv::toLong(args[0]);
            QString description;
            if (args.size() > 2 && !args[2].isMissing())
                description = conv::toStr(args[2]);
            if (description.isEmpty())
                description = describe(number);
            // Nothing is written to errInfo here. The exception takes the same way as a built-in
            // error, and execBlock fills errInfo through setErr if the running frame has Resume
            // Next on.
            ScriptException e;
            e.number = number;
            e.description = description;
            throw e;
        }
        raise(err::NoSuchMember, name);
    }

    void set(const QString &name, Args &args, const Value &value) override
    {
        const QString n = name.toLower();
        if (!args.empty())
            raise(err::WrongArguments, name);
        if (n == QLatin1String("number"))
            in_.errInfo.number = conv::toLong(value);
        else if (n == QLatin1String("description"))
            in_.errInfo.description = conv::toStr(value);
        else if (n == QLatin1String("source"))
            in_.errInfo.source = conv::toStr(value);
        else
            raise(err::NoSuchMember, name);
    }

    // Err used as a plain value reads as its number.
    Value getDefault(Args &args) override
    {
        if (!args.empty())
            raise(err::WrongArguments);
        return Value::longValue(in_.errInfo.number);
    }

private:
    Interp &in_;
};

// The lowest address of this thread's stack that a script may reach: a
// quarter of the stack (at most 2 MiB) stays for what runs above it.
const char *stackFloor()
{
    // The stack grows downwards, so its low end is the limit. A 4 MiB stack keeps 1 MiB in
    // reserve; a 16 MiB stack keeps 2 MiB, because the cap applies before a quarter is reached. A
    // null result means that the bounds could not be read, and checkStack then lets everything
    // pass.
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return nullptr;
    void *low = nullptr;
    size_t size = 0;
    const bool ok = pthread_attr_getstack(&attr, &low, &size) == 0;
    pthread_attr_destroy(&attr);
    if (!ok || !low)
        return nullptr;
    const size_t reserve = std::min<size_t>(size / 4, size_t(2) << 20);
    return static_cast<const char *>(low) + reserve;
}

// A result string of a built-in, an operator or a host member: within the
// string cap, and counted in the engine's memory.
void checkResult(Interp &in, const Value &v)
{
    // Values other than strings pass untouched. A string of exactly kMaxStringLength is still
    // accepted, and tracking comes after the length test, so a rejected string is not tracked by
    // this call.
    if (!v.isString())
        return;
    if (v.stringValue().size() > kMaxStringLength)
        raise(err::OutOfStringSpace);
    in.budget->track(v.stringValue());
}

// Finds the name to show in an error message. For a call it looks at what is called, so a.b(1)
// gives "b"; an expression without a name gives an empty string, and a null expression does too.
QString nameOf(const Expr *e)
{
    if (!e)
        return QString();
    if (e->kind == EK::Ident || e->kind == EK::Member)
        return e->name;
    if (e->kind == EK::Call)
        return nameOf(e->a.get());
    return QString();
}


} // namespace

// Applies an argument list to a value already read: an array takes the arguments as indices, an
// object as arguments of its default member. The caller evaluates the arguments first. The name
// serves only the error messages.
Value indexValue(const Value &v, Args &args, const QString &name)
{
    if (v.isArray()) {
        std::vector<qint32> index;
        index.reserve(args.size());
        // Indices go through the language's own conversion to Long, so an argument that cannot be
        // converted raises an error before the array is touched.
        for (const Value &a : args)
            index.push_back(conv::toLong(a));
        return v.arrayValue()->at(index);
    }
    if (v.isObject()) {
        if (!v.objectValue())
            raise(err::ObjectNotSet, name);
        return v.objectValue()->getDefault(args);
    }
    raise(err::TypeMismatch, name);
}

// ---------------------------------------------------------------- host scope

HostCallScope::HostCallScope()
    : interp_(t_current)
{
    // The clock is stopped only while a script is running on this thread. paused_ records that
    // this scope did it, so the destructor undoes its own pause and leaves one made elsewhere
    // alone.
    if (interp_ && interp_->nesting > 0) {
        interp_->pauseClock();
        paused_ = true;
    }
}

HostCallScope::~HostCallScope()
{
    if (paused_)
        interp_->resumeClock();
}

// Lets long host work called from a script keep to the script's time limit. Without a running
// script on this thread it does nothing, and within a HostCallScope the paused clock makes
// checkTime return at once.
void checkRunningClock()
{
    Interp *in = t_current;
    if (in && in->nesting > 0)
        in->checkTime();
}

// ---------------------------------------------------------------- setup

CallScope::CallScope(Interp &in)
    : in_(in)
{
    // A constructor that throws gets no destructor call, so both failing paths take the depth back
    // by hand. Without that, each refused call would leave callDepth one too high and later calls
    // would reach the limit too soon.
    if (++in.callDepth > in.maxCallDepth) {
        --in.callDepth;
        raise(err::OutOfStackSpace);
    }
    try {
        in.checkStack();
    } catch (...) {
        --in.callDepth;
        throw;
    }
}

// The address of the current native frame stands for the stack depth. This catches deep nesting
// that callDepth does not measure, since one script call can use many native frames for its
// expressions. With no known floor the test is skipped.
void Interp::checkStack() const
{
    if (stackFloor_ && static_cast<const char *>(__builtin_frame_address(0)) < stackFloor_)
        raise(err::OutOfStackSpace);
}

Interp::Interp()
{
    // The floor is worked out once per thread and belongs to the thread that constructs the
    // interpreter; checkStack compares against that thread's stack.
    thread_local const char *const floor = stackFloor(); // reading the stack's bounds is not cheap
    stackFloor_ = floor;
    home = std::make_shared<ObjectHome>();
    home->interp = this;
    home->budget = budget;
    registerBuiltins(*this);
    errObject_ = std::make_shared<ErrObject>(*this);
    // The capacity set here is also the limit of the pool: callBuiltin returns a list only while
    // there is room, so the pool does not grow later.
    spareArgs_.reserve(8);
    objects.insert(names.intern(QStringLiteral("Err")), Value::object(errObject_));
}

Interp::~Interp()
{
    // objects of the scripts go without running more script
    home->close();
    // The values are moved out of the globals and released as one batch while the globals table is
    // still intact; only then are the tables themselves emptied.
    std::vector<Value> values;
    for (size_t i = 0; i < globals.size(); ++i)
        values.push_back(std::move(globals[i].value));
    releaseValues(values);
    globals.clear();
    objects.clear();
    evalCache.clear();
    procs.clear();
    classes.clear();
}

Interp *Interp::current() { return t_current; }
void Interp::setCurrent(Interp *in) { t_current = in; }

// Pauses nest, and only the first one banks the time of the running segment. With pauses going 0,
// 1, 2 the elapsed time is added once, at the step from 0 to 1; adding it again would charge the
// same span twice.
void Interp::pauseClock()
{
    if (pauses++ == 0)
        usedMs += segment.elapsed();
}

// Only the resume that matches the first pause starts a new segment. A resume without a pause is
// ignored, so the counter stays at zero or above.
void Interp::resumeClock()
{
    if (pauses > 0 && --pauses == 0)
        segment.start();
}

// Takes the time an event loop spends asleep out of the script's running time. The signals are
// connected once per interpreter; if the thread has no dispatcher yet, watching stays false and
// the next guarded call tries again.
void Interp::watchEventLoop()
{
    if (watching)
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    watching = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &eventLoopWatch, [this] {
        // The blocked flag pairs the two signals. It keeps a repeated aboutToBlock from pausing
        // twice, and an awake without a pause of ours from undoing one that a HostCallScope made.
        if (nesting > 0 && !blocked) {
            blocked = true;
            pauseClock();
        }
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &eventLoopWatch, [this] {
        if (blocked) {
            blocked = false;
            resumeClock();
        }
    });
}

// Frames a call from the host into the interpreter. It expects body to stay alive for the whole
// call, and it lets a ScriptException out after the cleanup. A refused call raises before Leave
// exists, so the nesting count is not touched.
void Interp::runGuarded(void (*call)(const void *), const void *body)
{
    if (nesting >= maxNesting)
        raise(err::OutOfStackSpace);
    // Leave copies the surrounding state when it is built and puts it back on return and on an
    // exception alike. It therefore has to be built before setCurrent, the budget and the clock
    // are changed.
    struct Leave {
        Interp &in;
        Interp *previous = Interp::current();
        MemoryBudget *previousBudget = MemoryBudget::current();
        int savedPauses = in.pauses;
        ~Leave()
        {
            --in.nesting;
            // This undoes the restart of a paused clock. If the outer script had used 300 ms
            // before its pause and the nested call runs 50 ms, usedMs becomes 350 and the old
            // pause count returns, so the time of the surrounding dialog stays uncounted.
            if (in.nesting > 0 && savedPauses > 0) {
                in.usedMs += in.segment.elapsed();
                in.pauses = savedPauses;
            }
            // The sweep waits for the outermost call to leave; while an outer script is still
            // running, a nested call does not sweep.
            if (in.nesting == 0)
                in.budget->sweep();
            Interp::setCurrent(previous);
            MemoryBudget::setCurrent(previousBudget);
        }
    } leave{*this};
    setCurrent(this);
    MemoryBudget::setCurrent(budget.get());
    watchEventLoop();
    // A nested call made while the clock stands (from a dialog's event
    // loop) counts its own time; one made from a running script goes on
    // with the running clock.
    if (nesting == 0) {
        // The limit applies to each outermost call afresh: time used by earlier calls is dropped,
        // and so are pauses left over from them.
        usedMs = 0;
        blocked = false;
        pauses = 0;
        segment.start();
    } else if (pauses > 0) {
        pauses = 0;
        segment.start();
    }
    ++nesting;
    // Only nested calls are tested here, since they start with the native frames of the outer
    // script already on the stack.
    if (nesting > 1)
        checkStack();
    try {
        // objects the host let go since the last call end first
        if (nesting == 1)
            drainTerminations();
        call(body);
    } catch (const ScriptException &) {
        // what the failed call let go still ends properly; errors there
        // do not replace the call's own
        try {
            drainTerminations();
        } catch (const ScriptException &) {
        }
        throw;
    }
    drainTerminations();
}

// Runs host work under the guard exactly once. Inside a running script the guard is already there,
// so the body is called directly and its time counts as the script's.
Value Interp::hosted(const std::function<Value()> &body)
{
    if (nesting > 0)
        return body();
    Value result;
    guarded([&] { result = body(); });
    return result;
}

// Runs the terminate procedure of the class instances that are waiting in home's queue, oldest
// first. The procedures it runs reach this method again through execBlock; the flag sends those
// calls back, and the loop here picks up what they queued.
void Interp::drainTerminations()
{
    if (draining_ || home->dueTerminate.empty())
        return;
    draining_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{draining_};
    while (!home->dueTerminate.empty()) {
        ClassInstance *queued = home->dueTerminate.front();
        home->dueTerminate.pop_front();
        // adopt gives the queued instance an owner again, so that it stays alive while its
        // terminate procedure runs. The entry leaves the queue first, so an error thrown below
        // does not make it run again from the same entry.
        const std::shared_ptr<ClassInstance> me = ClassInstance::adopt(queued);
        Args none;
        try {
            callProcedure(me->cls->terminate, none, me);
        } catch (const ScriptException &e) {
            // an error inside Class_Terminate is not the concern of the
            // statement that let the object go; running out of time is
            if (!e.trappable)
                throw;
        }
    }
}

// A limit of zero or less means no limit, and a paused clock is not tested. Using exactly
// timeoutMs is still allowed. It has to be called regularly: loops do so after each pass and
// invokeFrame at each call.
void Interp::checkTime()
{
    if (timeoutMs <= 0 || pauses > 0)
        return;
    if (usedMs + segment.elapsed() > timeoutMs) {
        ScriptException e;
        e.number = err::Timeout;
        e.description = describe(err::Timeout);
        // This keeps On Error Resume Next from catching the timeout. Otherwise a script could
        // swallow it and go on running past its limit.
        e.trappable = false;
        throw e;
    }
}

void Interp::setErr(const ScriptException &e)
{
    errInfo.number = e.number;
    errInfo.description = e.description;
    errInfo.source = QString();
}

std::shared_ptr<Procedure> Interp::procedure(int nameId) const
{
    if (nameId < 0 || nameId >= int(procs.size()))
        return nullptr;
    return procs[size_t(nameId)];
}

// Tells whether a name already stands for a procedure, a host object, a constant or a built-in.
// resolveForWrite and invoke use it so that such a name is not turned into a new implicit
// variable.
bool Interp::isReserved(int nameId) const
{
    return procedure(nameId) || objects.contains(nameId) || constants.contains(nameId)
        || (nameId < int(builtinById.size()) && builtinById[size_t(nameId)]);
}

// ---------------------------------------------------------------- chunks

void Interp::declare(const std::vector<Decl> &decls, Frame &f, bool global)
{
    // Globals are stored by name id, locals by position. An array whose bounds are refused gets
    // its line here, because declarations run outside execBlock, which otherwise supplies the
    // line.
    for (const Decl &d : decls) {
        Value v;
        switch (d.kind) {
        case Decl::Kind::Var:
            break;
        case Decl::Kind::Array: {
            auto a = std::make_shared<ArrayData>();
            try {
                a->dimension(d.upper, false);
            } catch (ScriptException &e) {
                e.line = d.line;
                throw;
            }
            // The mark is set after dimension has given the array its size. From then on ReDim
            // refuses the array, and Erase empties its elements without removing them.
            a->fixed = true;
            v = Value::array(a);
            break;
        }
        case Decl::Kind::DynamicArray:
            v = Value::array(std::make_shared<ArrayData>());
            break;
        case Decl::Kind::Const:
            v = d.constValue;
            break;
        }
        if (global) {
            // The name id is the index into the table, so the table may have to grow and can
            // contain slots not yet defined; the defined flag tells these from variables that hold
            // Empty.
            if (d.nameId >= int(globals.size()))
                globals.resize(size_t(d.nameId) + 1);
            GlobalSlot &g = globals[size_t(d.nameId)];
            // a plain Dim of a variable that exists keeps its value
            if (!g.defined || d.kind != Decl::Kind::Var)
                g.value = v;
            g.defined = true;
            g.isConst = d.kind == Decl::Kind::Const;
        } else {
            // Slot numbers depend on the order of pushing: invoke has put the parameters in first,
            // and the locals follow in the order of decls. With two parameters, the first local is
            // slot 2. vars holds addresses into storage, so storage must not move its elements
            // when it grows.
            f.storage.push_back(v);
            f.vars.push_back(&f.storage.back());
        }
    }
}

void Interp::defineChunk(const Chunk &chunk)
{
    // Defining a procedure again replaces the table entry only. A call still running in the
    // earlier one holds its own reference, taken in invokeFrame.
    for (const auto &p : chunk.procedures) {
        if (p->nameId >= int(procs.size()))
            procs.resize(size_t(p->nameId) + 1);
        procs[size_t(p->nameId)] = p;
    }
    // a class added again replaces the earlier one; instances made before
    // keep their own
    for (const auto &c : chunk.classes) {
        if (c->nameId >= int(classes.size()))
            classes.resize(size_t(c->nameId) + 1);
        classes[size_t(c->nameId)] = c;
    }
}

std::shared_ptr<ClassDef> Interp::classDef(int nameId) const
{
    if (nameId < 0 || nameId >= int(classes.size()))
        return nullptr;
    return classes[size_t(nameId)];
}

// Procedures and classes are defined before the first statement runs, so the body can use ones
// written further down. The first values.size() statements must be assignments: their targets
// receive the ready values and their right sides are not evaluated. With two values, body[0] and
// body[1] are filled this way and execution starts at body[2].
void Interp::runChunk(const std::shared_ptr<Chunk> &chunk, const std::vector<Value> &values)
{
    defineChunk(*chunk);
    Frame f;
    f.chunk = chunk->info.get();
    declare(chunk->decls, f, true);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto &a = static_cast<const AssignStmt &>(*chunk->body[i]);
        try {
            assign(*a.target, values[i], f);
        } catch (ScriptException &e) {
            if (e.line == 0)
                e.line = a.line;
            throw;
        }
    }
    execBlock(chunk->body, f, values.size());
}

// Gives direct access to a defined global without running script. A null result means that the
// name needs the full lookup of readName, or that the expression is no plain global name at all.
const Value *Interp::plainVariable(const Expr &e) const
{
    if (e.kind != EK::Ident || e.local >= 0 || e.nameId < 0 || e.nameId >= int(globals.size()))
        return nullptr;
    const GlobalSlot &g = globals[size_t(e.nameId)];
    return g.defined ? &g.value : nullptr;
}

// The frame has no procedure and no instance, so names resolve at script level. An error that has
// no line yet gets that of the expression, as no statement is there to supply one.
Value Interp::evaluate(const ExprChunk &chunk)
{
    Frame f;
    f.chunk = chunk.info.get();
    try {
        return eval(*chunk.expr, f);
    } catch (ScriptException &e) {
        if (e.line == 0)
            e.line = chunk.expr->line;
        throw;
    }
}

// Calls a procedure with ready values. invoke copies them into the new frame, so an assignment to
// a ByRef parameter does not reach the caller's list.
Value Interp::callProcedure(const std::shared_ptr<Procedure> &proc, Args &values, const std::shared_ptr<ClassInstance> &me)
{
    CallArgs args;
    args.values = &values;
    return invoke(proc, args, me);
}

// Runs a procedure whose parameters are already in the frame. The time test at each call also
// stops long recursion that contains no loop. The flow of the body is dropped here, which is where
// Exit Function or Exit Sub ends; the result is whatever was last assigned to the function's name.
Value Interp::invokeFrame(const std::shared_ptr<Procedure> &proc, Frame &nf)
{
    CallScope depth(*this);
    checkTime();
    std::shared_ptr<Procedure> keep = proc; // a nested run may replace it meanwhile
    nf.proc = keep.get();
    nf.chunk = keep->chunk.get();
    declare(keep->decls, nf, false);
    execBlock(keep->body, nf);
    return keep->isFunction ? nf.result : Value();
}

// ---------------------------------------------------------------- statements

Flow Interp::execBlock(const Block &b, Frame &f, size_t from)
{
    for (size_t i = from; i < b.size(); ++i) {
        const StmtPtr &s = b[i];
        Flow flow;
        try {
            flow = exec(*s, f);
            // objects the statement let go end before the next one runs
            if (!home->dueTerminate.empty())
                drainTerminations();
        } catch (ScriptException &e) {
            // The line is set only while it is still zero, so the innermost statement that failed
            // keeps its line as the exception passes outer blocks and callers.
            if (e.line == 0)
                e.line = s->line;
            if (f.resumeNext && e.trappable && !e.syntax) {
                setErr(e);
                continue;
            }
            throw;
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Flow Interp::exec(const Stmt &s, Frame &f)
{
    switch (s.kind) {
    case SK::Assign: {
        const auto &a = static_cast<const AssignStmt &>(s);
        // a literal or a variable is copied from where it is held
        const Value *plain = a.isSet ? nullptr : peek(*a.value, f);
        // An object has to be replaced by its default value, and a missing argument by Empty, so
        // these two leave the shortcut and take the route through eval below.
        if (plain && (plain->isObject() || plain->isMissing()))
            plain = nullptr;
        Value v;
        if (!plain) {
            v = eval(*a.value, f);
            // Set demands an object and stores the reference; a plain assignment stores the value
            // that the object stands for.
            if (a.isSet) {
                if (!v.isObject())
                    raise(err::ObjectRequired, nameOf(a.value.get()));
            } else if (v.isObject()) {
                v = conv::deref(v);
            } else if (v.isMissing()) {
                v = Value();
            }
        }
        const Expr &t = *a.target;
        // A target that stands for the instance itself or for one of its methods or properties has
        // to go through assign, which raises the error or runs the property procedure.
        if (t.kind == EK::Ident && !(t.me && f.me) && !ownMember(t, f)) {
            // a variable: the value moves in
            Value *var = resolveForWrite(t, f);
            if (plain)
                *var = *plain;
            else
                *var = std::move(v);
            return Flow::Normal;
        }
        if (plain)
            v = *plain;
        assign(t, v, f, a.isSet);
        return Flow::Normal;
    }
    case SK::Call:
        evalCall(*static_cast<const CallStmt &>(s).call, f);
        return Flow::Normal;
    case SK::If: {
        const auto &st = static_cast<const IfStmt &>(s);
        for (const auto &br : st.branches)
            if (ops::truth(eval(*br.cond, f)))
                return execBlock(br.body, f);
        return execBlock(st.elseBody, f);
    }
    case SK::Select: {
        const auto &st = static_cast<const SelectStmt &>(s);
        // The subject is evaluated once and the case values one by one until one matches, so later
        // case expressions do not run. A comparison whose result is not a Boolean counts as no
        // match and raises nothing.
        const Value subject = eval(*st.subject, f);
        for (const auto &c : st.cases) {
            for (const auto &ve : c.values) {
                const Value r = ops::binary(ops::Op::Eq, subject, eval(*ve, f), st.subject->literal, ve->literal);
                if (r.type() == Value::Type::Boolean && r.boolValue())
                    return execBlock(c.body, f);
            }
        }
        return execBlock(st.elseBody, f);
    }
    case SK::For:
        return execFor(static_cast<const ForStmt &>(s), f);
    case SK::ForEach:
        return execForEach(static_cast<const ForEachStmt &>(s), f);
    case SK::Do:
        return execDo(static_cast<const DoStmt &>(s), f);
    case SK::Exit: {
        const auto &st = static_cast<const ExitStmt &>(s);
        switch (st.what) {
        case ExitStmt::What::Do: return Flow::ExitDo;
        case ExitStmt::What::For: return Flow::ExitFor;
        // Leaving a procedure with an Exit statement clears Err, while running to its end leaves
        // Err as it is.
        case ExitStmt::What::Proc: clearErr(); return Flow::ExitProc;
        }
        return Flow::Normal;
    }
    case SK::ReDim:
        execReDim(static_cast<const ReDimStmt &>(s), f);
        return Flow::Normal;
    case SK::With: {
        const auto &st = static_cast<const WithStmt &>(s);
        Value obj = eval(*st.object, f);
        if (!obj.isObject())
            raise(err::ObjectRequired, nameOf(st.object.get()));
        f.with.push_back(obj);
        // The destructor takes the object off the stack on an error or an Exit as well. Otherwise
        // a leading dot after the block would still refer to it.
        struct Pop {
            Frame &f;
            ~Pop() { f.with.pop_back(); }
        } pop{f};
        return execBlock(st.body, f);
    }
    case SK::OnError:
        // The mode belongs to the frame, so it ends with the procedure and does not change that of
        // the caller. Both forms of the statement clear Err.
        f.resumeNext = static_cast<const OnErrorStmt &>(s).resumeNext;
        clearErr();
        return Flow::Normal;
    case SK::Erase:
        execErase(static_cast<const EraseStmt &>(s), f);
        return Flow::Normal;
    }
    return Flow::Normal;
}

Flow Interp::execFor(const ForStmt &s, Frame &f)
{
    // Start, end and step are evaluated once, before the loop variable is written, so For i = i To
    // 10 starts from the old value of i and changing the end variable in the body has no effect.
    const Value from = conv::toNumeric(eval(*s.from, f));
    const Value to = conv::toNumeric(eval(*s.to, f));
    const Value step = s.step ? conv::toNumeric(eval(*s.step, f)) : Value::integer(1);
    if (from.isNull() || to.isNull() || step.isNull())
        raise(err::InvalidUseOfNull);
    auto whole = [](const Value &v) {
        return v.type() == Value::Type::Integer || v.type() == Value::Type::Long || v.type() == Value::Type::Byte;
    };
    // The counter stays a whole number only if all three values are whole. For i = 1 To 3 counts
    // in whole numbers, while a step of 0.5 makes the counter a floating-point value from its
    // first pass.
    const bool integral = whole(from) && whole(to) && whole(step);
    const double limit = conv::toDouble(to);
    const double inc = conv::toDouble(step);
    auto typed = [&](double d) { return integral ? Value::whole(qint64(d)) : Value::number(d); };

    Value *var = resolveForWrite(*s.var, f);
    *var = integral ? Value::whole(conv::toLong(from)) : Value::number(conv::toDouble(from));
    for (;;) {
        // The counter is read back from the variable at each pass, so a body that assigns to it
        // steers the loop. For i = 1 To 3 runs with 1, 2 and 3 and leaves i at 4. With a step of
        // zero the start is compared as in an upward loop, so the counter alone does not end it.
        const double cur = conv::toDouble(*var);
        if (inc >= 0 ? cur > limit : cur < limit)
            break;
        const Flow flow = execBlock(s.body, f);
        if (flow == Flow::ExitFor)
            break;
        // Exit Do or the exit of the procedure ends this loop too and is passed on to the
        // construct it belongs to.
        if (flow != Flow::Normal)
            return flow;
        checkTime();
        *var = typed(conv::toDouble(*var) + inc);
    }
    return Flow::Normal;
}

Flow Interp::execForEach(const ForEachStmt &s, Frame &f)
{
    const Value coll = eval(*s.collection, f);
    // the loop walks the collection as it was when the loop began; holding
    // the array keeps a change of the variable from reaching it
    std::shared_ptr<ArrayData> array;
    std::vector<Value> objectItems;
    // An array is walked through its shared data, while an object hands over a list of its items
    // at the start. Anything else is not a collection, and an object variable set to Nothing has
    // its own error.
    if (coll.isArray()) {
        array = coll.arrayValue();
    } else if (coll.isObject()) {
        if (!coll.objectValue())
            raise(err::ObjectNotSet);
        objectItems = coll.objectValue()->items();
    } else {
        raise(err::NotACollection);
    }
    const std::vector<Value> &items = array ? array->items : objectItems;
    // The variable is looked up at each pass and not before the loop, so an empty collection
    // neither creates nor changes it.
    for (size_t i = 0; i < items.size(); ++i) {
        *resolveForWrite(*s.var, f) = items[i];
        const Flow flow = execBlock(s.body, f);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
        checkTime();
    }
    return Flow::Normal;
}

// One method serves all the forms: the condition may stand at the top, at the bottom or be absent,
// and Until turns it round. Without a condition, only an Exit or an error ends the loop.
Flow Interp::execDo(const DoStmt &s, Frame &f)
{
    auto holds = [&]() {
        const bool c = ops::truth(eval(*s.cond, f));
        return s.until ? !c : c;
    };
    for (;;) {
        if (s.cond && s.atTop && !holds())
            break;
        const Flow flow = execBlock(s.body, f);
        // While...Wend is no target for Exit Do. In that form the flow is returned below and ends
        // the Do loop around it.
        if (flow == Flow::ExitDo && !s.wend)
            break;
        if (flow != Flow::Normal)
            return flow;
        if (s.cond && !s.atTop && !holds())
            break;
        checkTime();
    }
    return Flow::Normal;
}

void Interp::execReDim(const ReDimStmt &s, Frame &f)
{
    // The bounds are the highest indices of each dimension, so ReDim a(2, 3) passes 2 and 3. They
    // are evaluated before the variable is resolved, because evaluating them may run script.
    for (const auto &item : s.items) {
        std::vector<int> upper;
        for (const auto &b : item.bounds)
            upper.push_back(conv::toLong(eval(*b, f)));
        Value *var = resolveForWrite(*item.var, f);
        if (var->isArray()) {
            if (var->arrayValue()->fixed)
                raise(err::ArrayFixed);
            var->mutableArray().dimension(upper, s.preserve);
        } else {
            // A variable that holds no array has no elements to keep, so Preserve makes no
            // difference here and the old value is replaced.
            auto a = std::make_shared<ArrayData>();
            a->dimension(upper, false);
            *var = Value::array(a);
        }
    }
}

void Interp::execErase(const EraseStmt &s, Frame &f)
{
    for (const auto &v : s.vars) {
        // Erase creates no variable: a name that is not found raises the same error as one that
        // holds no array.
        Value *var = lookupVar(*v, f, false);
        if (!var || !var->isArray())
            raise(err::TypeMismatch, v->name);
        ArrayData &a = var->mutableArray();
        if (a.fixed) {
            // A fixed array keeps its shape and gets Empty in each element, while a dynamic one
            // loses its elements and bounds and needs ReDim before it can be indexed again.
            for (Value &item : a.items)
                item = Value();
        } else {
            a.items.clear();
            a.upper.clear();
        }
    }
}

// ---------------------------------------------------------------- names

Value *Interp::lookupVar(const Expr &e, Frame &f, bool allowResult, bool withGlobals)
{
    if (e.local >= 0)
        return f.vars[size_t(e.local)];
    if (f.proc) {
        if (e.dynamic) {
            auto slot = f.proc->slotByName.constFind(e.nameId);
            if (slot != f.proc->slotByName.constEnd())
                return f.vars[size_t(*slot)];
        }
        for (auto &[id, ptr] : f.implicit)
            if (id == e.nameId)
                return ptr;
        if (allowResult && f.proc->isFunction && e.nameId == f.proc->nameId)
            return &f.result;
    }
    if (f.me) {
        if (e.field >= 0)
            return &f.me->fields[size_t(e.field)];
        if (e.dynamic) {
            const ClassDef::Member *m = f.me->cls->member(e.nameId);
            if (m && m->field >= 0)
                return &f.me->fields[size_t(m->field)];
        }
    }
    if (withGlobals && e.nameId < int(globals.size())) {
        GlobalSlot &g = globals[size_t(e.nameId)];
        if (g.defined)
            return &g.value;
    }
    return nullptr;
}

// Searches in the same order as lookupVar, but refuses constants and creates the variable if none
// is found. The two orders must stay alike, or a name could be written in one place and read from
// another.
Value *Interp::resolveForWrite(const Expr &e, Frame &f)
{
    if (e.kind != EK::Ident)
        raise(err::IllegalAssignment, e.name);
    int local = e.local;
    if (local < 0 && e.dynamic && f.proc)
        local = f.proc->slotByName.value(e.nameId, -1);
    if (local >= 0) {
        const size_t slot = size_t(local);
        // constSlot covers only the locals after the parameters, hence the shifted index: with two
        // parameters, slot 3 is checked at constSlot[1].
        if (f.proc && slot >= f.proc->params.size() && f.proc->constSlot[slot - f.proc->params.size()])
            raise(err::IllegalAssignment, e.name);
        return f.vars[slot];
    }
    if (f.proc) {
        for (auto &[id, ptr] : f.implicit)
            if (id == e.nameId)
                return ptr;
        if (f.proc->isFunction && e.nameId == f.proc->nameId)
            return &f.result;
    }
    if (f.me) {
        int field = e.field;
        if (field < 0 && e.dynamic) {
            const ClassDef::Member *m = f.me->cls->member(e.nameId);
            field = m ? m->field : -1;
        }
        if (field >= 0) {
            if (f.me->cls->fields[size_t(field)].decl.kind == Decl::Kind::Const)
                raise(err::IllegalAssignment, e.name);
            return &f.me->fields[size_t(field)];
        }
    }
    if (e.nameId < int(globals.size())) {
        GlobalSlot &g = globals[size_t(e.nameId)];
        if (g.defined) {
            if (g.isConst)
                raise(err::IllegalAssignment, e.name);
            return &g.value;
        }
    }
    // This test comes before that for Option Explicit, so assigning to the name of a procedure or
    // built-in is reported as an illegal assignment and not as an undefined variable. A bracketed
    // name skips it and may become a variable.
    if (!e.bracketed && isReserved(e.nameId))
        raise(err::IllegalAssignment, e.name);
    if (f.chunk && f.chunk->optionExplicit)
        raise(err::VariableUndefined, e.name);
    // A new variable belongs to the running procedure, recorded in implicit so that later lookups
    // find it by id. Outside a procedure it becomes a global.
    if (f.proc) {
        f.storage.push_back(Value());
        f.implicit.emplace_back(e.nameId, &f.storage.back());
        return &f.storage.back();
    }
    if (e.nameId >= int(globals.size()))
        globals.resize(size_t(e.nameId) + 1);
    globals[size_t(e.nameId)].defined = true;
    return &globals[size_t(e.nameId)].value;
}

// Evaluates from left to right. A null list means that no parentheses were written and gives no
// values; a null entry is an argument left out, as in f(a, , c), and becomes a missing value for
// the callee to judge.
Args Interp::evalArgs(const std::vector<ExprPtr> *args, Frame &f)
{
    Args out;
    if (!args)
        return out;
    out.reserve(args->size());
    for (const ExprPtr &a : *args)
        out.push_back(a ? eval(*a, f) : Value::missing());
    return out;
}

// Reads a name in order of precedence: instance, its own methods and properties, variables, script
// procedures, host objects, constants, built-ins. The first match wins, so a variable hides a
// built-in of the same name. args is null when the name stands without parentheses, which differs
// from an empty list.
Value Interp::readName(const Expr &e, Frame &f, const std::vector<ExprPtr> *args)
{
    if (e.me && f.me) {
        const Value me = Value::object(f.me);
        if (!args)
            return me;
        Args values = evalArgs(args, f);
        return indexValue(me, values, e.name);
    }
    if (ownMember(e, f)) {
        CallArgs call;
        call.exprs = args;
        call.caller = &f;
        return memberCall(*f.me, e.nameId, e.name, call, true);
    }
    // Without arguments, a function's own name reads the result so far; with arguments it does
    // not. Inside a script-level Function F, F alone gives the pending result while F(1) calls F
    // again.
    if (Value *var = lookupVar(e, f, args == nullptr)) {
        if (!args)
            return *var;
        Args values = evalArgs(args, f);
        return indexValue(*var, values, e.name);
    }
    if (auto proc = procedure(e.nameId))
        return callUser(proc, args, f);
    auto obj = objects.constFind(e.nameId);
    if (obj != objects.constEnd()) {
        if (!args)
            return *obj;
        Args values = evalArgs(args, f);
        return indexValue(*obj, values, e.name);
    }
    if (!args) {
        auto c = constants.constFind(e.nameId);
        if (c != constants.constEnd())
            return *c;
    }
    if (e.nameId < int(builtinById.size()) && builtinById[size_t(e.nameId)])
        return callBuiltin(*builtinById[size_t(e.nameId)], args, f);
    if (args)
        raise(err::ProcedureNotDefined, e.name);
    // With Option Explicit an unknown name is an error; without it the name reads as Empty and no
    // variable is created by reading it.
    if (f.chunk && f.chunk->optionExplicit)
        raise(err::VariableUndefined, e.name);
    return Value();
}

Value Interp::callUser(const std::shared_ptr<Procedure> &proc, const std::vector<ExprPtr> *args, Frame &caller,
                        const std::shared_ptr<ClassInstance> &me)
{
    CallArgs call;
    call.exprs = args;
    call.caller = &caller;
    return invoke(proc, call, me);
}

// extra counts as one more argument after the others, matching invoke, which places it in the last
// parameter.
size_t Interp::CallArgs::size() const
{
    const size_t n = exprs ? exprs->size() : values ? values->size() : 0;
    return n + (extra ? 1 : 0);
}

// Turns either form of arguments into plain values, for callees that take no expressions. Such
// callees do not accept an argument left out.
Args Interp::CallArgs::evaluate(Interp &in) const
{
    Args out = exprs ? in.evalArgs(exprs, *caller) : values ? *values : Args();
    for (Value &v : out)
        if (v.isMissing())
            raise(err::WrongArguments);
    return out;
}

// Binds arguments to parameters and runs the procedure. The count must match exactly; an argument
// left out still counts and arrives as Empty. Arguments given as expressions are evaluated in the
// caller's frame, since the new one is still being filled.
Value Interp::invoke(const std::shared_ptr<Procedure> &proc, const CallArgs &args, const std::shared_ptr<ClassInstance> &me)
{
    if (args.size() != proc->params.size())
        raise(err::WrongArguments, proc->name);
    Frame nf;
    nf.me = me;
    nf.vars.reserve(size_t(proc->slotCount()));
    if (args.exprs) {
        // a plain variable passed to a ByRef parameter is the parameter
        Frame &caller = *args.caller;
        for (size_t i = 0; i < args.exprs->size(); ++i) {
            const Expr *a = (*args.exprs)[i].get();
            Value *ref = nullptr;
            // Only a bare variable name can be shared with the callee. In P (x) + 0 or P((x)) the
            // argument is another kind of expression, so the callee gets its own copy and the
            // caller's x stays as it was.
            if (a && a->kind == EK::Ident && !a->me && !proc->params[i].byVal && !ownMember(*a, caller)) {
                ref = lookupVar(*a, caller, true);
                // An undeclared variable is created in the caller first, so that what the callee
                // assigns to the parameter is there afterwards. With Option Explicit this is
                // skipped, and the eval below raises the error.
                if (!ref && !isReserved(a->nameId) && !(caller.chunk && caller.chunk->optionExplicit))
                    ref = resolveForWrite(*a, caller);
            }
            if (ref) {
                nf.vars.push_back(ref);
            } else {
                nf.storage.push_back(a ? eval(*a, caller) : Value());
                if (nf.storage.back().isMissing())
                    nf.storage.back() = Value();
                nf.vars.push_back(&nf.storage.back());
            }
        }
    } else if (args.values) {
        for (const Value &v : *args.values) {
            nf.storage.push_back(v.isMissing() ? Value() : v);
            nf.vars.push_back(&nf.storage.back());
        }
    }
    if (args.extra) {
        // This must come after the other arguments, because parameters are matched by position and
        // this value belongs to the last one.
        nf.storage.push_back(*args.extra);
        nf.vars.push_back(&nf.storage.back());
    }
    return invokeFrame(proc, nf);
}

Value Interp::callBuiltin(const Builtin &b, const std::vector<ExprPtr> *args, Frame &f)
{
    // the argument list comes from the spare ones and goes back emptied
    Args values;
    if (!spareArgs_.empty()) {
        values = std::move(spareArgs_.back());
        spareArgs_.pop_back();
    }
    // The guard is in place before the arguments are evaluated, so an error there returns the list
    // as well. A built-in called within an argument finds this list already taken from the pool
    // and uses another.
    struct Back {
        std::vector<Args> &pool;
        Args &values;
        ~Back()
        {
            values.clear();
            if (pool.size() < pool.capacity()) // room made once: no allocation here
                pool.push_back(std::move(values));
        }
    } back{spareArgs_, values};
    if (args) {
        values.reserve(args->size());
        for (const ExprPtr &a : *args)
            values.push_back(a ? eval(*a, f) : Value::missing());
    }
    // Trailing arguments left out are dropped down to the minimum, so that they count as not
    // given. With minArgs 1, f(a, , ) shrinks from three values to one; in f(a, , c) the gap stays
    // and the function sees a missing value.
    while (!values.empty() && values.back().isMissing() && int(values.size()) > b.minArgs)
        values.pop_back();
    if (int(values.size()) < b.minArgs || int(values.size()) > b.maxArgs)
        raise(err::WrongArguments, b.name);
    if (b.derefArgs)
        for (Value &v : values)
            if (v.isObject())
                v = conv::deref(v);
    // Built-ins can reach the frame they were called from through callerFrame. The previous one is
    // put back afterwards, because a built-in may run script that calls further built-ins.
    struct Caller {
        Frame *&slot;
        Frame *saved;
        ~Caller() { slot = saved; }
    } caller{callerFrame, callerFrame};
    callerFrame = &f;
    try {
        Value r = b.fn(*this, values);
        checkResult(*this, r);
        return r;
    } catch (ScriptException &e) {
        // the language names the function in its run-time errors
        if (!b.runsScript && !e.syntax && e.trappable && e.number != err::OutOfStackSpace
            && e.description == describe(e.number))
            e.description += QStringLiteral(": '") + b.name + QLatin1Char('\'');
        throw;
    }
}

Value Interp::objectOf(const Expr *e, Frame &f)
{
    Value v;
    // A null expression is a member access with a leading dot, which refers to the innermost With
    // object. A value that is no object and an object reference set to Nothing give different
    // errors.
    if (!e) {
        if (f.with.empty())
            raise(err::ObjectRequired);
        v = f.with.back();
    } else {
        v = eval(*e, f);
    }
    if (!v.isObject())
        raise(err::ObjectRequired, nameOf(e));
    if (!v.objectValue())
        raise(err::ObjectNotSet, nameOf(e));
    return v;
}

Value Interp::memberGet(const Expr &m, Frame &f, const std::vector<ExprPtr> *args)
{
    // The local value holds a reference, so the object survives even if the member that is called
    // changes the variable it came from.
    const Value obj = objectOf(m.a.get(), f);
    if (ClassInstance *instance = obj.objectValue()->asClassInstance()) {
        // A script class gets the argument expressions unevaluated, so that invoke can bind ByRef
        // parameters to the caller's variables. The last argument tells whether the calling code
        // runs in the same class definition; an instance made before its class was replaced has a
        // different one.
        CallArgs call;
        call.exprs = args;
        call.caller = &f;
        Value r = memberCall(*instance, m.nameId, m.name, call, f.me && f.me->cls == instance->cls);
        checkResult(*this, r);
        return r;
    }
    Args values = evalArgs(args, f);
    // Host objects receive values only and no omitted arguments, so a gap is refused before the
    // member is called.
    for (Value &v : values)
        if (v.isMissing())
            raise(err::WrongArguments, m.name);
    Value r = obj.objectValue()->get(m.name, values);
    checkResult(*this, r);
    return r;
}

const ClassDef::Member *Interp::ownMember(const Expr &e, Frame &f)
{
    // Finds a method or property of the running instance by its bare name. Fields give null, since
    // lookupVar handles them as variables. Within a function, its own name gives null too, because
    // there it stands for the result.
    if (!f.me || !(e.classMember || e.dynamic) || isOwnResult(e, f))
        return nullptr;
    const ClassDef::Member *m = f.me->cls->member(e.nameId);
    if (!m || m->field >= 0)
        return nullptr;
    // a name that Execute or Eval runs finds the caller's locals first
    if (e.dynamic && lookupVar(e, f, true, false))
        return nullptr;
    return m;
}

bool Interp::isOwnResult(const Expr &e, const Frame &f) const
{
    return f.proc && f.proc->isFunction && e.nameId == f.proc->nameId;
}

bool Interp::callableName(const Expr &e, Frame &f, bool withConstants)
{
    return (e.me && f.me) || ownMember(e, f) || procedure(e.nameId) || objects.contains(e.nameId)
        || (withConstants && constants.contains(e.nameId))
        || (e.nameId < int(builtinById.size()) && builtinById[size_t(e.nameId)]);
}

// Runs an expression as a statement and drops its value. Unlike a read, an unknown bare name is an
// error here even without Option Explicit, since a statement has to call something.
void Interp::evalCall(const Expr &e, Frame &f)
{
    switch (e.kind) {
    case EK::Ident:
        if (ownMember(e, f)) {
            readName(e, f, nullptr);
            return;
        }
        if (Value *var = lookupVar(e, f, false)) {
            // a variable holding a function reference: the statement calls it
            if (var->isObject() && var->objectValue() && var->objectValue()->callable()) {
                // The copy keeps the function object alive if the code it runs assigns something
                // else to the variable. A variable that holds nothing callable makes the statement
                // do nothing.
                const Value held = *var;
                Args none;
                held.objectValue()->getDefault(none);
            }
            return;
        }
        if (!callableName(e, f, true))
            raise(err::ProcedureNotDefined, e.name);
        readName(e, f, nullptr);
        return;
    case EK::Call:
        if (e.a->kind == EK::Ident && !lookupVar(*e.a, f, false) && !callableName(*e.a, f, false))
            raise(err::ProcedureNotDefined, e.a->name);
        eval(e, f);
        return;
    default:
        eval(e, f);
        return;
    }
}

// Stores a finished value in a target. exec has already replaced an object by its default value
// for a plain assignment, so the value is stored as it is. isSet only chooses between the
// reference and the value form of a property.
void Interp::assign(const Expr &target, const Value &v, Frame &f, bool isSet)
{
    switch (target.kind) {
    case EK::Ident:
        if (target.me && f.me)
            raise(err::IllegalAssignment, target.name);
        if (ownMember(target, f)) {
            // a property of the class, set from inside it
            CallArgs none;
            memberSet(*f.me, target.nameId, target.name, none, v, isSet, true);
            return;
        }
        *resolveForWrite(target, f) = v;
        return;
    case EK::Member: {
        const Value obj = objectOf(target.a.get(), f);
        if (ClassInstance *instance = obj.objectValue()->asClassInstance()) {
            CallArgs none;
            memberSet(*instance, target.nameId, target.name, none, v, isSet, f.me && f.me->cls == instance->cls);
            return;
        }
        Args none;
        if (isSet)
            obj.objectValue()->setReference(target.name, none, v);
        else
            obj.objectValue()->set(target.name, none, v);
        return;
    }
    case EK::Call: {
        const Expr &t = *target.a;
        if (t.kind == EK::Member) {
            const Value obj = objectOf(t.a.get(), f);
            if (ClassInstance *instance = obj.objectValue()->asClassInstance()) {
                CallArgs call;
                // The index arguments go along as expressions, as in memberGet, so a property
                // procedure binds them by the same rules as a method.
                call.exprs = &target.args;
                call.caller = &f;
                memberSet(*instance, t.nameId, t.name, call, v, isSet, f.me && f.me->cls == instance->cls);
                return;
            }
            Args values = evalArgs(&target.args, f);
            if (isSet)
                obj.objectValue()->setReference(t.name, values, v);
            else
                obj.objectValue()->set(t.name, values, v);
            return;
        }
        if (t.kind == EK::Ident && ownMember(t, f)) {
            CallArgs call;
            call.exprs = &target.args;
            call.caller = &f;
            memberSet(*f.me, t.nameId, t.name, call, v, isSet, true);
            return;
        }
        // A name with arguments can be an array element or the default member of an object.
        // Variables are tried first, then host objects; if neither holds an array or object, the
        // types do not match.
        Value *var = lookupVar(t, f, false);
        Args values = evalArgs(&target.args, f);
        if (var && var->isArray()) {
            std::vector<qint32> index;
            for (const Value &a : values)
                index.push_back(conv::toLong(a));
            var->mutableArray().at(index) = v;
            return;
        }
        // holder is a copy, so the object stays alive while setDefault runs, even if that changes
        // the variable.
        Value holder;
        if (var)
            holder = *var;
        else if (objects.contains(t.nameId))
            holder = objects.value(t.nameId);
        if (holder.isObject()) {
            if (!holder.objectValue())
                raise(err::ObjectNotSet, t.name);
            holder.objectValue()->setDefault(values, v);
            return;
        }
        raise(err::TypeMismatch, t.name);
    }
    default:
        raise(err::IllegalAssignment);
    }
}

// ---------------------------------------------------------------- expressions

const Value *Interp::peek(const Expr &e, Frame &f)
{
    switch (e.kind) {
    case EK::Literal:
        return &e.value;
    case EK::Ident:
        // what readName reads without a call
        if ((e.me && f.me) || ownMember(e, f))
            return nullptr;
        return lookupVar(e, f, true);
    case EK::Paren:
        return peek(*e.a, f);
    default:
        return nullptr;
    }
}

Value Interp::eval(const Expr &e, Frame &f)
{
    switch (e.kind) {
    case EK::Literal:
        return e.value;
    case EK::Ident:
        return readName(e, f, nullptr);
    case EK::Member:
        return memberGet(e, f, nullptr);
    case EK::Call: {
        const Expr &t = *e.a;
        if (t.kind == EK::Ident)
            return readName(t, f, &e.args);
        if (t.kind == EK::Member)
            return memberGet(t, f, &e.args);
        // Other callees, such as the result of an earlier call in f(1)(2), are evaluated first and
        // then indexed like a variable.
        const Value v = eval(t, f);
        Args values = evalArgs(&e.args, f);
        return indexValue(v, values, nameOf(&t));
    }
    case EK::Unary: {
        const Value v = eval(*e.a, f);
        return e.op == ops::Op::Not ? ops::logicalNot(v) : ops::negate(v);
    }
    case EK::Binary: {
        // operands that are literals or variables are read where they are
        Value heldA, heldB;
        const Value *a = peek(*e.a, f);
        if (!a) {
            heldA = eval(*e.a, f);
            a = &heldA;
        }
        const Value *b = peek(*e.b, f);
        if (!b) {
            // running the right operand may change the left one's variable
            if (a != &heldA) {
                // With x = 1 and a function Bump that sets x to 5 and returns 10, x + Bump() gives
                // 11. Read through the pointer afterwards, the left side would be 5 and the sum
                // 15.
                heldA = *a;
                a = &heldA;
            }
            heldB = eval(*e.b, f);
            b = &heldB;
        }
        // an object's default property may run script that changes them
        if (a->isObject() || b->isObject()) {
            if (a != &heldA) {
                heldA = *a;
                a = &heldA;
            }
            if (b != &heldB) {
                heldB = *b;
                b = &heldB;
            }
        }
        Value r = ops::binary(e.op, *a, *b, e.a->literal, e.b->literal);
        if (r.isString())
            budget->track(r.stringValue());
        return r;
    }
    case EK::Paren:
        return eval(*e.a, f);
    case EK::New: {
        // Classes defined by the script come first, so a script class called RegExp is used in
        // place of the built-in one.
        if (auto cls = classDef(e.nameId))
            return Value::object(instantiate(cls));
        if (e.name.compare(QLatin1String("RegExp"), Qt::CaseInsensitive) == 0)
            return newRegExp(home);
        raise(err::ClassNotDefined, e.name);
    }
    }
    return Value();
}

} // namespace tw::script

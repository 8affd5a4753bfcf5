// Classes of the scripts (Class ... End Class, New, Me, properties,
// Class_Initialize and Class_Terminate), function references (GetRef) and
// the text a script runs itself (Execute, ExecuteGlobal, Eval).
#include "platform/script/interp.h"
#include "platform/script/objects.h"
#include "platform/script/parser.h"

namespace tw::script {

namespace {

// What one instance costs besides its fields; what one name the engine
// learns at run time costs; what a character of run-time code that stays
// (its procedures and classes) costs once parsed.
constexpr qint64 kInstanceBytes = 128;
constexpr qint64 kNameBytes = 96;
constexpr qint64 kCodeBytesPerChar = 48;

// Gives a field its value before Class_Initialize runs. Arrays are built anew on each call, so two
// instances of one class never share elements.
Value fieldStart(const ClassDef::Field &f)
{
    switch (f.decl.kind) {
    case Decl::Kind::Var:
        return Value();
    case Decl::Kind::Array: {
        auto a = std::make_shared<ArrayData>();
        a->dimension(f.decl.upper, false);
        a->fixed = true;
        return Value::array(a);
    }
    case Decl::Kind::DynamicArray:
        return Value::array(std::make_shared<ArrayData>());
    case Decl::Kind::Const:
        return f.decl.constValue;
    }
    return Value();
}

// The statements outside procedures of run-time text report the line of
// the statement that ran the text.
void clearLines(Block &block)
{
    for (StmtPtr &s : block) {
        s->line = 0;
        // Only the blocks named here are followed. A new statement kind with a body needs its own
        // case, or the statements inside it keep the line numbers of the run-time text.
        switch (s->kind) {
        case SK::If: {
            auto &st = static_cast<IfStmt &>(*s);
            for (auto &b : st.branches)
                clearLines(b.body);
            clearLines(st.elseBody);
            break;
        }
        case SK::Select: {
            auto &st = static_cast<SelectStmt &>(*s);
            for (auto &c : st.cases)
                clearLines(c.body);
            clearLines(st.elseBody);
            break;
        }
        case SK::For: clearLines(static_cast<ForStmt &>(*s).body); break;
        case SK::ForEach: clearLines(static_cast<ForEachStmt &>(*s).body); break;
        case SK::Do: clearLines(static_cast<DoStmt &>(*s).body); break;
        case SK::With: clearLines(static_cast<WithStmt &>(*s).body); break;
        default: break;
        }
    }
}

} // namespace

// ---------------------------------------------------------------- home

void ObjectHome::close()
{
    // Both marks come first: the Deleter checks them and from now on frees instances at once, so
    // the loop below cannot find its queue refilled.
    closing = true;
    interp = nullptr;
    while (!dueTerminate.empty()) {
        ClassInstance *queued = dueTerminate.front();
        dueTerminate.pop_front();
        queued->terminated = true;
        ClassInstance::adopt(queued); // and let go at once
    }
    // objects that hold each other are freed too
    std::vector<Holder *> all(holders.begin(), holders.end());
    // This walks a copy, because releasing one holder's values can destroy others, and each
    // destructor erases itself from holders.
    for (Holder *h : all) {
        if (!holders.count(h))
            continue; // freed meanwhile
        // Emptying a holder breaks the cycle. If A and B hold only each other, A's values go
        // first, which frees B, whose own values then free A; the check above passes over B later.
        std::vector<Value> values = h->takeValues();
        releaseValues(values);
    }
}

// A holder shares ownership of its home, so the set it must erase itself from is still there in
// the destructor.
Holder::Holder(std::shared_ptr<ObjectHome> home)
    : home_(std::move(home))
{
    home_->holders.insert(this);
}

Holder::~Holder()
{
    home_->holders.erase(this);
}

// ---------------------------------------------------------------- instances

ClassInstance::ClassInstance(std::shared_ptr<const ClassDef> c, std::shared_ptr<ObjectHome> home)
    : Holder(std::move(home)), cls(std::move(c))
{
}

// Pays back only what make recorded in charged_. A failure before that is paid back by make
// itself.
ClassInstance::~ClassInstance()
{
    if (charged_)
        home_->budget->release(charged_);
}

// Charges the budget before it allocates, so an instance over the limit is never created. With 3
// fields the charge is 128 plus three times sizeof(Value). Class_Initialize is not run here but in
// Interp::instantiate.
std::shared_ptr<ClassInstance> ClassInstance::make(std::shared_ptr<const ClassDef> cls, std::shared_ptr<ObjectHome> home)
{
    const qint64 bytes = kInstanceBytes + qint64(cls->fields.size()) * qint64(sizeof(Value));
    home->budget->charge(bytes);
    std::shared_ptr<ClassInstance> obj;
    try {
        auto *raw = new ClassInstance(cls, home);
        raw->terminated = true; // a failure right here frees it without more ado
        obj = std::shared_ptr<ClassInstance>(raw, Deleter());
        raw->terminated = false;
    } catch (...) {
        home->budget->release(bytes);
        throw;
    }
    // From here on the destructor owes the bytes back, so the catch below must not release them
    // again.
    obj->charged_ = bytes;
    obj->self_ = obj;
    obj->fields.reserve(cls->fields.size());
    try {
        for (const ClassDef::Field &f : cls->fields)
            obj->fields.push_back(fieldStart(f));
    } catch (...) {
        // Marked as ended so that the Deleter frees the half-built instance instead of queueing it
        // for Class_Terminate.
        obj->terminated = true;
        throw;
    }
    return obj;
}

// Takes a queued instance, which has no owner, back under a shared_ptr. The mark is set first, so
// when this new owner goes the Deleter frees the instance and Class_Terminate cannot be queued
// twice. Call it once for each queue entry, after removing that entry.
std::shared_ptr<ClassInstance> ClassInstance::adopt(ClassInstance *queued)
{
    queued->terminated = true;
    std::shared_ptr<ClassInstance> obj(queued, Deleter());
    queued->self_ = obj;
    return obj;
}

// Runs when the last reference goes. An instance whose class has a Class_Terminate is not deleted
// but put in dueTerminate, where it lives on as a bare pointer until adopt takes it.
void ClassInstance::Deleter::operator()(ClassInstance *p) const noexcept
{
    ObjectHome &home = *p->home_;
    if (!p->terminated && p->cls->terminate && home.interp && !home.closing) {
        home.dueTerminate.push_back(p);
        return;
    }
    // The values are moved out first and released after the delete, so whatever their release sets
    // off no longer meets this instance.
    std::vector<Value> held = p->takeValues();
    delete p;
    releaseValues(held);
}

// Hands over all field values and leaves the same number of empty ones, so the field indexes in
// the class definition stay valid for anyone who still reaches the instance.
std::vector<Value> ClassInstance::takeValues()
{
    std::vector<Value> out;
    out.swap(fields);
    // an instance still reachable keeps its shape
    fields.resize(out.size());
    return out;
}

Interp &ClassInstance::interp() const
{
    if (!home_->interp)
        raise(err::ObjectNotSet);
    return *home_->interp;
}

// Host access by name. It ends in memberCall with inside set to false, so private members are
// reported as missing.
Value ClassInstance::get(const QString &name, std::vector<Value> &args)
{
    Interp &in = interp();
    return in.hosted([&] { return in.memberValue(*this, name, args); });
}

void ClassInstance::set(const QString &name, std::vector<Value> &args, const Value &value)
{
    Interp &in = interp();
    in.hosted([&] {
        in.memberAssign(*this, name, args, value, false);
        return Value();
    });
}

// Differs from set only in the last flag, which picks the Property Set procedure instead of
// Property Let. A plain field stores the value the same way in both cases.
void ClassInstance::setReference(const QString &name, std::vector<Value> &args, const Value &value)
{
    Interp &in = interp();
    in.hosted([&] {
        in.memberAssign(*this, name, args, value, true);
        return Value();
    });
}

Value ClassInstance::getDefault(std::vector<Value> &args)
{
    Interp &in = interp();
    return in.hosted([&] { return in.defaultValue(*this, args); });
}

void ClassInstance::setDefault(std::vector<Value> &args, const Value &value)
{
    Interp &in = interp();
    in.hosted([&] {
        in.defaultAssign(*this, args, value);
        return Value();
    });
}

// ---------------------------------------------------------------- GetRef

Value FunctionRef::get(const QString &name, std::vector<Value> &)
{
    raise(err::NoSuchMember, name);
}

void FunctionRef::set(const QString &name, std::vector<Value> &, const Value &)
{
    raise(err::NoSuchMember, name);
}

// Calling the reference is its one use; named members are refused above. Once the home is closed
// there is no interpreter left to run the procedure, and the call fails with ObjectNotSet.
Value FunctionRef::getDefault(std::vector<Value> &args)
{
    Interp *in = home_->interp;
    if (!in)
        raise(err::ObjectNotSet);
    return in->hosted([&] { return in->callProcedure(proc_, args); });
}

// ---------------------------------------------------------------- members

std::shared_ptr<ClassInstance> Interp::instantiate(const std::shared_ptr<const ClassDef> &cls)
{
    // The instance is complete, with all its fields in place, before Class_Initialize runs with it
    // as its object.
    std::shared_ptr<ClassInstance> obj = ClassInstance::make(cls, home);
    if (cls->initialize) {
        try {
            Args none;
            callProcedure(cls->initialize, none, obj);
        } catch (...) {
            // an object that never began does not end
            obj->terminated = true;
            throw;
        }
    }
    return obj;
}

// Reads a field or calls a method or Property Get. The inside flag tells whether private members
// are visible; from outside they give the same error as a name that does not exist.
Value Interp::memberCall(ClassInstance &obj, int nameId, const QString &name, const CallArgs &args, bool inside)
{
    // Holds the instance for the whole call, since the script code run below may drop the last
    // other reference to it.
    const std::shared_ptr<ClassInstance> keep = obj.self();
    const ClassDef::Member *m = obj.cls->member(nameId);
    if (!m)
        raise(err::NoSuchMember, name);
    if (m->field >= 0) {
        if (!obj.cls->fields[size_t(m->field)].isPublic && !inside)
            raise(err::NoSuchMember, name);
        // Arguments are evaluated before the field is looked at, so a change they make to the
        // field is seen.
        Args values = args.evaluate(*this);
        const Value &field = obj.fields[size_t(m->field)];
        return values.empty() ? field : indexValue(field, values, name);
    }
    // A property with only Let or Set has no procedure here and fails as a missing member.
    const std::shared_ptr<Procedure> &proc = m->method ? m->method : m->get;
    if (!proc || (!proc->isPublic && !inside))
        raise(err::NoSuchMember, name);
    // With a Property Get Items that takes no parameters, obj.Items(2) first runs Items without
    // arguments, then evaluates the 2 and indexes the result with it.
    if (proc->kind == Procedure::Kind::PropertyGet && proc->params.empty() && args.size() > 0) {
        // the property's value, indexed
        CallArgs none;
        const Value v = invoke(proc, none, keep);
        Args values = args.evaluate(*this);
        return indexValue(v, values, name);
    }
    return invoke(proc, args, keep);
}

// Assigns to a field, to an element of a field, or through a property procedure. isSet matters
// only for the last; the lookup and the privacy rule are those of memberCall.
void Interp::memberSet(ClassInstance &obj, int nameId, const QString &name, const CallArgs &args, const Value &value,
                       bool isSet, bool inside)
{
    const std::shared_ptr<ClassInstance> keep = obj.self();
    const ClassDef::Member *m = obj.cls->member(nameId);
    if (!m)
        raise(err::NoSuchMember, name);
    if (m->field >= 0) {
        const ClassDef::Field &field = obj.cls->fields[size_t(m->field)];
        if (!field.isPublic && !inside)
            raise(err::NoSuchMember, name);
        if (field.decl.kind == Decl::Kind::Const)
            raise(err::IllegalAssignment, name);
        Args values = args.evaluate(*this);
        Value &slot = obj.fields[size_t(m->field)];
        if (values.empty()) {
            slot = value;
            return;
        }
        // For obj.a(1, 2) = 5 the subscripts are converted to whole numbers and the element is
        // replaced in the instance's own slot, not in a copy.
        if (slot.isArray()) {
            std::vector<qint32> index;
            for (const Value &a : values)
                index.push_back(conv::toLong(a));
            slot.mutableArray().at(index) = value;
            return;
        }
        if (slot.isObject()) {
            // The copy keeps the object alive while its default member runs, as that code may
            // assign something else to this very field.
            const Value holder = slot;
            if (!holder.objectValue())
                raise(err::ObjectNotSet, name);
            holder.objectValue()->setDefault(values, value);
            return;
        }
        raise(err::TypeMismatch, name);
    }
    // There is no fallback between the two: a property with only a Let procedure refuses a Set
    // assignment, and the other way round.
    const std::shared_ptr<Procedure> &proc = isSet ? m->set : m->let;
    if (!proc || (!proc->isPublic && !inside))
        raise(err::NoSuchMember, name);
    // The assigned value travels in extra beside the written arguments. It is set on a copy, so
    // the caller's CallArgs stays as it was.
    CallArgs withValue = args;
    withValue.extra = &value;
    invoke(proc, withValue, keep);
}

// Wraps values that are already evaluated, so that host access takes the same path as a call
// written in a script.
Value Interp::memberValue(ClassInstance &obj, const QString &name, Args &args)
{
    CallArgs call;
    call.values = &args;
    return memberCall(obj, names.find(name), name, call, false);
}

void Interp::memberAssign(ClassInstance &obj, const QString &name, Args &args, const Value &value, bool isSet)
{
    CallArgs call;
    call.values = &args;
    memberSet(obj, names.find(name), name, call, value, isSet, false);
}

// A negative defaultMember means that the class declares no default; the error then carries no
// name.
Value Interp::defaultValue(ClassInstance &obj, Args &args)
{
    if (obj.cls->defaultMember < 0)
        raise(err::NoSuchMember);
    CallArgs call;
    call.values = &args;
    return memberCall(obj, obj.cls->defaultMember, names.name(obj.cls->defaultMember), call, false);
}

void Interp::defaultAssign(ClassInstance &obj, Args &args, const Value &value)
{
    if (obj.cls->defaultMember < 0)
        raise(err::NoSuchMember);
    CallArgs call;
    call.values = &args;
    memberSet(obj, obj.cls->defaultMember, names.name(obj.cls->defaultMember), call, value, false, false);
}

// ---------------------------------------------------------------- run-time text

void Interp::chargeNames(int before)
{
    // Counts the names added since the table had the given size. A new name of 3 characters costs
    // 96 + 3 * 2 = 102 bytes; names known before cost nothing.
    qint64 bytes = 0;
    for (int id = before; id < names.size(); ++id)
        bytes += kNameBytes + qint64(names.name(id).size()) * 2;
    // names stay for the engine's life
    if (bytes > 0)
        budget->charge(bytes);
}

// Runs a parse on behalf of a running statement. The position inside the text is wiped, because
// the error must be reported at the calling statement.
template <typename F>
auto Interp::parseForCaller(F &&parse)
{
    const int before = names.size();
    try {
        auto parsed = parse();
        chargeNames(before);
        return parsed;
    } catch (ScriptException &e) {
        // a syntax error in the text is a run-time error of its caller
        e.syntax = false;
        e.line = 0;
        e.column = 0;
        // The names read before the error stay in the table, so failed text is charged for them
        // too.
        chargeNames(before);
        throw;
    }
}

// Text that defines procedures or classes outlives the call and is charged by length: 100
// characters cost 4800 bytes. Text with statements only is charged just for its new names.
std::unique_ptr<Chunk> Interp::parseAtRunTime(const QString &text, bool dynamic)
{
    std::unique_ptr<Chunk> chunk = parseForCaller([&] { return parseChunk(text, names, dynamic); });
    if (!chunk->procedures.empty() || !chunk->classes.empty()) {
        const qint64 bytes = qint64(text.size()) * kCodeBytesPerChar;
        budget->charge(bytes);
        chunk->info->budget = budget;
        chunk->info->charged = bytes;
    }
    clearLines(chunk->body);
    for (Decl &d : chunk->decls)
        d.line = 0;
    return chunk;
}

// Declares the text's top-level variables in the caller's frame. The values are first built in a
// scratch frame, where entry i belongs to declaration i.
void Interp::declareLocal(const std::vector<Decl> &decls, Frame &f)
{
    Frame scratch;
    declare(decls, scratch, false);
    for (size_t i = 0; i < decls.size(); ++i) {
        const Decl &d = decls[i];
        Expr name;
        name.kind = EK::Ident;
        name.nameId = d.nameId;
        name.name = d.name;
        name.dynamic = true;
        // If the caller has x = 5, Dim x leaves the 5, while Dim x(3) replaces it with a new
        // array.
        if (Value *existing = lookupVar(name, f, false, false)) {
            // a plain Dim of a variable that exists keeps its value
            if (d.kind != Decl::Kind::Var)
                *existing = *scratch.vars[i];
            continue;
        }
        f.storage.push_back(*scratch.vars[i]);
        // The frame keeps a pointer to the stored value, so storage must be a container that does
        // not move its elements when it grows.
        f.implicit.emplace_back(d.nameId, &f.storage.back());
    }
}

void Interp::executeText(const QString &text, Frame &f, bool global)
{
    CallScope depth(*this);
    // Outside any procedure or object there is no local scope, so Execute there does the same as
    // ExecuteGlobal.
    const bool local = !global && (f.proc || f.me);
    std::shared_ptr<Chunk> chunk = parseAtRunTime(text, local);
    if (!local) {
        runChunk(chunk);
        return;
    }
    // Procedures and classes are defined before the first statement runs, so the text can use them
    // above the place where they are written.
    defineChunk(*chunk);
    // the text's statements run in the caller's scope, with their own
    // error handling
    struct Restore {
        Frame &f;
        const ChunkInfo *chunk = f.chunk;
        bool resumeNext = f.resumeNext;
        ~Restore()
        {
            f.chunk = chunk;
            f.resumeNext = resumeNext;
        }
    } restore{f};
    // The frame borrows this pointer. The guard is declared after the chunk and so is destroyed
    // before it, which puts the old pointer back while the new one is still valid.
    f.chunk = chunk->info.get();
    // An error in the text therefore leaves it at once; whether it is skipped is decided by the
    // caller's own setting, restored on the way out.
    f.resumeNext = false;
    declareLocal(chunk->decls, f);
    execBlock(chunk->body, f);
}

// The parsed expression is dropped after use, so only new names are charged. Inside a procedure or
// object it is parsed for run-time name lookup.
Value Interp::evalText(const QString &text, Frame &f)
{
    CallScope depth(*this);
    std::unique_ptr<ExprChunk> chunk = parseForCaller([&] { return parseExpression(text, names, f.proc || f.me); });
    return eval(*chunk->expr, f);
}

} // namespace tw::script

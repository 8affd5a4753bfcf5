/*
 * Turns script text into a tree of statements and expressions by recursive descent, with one
 * method for each construct and one for each level of operator precedence. The whole text is
 * tokenized first and a single cursor then moves over the tokens. Names become numbers through a
 * table the caller owns. Names inside a procedure are bound to local slots when the procedure
 * ends, and what remains is matched against class members when the class ends, so a declaration
 * may follow its use. The first error throws and the parser is then abandoned, so state is not
 * restored on that path.
 */
#include "platform/script/parser.h"

#include "platform/script/errors.h"
#include "platform/script/lexer.h"

#include <QSet>

namespace tw::script {

// Ids are positions in names_, handed out from 0 in order of first sight. The lower-case form is
// the key while the first spelling is what is stored: after "Foo" gets 0, "FOO" gives 0 too and
// names_[0] stays "Foo".
int NameTable::intern(const QString &name)
{
    const QString key = name.toLower();
    auto it = ids_.constFind(key);
    if (it != ids_.constEnd())
        return *it;
    // The id must be taken before the push, since the size at this moment is the index the new
    // name will have.
    const int id = int(names_.size());
    names_.push_back(name);
    ids_.insert(key, id);
    return id;
}

// Unlike intern(), this leaves the table unchanged and answers -1 for a name not yet seen.
int NameTable::find(const QString &name) const
{
    return ids_.value(name.toLower(), -1);
}

// Gives back what was charged for this chunk, so the charge lasts as long as the last owner of the
// info. Without a budget there is nothing to give back.
ChunkInfo::~ChunkInfo()
{
    if (budget)
        budget->release(charged);
}

namespace {

// Limit on the shared count kept by Depth. Blocks, expressions, parentheses, Not and signs all add
// to the same count, so they use up the limit together.
constexpr int kMaxNesting = 200;

using ops::Op;

// Parses one text and is then thrown away. The token references that its methods hold stay valid
// because t_ is not changed after construction. Bookkeeping such as depths and current scope is
// reset along the normal path, not when an error is thrown.
class Parser {
public:
    // Tokenizing happens here, so a bad token throws before any parsing starts. The name table is
    // held by reference and must outlive the parser; names added before an error stay in it.
    Parser(const QString &text, NameTable &names, bool dynamic = false)
        : t_(tokenize(text)), names_(names), dynamic_(dynamic)
    {
    }

    // Parses a whole script. Procedures and classes go to their own lists and other statements to
    // the body in source order. Declarations produce no statement: they land in the chunk's decls
    // through decls_.
    std::unique_ptr<Chunk> chunk()
    {
        auto c = std::make_unique<Chunk>();
        chunk_ = c.get();
        decls_ = &c->decls;
        QSet<int> procNames;
        QSet<int> classNames;
        for (;;) {
            skipSeparators();
            // Kept as the place to report: a duplicate name is found after its whole definition
            // has been read, and the error then points at the definition's first token.
            const Token &t = peek();
            if (t.kind == Tk::Eof)
                break;
            if (t.is(Kw::Class)) {
                auto cls = classDefinition();
                if (classNames.contains(cls->nameId))
                    fail(err::NameRedefined, t);
                classNames.insert(cls->nameId);
                c->classes.push_back(std::move(cls));
            } else if (startsProcedure()) {
                // startsProcedure() has already checked that a procedure word follows the access
                // word. After Private the next accept() therefore finds nothing, and with no
                // access word at all the procedure is public.
                const bool isPublic = !accept(Kw::Private);
                accept(Kw::Public);
                auto proc = procedure(isPublic);
                if (procNames.contains(proc->nameId))
                    fail(err::NameRedefined, t);
                procNames.insert(proc->nameId);
                c->procedures.push_back(std::move(proc));
            } else if (isTerminator(t)) {
                // A closing word here has no open block to close. Loop gets its own message; the
                // others, such as a stray Next or End, are reported as a missing statement.
                fail(t.is(Kw::Loop) ? err::LoopWithoutDo : err::ExpectedStatement, t);
            } else {
                statement(c->body);
            }
            // Also covers definitions, so extra words after "End Sub" or "End Class" are refused.
            endOfStatement();
        }
        return c;
    }

    // Parses text that must be exactly one expression. Line ends before and after it are skipped,
    // but a colon is not, so "1 : 2" fails with an expected end of statement. No chunk is set
    // here, which works because expression parsing does not touch chunk_.
    std::unique_ptr<ExprChunk> expressionChunk()
    {
        auto c = std::make_unique<ExprChunk>();
        while (peek().kind == Tk::Newline)
            ++p_;
        if (peek().kind == Tk::Eof)
            fail(err::ExpectedExpression, peek());
        c->expr = expression();
        while (peek().kind == Tk::Newline)
            ++p_;
        if (peek().kind != Tk::Eof)
            fail(err::ExpectedEndOfStatement, peek());
        return c;
    }

private:
    // ------------------------------------------------------------ tokens

    const Token &peek(size_t ahead = 0) const
    {
        // Looking past the end gives the last token again, so callers need no bounds check. This
        // needs at least one token: with none, size() - 1 would wrap around.
        const size_t i = std::min(p_ + ahead, t_.size() - 1);
        return t_[i];
    }
    // Returns the current token and steps past it, but stays on the last one. Repeated calls at
    // the end keep returning that token, which lets loops and error reports meet it without
    // running off the vector.
    const Token &next() { const Token &t = t_[p_]; if (p_ + 1 < t_.size()) ++p_; return t; }
    // Consumes the token only on a match, so a false result leaves the cursor where it was and the
    // caller can try something else.
    bool accept(Kw k) { if (peek().is(k)) { next(); return true; } return false; }
    bool accept(Sym s) { if (peek().is(s)) { next(); return true; } return false; }
    void expect(Kw k, int error) { if (!accept(k)) fail(error, peek()); }
    void expect(Sym s, int error) { if (!accept(s)) fail(error, peek()); }
    // Looks without consuming. The separator is left for skipSeparators(), or for
    // singleLineBody(), which must see the line end to know where to stop.
    bool atEos() const
    {
        const Tk k = peek().kind;
        return k == Tk::Newline || k == Tk::Colon || k == Tk::Eof;
    }
    // Matches words that the lexer does not treat as keywords, such as Step, Preserve or Default.
    // They count only where the grammar asks for them and remain usable as names elsewhere. A
    // bracketed [step] is never taken as the word.
    bool isWord(const Token &t, const char *lower) const
    {
        return t.kind == Tk::Ident && !t.bracketed && t.text.compare(QLatin1String(lower), Qt::CaseInsensitive) == 0;
    }
    void skipSeparators()
    {
        while (peek().kind == Tk::Newline || peek().kind == Tk::Colon)
            next();
    }
    void endOfStatement()
    {
        if (!atEos())
            fail(err::ExpectedEndOfStatement, peek());
    }
    // Words that end a block. block() stops in front of them without judging whether the word
    // fits; the construct that opened the block makes that check.
    static bool isTerminator(const Token &t)
    {
        return t.is(Kw::End) || t.is(Kw::Else) || t.is(Kw::ElseIf) || t.is(Kw::Case) || t.is(Kw::Loop)
            || t.is(Kw::Next) || t.is(Kw::Wend);
    }
    static bool procedureWord(const Token &t) { return t.is(Kw::Sub) || t.is(Kw::Function) || t.is(Kw::Property); }
    // Public and Private also begin variable and constant lists, so the token after them decides.
    bool startsProcedure() const
    {
        const Token &t = peek();
        if (procedureWord(t))
            return true;
        return (t.is(Kw::Public) || t.is(Kw::Private)) && procedureWord(peek(1));
    }

    // Every syntax error found by the parser leaves through here, with the position of the given
    // token. Since it does not return, callers rely on it to end a switch case or a method without
    // a return value.
    [[noreturn]] void fail(int number, const Token &at)
    {
        ScriptException e;
        e.number = number;
        e.description = describe(number);
        e.syntax = true;
        e.line = at.line;
        e.column = at.column;
        throw e;
    }

    // Counts one level for as long as it is in scope. Parentheses cost two levels, one in
    // primary() and one in the inner expression(): at top level, x = followed by 99 nested pairs
    // reaches 1 + 2 * 99 = 199 and passes, while 100 pairs would need 201 and fail.
    struct Depth {
        Depth(Parser &p, const Token &at) : p_(p)
        {
            if (++p_.depth_ > kMaxNesting)
                p_.fail(err::TooDeeplyNested, at);
        }
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };

    // ------------------------------------------------------------ names

    ExprPtr ident(const Token &t)
    {
        auto e = std::make_unique<Expr>();
        e->kind = EK::Ident;
        e->line = t.line;
        e->name = t.text;
        e->nameId = names_.intern(t.text);
        e->bracketed = t.bracketed;
        // Brackets turn the special meaning off: Me is the current instance, [Me] is an ordinary
        // name.
        e->me = !t.bracketed && t.text.compare(QLatin1String("me"), Qt::CaseInsensitive) == 0;
        // Names inside a procedure are left unmarked even in dynamic text, because proc_ is set
        // while its body is read.
        e->dynamic = dynamic_ && !proc_;
        // The plain pointer stays good while the tree is moved about, since moving an ExprPtr does
        // not move the node. A node that is destroyed before the procedure ends must first be
        // taken off this list; see procIdentsRollback().
        if (proc_)
            procIdents_.push_back(e.get());
        return e;
    }

    // A member name after "." may be any word, keywords included.
    ExprPtr member(ExprPtr object, const Token &t)
    {
        if (t.kind != Tk::Ident && t.kind != Tk::Kw)
            fail(err::ExpectedIdentifier, t);
        auto e = std::make_unique<Expr>();
        e->kind = EK::Member;
        e->line = t.line;
        e->name = t.text;
        e->nameId = names_.intern(t.text);
        e->a = std::move(object);
        return e;
    }

    // Records a variable or constant in the current scope. Parameters are already in procNames_,
    // so a Dim that repeats a parameter is refused like any other duplicate.
    void declare(Decl d, const Token &at)
    {
        QSet<int> &scope = proc_ ? procNames_ : topNames_;
        if (scope.contains(d.nameId))
            fail(err::NameRedefined, at);
        scope.insert(d.nameId);
        if (proc_) {
            // Locals are numbered after the parameters, whose count is final before the body is
            // read. For Sub F(a, b) with Dim x, y the slots are a 0, b 1, x 2 and y 3. The slot
            // must be computed before the push below, as it uses the current size.
            localSlots_.insert(d.nameId, int(proc_->params.size() + decls_->size()));
            proc_->constSlot.push_back(d.kind == Decl::Kind::Const);
        }
        decls_->push_back(std::move(d));
    }

    // ------------------------------------------------------------ procedures

    // At "Sub", "Function" or "Property", after the access words.
    std::shared_ptr<Procedure> procedure(bool isPublic)
    {
        const Token &kw = next();
        using K = Procedure::Kind;
        K kind = kw.is(Kw::Function) ? K::Function : K::Sub;
        if (kw.is(Kw::Property)) {
            // At top level startsProcedure() lets Property through, so the check for an enclosing
            // class has to be made here.
            if (!class_)
                fail(err::MustBeInsideClass, kw);
            // Let and Set are keywords, whereas Get is an ordinary word to the lexer, hence the
            // two ways of testing.
            const Token &k = next();
            if (isWord(k, "get"))
                kind = K::PropertyGet;
            else if (k.is(Kw::Let))
                kind = K::PropertyLet;
            else if (k.is(Kw::Set))
                kind = K::PropertySet;
            else
                fail(err::ExpectedLetSetGet, k);
        }
        auto proc = std::make_shared<Procedure>();
        const Token &nameTok = next();
        if (nameTok.kind != Tk::Ident)
            fail(err::ExpectedIdentifier, nameTok);
        proc->name = nameTok.text;
        proc->nameId = names_.intern(nameTok.text);
        proc->kind = kind;
        proc->isFunction = kind == K::Function || kind == K::PropertyGet;
        proc->isPublic = isPublic;
        proc->owner = class_;
        proc->line = kw.line;
        // The procedure shares the chunk's info object, so an Option Explicit read later in the
        // text still shows up through it.
        proc->chunk = chunk_->info;

        // From here on declare() and ident() work for the procedure rather than the chunk.
        // Procedures do not nest, since block() refuses them, so one set of these members is
        // enough.
        proc_ = proc.get();
        decls_ = &proc->decls;
        procNames_.clear();
        localSlots_.clear();
        procIdents_.clear();

        if (accept(Sym::LParen)) {
            if (!accept(Sym::RParen)) {
                for (;;) {
                    Procedure::Param param;
                    // ByRef is the default and may be written or left out; the flag is set for
                    // ByVal alone.
                    if (accept(Kw::ByVal))
                        param.byVal = true;
                    else
                        accept(Kw::ByRef);
                    const Token &pt = next();
                    if (pt.kind != Tk::Ident)
                        fail(err::ExpectedIdentifier, pt);
                    param.name = pt.text;
                    param.nameId = names_.intern(pt.text);
                    // An empty pair of parentheses after a parameter name is accepted and leaves
                    // no trace in the tree.
                    if (accept(Sym::LParen))
                        expect(Sym::RParen, err::ExpectedRParen);
                    if (procNames_.contains(param.nameId))
                        fail(err::NameRedefined, pt);
                    procNames_.insert(param.nameId);
                    localSlots_.insert(param.nameId, int(proc->params.size()));
                    proc->params.push_back(param);
                    if (accept(Sym::Comma))
                        continue;
                    expect(Sym::RParen, err::ExpectedRParen);
                    break;
                }
            }
        }
        // The body must be separated from the header by a line end or a colon. The end of the text
        // does not count here, as a procedure still needs its End.
        if (peek().kind != Tk::Newline && peek().kind != Tk::Colon)
            fail(err::ExpectedEndOfStatement, peek());

        proc->body = block();
        const Token &end = peek();
        // block() may have stopped at some other closing word or at the end of the text, so End is
        // checked before the word that must match the kind.
        if (!accept(Kw::End))
            fail(err::ExpectedEnd, end);
        if (kind == K::Function && !accept(Kw::Function))
            fail(err::ExpectedFunction, peek());
        if (kind == K::Sub && !accept(Kw::Sub))
            fail(err::ExpectedSub, peek());
        if (kind != K::Function && kind != K::Sub && !accept(Kw::Property))
            fail(err::ExpectedProperty, peek());

        // Binding waits until the body is complete, so a use that comes before its Dim still gets
        // the local slot. Names that match no local are passed on to the class, if there is one,
        // because its later members are not known yet.
        for (Expr *e : procIdents_) {
            auto it = localSlots_.constFind(e->nameId);
            if (it != localSlots_.constEnd())
                e->local = *it;
            else if (class_)
                classIdents_.push_back(e);
        }
        // Copied before the map is cleared below, so the finished procedure keeps its own table
        // from name id to slot.
        proc->slotByName = localSlots_;
        // Back to chunk scope. Leaving proc_ set would send later top-level names and declarations
        // to a procedure that is already finished.
        proc_ = nullptr;
        decls_ = &chunk_->decls;
        procIdents_.clear();
        localSlots_.clear();
        return proc;
    }

    // ------------------------------------------------------------ statements

    Block block()
    {
        // One level is held for the whole block, so nested blocks add up and count together with
        // the expressions inside them.
        Depth depth(*this, peek());
        Block b;
        for (;;) {
            skipSeparators();
            const Token &t = peek();
            // The closing word is left in place for the caller. In "Do ... Wend" the block ends at
            // Wend, and doStatement() then reports the missing Loop.
            if (t.kind == Tk::Eof || isTerminator(t))
                return b;
            if (startsProcedure())
                fail(err::SyntaxError, t);
            statement(b);
            endOfStatement();
        }
    }

    // Parses one statement, without its separator. Declarations, Option Explicit and Stop add
    // nothing to out; a Dim inside an If or a loop therefore belongs to the whole procedure or
    // chunk, whichever is current.
    void statement(Block &out)
    {
        const Token &t = peek();
        if (t.kind == Tk::Kw) {
            switch (Kw(t.code)) {
            case Kw::Dim: next(); dims(); break;
            // startsProcedure() has been tried before this point by both chunk() and block(), so
            // what follows the access word is a constant or variable list.
            case Kw::Public: case Kw::Private:
                next();
                if (accept(Kw::Const))
                    consts();
                else
                    dims();
                break;
            case Kw::Const: next(); consts(); break;
            case Kw::ReDim: out.push_back(redim()); break;
            case Kw::If: out.push_back(ifStatement()); break;
            case Kw::For: requireBlock(t); out.push_back(forStatement()); break;
            case Kw::Do: requireBlock(t); out.push_back(doStatement()); break;
            case Kw::While: requireBlock(t); out.push_back(whileStatement()); break;
            case Kw::Select: requireBlock(t); out.push_back(selectStatement()); break;
            case Kw::With: requireBlock(t); out.push_back(withStatement()); break;
            case Kw::Exit: out.push_back(exitStatement()); break;
            // The first flag marks a reference assignment and the second demands an "=", so "Set
            // x" alone is an error instead of a call to x.
            case Kw::Set: next(); out.push_back(assignOrCall(true, true)); break;
            case Kw::Let: next(); out.push_back(assignOrCall(false, true)); break;
            case Kw::Call: out.push_back(callStatement()); break;
            case Kw::On: out.push_back(onError()); break;
            case Kw::Erase: out.push_back(erase()); break;
            case Kw::Option: optionExplicit(); break;
            default: fail(err::ExpectedStatement, t);
            }
        } else if (t.kind == Tk::Ident) {
            // Stop is read and dropped, leaving no statement behind.
            if (isWord(t, "stop")) {
                next();
                return;
            }
            // A leading name may begin an assignment or a call; assignOrCall() finds out which
            // after reading the target.
            out.push_back(assignOrCall(false, false));
        } else if (t.is(Sym::Dot) && withDepth_ > 0) {
            out.push_back(assignOrCall(false, false));
        } else {
            fail(err::ExpectedStatement, t);
        }
    }

    // Loops, Select and With need lines of their own and cannot stand in a single-line If. As
    // ifStatement() refuses its block form there too, block() is not entered while singleLine_ is
    // above zero.
    void requireBlock(const Token &t)
    {
        if (singleLine_ > 0)
            fail(err::SyntaxError, t);
    }

    void dims()
    {
        for (;;) {
            // The name token is remembered before dimItem() moves the cursor, so a duplicate is
            // reported at the name.
            const Token &nt = peek();
            declare(dimItem(), nt);
            if (!accept(Sym::Comma))
                break;
        }
    }

    // One name of a Dim, Public or Private list, with its array bounds.
    Decl dimItem()
    {
        {
            const Token &nt = next();
            if (nt.kind != Tk::Ident)
                fail(err::ExpectedIdentifier, nt);
            Decl d;
            d.name = nt.text;
            d.nameId = names_.intern(nt.text);
            d.line = nt.line;
            if (accept(Sym::LParen)) {
                // Empty parentheses declare a dynamic array, bounds a fixed one.
                if (accept(Sym::RParen)) {
                    d.kind = Decl::Kind::DynamicArray;
                } else {
                    d.kind = Decl::Kind::Array;
                    for (;;) {
                        const Token &n = next();
                        // A bound must be a plain whole-number literal. Names and expressions are
                        // refused, and so is a negative bound, because its minus is a separate
                        // symbol token. Dim a(3, 4) gives the upper bounds 3 and 4.
                        if (n.kind != Tk::Number || !(n.value.type() == Value::Type::Integer || n.value.type() == Value::Type::Long))
                            fail(err::ExpectedInteger, n);
                        d.upper.push_back(n.value.intValue());
                        if (accept(Sym::Comma))
                            continue;
                        expect(Sym::RParen, err::ExpectedRParen);
                        break;
                    }
                }
            }
            return d;
        }
    }

    void consts()
    {
        for (;;) {
            const Token &nt = peek();
            declare(constItem(), nt);
            if (!accept(Sym::Comma))
                break;
        }
    }

    // The value is worked out during parsing and stored in the declaration, which is why it has to
    // be a literal and cannot name another constant.
    Decl constItem()
    {
        const Token &nt = next();
        if (nt.kind != Tk::Ident)
            fail(err::ExpectedIdentifier, nt);
        expect(Sym::Eq, err::ExpectedEquals);
        Decl d;
        d.name = nt.text;
        d.nameId = names_.intern(nt.text);
        d.line = nt.line;
        d.kind = Decl::Kind::Const;
        d.constValue = literalConstant();
        return d;
    }

    // ------------------------------------------------------------ classes

    std::shared_ptr<ClassDef> classDefinition()
    {
        const Token &kw = next();
        const Token &nameTok = next();
        if (nameTok.kind != Tk::Ident)
            fail(err::ExpectedIdentifier, nameTok);
        auto cls = std::make_shared<ClassDef>();
        cls->name = nameTok.text;
        cls->nameId = names_.intern(nameTok.text);
        cls->line = kw.line;
        cls->chunk = chunk_->info;
        endOfStatement();
        // While this is set, procedure() accepts Property and hands over its unbound names. It is
        // called from chunk() alone, so classes do not nest.
        class_ = cls.get();
        classIdents_.clear();
        for (;;) {
            skipSeparators();
            const Token &t = peek();
            if (t.is(Kw::End)) {
                next();
                if (!accept(Kw::Class))
                    fail(err::ExpectedClass, peek());
                break;
            }
            if (t.kind == Tk::Eof)
                fail(err::ExpectedEnd, t);
            classMember(*cls);
            endOfStatement();
        }
        // names inside the methods that are members of the class
        for (Expr *e : classIdents_) {
            // Me stands for the instance itself and is not looked up as a member.
            if (e->me)
                continue;
            if (const ClassDef::Member *m = cls->member(e->nameId)) {
                // A field is bound straight to its index; a method or property is marked as a
                // class member. Names that match nothing stay as they are.
                if (m->field >= 0)
                    e->field = m->field;
                else
                    e->classMember = true;
            }
        }
        classIdents_.clear();
        class_ = nullptr;
        return cls;
    }

    // Parses one member: a method or property, a constant list, or a field list begun by Dim,
    // Public or Private. Members are public unless Private is written.
    void classMember(ClassDef &cls)
    {
        const Token &first = peek();
        bool isPublic = true;
        bool isDefault = false;
        bool access = false;
        if (accept(Kw::Public)) {
            access = true;
            if (isWord(peek(), "default")) {
                next();
                isDefault = true;
            }
        } else if (accept(Kw::Private)) {
            access = true;
            isPublic = false;
        } else if (isWord(first, "default")) {
            // Default is understood after Public alone, so at the start of a member it is an
            // error.
            fail(err::DefaultNotPublic, first);
        }
        const Token &t = peek();
        if (procedureWord(t)) {
            auto proc = procedure(isPublic);
            addMethod(cls, std::move(proc), isDefault, t);
            return;
        }
        // Past this point the member is a field or constant, which cannot be the default member.
        if (isDefault)
            fail(err::DefaultNotOnGet, t);
        if (t.is(Kw::Const)) {
            next();
            for (;;) {
                const Token &nt = peek();
                addField(cls, constItem(), isPublic, nt);
                if (!accept(Sym::Comma))
                    break;
            }
            return;
        }
        // Dim stands in place of an access word, so "Public Dim x" is refused, and a bare name
        // with neither of them is no member.
        if (t.is(Kw::Dim)) {
            if (access)
                fail(err::ExpectedIdentifier, t);
            next();
        } else if (!access) {
            fail(err::ExpectedStatement, t);
        }
        for (;;) {
            const Token &nt = peek();
            addField(cls, dimItem(), isPublic, nt);
            if (!accept(Sym::Comma))
                break;
        }
    }

    // Fields and constants share one index space in order of declaration. The member entry stores
    // the index the field is about to get, so it must be written before the push.
    void addField(ClassDef &cls, Decl d, bool isPublic, const Token &at)
    {
        if (cls.members.contains(d.nameId))
            fail(err::NameRedefined, at);
        ClassDef::Field f;
        f.nameId = d.nameId;
        f.name = d.name;
        f.isPublic = isPublic;
        f.decl = std::move(d);
        cls.members[f.nameId].field = int(cls.fields.size());
        cls.fields.push_back(std::move(f));
    }

    // Files a finished procedure under its name. One name may hold a Get, a Let and a Set
    // together, whereas a Sub, Function or field must have the name to itself.
    void addMethod(ClassDef &cls, std::shared_ptr<Procedure> proc, bool isDefault, const Token &at)
    {
        using K = Procedure::Kind;
        // Works on a copy of the entry, or a fresh one for a new name. The checks and changes
        // below touch the copy, which reaches the class with the insert at the end.
        ClassDef::Member m = cls.members.value(proc->nameId);
        const int params = int(proc->params.size());
        if (m.field >= 0 || m.method)
            fail(err::NameRedefined, at);
        switch (proc->kind) {
        case K::Sub: case K::Function:
            if (m.get || m.let || m.set)
                fail(err::NameRedefined, at);
            m.method = proc;
            break;
        case K::PropertyGet:
            if (m.get)
                fail(err::NameRedefined, at);
            // Let and Set take the new value as one extra parameter. Property Get Item(k) has 1
            // parameter, so a matching Property Let Item(k, v) must have 1 + 1 = 2.
            for (const auto &other : {m.let, m.set})
                if (other && int(other->params.size()) != params + 1)
                    fail(err::InconsistentPropertyArgs, at);
            m.get = proc;
            break;
        case K::PropertyLet: case K::PropertySet: {
            // Without a parameter there would be nothing to receive the assigned value.
            if (params == 0)
                fail(err::PropertyNeedsArgument, at);
            std::shared_ptr<Procedure> &slot = proc->kind == K::PropertyLet ? m.let : m.set;
            if (slot)
                fail(err::NameRedefined, at);
            if (isDefault)
                fail(err::DefaultNotOnGet, at);
            for (const auto &other : {m.get, m.let, m.set}) {
                if (!other || other == slot)
                    continue;
                // The same rule seen from the other side: against a Get one more parameter is
                // expected, while Let and Set must have equal counts. The order in which the three
                // are declared therefore does not matter.
                const int expected = other->kind == K::PropertyGet ? int(other->params.size()) + 1 : int(other->params.size());
                if (expected != params)
                    fail(err::InconsistentPropertyArgs, at);
            }
            slot = proc;
            break;
        }
        }
        const bool sub = proc->kind == K::Sub;
        // These two names are special for a Sub only; a Function or property so named is an
        // ordinary member. The procedure is also kept as a normal member, so it can still be found
        // by name.
        if (sub && proc->name.compare(QLatin1String("Class_Initialize"), Qt::CaseInsensitive) == 0) {
            if (params != 0)
                fail(err::InitTermArgs, at);
            cls.initialize = proc;
        } else if (sub && proc->name.compare(QLatin1String("Class_Terminate"), Qt::CaseInsensitive) == 0) {
            if (params != 0)
                fail(err::InitTermArgs, at);
            cls.terminate = proc;
        }
        if (isDefault) {
            if (cls.defaultMember >= 0 && cls.defaultMember != proc->nameId)
                fail(err::MultipleDefaults, at);
            cls.defaultMember = proc->nameId;
        }
        cls.members.insert(proc->nameId, m);
    }

    // Reads a literal with optional signs, without building an expression.
    Value literalConstant()
    {
        bool negative = false;
        // Each minus flips the flag and a plus leaves it, so "- - 5" gives 5 and "- + 5" gives -5.
        while (peek().is(Sym::Minus) || peek().is(Sym::Plus))
            negative ^= next().is(Sym::Minus);
        const Token &t = next();
        Value v;
        switch (t.kind) {
        case Tk::Number: case Tk::String: case Tk::Date: v = t.value; break;
        case Tk::Kw:
            if (t.is(Kw::True)) v = Value::boolean(true);
            else if (t.is(Kw::False)) v = Value::boolean(false);
            else if (t.is(Kw::Null)) v = Value::null();
            else if (t.is(Kw::Empty)) v = Value();
            else if (t.is(Kw::Nothing)) v = Value::nothing();
            else fail(err::ExpectedLiteral, t);
            break;
        default:
            fail(err::ExpectedLiteral, t);
        }
        // The sign is applied after the literal is known, so a minus before a value that is not
        // numeric is reported at the value.
        if (negative) {
            if (!v.isNumeric())
                fail(err::ExpectedLiteral, t);
            v = ops::negate(v);
        }
        return v;
    }

    // Bounds are kept as expressions, unlike those of Dim, which must be literals. The name goes
    // through ident() and not declare(), so ReDim takes no local slot of its own and binds like
    // any other use of the name.
    StmtPtr redim()
    {
        const Token &kw = next();
        auto s = std::make_unique<ReDimStmt>(kw.line);
        if (isWord(peek(), "preserve")) {
            next();
            s->preserve = true;
        }
        for (;;) {
            const Token &nt = next();
            if (nt.kind != Tk::Ident)
                fail(err::ExpectedIdentifier, nt);
            ReDimStmt::Item item;
            item.var = ident(nt);
            expect(Sym::LParen, err::ExpectedLParen);
            for (;;) {
                item.bounds.push_back(expression());
                if (accept(Sym::Comma))
                    continue;
                expect(Sym::RParen, err::ExpectedRParen);
                break;
            }
            s->items.push_back(std::move(item));
            if (!accept(Sym::Comma))
                break;
        }
        return s;
    }

    // Statements of a single-line If, up to the end of the line (or Else).
    Block singleLineBody(bool stopAtElse)
    {
        Block b;
        // While this is above zero, the constructs that need a block are refused. It is a counter
        // because single-line Ifs may be nested.
        ++singleLine_;
        for (;;) {
            const Token &t = peek();
            if (t.kind == Tk::Newline || t.kind == Tk::Eof)
                break;
            // With nested Ifs the innermost one takes the Else: in "If a Then If b Then x Else y"
            // the inner body stops here first, so y runs when a is true and b is false.
            if (stopAtElse && t.is(Kw::Else))
                break;
            if (t.kind == Tk::Colon) {
                next();
                continue;
            }
            // Reached by Else as well when stopAtElse is false, so a second Else in the same If is
            // an error.
            if (isTerminator(t))
                fail(err::ExpectedStatement, t);
            statement(b);
            const Token &after = peek();
            if (!(after.kind == Tk::Colon || after.kind == Tk::Newline || after.kind == Tk::Eof || after.is(Kw::Else)))
                fail(err::ExpectedEndOfStatement, after);
        }
        --singleLine_;
        return b;
    }

    // What follows Then picks the form. A line end starts the block form closed by End If;
    // anything else, even a colon, starts the single-line form, which ends with the line. Comments
    // are gone by now, so "Then" with just a remark after it is the block form.
    StmtPtr ifStatement()
    {
        const Token &kw = next();
        auto s = std::make_unique<IfStmt>(kw.line);
        IfStmt::Branch first;
        first.cond = expression();
        expect(Kw::Then, err::ExpectedThen);
        if (peek().kind == Tk::Newline || peek().kind == Tk::Eof) {
            if (singleLine_ > 0)
                fail(err::SyntaxError, kw);
            first.body = block();
            s->branches.push_back(std::move(first));
            for (;;) {
                const Token &t = peek();
                if (t.is(Kw::ElseIf)) {
                    next();
                    IfStmt::Branch b;
                    b.cond = expression();
                    expect(Kw::Then, err::ExpectedThen);
                    b.body = block();
                    s->branches.push_back(std::move(b));
                } else if (t.is(Kw::Else)) {
                    next();
                    s->elseBody = block();
                    // Requiring End right after the Else part rules out a further ElseIf or a
                    // second Else.
                    if (!peek().is(Kw::End))
                        fail(err::ExpectedEnd, peek());
                } else if (t.is(Kw::End)) {
                    next();
                    expect(Kw::If, err::ExpectedIf);
                    break;
                } else {
                    fail(err::ExpectedEnd, t);
                }
            }
            return s;
        }
        first.body = singleLineBody(true);
        s->branches.push_back(std::move(first));
        if (accept(Kw::Else))
            s->elseBody = singleLineBody(false);
        return s;
    }

    // The loop variable is a plain name. An element or member such as a(1) or b.c fails at the
    // token after the name.
    ExprPtr loopVariable()
    {
        const Token &t = next();
        if (t.kind != Tk::Ident)
            fail(err::InvalidForVariable, t);
        return ident(t);
    }

    void nextKeyword()
    {
        expect(Kw::Next, err::ExpectedNext);
        // A name after Next is skipped without being compared with the loop variable.
        if (peek().kind == Tk::Ident)
            next();
    }

    StmtPtr forStatement()
    {
        const Token &kw = next();
        if (accept(Kw::Each)) {
            auto s = std::make_unique<ForEachStmt>(kw.line);
            s->var = loopVariable();
            expect(Kw::In, err::ExpectedIn);
            s->collection = expression();
            // Counted for the body alone, so that exitStatement() knows whether a For encloses it.
            // For and For Each share the counter.
            ++forDepth_;
            s->body = block();
            --forDepth_;
            nextKeyword();
            return s;
        }
        auto s = std::make_unique<ForStmt>(kw.line);
        s->var = loopVariable();
        expect(Sym::Eq, err::ExpectedEquals);
        s->from = expression();
        expect(Kw::To, err::ExpectedTo);
        s->to = expression();
        if (isWord(peek(), "step")) {
            next();
            s->step = expression();
        }
        ++forDepth_;
        s->body = block();
        --forDepth_;
        nextKeyword();
        return s;
    }

    // The condition may stand after Do or after Loop, but not both. A Do without either has a null
    // cond.
    StmtPtr doStatement()
    {
        const Token &kw = next();
        auto s = std::make_unique<DoStmt>(kw.line);
        if (peek().is(Kw::While) || peek().is(Kw::Until)) {
            s->until = next().is(Kw::Until);
            s->cond = expression();
        }
        ++doDepth_;
        s->body = block();
        --doDepth_;
        expect(Kw::Loop, err::ExpectedLoop);
        if (peek().is(Kw::While) || peek().is(Kw::Until)) {
            // A condition was already given at the top, so the statement should have ended after
            // Loop.
            if (s->cond)
                fail(err::ExpectedEndOfStatement, peek());
            s->until = next().is(Kw::Until);
            s->cond = expression();
            // Marks a condition written after Loop, to be tested after the body instead of before
            // it.
            s->atTop = false;
        }
        return s;
    }

    // Uses the same node as Do While, marked with wend. doDepth_ is left alone, so Exit Do inside
    // While ... Wend is refused unless a Do loop lies around it.
    StmtPtr whileStatement()
    {
        const Token &kw = next();
        auto s = std::make_unique<DoStmt>(kw.line);
        s->wend = true;
        s->cond = expression();
        s->body = block();
        expect(Kw::Wend, err::ExpectedWend);
        return s;
    }

    StmtPtr selectStatement()
    {
        const Token &kw = next();
        expect(Kw::Case, err::ExpectedCase);
        auto s = std::make_unique<SelectStmt>(kw.line);
        s->subject = expression();
        endOfStatement();
        skipSeparators();
        for (;;) {
            const Token &t = peek();
            if (t.is(Kw::Case)) {
                next();
                // Case Else must come last: once it has been read, End Select is all that may
                // follow.
                if (s->hasElse)
                    fail(err::ExpectedEnd, t);
                if (accept(Kw::Else)) {
                    s->hasElse = true;
                    s->elseBody = block();
                    continue;
                }
                SelectStmt::Case c;
                for (;;) {
                    c.values.push_back(expression());
                    if (!accept(Sym::Comma))
                        break;
                }
                c.body = block();
                s->cases.push_back(std::move(c));
            } else if (t.is(Kw::End)) {
                next();
                expect(Kw::Select, err::ExpectedSelect);
                break;
            } else {
                // Before the first Case the message asks for Case, afterwards for End. The second
                // happens when block() stopped at a foreign closing word or at the end of the
                // text.
                fail(s->cases.empty() && !s->hasElse ? err::ExpectedCase : err::ExpectedEnd, t);
            }
        }
        return s;
    }

    StmtPtr withStatement()
    {
        const Token &kw = next();
        auto s = std::make_unique<WithStmt>(kw.line);
        // Parsed before the depth goes up, so a leading dot in the object itself refers to an
        // outer With and is an error when there is none.
        s->object = expression();
        ++withDepth_;
        s->body = block();
        --withDepth_;
        expect(Kw::End, err::ExpectedEnd);
        expect(Kw::With, err::ExpectedWith);
        return s;
    }

    StmtPtr exitStatement()
    {
        const Token &kw = next();
        const Token &what = next();
        ExitStmt::What w;
        if (what.is(Kw::Do)) {
            // The counters cover all enclosing loops, not just the nearest: Exit For inside a Do
            // that is itself inside a For is accepted.
            if (doDepth_ == 0)
                fail(err::InvalidExit, kw);
            w = ExitStmt::What::Do;
        } else if (what.is(Kw::For)) {
            if (forDepth_ == 0)
                fail(err::InvalidExit, kw);
            w = ExitStmt::What::For;
        } else if (what.is(Kw::Sub) || what.is(Kw::Function) || what.is(Kw::Property)) {
            using K = Procedure::Kind;
            // The word has to match the procedure being read, with Exit Property covering Get, Let
            // and Set. Outside a procedure proc_ is null and nothing fits.
            const bool fits = proc_
                && (what.is(Kw::Sub)        ? proc_->kind == K::Sub
                        : what.is(Kw::Function) ? proc_->kind == K::Function
                                                : proc_->kind != K::Sub && proc_->kind != K::Function);
            if (!fits)
                fail(err::InvalidExit, kw);
            w = ExitStmt::What::Proc;
        } else {
            fail(err::InvalidExit, kw);
        }
        return std::make_unique<ExitStmt>(kw.line, w);
    }

    // Accepts two forms, "On Error Resume Next" and "On Error GoTo 0"; the flag on the node is
    // true for the first.
    StmtPtr onError()
    {
        const Token &kw = next();
        if (!isWord(peek(), "error"))
            fail(err::SyntaxError, peek());
        next();
        if (isWord(peek(), "resume")) {
            next();
            expect(Kw::Next, err::SyntaxError);
            return std::make_unique<OnErrorStmt>(kw.line, true);
        }
        if (isWord(peek(), "goto")) {
            next();
            const Token &z = next();
            // The target must be a literal 0 of type Integer, so other numbers and labels are
            // refused.
            if (z.kind != Tk::Number || z.value.intValue() != 0 || z.value.type() != Value::Type::Integer)
                fail(err::SyntaxError, z);
            return std::make_unique<OnErrorStmt>(kw.line, false);
        }
        fail(err::SyntaxError, peek());
    }

    StmtPtr erase()
    {
        const Token &kw = next();
        auto s = std::make_unique<EraseStmt>(kw.line);
        for (;;) {
            const Token &nt = next();
            if (nt.kind != Tk::Ident)
                fail(err::ExpectedIdentifier, nt);
            s->vars.push_back(ident(nt));
            if (!accept(Sym::Comma))
                break;
        }
        return s;
    }

    // Sets a flag on the chunk's info and adds no statement. It applies to the chunk as a whole,
    // wherever in the text it stands.
    void optionExplicit()
    {
        next();
        if (!isWord(peek(), "explicit"))
            fail(err::SyntaxError, peek());
        next();
        chunk_->info->optionExplicit = true;
    }

    // With Call the arguments are already inside the chain's parentheses. They are left as parsed,
    // so "Call Foo(x)" does not get the Paren node that a plain "Foo(x)" statement gets.
    StmtPtr callStatement()
    {
        const Token &kw = next();
        auto s = std::make_unique<CallStmt>(kw.line);
        s->call = chain(SIZE_MAX, nullptr);
        if (s->call->kind != EK::Ident && s->call->kind != EK::Member && s->call->kind != EK::Call)
            fail(err::SyntaxError, kw);
        return s;
    }

    // Accepts x, a.b, x(1) and a.b(1) as the left side of an assignment.
    static bool assignable(const Expr &e)
    {
        if (e.kind == EK::Ident || e.kind == EK::Member)
            return true;
        return e.kind == EK::Call && e.a && (e.a->kind == EK::Ident || e.a->kind == EK::Member);
    }

    // "target = value", "target args", "target(args)", "target".
    StmtPtr assignOrCall(bool isSet, bool mustAssign)
    {
        const Token &first = peek();
        // Kept so that the target can be read a second time if its last parentheses prove to be
        // the start of an argument.
        const size_t start = p_;
        size_t lastParen = SIZE_MAX;
        ExprPtr target = chain(SIZE_MAX, &lastParen);
        if (peek().is(Sym::Eq)) {
            next();
            if (!assignable(*target))
                fail(err::SyntaxError, first);
            auto s = std::make_unique<AssignStmt>(first.line);
            s->target = std::move(target);
            s->value = expression();
            s->isSet = isSet;
            return s;
        }
        if (mustAssign)
            fail(err::ExpectedEquals, peek());
        auto s = std::make_unique<CallStmt>(first.line);
        if (atEos()) {
            if (target->kind == EK::Call && lastParen != SIZE_MAX) {
                // A call statement without Call takes several arguments without parentheses, so
                // "Foo(1, 2)" is an error, reported at the "(".
                if (target->args.size() >= 2)
                    fail(err::ParenthesesOnSubCall, t_[lastParen]);
                if (target->args.size() == 1 && target->args[0]) {
                    // "Foo(x)" passes (x), a value
                    auto paren = std::make_unique<Expr>();
                    paren->kind = EK::Paren;
                    paren->line = target->args[0]->line;
                    paren->a = std::move(target->args[0]);
                    target->args[0] = std::move(paren);
                }
            }
            s->call = std::move(target);
            return s;
        }
        // arguments without parentheses; "Foo (1) + 2, 3" starts them at "("
        if (lastParen != SIZE_MAX) {
            // In "Foo (1) + 2, 3" the first pass reads Foo (1) and stops at "+", with lastParen at
            // token 1. Reading again up to token 1 leaves Foo as the target, and the loop below
            // then takes (1) + 2 and 3 as two arguments.
            p_ = start;
            // Must come before the new target is assigned, which destroys the old tree and would
            // leave its pointers in procIdents_ dangling.
            procIdentsRollback(target.get());
            target = chain(lastParen, nullptr);
        }
        auto call = std::make_unique<Expr>();
        call->kind = EK::Call;
        call->line = first.line;
        call->a = std::move(target);
        for (;;) {
            // An omitted argument is stored as null: "Foo , 2" gives null and 2, and "Foo 1,"
            // gives 1 and null.
            if (peek().is(Sym::Comma)) {
                call->args.push_back(nullptr);
            } else if (atEos()) {
                if (!call->args.empty())
                    call->args.push_back(nullptr);
                break;
            } else {
                call->args.push_back(expression());
            }
            if (!accept(Sym::Comma))
                break;
        }
        s->call = std::move(call);
        return s;
    }

    // Drops idents of an expression that is about to be parsed again.
    void procIdentsRollback(const Expr *root)
    {
        if (!proc_)
            return;
        // Collects every node of the old tree first, using an explicit stack, then filters the
        // list in one pass. Outside a procedure nothing was listed, so there is nothing to do.
        QSet<const Expr *> doomed;
        std::vector<const Expr *> stack{root};
        while (!stack.empty()) {
            const Expr *e = stack.back();
            stack.pop_back();
            if (!e)
                continue;
            doomed.insert(e);
            stack.push_back(e->a.get());
            stack.push_back(e->b.get());
            for (const auto &a : e->args)
                stack.push_back(a.get());
        }
        procIdents_.erase(std::remove_if(procIdents_.begin(), procIdents_.end(),
                                         [&](Expr *e) { return doomed.contains(e); }),
                          procIdents_.end());
    }

    // A name with members and argument lists: a.b(1).c
    ExprPtr chain(size_t stopAt, size_t *lastParen)
    {
        const Token &t = peek();
        ExprPtr e;
        if (t.kind == Tk::Ident) {
            next();
            e = ident(t);
        } else if (t.is(Sym::Dot)) {
            if (withDepth_ == 0)
                fail(err::SyntaxError, t);
            next();
            // A null object stands for the object of the enclosing With.
            e = member(nullptr, next());
        } else {
            fail(err::ExpectedStatement, t);
        }
        return postfix(std::move(e), stopAt, lastParen);
    }

    // Appends members and argument lists to e from left to right. It stops in front of token
    // stopAt; SIZE_MAX means no limit. If lastParen is given it ends up at the "(" of a closing
    // argument list, or at SIZE_MAX when the chain ends in a member.
    ExprPtr postfix(ExprPtr e, size_t stopAt, size_t *lastParen)
    {
        for (;;) {
            if (p_ == stopAt)
                break;
            const Token &t = peek();
            // A blank before the dot ends the chain, so inside a With "Foo .x" passes .x as an
            // argument instead of reading a member of Foo.
            if (t.is(Sym::Dot) && !t.spaceBefore) {
                next();
                e = member(std::move(e), next());
                // The earlier list now belongs to the object and cannot be an argument of the
                // statement: "a.b(1).c 5" calls c with 5 and needs no second reading.
                if (lastParen)
                    *lastParen = SIZE_MAX;
            } else if (t.is(Sym::LParen)) {
                if (lastParen)
                    *lastParen = p_;
                next();
                auto call = std::make_unique<Expr>();
                call->kind = EK::Call;
                call->line = t.line;
                call->a = std::move(e);
                if (!accept(Sym::RParen)) {
                    for (;;) {
                        // Empty places become null, so f(1,,3) has three arguments and f(1,) has
                        // two.
                        if (peek().is(Sym::Comma) || peek().is(Sym::RParen))
                            call->args.push_back(nullptr);
                        else
                            call->args.push_back(expression());
                        if (accept(Sym::Comma))
                            continue;
                        expect(Sym::RParen, err::ExpectedRParen);
                        break;
                    }
                }
                e = std::move(call);
            } else {
                break;
            }
        }
        return e;
    }

    // ------------------------------------------------------------ expressions

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, int line)
    {
        auto e = std::make_unique<Expr>();
        e->kind = EK::Binary;
        e->op = op;
        e->line = line;
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }

    // Entry for any full expression. The methods below go from the loosest operator to the
    // tightest: Imp, Eqv, Xor, Or, And, Not, comparison, &, + and -, Mod, \, * and /, sign, ^.
    // Each binary level loops over its own operator, which groups to the left: 10 - 3 - 2 is (10 -
    // 3) - 2 = 5.
    ExprPtr expression() { Depth d(*this, peek()); return impExpr(); }

    ExprPtr impExpr()
    {
        ExprPtr e = eqvExpr();
        while (peek().is(Kw::Imp)) { const int l = next().line; e = binary(Op::Imp, std::move(e), eqvExpr(), l); }
        return e;
    }
    ExprPtr eqvExpr()
    {
        ExprPtr e = xorExpr();
        while (peek().is(Kw::Eqv)) { const int l = next().line; e = binary(Op::Eqv, std::move(e), xorExpr(), l); }
        return e;
    }
    ExprPtr xorExpr()
    {
        ExprPtr e = orExpr();
        while (peek().is(Kw::Xor)) { const int l = next().line; e = binary(Op::Xor, std::move(e), orExpr(), l); }
        return e;
    }
    ExprPtr orExpr()
    {
        ExprPtr e = andExpr();
        while (peek().is(Kw::Or)) { const int l = next().line; e = binary(Op::Or, std::move(e), andExpr(), l); }
        return e;
    }
    ExprPtr andExpr()
    {
        ExprPtr e = notExpr();
        while (peek().is(Kw::And)) { const int l = next().line; e = binary(Op::And, std::move(e), notExpr(), l); }
        return e;
    }
    // Not binds looser than comparison, so "Not a = b" is Not (a = b). It calls itself for its
    // operand, which allows "Not Not a".
    ExprPtr notExpr()
    {
        if (peek().is(Kw::Not)) {
            Depth d(*this, peek());
            const Token &t = next();
            auto e = std::make_unique<Expr>();
            e->kind = EK::Unary;
            e->op = Op::Not;
            e->line = t.line;
            e->a = notExpr();
            return e;
        }
        return compareExpr();
    }
    // All comparisons and Is share one level and group to the left: "1 < 2 = True" is (1 < 2) =
    // True.
    ExprPtr compareExpr()
    {
        ExprPtr e = concatExpr();
        for (;;) {
            const Token &t = peek();
            Op op;
            if (t.is(Sym::Eq)) op = Op::Eq;
            else if (t.is(Sym::Ne)) op = Op::Ne;
            else if (t.is(Sym::Lt)) op = Op::Lt;
            else if (t.is(Sym::Gt)) op = Op::Gt;
            else if (t.is(Sym::Le)) op = Op::Le;
            else if (t.is(Sym::Ge)) op = Op::Ge;
            else if (t.is(Kw::Is)) op = Op::Is;
            else break;
            next();
            e = binary(op, std::move(e), concatExpr(), t.line);
        }
        return e;
    }
    // Looser than + and -, so "n" & 1 + 2 joins "n" with 3.
    ExprPtr concatExpr()
    {
        ExprPtr e = addExpr();
        while (peek().is(Sym::Amp)) { const int l = next().line; e = binary(Op::Concat, std::move(e), addExpr(), l); }
        return e;
    }
    ExprPtr addExpr()
    {
        ExprPtr e = modExpr();
        for (;;) {
            const Token &t = peek();
            if (!t.is(Sym::Plus) && !t.is(Sym::Minus))
                break;
            next();
            e = binary(t.is(Sym::Plus) ? Op::Add : Op::Sub, std::move(e), modExpr(), t.line);
        }
        return e;
    }
    ExprPtr modExpr()
    {
        ExprPtr e = intDivExpr();
        while (peek().is(Kw::Mod)) { const int l = next().line; e = binary(Op::Mod, std::move(e), intDivExpr(), l); }
        return e;
    }
    ExprPtr intDivExpr()
    {
        ExprPtr e = mulExpr();
        while (peek().is(Sym::Backslash)) { const int l = next().line; e = binary(Op::IntDiv, std::move(e), mulExpr(), l); }
        return e;
    }
    ExprPtr mulExpr()
    {
        ExprPtr e = unaryExpr();
        for (;;) {
            const Token &t = peek();
            if (!t.is(Sym::Star) && !t.is(Sym::Slash))
                break;
            next();
            e = binary(t.is(Sym::Star) ? Op::Mul : Op::Div, std::move(e), unaryExpr(), t.line);
        }
        return e;
    }
    // A sign binds looser than ^ and tighter than *, so -2 ^ 2 is -(2 ^ 2) = -4. A plus leaves no
    // node in the tree.
    ExprPtr unaryExpr()
    {
        const Token &t = peek();
        if (t.is(Sym::Minus) || t.is(Sym::Plus)) {
            Depth d(*this, t);
            next();
            ExprPtr operand = unaryExpr();
            if (t.is(Sym::Plus))
                return operand;
            return negation(std::move(operand), t.line);
        }
        return powExpr();
    }
    ExprPtr negation(ExprPtr operand, int line)
    {
        // A minus on a number literal is folded into the literal, so -5 is one Literal node and
        // "--5" folds back to 5. Anything else gets a Neg node.
        if (operand->kind == EK::Literal && operand->literal && operand->value.isNumber()) {
            operand->value = ops::negate(operand->value);
            return operand;
        }
        auto e = std::make_unique<Expr>();
        e->kind = EK::Unary;
        e->op = Op::Neg;
        e->line = line;
        e->a = std::move(operand);
        return e;
    }
    // Powers group to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
    ExprPtr powExpr()
    {
        ExprPtr e = primary();
        while (peek().is(Sym::Caret)) {
            const int l = next().line;
            e = binary(Op::Pow, std::move(e), powOperand(), l);
        }
        return e;
    }
    // Allows a sign right after ^. It reads a single operand and leaves a following ^ to the loop
    // in powExpr(), so 2 ^ -1 ^ 2 is (2 ^ -1) ^ 2 = 0.25.
    ExprPtr powOperand()
    {
        const Token &t = peek();
        if (t.is(Sym::Minus) || t.is(Sym::Plus)) {
            Depth d(*this, t);
            next();
            ExprPtr operand = powOperand();
            return t.is(Sym::Plus) ? std::move(operand) : negation(std::move(operand), t.line);
        }
        return primary();
    }

    // Leaves the literal flag to the caller. primary() sets it for numbers, strings, dates, True
    // and False, but not for Null, Empty and Nothing, and negation() folds flagged nodes only.
    ExprPtr literalExpr(const Token &t, Value v)
    {
        auto e = std::make_unique<Expr>();
        e->kind = EK::Literal;
        e->line = t.line;
        e->value = std::move(v);
        return e;
    }

    // Reads an operand. Names, parentheses and With members go on to postfix() for members and
    // arguments; literals and New return at once and take neither.
    ExprPtr primary()
    {
        const Token &t = peek();
        ExprPtr e;
        switch (t.kind) {
        case Tk::Number: case Tk::String: case Tk::Date:
            next();
            e = literalExpr(t, t.value);
            e->literal = true;
            return e; // no members on literals
        case Tk::Kw:
            if (t.is(Kw::True) || t.is(Kw::False)) {
                next();
                e = literalExpr(t, Value::boolean(t.is(Kw::True)));
                e->literal = true;
                return e;
            }
            if (t.is(Kw::Null)) { next(); return literalExpr(t, Value::null()); }
            if (t.is(Kw::Empty)) { next(); return literalExpr(t, Value()); }
            if (t.is(Kw::Nothing)) { next(); return literalExpr(t, Value::nothing()); }
            if (t.is(Kw::New)) {
                next();
                const Token &n = next();
                if (n.kind != Tk::Ident)
                    fail(err::ExpectedIdentifier, n);
                e = std::make_unique<Expr>();
                e->kind = EK::New;
                e->line = t.line;
                e->name = n.text;
                e->nameId = names_.intern(n.text);
                return e;
            }
            // fail() does not return, so control does not run on into the next case.
            fail(err::ExpectedExpression, t);
        case Tk::Ident:
            next();
            e = ident(t);
            break;
        case Tk::Sym:
            if (t.is(Sym::LParen)) {
                Depth d(*this, t);
                next();
                // Parentheses keep a node of their own, so (x) can be told from x, which matters
                // for arguments passed by value.
                auto paren = std::make_unique<Expr>();
                paren->kind = EK::Paren;
                paren->line = t.line;
                paren->a = expression();
                expect(Sym::RParen, err::ExpectedRParen);
                e = std::move(paren);
                break;
            }
            if (t.is(Sym::Dot) && withDepth_ > 0) {
                next();
                e = member(nullptr, next());
                break;
            }
            fail(err::ExpectedExpression, t);
        default:
            fail(err::ExpectedExpression, t);
        }
        return postfix(std::move(e), SIZE_MAX, nullptr);
    }

    // Fixed after construction; p_ is the index of the next token to read.
    std::vector<Token> t_;
    size_t p_ = 0;
    NameTable &names_;
    const bool dynamic_;
    // These raw pointers own nothing. class_ and proc_ are null outside a class or procedure, and
    // decls_ points at the list of whichever scope is current.
    ClassDef *class_ = nullptr;
    std::vector<Expr *> classIdents_;
    Chunk *chunk_ = nullptr;
    Procedure *proc_ = nullptr;
    std::vector<Decl> *decls_ = nullptr;
    // Parameters and locals of the current procedure; topNames_ holds the variables and constants
    // declared at chunk level.
    QSet<int> procNames_;
    QSet<int> topNames_;
    QHash<int, int> localSlots_;
    std::vector<Expr *> procIdents_;
    // Numbers of enclosing constructs at the cursor, used to accept or refuse Exit, a leading dot
    // and block statements. They return to zero between top-level statements.
    int forDepth_ = 0;
    int doDepth_ = 0;
    int withDepth_ = 0;
    int singleLine_ = 0;
    int depth_ = 0;
};

} // namespace

// Throws a ScriptException for bad text, so a returned chunk is complete. The parser's own
// pointers into the tree go away with it at the end of the call.
std::unique_ptr<Chunk> parseChunk(const QString &text, NameTable &names, bool dynamic)
{
    return Parser(text, names, dynamic).chunk();
}

// Parses one expression with the same name table, so its ids agree with those of chunks parsed
// with that table.
std::unique_ptr<ExprChunk> parseExpression(const QString &text, NameTable &names, bool dynamic)
{
    Parser p(text, names, dynamic);
    return p.expressionChunk();
}

} // namespace tw::script

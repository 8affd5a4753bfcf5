#pragma once
#include "platform/script/value.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// The parsed form of script text, run by the interpreter.
namespace tw::script {

// Names are compared without regard to case; each distinct name gets one id
// per engine, so variables and procedures are found by index.
class NameTable {
public:
    int intern(const QString &name);
    int find(const QString &name) const; // -1 when never seen
    const QString &name(int id) const { return names_[size_t(id)]; }
    int size() const { return int(names_.size()); }

private:
    QHash<QString, int> ids_;
    std::vector<QString> names_;
};

enum class EK : quint8 { Literal, Ident, Member, Call, Unary, Binary, Paren, New };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    EK kind = EK::Literal;
    bool literal = false; // a literal constant (comparison rules)
    bool bracketed = false; // Ident written as [name]
    bool me = false;        // Ident: the word Me
    bool classMember = false; // Ident inside a class: a method or property of the class
    bool dynamic = false;   // Ident of text run by Execute or Eval: found by name in the caller's scope
    ops::Op op = ops::Op::Add;
    int line = 0;
    int nameId = -1;      // Ident: the variable; Member: the member name
    int local = -1;       // Ident: slot of a declared local, else -1
    int field = -1;       // Ident inside a class: the field's index, else -1
    QString name;         // as written
    Value value;          // Literal
    ExprPtr a, b;         // Member: object (null inside With); Call: target; Unary/Paren: a; Binary: a, b
    std::vector<ExprPtr> args; // Call; a null entry is an argument left out
};
// New: nameId and name are the class's.

enum class SK : quint8 {
    Assign, Call, If, Select, For, ForEach, Do, Exit, ReDim, With, OnError, Erase,
};

struct Stmt {
    explicit Stmt(SK k, int l) : kind(k), line(l) {}
    virtual ~Stmt() = default;
    SK kind;
    int line;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
    AssignStmt(int l) : Stmt(SK::Assign, l) {}
    ExprPtr target, value;
    bool isSet = false;
};

struct CallStmt : Stmt {
    CallStmt(int l) : Stmt(SK::Call, l) {}
    ExprPtr call; // Ident, Member or Call
};

struct IfStmt : Stmt {
    IfStmt(int l) : Stmt(SK::If, l) {}
    struct Branch {
        ExprPtr cond;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct SelectStmt : Stmt {
    SelectStmt(int l) : Stmt(SK::Select, l) {}
    struct Case {
        std::vector<ExprPtr> values;
        Block body;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt : Stmt {
    ForStmt(int l) : Stmt(SK::For, l) {}
    ExprPtr var, from, to, step;
    Block body;
};

struct ForEachStmt : Stmt {
    ForEachStmt(int l) : Stmt(SK::ForEach, l) {}
    ExprPtr var, collection;
    Block body;
};

// Do [While|Until c] ... Loop [While|Until c], and While ... Wend.
struct DoStmt : Stmt {
    DoStmt(int l) : Stmt(SK::Do, l) {}
    ExprPtr cond;           // null: no condition
    bool until = false;
    bool atTop = true;
    bool wend = false;      // While ... Wend: Exit Do does not leave it
    Block body;
};

struct ExitStmt : Stmt {
    enum class What : quint8 { Do, For, Proc };
    ExitStmt(int l, What w) : Stmt(SK::Exit, l), what(w) {}
    What what;
};

struct ReDimStmt : Stmt {
    ReDimStmt(int l) : Stmt(SK::ReDim, l) {}
    struct Item {
        ExprPtr var; // Ident
        std::vector<ExprPtr> bounds;
    };
    bool preserve = false;
    std::vector<Item> items;
};

struct WithStmt : Stmt {
    WithStmt(int l) : Stmt(SK::With, l) {}
    ExprPtr object;
    Block body;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt(int l, bool r) : Stmt(SK::OnError, l), resumeNext(r) {}
    bool resumeNext;
};

struct EraseStmt : Stmt {
    EraseStmt(int l) : Stmt(SK::Erase, l) {}
    std::vector<ExprPtr> vars;
};

// A declaration of a scope (Dim, Const, parameters), made when the scope
// starts: a procedure call, or the top level of an added text.
struct Decl {
    enum class Kind : quint8 { Var, Array, DynamicArray, Const };
    int nameId = -1;
    QString name;
    Kind kind = Kind::Var;
    std::vector<int> upper; // Array
    Value constValue;       // Const
    int line = 0;
};

struct ChunkInfo {
    ChunkInfo() = default;
    ChunkInfo(const ChunkInfo &) = delete;
    ChunkInfo &operator=(const ChunkInfo &) = delete;
    ~ChunkInfo();

    bool optionExplicit = false;
    // Text made while a script runs (Execute, ExecuteGlobal, Eval) is
    // charged to the engine's memory while its procedures live.
    std::shared_ptr<MemoryBudget> budget;
    qint64 charged = 0;
};

struct ClassDef;

struct Procedure {
    enum class Kind : quint8 { Sub, Function, PropertyGet, PropertyLet, PropertySet };
    struct Param {
        int nameId = -1;
        QString name;
        bool byVal = false;
    };
    int nameId = -1;
    QString name;
    bool isFunction = false; // Function or Property Get: assigning its name sets the result
    Kind kind = Kind::Sub;
    bool isPublic = true;
    const ClassDef *owner = nullptr; // the class of a method or property
    int line = 0;
    std::vector<Param> params;
    std::vector<Decl> decls;   // slots params.size() .. params.size() + decls.size() - 1
    std::vector<bool> constSlot;
    QHash<int, int> slotByName; // every parameter and local, for names found at run time
    Block body;
    std::shared_ptr<ChunkInfo> chunk;

    int slotCount() const { return int(params.size() + decls.size()); }
};

// Class ... End Class. Members are found by name id; a property has up to
// three procedures (Get, Let, Set) under one name.
struct ClassDef {
    struct Field {
        int nameId = -1;
        QString name;
        bool isPublic = true;
        Decl decl; // how the field starts: empty, an array, or a constant
    };
    struct Member {
        int field = -1; // index into fields, or -1
        std::shared_ptr<Procedure> method; // Sub or Function
        std::shared_ptr<Procedure> get, let, set;
    };
    int nameId = -1;
    QString name;
    int line = 0;
    std::vector<Field> fields;
    QHash<int, Member> members;
    int defaultMember = -1; // name id of the default method or property, or -1
    std::shared_ptr<Procedure> initialize, terminate;
    std::shared_ptr<ChunkInfo> chunk;

    const Member *member(int nameId) const
    {
        auto it = members.constFind(nameId);
        return it == members.constEnd() ? nullptr : &*it;
    }
};

// One added text: its procedures, its top-level declarations and statements.
struct Chunk {
    std::shared_ptr<ChunkInfo> info = std::make_shared<ChunkInfo>();
    std::vector<std::shared_ptr<Procedure>> procedures;
    std::vector<std::shared_ptr<ClassDef>> classes;
    std::vector<Decl> decls;
    Block body;
};

// One evaluated expression.
struct ExprChunk {
    std::shared_ptr<ChunkInfo> info = std::make_shared<ChunkInfo>();
    ExprPtr expr;
};

} // namespace tw::script

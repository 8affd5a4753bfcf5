#pragma once
#include "platform/script/value.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// The script engine of the fill-in, batch and register windows: it runs the
// template formula and the template and field scripts, written in the
// VBScript language.
//
// One engine keeps one global module for its whole life: every added text
// stays; a procedure added later under the same name replaces the earlier
// one; global variables keep their values between calls. Names and keywords
// ignore case; "[any text]" is a name, so "[金额]" and "[单价(元)]" are
// variables.
//
// Scripts reach the host only through the objects added with addObject (see
// host_object.h for how members of a QObject are found, and how
// My.Controls("x_Name") finds a control). They get no file, process or
// registry access. The objects they can make are their own classes (Class,
// New) and the two in-memory helpers CreateObject gives,
// "Scripting.Dictionary" and "VBScript.RegExp" (also New RegExp); any other
// name fails with "ActiveX 部件不能创建对象", as GetObject always does.
//
// Classes. An instance ends when its last reference goes: its
// Class_Terminate runs after the statement that let it go (at the start of
// the next call when the host let it go between calls). Objects that refer
// to each other are freed when the engine goes, without Class_Terminate.
// Execute runs text in the scope of the statement that calls it (a
// procedure's locals, a class's members), ExecuteGlobal at the top level;
// Eval sees the same names Execute would. Procedures and classes they
// define are global. An error in such text (a syntax error too) is a
// run-time error of the calling statement and has its line.
//
// Errors. Every call returns false (or nullopt) on an error and leaves it in
// error(): the number, the description ("类型不匹配", "缺少语句", ...) and
// the line. The line is counted in the text the failing statement came
// from: for a syntax error or an error in the top-level statements of
// addCode, the line in that text (CR LF, LF and CR each end a line); for an
// error inside a procedure, the line in the text that defined the
// procedure; for evaluate, the line in the expression; 0 when there is no
// statement (run of a procedure that does not exist). A syntax error
// anywhere in a text runs and defines nothing of it.
//
// Limits. A call that runs longer than timeout() (default 10000 ms) stops
// with the error err::Timeout, which On Error Resume Next cannot skip. Host
// properties and methods count; a message box of the script, and any wait
// of the event loop for the user (a modal dialog a host method shows), do
// not. Calls can nest (a script sets a field value, the field's Change
// event runs another script in the same engine); beyond maxNesting() nested
// calls the inner call fails with "堆栈溢出" ("out of stack space"), and so
// does recursion deeper than 200 procedure calls (an Eval or Execute inside another
// counts as a call), and any run that nears the end of the thread's stack.
// The arrays, strings, objects, dictionary entries, regular-expression
// matches and run-time text of one engine share one memory budget
// (memoryLimit(), default 256 MiB): what would pass it fails with "内存不够"
// before it is allocated. No string grows past 16 M characters ("字符串空间
// 不够"), and no built-in, dictionary or regular expression runs far past
// the time limit.
//
// An engine and the objects it reaches belong to one thread (the GUI
// thread). The host must not destroy the engine while one of its calls runs.
namespace tw::script {

struct Error {
    int number = 0; // 0: no error
    QString description;
    int line = 0;
    int column = 0; // syntax errors only
    bool syntax = false;

    bool isError() const { return number != 0; }
};

class Interp;
struct Chunk;
class Formula;

class Engine {
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr int kDefaultMaxNesting = 16;

    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Makes object reachable under name ("My"). Its members are not global:
    // scripts write "My.Caption". The first QWidget added becomes the parent
    // of MsgBox and InputBox unless setDialogParent said otherwise.
    void addObject(const QString &name, QObject *object);

    // Adds a text: its procedures are defined (replacing those of the same
    // name), then its top-level statements run.
    bool addCode(const QString &code);

    // Runs a procedure by name (case ignored) with arguments passed by value;
    // a Function's value goes to *result.
    bool run(const QString &procedure, const QList<Value> &args = {}, Value *result = nullptr);

    // Evaluates one expression ("=" compares). Reading a variable that
    // holds a value (a field read back after a formula) costs no more than
    // a lookup.
    std::optional<Value> evaluate(const QString &expression);

    // The error of the last call that failed; cleared when a call succeeds.
    const Error &error() const { return error_; }

    void setTimeout(int ms); // 0: no limit
    int timeout() const;
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const;
    int maxNesting() const;
    int nesting() const; // engine calls running now

    void setDialogParent(QWidget *parent);

private:
    friend class Formula;

    template <typename F>
    bool enter(F &&body);
    bool runFormula(const std::shared_ptr<Chunk> &chunk, const std::vector<Value> &values);

    std::unique_ptr<Interp> d_;
    Error error_;
};

// "模板公式第" + line + "行语法错误，错误类型为：" + description + ",请检查！",
// the message of a failing template formula.
QString formulaErrorMessage(const Error &error);
// The failing script text, then "代码第" + line + "行语法错误，错误类型为：" +
// description + ",请检查！", the message of a failing template or field script.
QString codeErrorMessage(const Error &error, const QString &scriptText = {});

// A text as a string literal of the language: in double quotes, with every
// double quote inside written twice.
QString stringLiteral(const QString &text);

} // namespace tw::script

/*
 * Puts the host's calls in front of the interpreter and turns its exceptions into a return value
 * and a stored error. Adding code, running a procedure or formula and evaluating an expression all
 * pass through enter, which runs the work under the interpreter's guard and then sets or clears
 * error_. Evaluation has a shortcut past enter for variables that can be read without running
 * anything. Parsed expressions are kept by their text for the next evaluation.
 */
#include "platform/script/engine.h"

#include "platform/script/host_object.h"
#include "platform/script/interp.h"
#include "platform/script/parser.h"

#include <QWidget>

namespace tw::script {

namespace {
constexpr int kEvalCacheSize = 512;
}

Engine::Engine()
    : d_(std::make_unique<Interp>())
{
    d_->timeoutMs = kDefaultTimeoutMs;
    d_->maxNesting = kDefaultMaxNesting;
}

Engine::~Engine() = default;

// The single place where exceptions stop. Each outcome replaces the whole error, so no line or
// column of an earlier failure is left behind.
template <typename F>
bool Engine::enter(F &&body)
{
    try {
        d_->guarded(body);
        error_ = Error();
        return true;
    } catch (const ScriptException &e) {
        error_ = Error();
        error_.number = e.number;
        error_.description = e.description;
        error_.line = e.line;
        error_.column = e.column;
        error_.syntax = e.syntax;
    } catch (const std::bad_alloc &) {
        error_ = Error();
        error_.number = err::OutOfMemory;
        error_.description = describe(err::OutOfMemory);
    } catch (const std::exception &) {
        error_ = Error();
        error_.number = err::Internal;
        error_.description = describe(err::Internal);
    }
    return false;
}

void Engine::addObject(const QString &name, QObject *object)
{
    d_->objects.insert(d_->names.intern(name), object ? Value::object(wrapQObject(object)) : Value::nothing());
    // Once a parent is set, by an earlier widget or by setDialogParent, later widgets do not
    // change it.
    if (!d_->dialogParentSet && !d_->dialogParent && object && object->isWidgetType())
        d_->dialogParent = static_cast<QWidget *>(object);
}

bool Engine::addCode(const QString &code)
{
    return enter([&] {
        std::shared_ptr<Chunk> chunk = parseChunk(code, d_->names);
        d_->runChunk(chunk);
    });
}

bool Engine::run(const QString &procedure, const QList<Value> &args, Value *result)
{
    return enter([&] {
        auto proc = d_->procedure(d_->names.find(procedure));
        if (!proc)
            raise(err::ProcedureNotDefined, procedure);
        // The procedure works on this copy, so assigning to its parameters does not reach the
        // caller's list.
        Args values(args.begin(), args.end());
        Value r = d_->callProcedure(proc, values);
        if (result)
            *result = r;
    });
}

bool Engine::runFormula(const std::shared_ptr<Chunk> &chunk, const std::vector<Value> &values)
{
    return enter([&] { d_->runChunk(chunk, values); });
}

std::optional<Value> Engine::evaluate(const QString &expression)
{
    Interp &in = *d_;
    // a variable read: no call to start, no clock to run
    auto cached = in.evalCache.constFind(expression);
    // At the nesting limit the shortcut is skipped, so that enter can report the failure. It
    // clears the error itself, as enter would on success.
    if (cached != in.evalCache.constEnd() && in.nesting < in.maxNesting) {
        if (const Value *v = in.plainVariable(*(*cached)->expr)) {
            if (error_.isError())
                error_ = Error();
            return *v;
        }
    }
    Value result;
    const bool ok = enter([&] {
        // The local shared_ptr keeps the expression alive if a nested evaluation empties the cache
        // while this one runs.
        std::shared_ptr<ExprChunk> chunk = d_->evalCache.value(expression);
        if (!chunk) {
            chunk = parseExpression(expression, d_->names);
            // With 512 entries held, the next new expression empties the cache first. Text that
            // fails to parse never gets in.
            if (d_->evalCache.size() >= kEvalCacheSize)
                d_->evalCache.clear();
            d_->evalCache.insert(expression, chunk);
        }
        result = d_->evaluate(*chunk);
    });
    if (!ok)
        return std::nullopt;
    return result;
}

void Engine::setTimeout(int ms) { d_->timeoutMs = ms; }
void Engine::setMemoryLimit(qint64 bytes) { d_->budget->limit = bytes; }
qint64 Engine::memoryLimit() const { return d_->budget->limit; }
int Engine::timeout() const { return d_->timeoutMs; }
int Engine::maxNesting() const { return d_->maxNesting; }
int Engine::nesting() const { return d_->nesting; }

// Passing null counts as a choice too: addObject will then no longer pick a widget.
void Engine::setDialogParent(QWidget *parent)
{
    d_->dialogParent = parent;
    d_->dialogParentSet = true;
}

QString formulaErrorMessage(const Error &error)
{
    return QStringLiteral("模板公式第") + QString::number(error.line) + QStringLiteral("行语法错误，错误类型为：")
        + error.description + QStringLiteral(",请检查！");
}

QString codeErrorMessage(const Error &error, const QString &scriptText)
{
    return scriptText + QStringLiteral("代码第") + QString::number(error.line) + QStringLiteral("行语法错误，错误类型为：")
        + error.description + QStringLiteral(",请检查！");
}

// The text a"b becomes "a""b", and an empty text becomes two quotes.
QString stringLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace tw::script

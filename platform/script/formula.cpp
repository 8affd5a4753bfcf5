#include "platform/script/formula.h"

#include "platform/plain_decimal.h"
#include "platform/script/interp.h"
#include "platform/script/lexer.h"
#include "platform/script/parser.h"

namespace tw::script {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kLineBreakText = QStringLiteral("&vbCrLf&");

bool hasLineBreak(const QString &s)
{
    for (QChar c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

QString textValue(const QString &value)
{
    return hasLineBreak(value) ? QString(value).replace(kLineBreak, kLineBreakText) : value;
}

// A plain decimal's value as the language reads it: the number literal,
// negated for a minus sign.
std::optional<Value> plainDecimalValue(const QString &text)
{
    // a whole number of up to 18 digits: its digits' value
    if (text.size() <= 18 && !text.contains(QLatin1Char('.')) && !text.startsWith(QLatin1Char('-'))) {
        qint64 v = 0;
        for (QChar c : text)
            v = v * 10 + (c.unicode() - '0');
        return Value::whole(v);
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    std::optional<Value> v = numberLiteral(digits, digits.contains(QLatin1Char('.')));
    if (v && negative)
        v = ops::negate(*v);
    return v;
}

// The literal of a field's preamble line.
QString literal(const FormulaField &field, const QString &value)
{
    if (field.blankIsEmpty && value.isEmpty())
        return QStringLiteral("Empty");
    switch (field.form) {
    case FieldForm::Number:
        if (value.isEmpty())
            return QStringLiteral("0");
        if (num::isPlainDecimal(value))
            return value;
        break;
    case FieldForm::Code:
        return stringLiteral(value);
    case FieldForm::Text:
        break;
    }
    return stringLiteral(textValue(value));
}

// The value the preamble line's literal gives, when the line reads as one
// literal; nullopt when the text itself has to run (a line break inside a
// string, a number the language cannot read).
std::optional<Value> literalValue(const FormulaField &field, const QString &value)
{
    if (field.blankIsEmpty && value.isEmpty())
        return Value();
    if (field.form == FieldForm::Number) {
        if (value.isEmpty())
            return Value::integer(0);
        if (num::isPlainDecimal(value))
            return plainDecimalValue(value);
    }
    if (!hasLineBreak(value))
        return Value::string(value);
    const QString s = field.form == FieldForm::Code ? value : textValue(value);
    if (hasLineBreak(s))
        return std::nullopt;
    return Value::string(s);
}

} // namespace

struct Formula::Compiled {
    std::shared_ptr<Chunk> chunk; // null: the text runs instead
};

QString formulaText(const std::vector<FormulaField> &fields, const QStringList &literals, const QString &formula)
{
    QString text;
    for (size_t i = 0; i < fields.size(); ++i) {
        text += QLatin1Char('[') + fields[i].name + QStringLiteral("]=");
        if (qsizetype(i) < literals.size())
            text += literals[qsizetype(i)];
        text += QLatin1Char('\n');
    }
    return text + formula;
}

Formula::Formula(Engine &engine, std::vector<FormulaField> fields, const QString &formula)
    : engine_(engine), fields_(std::move(fields)), formula_(formula)
{
    reads_.reserve(fields_.size());
    for (const FormulaField &f : fields_) {
        if (f.name.contains(QLatin1Char(']')) || hasLineBreak(f.name))
            plainNames_ = false;
        reads_.push_back(QLatin1Char('[') + f.name + QLatin1Char(']'));
        ids_.push_back(engine_.d_->names.intern(f.name));
    }
}

Formula::~Formula() = default;

QString Formula::script(const QStringList &values) const
{
    QStringList literals;
    for (size_t i = 0; i < fields_.size(); ++i)
        literals << literal(fields_[i], qsizetype(i) < values.size() ? values[qsizetype(i)] : QString());
    return formulaText(fields_, literals, formula_);
}

QString Formula::writtenScript(const QStringList &literals) const
{
    return formulaText(fields_, literals, formula_);
}

Formula::Compiled &Formula::compiled()
{
    if (compiled_)
        return *compiled_;
    auto c = std::make_shared<Compiled>();
    // the preamble with a stand-in value on every line: the lines parse the
    // same whatever literal they hold
    QString text;
    for (const QString &read : reads_)
        text += read + QStringLiteral("=0\n");
    text += formula_;
    Interp &in = *engine_.d_;
    try {
        std::shared_ptr<Chunk> chunk = parseChunk(text, in.names);
        bool shaped = chunk->body.size() >= fields_.size();
        for (size_t i = 0; shaped && i < fields_.size(); ++i) {
            const Stmt &s = *chunk->body[i];
            const auto *a = s.kind == SK::Assign ? static_cast<const AssignStmt *>(&s) : nullptr;
            shaped = a && !a->isSet && a->line == int(i) + 1 && a->target->kind == EK::Ident && a->target->bracketed
                && a->target->name == fields_[i].name;
        }
        if (shaped)
            c->chunk = std::move(chunk);
    } catch (const ScriptException &) {
        // a syntax error: the text runs, and reports it as it would
    }
    compiled_ = c;
    return *c;
}

bool Formula::runCompiled(bool *ran)
{
    Compiled &c = compiled();
    *ran = bool(c.chunk);
    if (!c.chunk)
        return false;
    const std::shared_ptr<Chunk> chunk = c.chunk; // a nested run may clear the cache
    return engine_.runFormula(chunk, values_);
}

bool Formula::breakConstantsShadowed() const
{
    // A variable, procedure or object of the name hides the constant; so
    // would one the formula declares, or a field of that name assigned
    // earlier in the preamble: a formula or field that names it at all
    // runs as text.
    const Interp &in = *engine_.d_;
    for (const char *name : {"vbCrLf", "vbCr", "vbLf"}) {
        const QLatin1String latin(name);
        const int id = in.names.find(latin);
        if (id < 0 || !in.constants.contains(id) || in.procedure(id) || in.objects.contains(id)
            || (id < int(in.globals.size()) && in.globals[size_t(id)].defined))
            return true;
        if (formula_.contains(latin, Qt::CaseInsensitive))
            return true;
        for (const FormulaField &f : fields_)
            if (f.name.contains(latin, Qt::CaseInsensitive))
                return true;
    }
    return false;
}

std::optional<Value> Formula::writtenValue(const QString &literal) const
{
    // one line that does not go on to the next (" _" at its end)
    if (hasLineBreak(literal))
        return std::nullopt;
    qsizetype end = literal.size();
    while (end > 0 && (literal[end - 1] == QLatin1Char(' ') || literal[end - 1] == QLatin1Char('\t')))
        --end;
    if (end > 0 && literal[end - 1] == QLatin1Char('_'))
        return std::nullopt;
    // the common literals read directly: "text" without quotes inside, and
    // plain numbers
    const qsizetype n = literal.size();
    if (n >= 2 && literal[0] == QLatin1Char('"') && literal[n - 1] == QLatin1Char('"')
        && literal.indexOf(QLatin1Char('"'), 1) == n - 1)
        return Value::string(literal.mid(1, n - 2));
    if (num::isPlainDecimal(literal))
        return plainDecimalValue(literal);
    std::vector<Token> tokens;
    try {
        tokens = tokenize(literal);
    } catch (const ScriptException &) {
        return std::nullopt; // the text reports it
    }
    if (tokens.empty() || tokens.back().kind != Tk::Eof)
        return std::nullopt;
    tokens.pop_back();
    if (tokens.size() == 1) {
        const Token &t = tokens[0];
        if (t.kind == Tk::Number || t.kind == Tk::String || t.kind == Tk::Date)
            return t.value;
        if (t.is(Kw::Null))
            return Value::null();
        if (t.is(Kw::Empty))
            return Value();
        return std::nullopt;
    }
    if (tokens.size() == 2 && tokens[0].is(Sym::Minus) && tokens[1].kind == Tk::Number)
        return ops::negate(tokens[1].value);
    // "text" & vbCrLf & "text" ...: strings and line-break constants, one
    // "&" between each two
    if (tokens.size() % 2 == 0)
        return std::nullopt;
    QString text;
    bool constantsChecked = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (i % 2 == 1) {
            if (!t.is(Sym::Amp))
                return std::nullopt;
            continue;
        }
        if (t.kind == Tk::String) {
            text += t.value.toText();
            continue;
        }
        if (t.kind != Tk::Ident || t.bracketed)
            return std::nullopt;
        const QString name = t.text.toLower();
        const char *value = name == QLatin1String("vbcrlf") ? "\r\n"
                            : name == QLatin1String("vbcr") ? "\r"
                            : name == QLatin1String("vblf") ? "\n"
                                                            : nullptr;
        if (!value)
            return std::nullopt;
        if (!constantsChecked) {
            if (breakConstantsShadowed())
                return std::nullopt;
            constantsChecked = true;
        }
        text += QLatin1String(value);
    }
    return Value::string(text);
}

bool Formula::runWritten(const QStringList &literals)
{
    const size_t n = fields_.size();
    bool literal = plainNames_;
    values_.resize(n);
    known_.assign(n, false); // values_ no longer follow inputs_
    for (size_t i = 0; i < n && literal; ++i) {
        std::optional<Value> v = writtenValue(qsizetype(i) < literals.size() ? literals[qsizetype(i)] : QString());
        if (!v)
            literal = false;
        else
            values_[i] = std::move(*v);
    }
    if (literal) {
        bool ran = false;
        const bool ok = runCompiled(&ran);
        if (ran)
            return ok;
    }
    return engine_.addCode(writtenScript(literals));
}

bool Formula::run(const QStringList &values)
{
    static const QString none;
    const size_t n = fields_.size();
    bool literal = plainNames_;
    values_.resize(n);
    inputs_.resize(n);
    known_.resize(n);
    for (size_t i = 0; i < n && literal; ++i) {
        const QString &value = qsizetype(i) < values.size() ? values[qsizetype(i)] : none;
        // a field whose text is the last run's keeps its value
        if (known_[i] && inputs_[i] == value)
            continue;
        std::optional<Value> v = literalValue(fields_[i], value);
        known_[i] = bool(v);
        if (!v) {
            literal = false;
        } else {
            values_[i] = std::move(*v);
            inputs_[i] = value;
        }
    }
    if (literal) {
        bool ran = false;
        const bool ok = runCompiled(&ran);
        if (ran)
            return ok;
    }
    return engine_.addCode(script(values));
}

std::optional<Value> Formula::value(int field)
{
    if (field < 0 || size_t(field) >= reads_.size())
        return std::nullopt;
    // the field's variable, as evaluating "[name]" finds it
    const Interp &in = *engine_.d_;
    const int id = ids_[size_t(field)];
    if (in.nesting < in.maxNesting && id < int(in.globals.size()) && in.globals[size_t(id)].defined) {
        if (engine_.error_.isError())
            engine_.error_ = Error();
        return in.globals[size_t(id)].value;
    }
    return engine_.evaluate(reads_[size_t(field)]);
}

} // namespace tw::script

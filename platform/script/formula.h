#pragma once
#include "platform/script/engine.h"

#include <QStringList>
#include <memory>
#include <vector>

// A template formula compiled once and run for every change of a bill and
// every row of a batch, in the engine of the window.
//
// A run is the text "preamble + formula" added to the engine: the preamble
// holds one LF-ended line "[name]=value" per field, in the order given,
// then the formula's statements follow. Formula::run gives exactly the
// results and errors (with their lines, the preamble's lines counted) of
// adding that text, which script() returns; only the formula is not parsed
// again for every run.
namespace tw::script {

// How a field's value is written in the preamble.
enum class FieldForm : quint8 {
    // A string literal; every CR LF is written as the text "&vbCrLf&".
    Text,
    // Empty: 0. A plain decimal number (optional minus sign, digits, an
    // optional point with digits): as it is. Anything else as Text.
    Number,
    // A string literal with the line breaks left as they are (ID numbers,
    // codes).
    Code,
};

struct FormulaField {
    QString name; // the field's variable is "[name]"
    FieldForm form = FieldForm::Text;
    // An empty text box: while it is empty its variable holds Empty (its
    // line is "[name]=Empty"), which arithmetic reads as 0 and text as "".
    bool blankIsEmpty = false;
};

class Formula {
public:
    // The engine must outlive the formula.
    Formula(Engine &engine, std::vector<FormulaField> fields, const QString &formula);
    ~Formula();
    Formula(const Formula &) = delete;
    Formula &operator=(const Formula &) = delete;

    // Sets every field's variable from values (one text per field, in the
    // order of the fields) and runs the formula. False on an error, which
    // the engine's error() holds (formulaErrorMessage makes its message).
    bool run(const QStringList &values);

    // The value of a field's variable, "[name]" evaluated in the engine.
    std::optional<Value> value(int field);

    // The text a run with these values adds to the engine.
    QString script(const QStringList &values) const;

    // A run whose preamble the caller wrote: literals[i] is the text after
    // "[name]=" on field i's line (a missing one is ""). The outcome is
    // exactly that of adding writtenScript(literals). A literal is taken as
    // its value where it is a plain one (a string, number or date literal, a
    // number with a minus sign, Null, Empty, strings and the line-break
    // constants joined with "&"); otherwise the whole text runs.
    bool runWritten(const QStringList &literals);
    QString writtenScript(const QStringList &literals) const;

    const std::vector<FormulaField> &fields() const { return fields_; }
    const QString &text() const { return formula_; }

private:
    struct Compiled;

    Compiled &compiled();
    // Runs the compiled formula with values_ as the field values; false in
    // *ran when it cannot (a syntax error, an odd preamble), and the text
    // has to run.
    bool runCompiled(bool *ran);
    std::optional<Value> writtenValue(const QString &literal) const;
    bool breakConstantsShadowed() const;

    Engine &engine_;
    std::vector<FormulaField> fields_;
    QString formula_;
    bool plainNames_ = true;        // every name can stand between brackets
    std::vector<QString> reads_;    // "[name]" per field
    std::vector<int> ids_;          // the engine's name id per field
    std::shared_ptr<Compiled> compiled_; // made by the first run
    std::vector<Value> values_;
    // The field texts values_ were read from by run(), where known_ holds.
    std::vector<QString> inputs_;
    std::vector<bool> known_;
};

// The text of a run: one LF-ended line "[name]=literal" per field, then the
// formula as it is.
QString formulaText(const std::vector<FormulaField> &fields, const QStringList &literals, const QString &formula);

} // namespace tw::script

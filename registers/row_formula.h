#pragma once
#include "platform/db.h"
#include "platform/script/engine.h"

#include <QString>
#include <functional>
#include <vector>

namespace tw::db {
class RecordSet;
}

// The template formula run for one edited register row (RunTemplateFormula):
// every field column's value of the row becomes a line of the preamble, the
// formula follows, and the shown columns that are no pictures take back
// the values of their variables. One engine per window keeps what earlier
// runs defined.
namespace tw::registers {

// A value as it enters the preamble. The register's number rule: a number
// column whose value is no number enters as Null, and so does a date
// column whose value is no date.
struct PreambleValue {
    enum class Kind { Number, Date, Text, Null };
    QString name;
    Kind kind = Kind::Text;
    QString text; // Number: invariant decimal text; Date: the date text; Text: the value
    bool operator==(const PreambleValue &) const = default;
};

// Writes the preamble: one LF-ended line "[name]=literal" per value, text
// values as safe literals (no line break of a value ever ends a line of
// the script). The fill-in window's preamble builder provides it.
using PreambleBuilder = std::function<QString(const std::vector<PreambleValue> &)>;

// A grid column the formula sees.
struct FormulaColumn {
    int column = -1; // in the record set
    QString name;    // the header (field name)
    bool hidden = false;
};

// The preamble values of a record's columns (pictures give none).
std::vector<PreambleValue> preambleValues(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns);

// The formula as run: every "&[操作员]" replaced by the user's name.
QString formulaForUser(const QString &formula, const QString &user);

class RowFormula {
public:
    explicit RowFormula(PreambleBuilder builder);

    struct Outcome {
        bool ok = true;
        QString message; // the warning of a script error
    };
    // Runs the formula for a record and writes the shown non-picture
    // columns back; on a script error nothing more is written.
    Outcome run(db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns, const QString &formula,
                const QString &user);

    script::Engine &engine() { return engine_; }
    void setBuilder(PreambleBuilder builder) { builder_ = std::move(builder); }
    bool hasBuilder() const { return bool(builder_); }

private:
    PreambleBuilder builder_;
    script::Engine engine_;
};

} // namespace tw::registers

#pragma once
#include "platform/db.h"
#include "platform/script/engine.h"
#include "templates/formula_preamble.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tw::db {
class RecordSet;
}

// The template formula run for one edited register row (RunTemplateFormula):
// every field column's value of the row becomes an assignment of the
// preamble (the shared builder, under the register's number rule: a number
// or date column without a valid value enters as Null), the formula
// follows, and the shown columns that are no pictures take back the values
// of their variables. One engine per window keeps what earlier runs defined.
namespace tw::registers {

// A grid column the formula sees.
struct FormulaColumn {
    int column = -1; // in the record set
    QString name;    // the header (field name)
    bool hidden = false;
};

// The preamble fields of a record's columns and their values (pictures
// give none): number columns as numbers, date columns as dates, the rest
// as text.
struct PreambleInput {
    std::vector<templates::PreambleField> fields;
    QStringList values;
};
PreambleInput preambleInput(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns);

// The formula as run: every "&[操作员]" replaced by the user's name.
QString formulaForUser(const QString &formula, const QString &user);

// The whole script of a run: the assignments, then the formula.
QString rowScript(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns, const QString &formula,
                  const QString &user);

class RowFormula {
public:
    struct Outcome {
        bool ok = true;
        QString message; // the warning of a script error
    };
    // Runs the formula for a record and writes the shown non-picture
    // columns back; on a script error nothing more is written.
    Outcome run(db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns, const QString &formula,
                const QString &user);

    script::Engine &engine() { return engine_; }

private:
    script::Engine engine_;
};

} // namespace tw::registers

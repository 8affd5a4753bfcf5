#pragma once
#include "templates/formula_preamble.h"

#include <QString>
#include <vector>

// The template formula of the fill-in window (FillInWindow::RecalcFormulas):
// the fields that take part and the text a result is written back as.
namespace tw::fillin {

// A field with a formula variable, and its place among the records.
struct FormulaSlot {
    templates::PreambleField field;
    int record = 0;
};
// The fields with a variable, in record order (lines, rectangles, buttons
// and pictures have none).
std::vector<FormulaSlot> formulaSlots(const std::vector<templates::FieldRecord> &records);

// A variable's value as a field's Value: "&vbCrLf&" (the text older
// formulas build line breaks with) becomes CR LF.
QString readBackText(const QString &result);

} // namespace tw::fillin

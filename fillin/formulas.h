#pragma once
#include "templates/formula_preamble.h"

#include <QString>
#include <vector>

// The template formula of the fill-in window (FillInWindow::RecalcFormulas):
// the fields that take part and the text a result is written back as.
namespace tw::fillin {

// The fields with a formula variable, in record order (lines, rectangles,
// buttons and pictures have none).
std::vector<templates::PreambleField> formulaFields(const std::vector<templates::FieldRecord> &records);

// A variable's value as a field's Value: "&vbCrLf&" (the text stored
// formulas build line breaks with) becomes CR LF.
QString readBackText(const QString &result);

} // namespace tw::fillin

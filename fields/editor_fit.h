#pragma once

// The text fit and vertical placement of an editing field's multi-line
// editor, run at each change of its text (see text_fit.h for the rules).
namespace tw::fields {

class FieldTextEdit;

// Sets the editor's font size by TextStyle from the design font size
// (1 shrink to one line, 2 wrap and shrink; others keep the size) and
// places its lines by AlignVertical through the text offset.
void fitEditorText(FieldTextEdit *editor, int designFontSize, int textStyle, int alignVertical);

} // namespace tw::fields

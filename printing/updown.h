#pragma once

class QLineEdit;
class QWidget;

namespace tw::printing {

// The edit with a small up-down pair beside it: each click steps the
// number in the edit by `step`, kept within min … max (a text that is not a
// number counts as 0). Typed text is checked where it is used.
QWidget *withUpDown(QLineEdit *edit, double min, double max, double step, QWidget *parent);

} // namespace tw::printing

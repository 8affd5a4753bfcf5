#pragma once

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace tw::printing {

// The edit with a small up-down pair beside it: each click steps the
// number in the edit by `step`, kept within min … max (a text that is not a
// number counts as 0). Typed text is checked where it is used.
QWidget *withUpDown(QLineEdit *edit, double min, double max, double step, QWidget *parent);

// The button row of a print dialog, right-aligned: the confirming button
// with its caption, then "取  消".
QHBoxLayout *dialogButtons(QWidget *parent, const QString &okCaption, QPushButton *&ok, QPushButton *&cancel);

} // namespace tw::printing

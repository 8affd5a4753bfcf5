#pragma once
#include "platform/db.h"

#include <functional>

class QDialog;
class QWidget;

// How the print windows reach the open account set: each window opens its
// own connection when it loads and closes it when it unloads.
namespace tw::printing {

using ConnectionSource = std::function<db::Connection()>;

// The source the print windows use unless given another (set once by the
// program when it registers the windows).
ConnectionSource &accountSetConnection();

// Gives a print window the program icon (set by the program; nothing
// happens without it).
std::function<void(QWidget *)> &formIconSetter();
void setFormIcon(QWidget *window);

// Shows a print dialog modally (exec) and returns its result; tests put a
// script in its place that works the dialog and closes it.
std::function<int(QDialog &)> &modalRunner();
int runModal(QDialog &dialog);

} // namespace tw::printing

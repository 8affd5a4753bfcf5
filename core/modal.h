#pragma once
#include <functional>

class QDialog;

// How windows show a modal dialog: exec() unless a runner is set. Like the
// message service it is one for the program: tests set a runner that
// drives the dialog without an event loop; an empty runner restores exec().
namespace tw::core {

using ModalRunner = std::function<void(QDialog &)>;
void setModalRunner(ModalRunner runner);
void runModal(QDialog &dialog);

} // namespace tw::core

/*
 * Shows dialogs through one runner shared by the whole program, or through exec() while that
 * runner is empty.
 */
#include "core/modal.h"

#include <QDialog>

namespace tw::core {

namespace {
ModalRunner &modalRunner()
{
    // Created on first use, so it does not depend on the order of static initialization.
    static ModalRunner runner;
    return runner;
}
} // namespace

void setModalRunner(ModalRunner runner) { modalRunner() = std::move(runner); }

void runModal(QDialog &dialog)
{
    if (modalRunner())
        modalRunner()(dialog);
    else
        dialog.exec();
}

} // namespace tw::core

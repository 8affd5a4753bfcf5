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

// Sets a runner for the lifetime of the object and restores exec() after it,
// as ui::ScopedResponder does for the message service.
class ScopedModalRunner {
public:
    ScopedModalRunner() = default;
    explicit ScopedModalRunner(ModalRunner runner) { setModalRunner(std::move(runner)); }
    ~ScopedModalRunner() { setModalRunner({}); }
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;
    void set(ModalRunner runner) { setModalRunner(std::move(runner)); }
};

} // namespace tw::core

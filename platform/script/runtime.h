#pragma once

// Shared between the interpreter and the object bridge.
namespace tw::script {

class Interp;

// While alive, the time limit of the engine that is running on this thread
// does not count (a message box of the script is up). Nested engine calls
// made meanwhile count their own time.
class HostCallScope {
public:
    HostCallScope();
    ~HostCallScope();
    HostCallScope(const HostCallScope &) = delete;
    HostCallScope &operator=(const HostCallScope &) = delete;

private:
    Interp *interp_;
    bool paused_ = false;
};

// Long work outside the interpreter's statements (a regular expression):
// stops with the time-out error when the call running on this thread has
// run past its time limit.
void checkRunningClock();

} // namespace tw::script

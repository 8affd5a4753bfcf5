#pragma once
#include <functional>
#include <memory>

// A repeating timer of a field control (the caret blink of the box fields).
// Controls make theirs with makeFieldTimer(); tests put in a factory of
// manual timers and fire them by hand, so no test waits for a real timer.
namespace tw::fields {

class FieldTimer {
public:
    virtual ~FieldTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // Called on every timeout while the timer runs.
    std::function<void()> onTimeout;
};

using FieldTimerFactory = std::function<std::unique_ptr<FieldTimer>(int intervalMs)>;

// A timer with the interval: a Qt timer, or what the installed factory
// makes.
std::unique_ptr<FieldTimer> makeFieldTimer(int intervalMs);
// Installs a factory for the timers made from now on; an empty factory
// restores Qt timers.
void setFieldTimerFactory(FieldTimerFactory factory);

// A timer that only runs when told: fire() times out once while active.
class ManualFieldTimer : public FieldTimer {
public:
    explicit ManualFieldTimer(int intervalMs) : interval_(intervalMs) {}
    void start() override { active_ = true; }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    void fire()
    {
        if (active_ && onTimeout)
            onTimeout();
    }

private:
    int interval_;
    bool active_ = false;
};

} // namespace tw::fields

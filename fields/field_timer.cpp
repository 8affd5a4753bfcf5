/*
 * Supplies repeating timers behind one interface, backed by QTimer unless a replacement factory is
 * installed. The factory is consulted when a timer is made, so existing timers keep their kind.
 */
#include "fields/field_timer.h"

#include <QTimer>

namespace tw::fields {

namespace {

class QtFieldTimer : public FieldTimer {
public:
    explicit QtFieldTimer(int intervalMs)
    {
        timer_.setInterval(intervalMs);
        // The callback is looked up at each timeout, so it may be set or replaced after
        // construction. Capturing this is sound because timer_ is a member and its connection ends
        // with it.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

FieldTimerFactory &factory()
{
    static FieldTimerFactory f;
    return f;
}

} // namespace

std::unique_ptr<FieldTimer> makeFieldTimer(int intervalMs)
{
    if (factory())
        return factory()(intervalMs);
    return std::make_unique<QtFieldTimer>(intervalMs);
}

void setFieldTimerFactory(FieldTimerFactory f)
{
    factory() = std::move(f);
}

} // namespace tw::fields

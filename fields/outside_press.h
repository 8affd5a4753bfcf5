#pragma once
#include <QObject>
#include <QPoint>
#include <functional>

// Closing a field's pop-up (drop-down list, calendar) on a left-button press
// outside the field and the pop-up. While started, the watcher sees every
// left-button press of the application (and the application losing the
// activation, a press in another program) and reports those that the inside
// test refuses; the press itself still goes to whatever lies under it.
namespace tw::fields {

class OutsidePressWatcher : public QObject {
    Q_OBJECT
public:
    explicit OutsidePressWatcher(QObject *parent = nullptr);
    ~OutsidePressWatcher() override;

    // inside(screen position in pixels): true over the field or its pop-up.
    void start(std::function<bool(const QPoint &)> inside);
    void stop();
    bool active() const { return active_; }

    // A left-button press at a screen position; reports it and stops when
    // it lies outside. The application filter calls it; tests call it.
    // Returns true when the press counted as outside.
    bool press(const QPoint &globalPos);

signals:
    void pressedOutside(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const QPoint &)> inside_;
    bool active_ = false;
};

} // namespace tw::fields

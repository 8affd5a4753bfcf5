#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>

// Showing the register window's current row as the bill on screen
// (FillInWindow::ShowBillStatus): the navigation state by position and the
// red status stamp of bill management.
namespace tw::fillin {

// 最前, 上一, 下一, 最后 for a register of count rows at position (1 the
// first); every command off when there is no current row.
struct NavigationState {
    bool first = false, previous = false, next = false, last = false;
    bool operator==(const NavigationState &) const = default;
};
NavigationState navigationState(int count, int position);

// The state word of a bill by its marks 出票, 报销, 核销, 作废 (the first
// that is neither Null nor empty), "空白票" without a mark.
QString billStateWord(const QVariant &issued, const QVariant &claimed, const QVariant &settled, const QVariant &voided);

// The status stamp of bill-management mode: the bill number over the state word in red,
// inside a frame, a line and an oval; it lies over the page without taking
// the mouse.
class StatusStamp : public QWidget {
    Q_OBJECT
public:
    explicit StatusStamp(QWidget *parent = nullptr);
    // Shows the stamp for a bill number (a null text draws nothing above)
    // and a state word.
    void setBill(const QString &number, const QString &state);
    QString number() const { return number_; }
    QString state() const { return state_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString number_;
    QString state_;
};

} // namespace tw::fillin

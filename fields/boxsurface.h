#pragma once
#include <QWidget>
#include <functional>

class QPainter;
class QKeyEvent;

// PicSource of the box fields: the drawing surface inside the control that
// shows the boxes and takes the keyboard focus. The control paints it and
// handles its keys and focus changes through the callbacks. Focus changes
// that only (de)activate the window or open a pop-up (a message box) are
// not passed on: the field stays in its edit.
namespace tw::fields {

class BoxSurface : public QWidget {
public:
    explicit BoxSurface(QWidget *control);

    std::function<void(QPainter &)> painter;
    std::function<void(QKeyEvent *)> keyPressed;
    std::function<void()> focusEntered;
    std::function<void()> focusLeft;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace tw::fields

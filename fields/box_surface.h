#pragma once
#include <QWidget>
#include <functional>

class QPainter;
class QKeyEvent;

// PicSource of the box fields: the drawing surface inside the control that
// shows the boxes and takes the keyboard focus. The control paints it and
// handles its keys and focus changes through the callbacks. A focus change
// that only (de)activates the window or opens a pop-up (a message box) is
// passed with windowChange true: the field stays in its edit through it.
namespace tw::fields {

class BoxSurface : public QWidget {
public:
    explicit BoxSurface(QWidget *control);

    std::function<void(QPainter &)> painter;
    std::function<void(QKeyEvent *)> keyPressed;
    std::function<void(bool windowChange)> focusEntered;
    std::function<void(bool windowChange)> focusLeft;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace tw::fields

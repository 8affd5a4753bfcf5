#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

// PicSource of the display fields (picture and check box): the drawing
// surface inside the control. It keeps the picture last drawn into it
// until the next one (a repaint of the window shows the same picture) and
// shows what lies under it where that picture is transparent. It can take
// the keyboard focus; the control learns of focus changes through the
// callbacks (changes that only (de)activate the window or open a pop-up are
// not passed on).
namespace tw::fields {

class FieldSurface : public QWidget {
public:
    explicit FieldSurface(QWidget *control);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }

    std::function<void()> focusEntered;
    std::function<void()> focusLeft;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QImage picture_;
};

} // namespace tw::fields

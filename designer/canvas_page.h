#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tw::designer {

// The canvas: the template's picture stretched over the page, or the blank
// page in its colour.
class CanvasPage : public QWidget {
    Q_OBJECT
public:
    explicit CanvasPage(QWidget *parent = nullptr);
    void setPicture(const QImage &picture); // a null image: no picture
    void setBackColour(const QColor &colour);
    const QImage &picture() const { return picture_; }

signals:
    // The canvas's mouse events in canvas pixels (button 1 left, 2 right, 4
    // middle; shift 1 Shift, 2 Ctrl, 4 Alt).
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    QColor colour_ = Qt::white;
};

} // namespace tw::designer

#pragma once
#include <QPushButton>
#include <QWidget>

// The three controls of a bill that are not field controls: a line, a
// rectangle and a command button, with the members the field records set.
namespace tw::fillin {

// Line and border style numbers: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot, 6 inside solid (drawn solid).
Qt::PenStyle penStyleOf(int borderStyle);

// A line between two points of its container, given in the container's
// pixels; the control covers the points' bounding box widened by the pen.
class LineShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int X1 READ x1 WRITE setX1)
    Q_PROPERTY(int Y1 READ y1 WRITE setY1)
    Q_PROPERTY(int X2 READ x2 WRITE setX2)
    Q_PROPERTY(int Y2 READ y2 WRITE setY2)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)

public:
    explicit LineShape(QWidget *parent = nullptr);
    int x1() const { return p1_.x(); }
    int y1() const { return p1_.y(); }
    int x2() const { return p2_.x(); }
    int y2() const { return p2_.y(); }
    void setX1(int v) { p1_.setX(v); relayout(); }
    void setY1(int v) { p1_.setY(v); relayout(); }
    void setX2(int v) { p2_.setX(v); relayout(); }
    void setY2(int v) { p2_.setY(v); relayout(); }
    int borderStyle() const { return style_; }
    void setBorderStyle(int s) { style_ = s; update(); }
    int borderWidth() const { return width_; }
    void setBorderWidth(int w);
    quint32 borderColor() const { return color_; }
    void setBorderColor(quint32 c) { color_ = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void relayout();
    QPoint p1_, p2_;
    int style_ = 1;
    int width_ = 1;
    quint32 color_ = 0;
};

// A rectangle outline; clicks pass through to the page.
class RectShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)

public:
    explicit RectShape(QWidget *parent = nullptr);
    int borderStyle() const { return style_; }
    void setBorderStyle(int s) { style_ = s; update(); }
    int borderWidth() const { return width_; }
    void setBorderWidth(int w) { width_ = qMax(0, w); update(); }
    quint32 borderColor() const { return color_; }
    void setBorderColor(quint32 c) { color_ = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int style_ = 1;
    int width_ = 1;
    quint32 color_ = 0;
};

// The command button of a 按钮 field: its caption is the field's preset.
class FieldButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit FieldButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

} // namespace tw::fillin

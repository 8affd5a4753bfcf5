#pragma once
#include <QPen>
#include <QPushButton>
#include <QWidget>

// The three controls of a bill that are not field controls: a line, a
// rectangle and a command button, with the members the field records set.
namespace tw::fillin {

// Line and border style numbers: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot, 6 inside solid (drawn solid).
Qt::PenStyle penStyleOf(int borderStyle);

// A line or rectangle outline: style, thickness and colour of its pen.
// Clicks pass through to the page.
class OutlineShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)

public:
    explicit OutlineShape(QWidget *parent = nullptr);
    int borderStyle() const { return style_; }
    void setBorderStyle(int s);
    int borderWidth() const { return width_; }
    void setBorderWidth(int w);
    quint32 borderColor() const { return color_; }
    void setBorderColor(quint32 c);

protected:
    // The pen of the outline; a style 0 draws nothing.
    QPen pen() const;
    virtual void outlineChanged() { update(); }

private:
    int style_ = 1;
    int width_ = 1;
    quint32 color_ = 0;
};

// A line between two points of its container, given in the container's
// pixels; the control covers the points' bounding box widened by the pen.
class LineShape : public OutlineShape {
    Q_OBJECT
    Q_PROPERTY(int X1 READ x1 WRITE setX1)
    Q_PROPERTY(int Y1 READ y1 WRITE setY1)
    Q_PROPERTY(int X2 READ x2 WRITE setX2)
    Q_PROPERTY(int Y2 READ y2 WRITE setY2)

public:
    explicit LineShape(QWidget *parent = nullptr) : OutlineShape(parent) {}
    int x1() const { return p1_.x(); }
    int y1() const { return p1_.y(); }
    int x2() const { return p2_.x(); }
    int y2() const { return p2_.y(); }
    void setX1(int v) { p1_.setX(v); outlineChanged(); }
    void setY1(int v) { p1_.setY(v); outlineChanged(); }
    void setX2(int v) { p2_.setX(v); outlineChanged(); }
    void setY2(int v) { p2_.setY(v); outlineChanged(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void outlineChanged() override;

private:
    QPoint p1_, p2_;
};

// A rectangle outline.
class RectShape : public OutlineShape {
    Q_OBJECT
public:
    explicit RectShape(QWidget *parent = nullptr) : OutlineShape(parent) {}

protected:
    void paintEvent(QPaintEvent *) override;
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

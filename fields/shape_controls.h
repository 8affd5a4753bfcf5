#pragma once
#include <QPen>
#include <QPushButton>
#include <QWidget>

// The three controls of a field that are no field controls: a line, a
// rectangle and a command button, with the members a field record sets.
// The designer's canvas and the bill pages build them alike.
namespace tw::fields {

// Line and border style numbers: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot, 6 inside solid (drawn solid).
Qt::PenStyle borderPenStyle(int borderStyle);

// A line or rectangle outline: style, thickness and colour of its pen. A
// thickness below one pixel is held to one. Clicks pass through to the
// page.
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
    quint32 borderColor() const { return colour_; }
    void setBorderColor(quint32 c);

protected:
    // The pen of the outline; style 0 draws nothing.
    QPen pen() const;
    virtual void outlineChanged() { update(); }

private:
    int style_ = 1;
    int width_ = 1;
    quint32 colour_ = 0;
};

// A line between two points of its container (X1, Y1) – (X2, Y2), in the
// container's pixels, taken as given; the control covers the points' box
// widened by the pen and follows at once when an end moves.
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
    void setX1(int v);
    void setY1(int v);
    void setX2(int v);
    void setY2(int v);

protected:
    void paintEvent(QPaintEvent *) override;
    void outlineChanged() override;

private:
    QPoint p1_, p2_;
};

// A rectangle outline.
class RectangleShape : public OutlineShape {
    Q_OBJECT
public:
    explicit RectangleShape(QWidget *parent = nullptr) : OutlineShape(parent) {}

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

} // namespace tw::fields

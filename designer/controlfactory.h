#pragma once
#include "templates/fieldrecord.h"

#include <QHash>
#include <QPointer>
#include <QPen>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

namespace tw::fields {
class ControlItems;
}

// The designer's field controls: one live control per field record on the
// canvas, built from the record's columns in a fixed order of properties,
// and the name → control table that the window keeps of them.
namespace tw::designer {

// Line and border style numbers of lines and rectangles: 0 none, 1 solid,
// 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
Qt::PenStyle borderPenStyle(int borderStyle);

// The outline of a line or rectangle field: pen style, width and colour.
// It paints only: the pointer goes through it to the canvas.
class OutlineItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)
public:
    explicit OutlineItem(QWidget *parent = nullptr);
    int borderStyle() const { return style_; }
    void setBorderStyle(int s);
    int borderWidth() const { return width_; }
    void setBorderWidth(int w);
    quint32 borderColor() const { return colour_; }
    void setBorderColor(quint32 c);

protected:
    QPen pen() const;
    virtual void shapeChanged() { update(); }

private:
    int style_ = 1;
    int width_ = 1;
    quint32 colour_ = 0;
};

// A line between two points of the canvas (X1, Y1) – (X2, Y2), in canvas
// pixels; the widget covers the points' box widened by the pen and redraws
// at once when an end moves.
class LineItem : public OutlineItem {
    Q_OBJECT
    Q_PROPERTY(int X1 READ x1 WRITE setX1)
    Q_PROPERTY(int Y1 READ y1 WRITE setY1)
    Q_PROPERTY(int X2 READ x2 WRITE setX2)
    Q_PROPERTY(int Y2 READ y2 WRITE setY2)
public:
    explicit LineItem(QWidget *parent = nullptr) : OutlineItem(parent) {}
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
    void shapeChanged() override;

private:
    QPoint p1_, p2_;
};

// A rectangle outline.
class RectangleItem : public OutlineItem {
    Q_OBJECT
public:
    explicit RectangleItem(QWidget *parent = nullptr) : OutlineItem(parent) {}

protected:
    void paintEvent(QPaintEvent *) override;
};

// The command button of a 按钮 field; its caption is the field's preset.
class ButtonItem : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit ButtonItem(QWidget *parent = nullptr) : QPushButton(parent) {}
};

// The controls on the canvas by control name (field name + "_Name"). A name
// is taken once: adding a second control under it is refused.
class CanvasControls {
public:
    bool add(const QString &controlName, QWidget *control);
    QWidget *find(const QString &controlName) const;
    // Removes the control from the table and deletes it.
    void remove(const QString &controlName);
    // Removes and deletes every control.
    void clear();
    QStringList names() const;
    int count() const { return int(controls_.size()); }

private:
    QHash<QString, QPointer<QWidget>> controls_;
};

// How a record's control is built: in layout mode the control only paints
// and passes its mouse events on (the designer); in entry mode it takes
// input (Status 1).
enum class ControlMode { Layout, Entry };

// One property set from a record, in the order of setting.
struct PropertyStep {
    const char *property;
    std::function<QVariant(const templates::FieldRecord &)> value;
};
// The properties set on the control of a type, in order; the placement
// follows them. Empty for a caption that is none of the twelve.
const std::vector<PropertyStep> &controlSteps(const QString &typeCaption);

// A stored value converted for a property of the given type; an invalid
// QVariant when the value cannot be one (a non-numeric text for a number),
// so that the control keeps its own value.
QVariant propertyValue(const QVariant &stored, QMetaType target);

// CreateFieldControl: builds the control of a field record on the canvas,
// named controlName(record), sets its properties in order, places it and
// hands it to the router (field controls and the button). Returns null,
// building nothing, for a type that is none of the twelve or a name that the
// table already holds.
QWidget *createFieldControl(const templates::FieldRecord &record, QWidget *canvas, CanvasControls &controls,
                            fields::ControlItems *router, ControlMode mode = ControlMode::Layout);

QString controlNameOf(const QString &fieldName);

} // namespace tw::designer

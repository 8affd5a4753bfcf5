#pragma once
#include <QPixmap>
#include <QWidget>

// The drop-down field's button (PicButton): 20 pixels wide at the field's
// right edge, showing its picture (the arrow icon, the icon file or the
// host's button picture) 16 by 16 pixels at x = 3, centred vertically,
// over its background colour. Three looks: resting (background only),
// hover (light gradient, the blue line along the left edge and two edge
// strips) and pressed (darker gradient, the strips swapped). The field
// routes its pointer events; the button itself takes no focus.
namespace tw::fields {

class DropDownButton : public QWidget {
    Q_OBJECT
public:
    enum class Look { Rest, Hover, Pressed };

    explicit DropDownButton(QWidget *parent = nullptr);

    static constexpr int kWidth = 20;

    Look look() const { return look_; }
    void setLook(Look look);
    quint32 backColor() const { return backColor_; }
    void setBackColor(quint32 color);
    QPixmap image() const { return image_; }
    void setImage(const QPixmap &image);
    // Where the picture is drawn.
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_ = Look::Rest;
    quint32 backColor_;
    QPixmap image_;
};

// The control's own pictures: the 16 by 16 arrow (a small downward
// triangle) and the 32 by 32 pointing hand with its hot spot at (9, 2).
QPixmap builtInArrowIcon();
QPixmap builtInHandPointer();
inline constexpr int kHandHotX = 9;
inline constexpr int kHandHotY = 2;

} // namespace tw::fields

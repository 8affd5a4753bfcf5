#pragma once
#include "fields/field_control.h"
#include "fields/space_model.h"

namespace tw::fields {

class BoxSurface;
class FieldCaret;

// SSpace: the spaced-box field (field type 间隔框). One character per
// printed box. CtlStyle 0 shows an amount in capital digits, one box per
// place from max down to min, with place labels and closing marks (the
// mark "×" drawn as the seal mark); CtlStyle 1 (identity-card number, one
// strip, typing inserts), 2 (post code) and 3 (custom code) show
// NumberCount separate characters (separate boxes, typing overwrites).
// The rules live in SpaceModel; the geometry in box_geometry.h.
//
// Value: the raw value (amount "###.00", or the code as set); setting it
// derives Text and repaints. An amount with digits above the highest box
// is refused with a warning and the old value stays.
//
// Events raised: MouseDown, MouseMove, MouseUp, CtlGotFocus, CtlLostFocus,
// MouseEnter, MouseLeave, Resize (at the start of every repaint) and Change
// (after every key that reaches an editable field). Click, DblClick,
// KeyDown, KeyPress and KeyUp are never raised.
class SSpace : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ required WRITE setRequired)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(double PrtChrSpace READ prtChrSpace WRITE setPrtChrSpace)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(int FixHeight READ fixHeight WRITE setFixHeight)
    Q_PROPERTY(int max READ maxPlace WRITE setMaxPlace)
    Q_PROPERTY(int min READ minPlace WRITE setMinPlace)
    Q_PROPERTY(bool Negative READ negative WRITE setNegative)
    Q_PROPERTY(int LabelWidth READ labelWidth WRITE setLabelWidth)
    Q_PROPERTY(int CtlStyle READ ctlStyle WRITE setCtlStyle)
    Q_PROPERTY(int NumberCount READ numberCount WRITE setNumberCount)
    Q_PROPERTY(QString ProFix READ proFix WRITE setProFix)
    Q_PROPERTY(bool Seal READ seal WRITE setSeal)
    Q_PROPERTY(bool ShowLabel READ showLabel WRITE setShowLabel)

public:
    explicit SSpace(QWidget *parent = nullptr);
    ~SSpace() override;

    QString value() const override { return model_.value; }
    void setValue(const QString &value) override;
    QString text() const override { return model_.text; }
    void setText(const QString &text) override;

    // Kept for hosts that set it; it stores nothing and reads 0.
    int fixHeight() const { return 0; }
    void setFixHeight(int) {}
    int maxPlace() const { return model_.max; }
    void setMaxPlace(int place);
    int minPlace() const { return model_.min; }
    void setMinPlace(int place);
    bool negative() const { return model_.negative; }
    void setNegative(bool on);
    int labelWidth() const { return labelWidth_; }
    void setLabelWidth(int pixels);
    int ctlStyle() const { return model_.style; }
    void setCtlStyle(int style);
    int numberCount() const { return model_.numberCount; }
    void setNumberCount(int count);
    QString proFix() const { return model_.proFix; }
    void setProFix(const QString &mark);
    bool seal() const { return model_.seal; }
    void setSeal(bool on);
    bool showLabel() const { return showLabel_; }
    void setShowLabel(bool on);

    QList<PersistedKey> persistedKeys() const override;

    // For tests and hosts that look inside.
    const SpaceModel &model() const { return model_; }
    BoxSurface *surface() const { return surface_; }
    FieldCaret *caret() const { return caret_; }
    // Box width (twips) and, in styles 2 and 3, pitch, as the last repaint
    // computed them.
    int boxWidth() const { return boxWidth_; }
    int pitch() const { return pitch_; }
    QColor textColor() const { return textColor_; }
    QColor lineColor() const { return lineColor_; }
    bool drawsBoxes() const { return drawBoxes_; }
    // Separate boxes (styles 2 and 3).
    bool separateBoxes() const { return model_.style == SpacePostCode || model_.style == SpaceCustom; }

protected:
    void layoutPass() override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverGuard(bool onTick) const override;
    bool hoverStillActive() const override { return model_.placed; }
    bool hoverBusy() const override;
    bool hoverRaisesEnterLeave() const override { return true; }

private:
    bool editable() const;
    void paintSurface(QPainter &p) const;
    void paintAmount(QPainter &p) const;
    void paintStrip(QPainter &p) const;
    void paintSeparate(QPainter &p) const;
    void moveCaretPicture();
    void keyPressed(QKeyEvent *event);
    void focusEntered(bool windowChange);
    void focusLeft(bool windowChange);

    SpaceModel model_;
    int labelWidth_ = 20;
    bool showLabel_ = true;

    BoxSurface *surface_ = nullptr;
    FieldCaret *caret_ = nullptr;
    int boxWidth_ = 0;
    int pitch_ = 0;
    bool drawBoxes_ = false;
    bool rangeWarned_ = false;
    // A new place range is checked (and warned about) afresh.
    template <class Place> void storePlace(Place &place, int value, const char *key)
    {
        rangeWarned_ = false;
        store(place, value, key);
    }
    bool visiting_ = false; // between a focus entry and the focus leaving
    QColor textColor_;
    QColor lineColor_;
};

} // namespace tw::fields

#pragma once
#include "fields/field_control.h"
#include "fields/money_model.h"

namespace tw::fields {

class BoxSurface;
class FieldCaret;

// SMoney: the amount-in-boxes field (field type 金额明细). One character per
// box under a header row of place names, coloured lines at the decimal
// point and the thousands, the currency sign in front of the highest digit,
// and calculator-like entry with a blinking caret under the current box.
// The rules live in MoneyModel; the geometry in box_geometry.h.
//
// Value: empty, "0", or an amount "###.00" (written in layout mode it is
// kept as written). In entry mode a write shows the amount in the boxes
// and repaints; an amount with digits above the highest box is refused
// with a warning and the old value stays. Quota > 0 limits the field: only
// the sign in that place's box and no input.
//
// Events raised: CtlGotFocus, CtlLostFocus, MouseDown, MouseMove, MouseUp,
// MouseEnter, MouseLeave, Resize (at the start of every repaint) and Change
// (after every key that reaches an editable field). Click, DblClick,
// KeyDown, KeyPress and KeyUp are never raised.
class SMoney : public FieldControl {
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
    Q_PROPERTY(int max READ maxPlace WRITE setMaxPlace)
    Q_PROPERTY(int min READ minPlace WRITE setMinPlace)
    Q_PROPERTY(bool FixRow READ fixRow WRITE setFixRow)
    Q_PROPERTY(int FixHeight READ fixHeight WRITE setFixHeight)
    Q_PROPERTY(QString MoneySign READ moneySign WRITE setMoneySign)
    Q_PROPERTY(bool Negative READ negative WRITE setNegative)
    Q_PROPERTY(int Quota READ quota WRITE setQuota)
    Q_PROPERTY(bool ZeroStyle READ zeroStyle WRITE setZeroStyle)

public:
    explicit SMoney(QWidget *parent = nullptr);
    ~SMoney() override;

    QString value() const override { return model_.value; }
    void setValue(const QString &value) override;
    QString text() const override { return model_.text; }
    void setText(const QString &text) override;

    int maxPlace() const { return model_.max; }
    void setMaxPlace(int place);
    int minPlace() const { return model_.min; }
    void setMinPlace(int place);
    bool fixRow() const { return fixRow_; }
    void setFixRow(bool on);
    int fixHeight() const { return fixHeight_; }
    void setFixHeight(int pixels);
    QString moneySign() const { return model_.moneySign; }
    void setMoneySign(const QString &sign);
    bool negative() const { return model_.negative; }
    void setNegative(bool on);
    int quota() const { return model_.quota; }
    // Stores, then removes the caret and writes an empty Value.
    void setQuota(int place);
    bool zeroStyle() const { return model_.zeroStyle; }
    void setZeroStyle(bool on);

    QList<PersistedKey> persistedKeys() const override;

    // For tests and hosts that look inside.
    const MoneyModel &model() const { return model_; }
    // The amount of the last write of Value when it was refused (too long
    // for the boxes): the boxes then still hold an earlier amount. Empty
    // once a write is taken or the user types into the boxes.
    QString refusedValue() const { return refused_; }
    BoxSurface *surface() const { return surface_; }
    FieldCaret *caret() const { return caret_; }
    // Box width in twips as the last repaint computed it.
    int boxWidth() const { return boxWidth_; }
    // Colours of the last repaint.
    QColor digitColor() const { return digitColor_; }
    QColor lineColor() const { return lineColor_; }
    // The last repaint drew boxes (false for a reversed place range).
    bool drawsBoxes() const { return drawBoxes_; }

protected:
    void layoutPass() override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverStillActive() const override { return model_.caret != 0; }
    bool hoverBusy() const override;
    bool hoverRaisesEnterLeave() const override { return true; }

private:
    bool editable() const;
    bool takesInput() const { return editable() && model_.quota <= 0; }
    void paintSurface(QPainter &p) const;
    void moveCaretPicture();
    void keyPressed(QKeyEvent *event);
    void focusEntered(bool windowChange);
    void focusLeft(bool windowChange);
    void stopCaret();

    MoneyModel model_;
    QString refused_;
    bool fixRow_ = true;
    int fixHeight_ = 15;

    BoxSurface *surface_ = nullptr;
    FieldCaret *caret_ = nullptr;
    int boxWidth_ = 0;
    bool drawBoxes_ = false;
    bool rangeWarned_ = false;
    // A new place range is checked (and warned about) afresh.
    template <class Place> void storePlace(Place &place, int value, const char *key)
    {
        rangeWarned_ = false;
        store(place, value, key);
    }
    bool visiting_ = false; // between a focus entry and the focus leaving
    bool greyed_ = false; // entry mode, disabled: every line grey
    QColor digitColor_;
    QColor lineColor_;
};

} // namespace tw::fields

#pragma once
#include "fields/field_control.h"

namespace tw::fields {

class FieldSurface;

// SCheckBox: the check-box field (field type 检查框). Shows one glyph,
// centred: the character of its glyph string CtlStyle for the state held
// in Value ("0", "1", "2"; "空" is a blank). A click on the glyph surface in
// entry mode (enabled, not read-only) steps the state: a two-glyph string
// toggles 0 and 1, any other steps 0, 1, 2, 0. GroupString names a group
// of mutually exclusive boxes; the fill-in window clears the others when it
// receives CtlClick.
//
// Events raised: MouseDown, MouseMove, MouseUp (control and glyph
// surface); Click, CtlClick, Change (in this order, by a click); CtlGotFocus
// and CtlLostFocus; MouseEnter and MouseLeave (hover frame). Writing Value
// raises no event.
//
// The glyph surface has a font and fore colour of its own: writing Font or
// ForeColor sets them on both surfaces, loading a stored design only on the
// control's, so a loaded field draws its glyph in the surface's initial
// font and colour until a host writes them.
class SCheckBox : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(QString CtlStyle READ ctlStyle WRITE setCtlStyle)
    Q_PROPERTY(QString GroupString READ groupString WRITE setGroupString)

public:
    explicit SCheckBox(QWidget *parent = nullptr);
    ~SCheckBox() override;

    // Stores and notifies; a non-empty value gives the glyph of its state
    // (a value that names no glyph keeps the glyph shown); then the field
    // is laid out and painted. Not while a stored design is read.
    void setValue(const QString &value) override;
    void setForeColor(quint32 color) override;
    void setFieldFont(const QFont &font) override;

    QString ctlStyle() const { return ctlStyle_; }
    // Stored only: the glyph changes with the next Value.
    void setCtlStyle(const QString &glyphs);
    QString groupString() const { return groupString_; }
    void setGroupString(const QString &group);

    // The glyph surface (PicSource), its font and fore colour.
    FieldSurface *picSource() const { return picSource_; }
    QFont glyphFont() const { return glyphFont_; }
    quint32 glyphColor() const { return glyphColor_; }
    // Where the glyph was last drawn: its text rectangle in PicSource.
    QRect glyphRect() const { return glyphRect_; }

    QList<PersistedKey> persistedKeys() const override;

protected:
    void layoutPass() override;
    void paintEvent(QPaintEvent *event) override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    void pointerReleased(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverRaisesEnterLeave() const override { return true; }

private:
    void clickCycle();
    QImage renderGlyph(QSize surface) const;

    FieldSurface *picSource_ = nullptr;
    QString ctlStyle_;
    QString groupString_;
    QFont glyphFont_;
    quint32 glyphColor_;
    std::optional<quint32> controlFill_;
    QRect glyphRect_;
    bool pressedOnGlyph_ = false;
};

} // namespace tw::fields

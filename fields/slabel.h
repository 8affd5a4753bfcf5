#pragma once
#include <optional>
#include "fields/field_control.h"
#include "fields/label_painter.h"

#include <QImage>

namespace tw::fields {

// SLabel: the label field (field type 标签). Shows a value the user does
// not type: its raw Value is formatted into Text (FormatType with
// FormatStr, ProFix and ZeroStyle) and Text is painted by the label text
// painter into the label's own image, which stays until the next paint.
//
// Against the other field controls: no field mode, no Enabled, ReadOnly,
// Required or hwnd (hdc instead), no inner surface, no focus, no hover
// frame; a one-pixel border along the very edge; transparency by the back
// colour as see-through colour. Events raised: MouseDown, MouseMove and
// MouseUp only.
//
// Only Value, Refresh and a change of size paint: Value and Refresh format
// first, a resize paints the Text as it stands. Hosts set the appearance,
// fit and format members first, then Value, then the geometry.
class SLabel : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString ProFix READ proFix WRITE setProFix)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString FormatStr READ formatStr WRITE setFormatStr)
    Q_PROPERTY(int FormatType READ formatType WRITE setFormatType)
    Q_PROPERTY(bool ZeroStyle READ zeroStyle WRITE setZeroStyle)
    Q_PROPERTY(int AlignHorizontal READ alignHorizontal WRITE setAlignHorizontal)
    Q_PROPERTY(int AlignVertical READ alignVertical WRITE setAlignVertical)
    Q_PROPERTY(int TextStyle READ textStyle WRITE setTextStyle)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(int ChrSpace READ chrSpace WRITE setChrSpace)
    Q_PROPERTY(qulonglong hdc READ hdc)
    Q_PROPERTY(int TextAngle READ textAngle WRITE setTextAngle)
    Q_PROPERTY(int LineSpace READ lineSpace WRITE setLineSpace)
    Q_PROPERTY(double PrtChrSpace READ prtChrSpace WRITE setPrtChrSpace)

public:
    explicit SLabel(QWidget *parent = nullptr);
    ~SLabel() override;

    // Value: stores, notifies, then formats and paints (not while a stored
    // design is read).
    void setValue(const QString &value) override;
    // Font: replaces the font and takes its size, to the nearest whole
    // point (halves to even), as the base font size.
    void setFieldFont(const QFont &font) override;

    QString proFix() const { return proFix_; }
    void setProFix(const QString &prefix);
    QString formatStr() const { return formatStr_; }
    void setFormatStr(const QString &pattern);
    int formatType() const { return formatType_; }
    void setFormatType(int type);
    bool zeroStyle() const { return zeroStyle_; }
    void setZeroStyle(bool on);
    int alignHorizontal() const { return alignHorizontal_; }
    void setAlignHorizontal(int align);
    int alignVertical() const { return alignVertical_; }
    void setAlignVertical(int align);
    int textStyle() const { return textStyle_; }
    void setTextStyle(int style);
    int chrSpace() const { return chrSpace_; }
    void setChrSpace(int pixels);
    int textAngle() const { return textAngle_; }
    void setTextAngle(int degrees);
    int lineSpace() const { return lineSpace_; }
    void setLineSpace(int pixels);

    // The label's drawing surface (an identity, as hwnd is for the others).
    qulonglong hdc() const { return qulonglong(quintptr(&image_)); }
    // The label's image as last painted (transparent pixels where the back
    // colour is see-through).
    const QImage &image() const
    {
        renderPending();
        return image_;
    }
    int baseFontSize() const { return baseFontSize_; }
    // The font the text was last drawn with (the design font at the size the
    // last paint used); the property "Font" keeps the design font.
    QFont drawnFont() const;
    // The painter's inputs as the label stands now.
    LabelPaintInput paintInput() const;
    // The layout of the last paint.
    const LabelLayout &lastLayout() const
    {
        renderPending();
        return layout_;
    }

    // English words of a number below 1000.
    Q_INVOKABLE QString NumToHundred(double n) const;

    QList<PersistedKey> persistedKeys() const override;

protected:
    // Refresh(): formats the value, which ends by painting.
    void layoutPass() override;
    void designRead() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hoverGuard(bool) const override { return false; }

private:
    void formatValue();
    // Takes the painter's inputs as they stand; the picture itself is drawn
    // from them when it is first needed (painting, image(), the layout), so
    // a label set up by many property writes draws once.
    void paintImage();
    void renderPending() const;

    QString proFix_;
    QString formatStr_;
    int formatType_ = 0;
    bool zeroStyle_ = true;
    int alignHorizontal_ = 0;
    int alignVertical_ = 2;
    int textStyle_ = 0;
    int chrSpace_ = 0;
    int textAngle_ = 0;
    int lineSpace_ = 0;

    int baseFontSize_ = 9;
    struct PendingPaint {
        LabelPaintInput in;
        QFont font;
    };
    mutable std::optional<PendingPaint> pending_;
    mutable QImage image_;
    mutable LabelLayout layout_;
};

} // namespace tw::fields

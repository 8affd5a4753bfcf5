#pragma once
#include "fields/field_control.h"
#include "platform/barcode/barcode.h"

#include <QByteArray>
#include <QImage>
#include <optional>

namespace tw::fields {

// SCode: the field control of the field type 条形码. It shows its Value as
// a QR code (CodeType 0) or a linear barcode (CodeType 1), drawn by the
// barcode layer (platform/barcode) into the symbol box: the field less
// 2 x BorderStyle pixels on every side.
//
// Only writing Value (and through it CodeType), Refresh() and a resize
// render the field; every other setting shows at the next render. The
// picture is drawn straight at the symbol box's size, so Image holds it as
// soon as Value is written. Printing does not use the picture: code() gives
// the code as the field draws it, for the print renderer to paint as
// vectors at the printed size.
class SCode : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(int CodeType READ codeType WRITE setCodeType)
    Q_PROPERTY(int ModelNo READ modelNo WRITE setModelNo)
    Q_PROPERTY(int QuietZone READ quietZone WRITE setQuietZone)
    Q_PROPERTY(int style READ symbolStyle WRITE setSymbolStyle)
    Q_PROPERTY(int SubStyle READ subStyle WRITE setSubStyle)
    Q_PROPERTY(int LineWeight READ lineWeight WRITE setLineWeight)
    Q_PROPERTY(int ShowData READ showData WRITE setShowData)
    Q_PROPERTY(int Direction READ direction WRITE setDirection)
    Q_PROPERTY(QImage Image READ image)

public:
    explicit SCode(QWidget *parent = nullptr);

    // 0 QR code, 1 linear barcode. Writing it (even with the same value)
    // also writes Value with the sample of the type: "4901234567894" for 1,
    // "CorvaneTallisk2013" otherwise; hosts that keep a value of their own
    // write Value afterwards.
    int codeType() const { return codeType_; }
    void setCodeType(int type);

    // The data to encode; writing it renders the field.
    void setValue(const QString &value) override;

    // QR model: 1 Model 1 (drawn as Model 2), 2 Model 2, 3 Micro QR.
    int modelNo() const { return modelNo_; }
    void setModelNo(int model);
    // Blank margin around a QR symbol, in modules.
    int quietZone() const { return quietZone_; }
    void setQuietZone(int modules);
    // Linear symbology: 0 UPC-A, 1 UPC-E, 2 EAN-13, 3 EAN-8, 5 Codebar,
    // 6 Code-39, 7 Code-128, 8 US Postnet (the property "style").
    int symbolStyle() const { return style_; }
    void setSymbolStyle(int style);
    // Kept and stored; every variant draws the symbology's standard form.
    int subStyle() const { return subStyle_; }
    void setSubStyle(int subStyle);
    // Kept and stored; the bars are sized by the symbol box.
    int lineWeight() const { return lineWeight_; }
    void setLineWeight(int weight);
    // 1: the data as text with the bars; 0: bars only.
    int showData() const { return showData_; }
    void setShowData(int show);
    // Turn of the symbol inside its box: 0 none, 1 90°, 2 180°, 3 270°.
    int direction() const { return direction_; }
    void setDirection(int direction);

    // The line colour of the inner border; a change shows at once.
    void setBorderColor(quint32 color) override;

    // The field's picture: the symbol box as last rendered (null before the
    // first render or when the box is empty). A detached field keeps the
    // code of a render and draws the picture when it is asked for.
    QImage image() const;
    // Where the picture lies in the field.
    QPoint pictureOrigin() const { return pictureOrigin_; }

    // The code as the field draws it: symbology from CodeType, style and
    // ModelNo, the value, margin, text, turn and colours.
    tw::barcode::Code code() const;

    // The UTF-8 encoding of a text, without a terminating zero byte.
    Q_INVOKABLE QByteArray EncodeToBytes(const QString &text) const;

    QList<PersistedKey> persistedKeys() const override;

protected:
    // RenderCode: run by every write of Value, Refresh() and a resize.
    void layoutPass() override;
    void designRead() override;
    void attachInner() override;
    bool hoverGuard(bool onTick) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    int codeType_ = 0;
    int modelNo_ = 2;
    int quietZone_ = 5;
    int style_ = 2;
    int subStyle_ = 0;
    int lineWeight_ = 3;
    int showData_ = 1;
    int direction_ = 0;
    mutable QImage picture_;
    QPoint pictureOrigin_;
    // Detached: the code and size of the render the picture still lacks.
    mutable std::optional<tw::barcode::Code> keptCode_;
    QSize keptSize_;
};

} // namespace tw::fields

/*
 * Turns the field's value and settings into a description of a barcode and shows its picture
 * inside the border. The layout pass works out the symbol box and either draws the picture at once
 * or, for a detached field, keeps the description and size until image() is called. Both ways take
 * the settings from code(), and painting fetches its picture through image(), so a kept render is
 * drawn by then at the latest.
 */
#include "fields/scode.h"

#include "fields/field_color.h"

#include <QPainter>

namespace tw::fields {

namespace {

// The inner border colour a stored design falls back to.
constexpr quint32 kStoredBorderColor = 16761024u;  // red 192, green 192, blue 255
// The smallest field that renders, in pixels (60 twips).
constexpr int kMinRenderPixels = 4;

} // namespace

SCode::SCode(QWidget *parent) : FieldControl(parent)
{
    setForeColor(0);
    setFieldEnabled(false);  // kept, not used: the field never looks disabled
    // The base version only stores the sample; the override would also run the layout pass.
    FieldControl::setValue(QStringLiteral("Tallisk2013"));
}

void SCode::setCodeType(int type)
{
    // The type is set before the sample value is written, because that write renders and code()
    // reads the type.
    codeType_ = type;
    notifyChanged("CodeType");
    setValue(tw::barcode::sampleForCodeType(type));
}

void SCode::setValue(const QString &value)
{
    FieldControl::setValue(value);
    if (!readingDesign())
        layoutPass();
}

void SCode::setModelNo(int model) { store(modelNo_, model, "ModelNo"); }

void SCode::setQuietZone(int modules) { store(quietZone_, modules, "QuietZone"); }

void SCode::setSymbolStyle(int style) { store(style_, style, "Style"); }

void SCode::setSubStyle(int subStyle) { store(subStyle_, subStyle, "SubStyle"); }

void SCode::setLineWeight(int weight) { store(lineWeight_, weight, "LineWeight"); }

void SCode::setShowData(int show) { store(showData_, show, "ShowData"); }

void SCode::setDirection(int direction) { store(direction_, direction, "Direction"); }

void SCode::setBorderColor(quint32 color)
{
    FieldControl::setBorderColor(color);
    // Only an inner ring that is already there is recoloured; a field without one does not gain
    // one here.
    if (innerRing())
        setInnerRing(toQColor(color));
}

// Built from the current settings at each call, so a setting written since the last render is in
// it before the picture shows it. SubStyle and LineWeight are not passed on.
tw::barcode::Code SCode::code() const
{
    tw::barcode::Code c;
    c.symbology = tw::barcode::symbologyFor(codeType_, style_, modelNo_);
    c.value = value();
    c.quietZone = quietZone_;
    c.showText = showData_ != 0;
    c.direction = direction_;
    c.foreColor = toQColor(foreColor());
    c.backColor = toQColor(backColor());
    return c;
}

QByteArray SCode::EncodeToBytes(const QString &text) const
{
    return tw::barcode::encodeToBytes(text);
}

QList<PersistedKey> SCode::persistedKeys() const
{
    const QList<PersistedKey> own = {
        {QStringLiteral("BorderColor"), kStoredBorderColor},
        {QStringLiteral("BackColor"), kWhite},
        {QStringLiteral("ForeColor"), 0u},
        {QStringLiteral("Enabled"), false},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("CodeType"), 0},
        {QStringLiteral("Value"), QStringLiteral("Tallisk2013")},
        {QStringLiteral("ModelNo"), 2},
        {QStringLiteral("QuietZone"), 5},
        {QStringLiteral("LineWeight"), 3},
        {QStringLiteral("ShowData"), 1},
        {QStringLiteral("Style"), 2, "style"},
        {QStringLiteral("SubStyle"), 0},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("Direction"), 0},
    };
    return designKeys(own, std::nullopt);
}

void SCode::designRead()
{
    // The stored value, with the stored settings, Direction included.
    layoutPass();
}

void SCode::layoutPass()
{
    // A field this small keeps its earlier picture and origin.
    if (width() < kMinRenderPixels || height() < kMinRenderPixels)
        return;
    // With BorderStyle 1 a field of 100 x 60 pixels has a box of 96 x 56 at (2, 2).
    const int inset = 2 * borderStyle();
    const QRect box(inset, inset, width() - 2 * inset, height() - 2 * inset);
    pictureOrigin_ = box.topLeft();
    if (detached() && !box.isEmpty()) {
        // A later render replaces the kept one, so several writes in a row cost one drawing at
        // most.
        keptCode_ = code();
        keptSize_ = box.size();
    } else {
        // A kept code left here would make image() draw the older symbol over the new picture.
        keptCode_.reset();
        picture_ = box.isEmpty() ? QImage() : tw::barcode::renderImage(code(), box.size());
    }
    // BorderStyle 1: the inner border in BorderColor and the frame ring in
    // the rest colour; otherwise neither. The field never looks disabled.
    drawFrameRings(true);
    update();
}

QImage SCode::image() const
{
    if (keptCode_) {
        // Draws the settings as they were at the render, not as they are now. The kept code is
        // dropped afterwards, so further calls return the finished picture.
        picture_ = tw::barcode::renderImage(*keptCode_, keptSize_);
        keptCode_.reset();
    }
    return picture_;
}

void SCode::attachInner()
{
    if (keptCode_) {
        // Called for its effect: it draws the kept code into picture_.
        image();
        update();
    }
}

bool SCode::hoverGuard(bool) const
{
    return status() == 1;
}

void SCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture covers only the symbol box and may be null, so the whole field is filled first.
    painter.fillRect(rect(), Qt::white);
    const QImage picture = image();
    if (!picture.isNull())
        painter.drawImage(pictureOrigin_, picture);
    paintFrame(painter);
}

} // namespace tw::fields

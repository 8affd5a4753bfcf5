/*
 * Shows one glyph on a child surface and steps the state behind it on a left click. Writing a
 * value looks up its glyph, stores that as the field's text and runs the layout pass, which sets
 * the text rectangle and then renders the picture from the rectangle, the text and the glyph's own
 * font and colour. A click is a press and a release that both land on the glyph surface; it goes
 * through the same value write before its events are raised. While a stored design is read, the
 * value write stops after the base class.
 */
#include "fields/scheckbox.h"

#include "fields/check_glyph.h"
#include "fields/field_color.h"
#include "fields/field_input.h"
#include "fields/field_surface.h"
#include "fields/seal_mark.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

namespace tw::fields {

SCheckBox::SCheckBox(QWidget *parent)
    : FieldControl(parent), ctlStyle_(QStringLiteral("空√")), glyphFont_(QApplication::font()),
      glyphColor_(kSysWindowText)
{
    picSource_ = new FieldSurface(this);
    picSource_->setFocusPolicy(Qt::StrongFocus);
    picSource_->focusEntered = [this] { emit CtlGotFocus(); };
    picSource_->focusLeft = [this] { emit CtlLostFocus(); };
    routePointerEvents(picSource_);
    setFocusProxy(picSource_);
}

SCheckBox::~SCheckBox() = default;

// ---- members ---------------------------------------------------------------

void SCheckBox::setValue(const QString &value)
{
    FieldControl::setValue(value);
    if (readingDesign())
        return;
    // An empty value skips the lookup, so the glyph shown stays; the layout pass below still runs.
    if (!value.isEmpty()) {
        if (const std::optional<QString> glyph = checkBoxGlyph(value, ctlStyle_))
            FieldControl::setText(*glyph);
    }
    layoutPass();
}

void SCheckBox::setForeColor(quint32 color)
{
    if (!readingDesign())
        glyphColor_ = color;
    FieldControl::setForeColor(color);
}

void SCheckBox::setFieldFont(const QFont &font)
{
    if (!readingDesign())
        glyphFont_ = font;
    FieldControl::setFieldFont(font);
}

void SCheckBox::setCtlStyle(const QString &glyphs) { store(ctlStyle_, glyphs, "CtlStyle"); }

void SCheckBox::setGroupString(const QString &group) { store(groupString_, group, "GroupString"); }

QList<PersistedKey> SCheckBox::persistedKeys() const
{
    const QList<PersistedKey> own = {
        {QStringLiteral("BackStyle"), 0},
        {QStringLiteral("BackColor"), kWhite},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("BorderColor"), kDefaultBorderColor},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("ForeColor"), kSysButtonText},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("ReadOnly"), false},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("CtlStyle"), QStringLiteral("空√")},
        {QStringLiteral("GroupString"), QString()},
    };
    return designKeys(own, std::nullopt);
}

// ---- layout and painting ------------------------------------------------------

void SCheckBox::layoutPass()
{
    if (width() < 4 || height() < 4)
        return; // keeps what it showed
    drawFrameRings(fieldEnabled());
    // Only BackStyle 1 has a fill; without one paintEvent() draws just the frame.
    controlFill_ = backStyle() == 1 ? std::optional<quint32>(backColor()) : std::nullopt;
    if (!fieldEnabled() && status() == 1)
        glyphColor_ = kRingDisabled; // stays until a host writes ForeColor
    // With BorderStyle 1 a field of 20 x 20 pixels gets a surface of 16 x 16 at (2, 2).
    const int inset = 2 * borderStyle();
    picSource_->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);
    // The text rectangle is measured from the field's own size, from (2, 2)
    // to (W - 3, H - 3), right and bottom excluded.
    glyphRect_ = QRect(2, 2, width() - 5, height() - 5);
    // Comes after glyphRect_ is set, because renderGlyph() reads it.
    picSource_->setPicture(renderGlyph(picSource_->size()));
    update();
}

QImage SCheckBox::renderGlyph(QSize surface) const
{
    if (surface.isEmpty())
        return {};
    QImage img(surface, QImage::Format_ARGB32_Premultiplied);
    // Transparent: the container's picture shows through around the glyph.
    img.fill(backStyle() == 1 ? toQColor(backColor()) : QColor(Qt::transparent));
    const QRect rect = glyphRect_;
    const QString glyph = text();
    // A field 4 or 5 pixels wide passes the size check of the layout pass but has a text rectangle
    // of width -1 or 0; it gets the background alone.
    if (glyph.isEmpty() || rect.isEmpty())
        return img;
    QPainter p(&img);
    p.setClipRect(rect);
    const QColor colour = toQColor(glyphColor_);
    if (isSealGlyph(glyph, glyphFont_.family())) {
        // A font set in pixels gives the em directly. One set in points is converted at the
        // image's resolution: 12 points at 96 dpi make 16 pixels.
        const double em = glyphFont_.pixelSize() > 0 ? glyphFont_.pixelSize()
                                                     : glyphFont_.pointSizeF() * img.logicalDpiY() / 72.0;
        QRectF cell(0, 0, em, em);
        cell.moveCenter(QRectF(rect).center());
        drawSealMark(p, cell, colour);
        return img;
    }
    p.setFont(glyphFont_);
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, glyph);
    return img;
}

void SCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (controlFill_)
        p.fillRect(rect(), toQColor(*controlFill_));
    paintFrame(p);
}

// ---- click cycle ----------------------------------------------------------------

void SCheckBox::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    // Each press sets the mark anew, so a press of another button before the release cancels the
    // click.
    pressedOnGlyph_ = surface == picSource_ && button == input::VbLeft;
    FieldControl::pointerPressed(button, shift, x, y, surface);
}

void SCheckBox::pointerReleased(int button, int shift, float x, float y, QWidget *surface)
{
    FieldControl::pointerReleased(button, shift, x, y, surface);
    // The position arrives in twips. Rounding down puts a point just left of or above the surface
    // at pixel -1, which is outside; cutting off the fraction would make it 0 and count it as a
    // hit.
    const bool click = pressedOnGlyph_ && surface == picSource_ && button == input::VbLeft &&
                       picSource_->rect().contains(QPoint(int(std::floor(x / kTwipsPerPixel)), int(std::floor(y / kTwipsPerPixel))));
    // Cleared before the cycle runs, so that a handler of the click events never finds an old
    // press still marked.
    pressedOnGlyph_ = false;
    if (click)
        clickCycle();
}

void SCheckBox::clickCycle()
{
    if (status() != 1 || readOnly() || !fieldEnabled())
        return;
    // The new state is stored and drawn before the events, so their handlers already read the new
    // Value and Text.
    setValue(nextCheckBoxState(value(), ctlStyle_));
    emit Click();
    emit CtlClick();
    emit Change();
}

} // namespace tw::fields

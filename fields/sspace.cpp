/*
 * Shows a value one character per printed box and lets the user type into the boxes. SpaceModel
 * holds the value, the box text and the caret place; the class turns them into geometry and paints
 * on a child surface, which also takes the keys and the focus. layoutPass works out colours, box
 * width and pitch, and the paint methods and moveCaretPicture read those results, so a change to
 * the model needs a layoutPass to show properly. An edit runs from focusEntered through keyPressed
 * to focusLeft, which turns the boxes back into a value or shows the old one again.
 */
#include "fields/sspace.h"

#include "fields/amount_text.h"
#include "fields/box_geometry.h"
#include "fields/box_surface.h"
#include "fields/field_caret.h"
#include "fields/field_color.h"
#include "fields/field_input.h"
#include "fields/seal_mark.h"
#include "fields/stextbox.h"

#include <QKeyEvent>
#include <QPainter>

namespace tw::fields {

using namespace boxes;

SSpace::SSpace(QWidget *parent) : FieldControl(parent)
{
    setBackStyle(2);
    surface_ = new BoxSurface(this);
    surface_->painter = [this](QPainter &p) { paintSurface(p); };
    surface_->keyPressed = [this](QKeyEvent *e) { keyPressed(e); };
    surface_->focusEntered = [this](bool windowChange) { focusEntered(windowChange); };
    surface_->focusLeft = [this](bool windowChange) { focusLeft(windowChange); };
    routePointerEvents(surface_);
    // The keys are handled on the surface, so focus given to the field itself has to pass on to
    // it.
    setFocusProxy(surface_);
    caret_ = new FieldCaret(surface_);
}

SSpace::~SSpace() = default;

// ---- members ---------------------------------------------------------------

bool SSpace::editable() const
{
    return status() != 0 && fieldEnabled() && !readOnly();
}

void SSpace::setValue(const QString &value)
{
    // While a stored design is read, the raw value is kept as it comes: no boxes are derived, and
    // no warning, repaint or notification follows.
    if (readingDesign()) {
        model_.value = value;
        return;
    }
    const SpaceModel::Write w = model_.writeValue(value);
    if (w == SpaceModel::Write::TooLong)
        refuse(kMsgAmountTooLong, tw::ui::Icon::Warning, false);
    else if (w == SpaceModel::Write::Negative)
        refuse(kMsgAmountNegative, tw::ui::Icon::Warning, false);
    // Runs after a refused write too, so the boxes are laid out and Value is notified whichever
    // way the write went.
    layoutPass();
    notifyChanged("Value");
}

void SSpace::setText(const QString &text) { store(model_.text, text, "Text"); }

void SSpace::setMaxPlace(int place) { storePlace(model_.max, place, "Max"); }

void SSpace::setMinPlace(int place) { storePlace(model_.min, place, "Min"); }

void SSpace::setNegative(bool on) { store(model_.negative, on, "Negative"); }

void SSpace::setLabelWidth(int pixels) { store(labelWidth_, pixels, "LabelWidth"); }

void SSpace::setCtlStyle(int style) { store(model_.style, style, "CtlStyle"); }

void SSpace::setNumberCount(int count) { store(model_.numberCount, count, "NumberCount"); }

void SSpace::setProFix(const QString &mark) { store(model_.proFix, mark, "ProFix"); }

void SSpace::setSeal(bool on) { store(model_.seal, on, "Seal"); }

void SSpace::setShowLabel(bool on) { store(showLabel_, on, "ShowLabel"); }

QList<PersistedKey> SSpace::persistedKeys() const
{
    QList<PersistedKey> own = boxFrameKeys();
    // Max and Min carry a third entry because their properties are declared in lower case, unlike
    // the stored keys.
    own += {
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("Max"), 5, "max"},
        {QStringLiteral("Min"), 11, "min"},
        {QStringLiteral("Negative"), false},
        {QStringLiteral("LabelWidth"), 20},
        {QStringLiteral("CtlStyle"), 0},
        {QStringLiteral("NumberCount"), 6},
        {QStringLiteral("ProFix"), kSealCross},
        {QStringLiteral("Seal"), true},
        {QStringLiteral("ShowLabel"), true},
    };
    return designKeys(own, 0.0);
}

// ---- painting --------------------------------------------------------------

void SSpace::layoutPass()
{
    // Raised before the size test, so hosts hear of it even when the field is too small to lay
    // out.
    emit Resize();
    if (width() * kTwips < 60 || height() * kTwips < 60)
        return;
    const bool enabled = fieldEnabled();
    drawFrameRings(enabled);
    if (separateBoxes()) {
        setInnerRing(std::nullopt); // separate boxes have no border
        surface_->setGeometry(1, 1, width() - 2, height() - 2);
    } else {
        // Leaves room for the frame on both sides: with border style 1 the inset is 2 pixels, so a
        // field 100 pixels wide gets a surface of 96.
        const int inset = 2 * borderStyle();
        surface_->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);
    }

    const bool greyed = status() == 1 && !enabled;
    const QColor grey = toQColor(kRingDisabled);
    lineColor_ = greyed ? grey : toQColor(borderColor());
    textColor_ = greyed ? grey : toQColor(foreColor());

    // Measured after setGeometry above, because the boxes share out the width the surface has now.
    const double W = double(surface_->width()) * kTwips;
    pitch_ = 0;
    drawBoxes_ = true;
    if (model_.amountStyle()) {
        if (!validPlaceRange(model_.max, model_.min)) {
            drawBoxes_ = false;
            boxWidth_ = 0;
            // layoutPass runs after each accepted key, so without the flag the same warning would
            // come up again and again. The flag takes refuse's own result: if that is false, the
            // next pass tries again. A valid range or storePlace clears it.
            if (!rangeWarned_)
                rangeWarned_ = refuse(kMsgPlaceRange, tw::ui::Icon::Warning, false);
        } else {
            rangeWarned_ = false;
            boxWidth_ = spaceBoxWidth(W, model_.boxCount());
        }
    } else if (model_.style == SpaceIdCard) {
        boxWidth_ = stripBoxWidth(W, model_.boxCount());
    } else {
        boxWidth_ = separateBoxWidth(W, model_.boxCount(), labelWidth_);
        pitch_ = separatePitch(boxWidth_, labelWidth_);
    }
    // The caret position is computed from boxWidth_ and pitch_, so this has to follow the branches
    // above.
    moveCaretPicture();
    surface_->update();
    update();
}

void SSpace::paintSurface(QPainter &p) const
{
    if (backStyle() == 1)
        p.fillRect(surface_->rect(), Qt::white);
    // With an invalid place range just the background is painted, since boxWidth_ is 0 then.
    if (!drawBoxes_)
        return;
    p.setFont(font());
    if (model_.amountStyle())
        paintAmount(p);
    else if (model_.style == SpaceIdCard)
        paintStrip(p);
    else
        paintSeparate(p);
}

void SSpace::paintAmount(QPainter &p) const
{
    const double surfaceH = double(surface_->height()) * kTwips;
    const int H = pixelsOf(surfaceH);
    // pointSizeF is negative for a font sized in pixels. The fallback assumes 96 pixels to the
    // inch, 72 / 96 = 0.75, so 16 pixels count as 12 points.
    double points = font().pointSizeF();
    if (points <= 0)
        points = font().pixelSize() * 0.75;
    const double em = sealMarkEmTwips(points) / kTwips;
    const bool sealGlyph = model_.proFix == kSealCross;
    for (const SpaceAmountCell &c : spaceAmountCells(model_.max, model_.min, boxWidth_, labelWidth_, surfaceH)) {
        p.setPen(textColor_);
        if (showLabel_)
            p.drawText(c.label, Qt::AlignCenter | Qt::TextSingleLine, QString(placeName(c.place)));
        if (backStyle() == 2)
            p.fillRect(pixelBox(c.fillTwips), toQColor(backColor()));
        // Boxes are numbered from 1 and string positions from 0, so box 1 shows character 0. With
        // three characters, box 4 and those after it keep their fill and lines but stay blank.
        if (c.box <= model_.text.size()) {
            const QString ch = model_.text.mid(c.box - 1, 1);
            if (sealGlyph && ch == model_.proFix)
                drawSealMark(p, sealMarkIn(QRectF(c.writing), em), textColor_);
            else
                p.drawText(c.writing, Qt::AlignCenter | Qt::TextSingleLine, ch);
        }
        p.setPen(lineColor_);
        for (int y : dotRows(H)) {
            p.drawPoint(c.labelLineX, y);
            // A negative dividerX marks a cell without a divider.
            if (c.dividerX >= 0)
                p.drawPoint(c.dividerX, y);
        }
    }
}

void SSpace::paintStrip(QPainter &p) const
{
    const double surfaceH = double(surface_->height()) * kTwips;
    const int H = pixelsOf(surfaceH);
    for (const StripCell &c : stripCells(model_.boxCount(), boxWidth_, surfaceH)) {
        if (c.dividerX >= 0) {
            p.setPen(lineColor_);
            for (int y : dotRows(H))
                p.drawPoint(c.dividerX, y);
        }
        if (!model_.text.isEmpty()) {
            p.setPen(textColor_);
            // mid gives an empty string past the end, so a text shorter than the strip leaves the
            // remaining boxes blank.
            p.drawText(c.text, Qt::AlignCenter | Qt::TextSingleLine, model_.text.mid(c.box - 1, 1));
        }
    }
}

void SSpace::paintSeparate(QPainter &p) const
{
    const double surfaceH = double(surface_->height()) * kTwips;
    for (const SeparateCell &c : separateCells(model_.boxCount(), boxWidth_, labelWidth_, surfaceH)) {
        if (backStyle() == 2)
            p.fillRect(pixelBox(c.fillTwips), toQColor(backColor()));
        p.setPen(lineColor_);
        p.setBrush(Qt::NoBrush);
        const QRect box = pixelBox(c.outlineTwips);
        // A one-pixel outline drawn by QPainter reaches one pixel beyond the size it is given, so
        // a box of 20 by 20 is passed as 19 by 19 to stay inside its own area.
        p.drawRect(box.x(), box.y(), box.width() - 1, box.height() - 1);
        if (!model_.text.isEmpty()) {
            p.setPen(textColor_);
            p.drawText(c.text, Qt::AlignCenter | Qt::TextSingleLine, model_.text.mid(c.box - 1, 1));
        }
    }
}

void SSpace::moveCaretPicture()
{
    // Until a press or a focus entry has placed the caret, its picture waits at index 0.
    const int k = model_.placed ? model_.caretIndex() : 0;
    double left = 0;
    if (model_.amountStyle())
        left = spaceAmountCaretLeft(k, boxWidth_, labelWidth_);
    else if (model_.style == SpaceIdCard)
        left = stripCaretLeft(k, boxWidth_);
    else
        left = separateCaretLeft(k, pitch_, boxWidth_);
    caret_->moveToTwips(left, caretTop(double(height()) * kTwips));
}

// ---- editing ---------------------------------------------------------------

bool SSpace::hoverGuard(bool onTick) const
{
    if (onTick)
        return status() == 1;
    return FieldControl::hoverGuard(false);
}

bool SSpace::hoverBusy() const
{
    return caret_->running();
}

void SSpace::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    // The base handles every press; the caret is placed and started just for an editable field
    // that has boxes.
    FieldControl::pointerPressed(button, shift, x, y, surface);
    if (!editable() || model_.boxCount() <= 0)
        return;
    model_.placeCaret(x, boxWidth_, pitch_);
    caret_->start();
    moveCaretPicture();
}

void SSpace::focusEntered(bool windowChange)
{
    // Coming back to the window in the middle of a visit goes on with it.
    if (windowChange && visiting_)
        return;
    if (!editable())
        return;
    visiting_ = true;
    model_.beginEdit();
    // Brings boxWidth_ up to date before focusClickX uses it below.
    layoutPass();
    // Focus that came without a press, such as by the Tab key, finds the caret stopped. A left
    // press is played at the place the model picks, so the caret is placed and started along the
    // same path as with the mouse. A caret already running stays where it is.
    if (!caret_->running()) {
        const float x = float(model_.focusClickX(boxWidth_));
        pointerMoved(input::VbLeft, 0, x, 1, surface_);
        pointerPressed(input::VbLeft, 0, x, 1, surface_);
    }
    emit CtlGotFocus();
}

void SSpace::focusLeft(bool windowChange)
{
    // The window lost the focus or a message box opened: the visit goes on.
    if (windowChange)
        return;
    visiting_ = false;
    // A field that became locked or disabled during the visit drops the edit without storing it,
    // and CtlLostFocus is not raised.
    if (!editable()) {
        model_.placed = false;
        model_.caret = 0;
        model_.editing = false;
        caret_->stop();
        return;
    }
    // Asked while the edit is still open; finishEdit below closes it.
    const bool typed = model_.textChanged();
    const std::optional<QString> v = model_.finishEdit();
    if (v) {
        setValue(*v);
    } else {
        // Boxes that do not read as an amount, or a long code left as it
        // was: the value stays and the boxes show it again.
        if (model_.amountStyle() && typed)
            refuse(kMsgEnterNumber, tw::ui::Icon::Warning, false);
        model_.writeValue(model_.value);
    }
    // setValue has already laid the field out, but the branch that keeps the old value has not.
    layoutPass();
    stopHover();
    caret_->stop();
    emit CtlLostFocus();
}

void SSpace::keyPressed(QKeyEvent *event)
{
    if (!editable())
        return;
    // One key can reach the model twice, first as a key code and then as a character. A key that
    // yields a character therefore raises Change twice, and one without a character raises it
    // once.
    model_.keyDown(vbKeyCode(event));
    moveCaretPicture();
    layoutPass();
    emit Change();
    const int ascii = vbKeyAscii(event);
    // Tested again because a handler of the Change just raised may have disabled or locked the
    // field.
    if (ascii == 0 || !editable())
        return;
    model_.keyPress(QChar(ascii));
    moveCaretPicture();
    layoutPass();
    emit Change();
}

} // namespace tw::fields

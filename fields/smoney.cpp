/*
 * Joins the rules in MoneyModel to a widget. Property writes, presses, keys and focus changes
 * alter model_; layoutPass then turns model_ and the field's state into colours, a box width and a
 * caret position, and paintSurface draws from those stored results. A change to how the boxes look
 * therefore has to reach layoutPass, and presses are measured against the box width of its last
 * run. Focus entry starts a visit by simulating a press on a box, and focus leaving commits the
 * boxes through setValue.
 */
#include "fields/smoney.h"

#include "fields/amount_text.h"
#include "fields/box_geometry.h"
#include "fields/box_surface.h"
#include "fields/field_caret.h"
#include "fields/field_color.h"
#include "fields/field_input.h"

#include <QKeyEvent>
#include <algorithm>
#include <QPainter>

namespace tw::fields {

using namespace boxes;

namespace {

// Serves the red dividers and, in entry mode, the digits of a negative amount; both turn grey when
// the field is disabled there.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

} // namespace

SMoney::SMoney(QWidget *parent) : FieldControl(parent)
{
    setBackStyle(2);
    surface_ = new BoxSurface(this);
    // The callbacks capture this, so the surface must not outlive the field.
    surface_->painter = [this](QPainter &p) { paintSurface(p); };
    surface_->keyPressed = [this](QKeyEvent *e) { keyPressed(e); };
    surface_->focusEntered = [this](bool windowChange) { focusEntered(windowChange); };
    surface_->focusLeft = [this](bool windowChange) { focusLeft(windowChange); };
    routePointerEvents(surface_);
    // Focus given to the field passes on to the surface, where the key and focus callbacks are
    // attached.
    setFocusProxy(surface_);
    caret_ = new FieldCaret(surface_);
}

SMoney::~SMoney() = default;

// ---- members ---------------------------------------------------------------

bool SMoney::editable() const
{
    // Any status but 0 passes here, while pointerPressed asks for exactly 1. Quota is not tested:
    // a field with Quota 5 can be editable and still take no input, which is what takesInput adds.
    return fieldEnabled() && status() != 0 && !readOnly();
}

void SMoney::setValue(const QString &value)
{
    if (readingDesign() || status() == 0) {
        model_.value = value;
        notifyChanged("Value");
        return;
    }
    const bool tooLong = model_.writeValue(value) == MoneyModel::Write::TooLong;
    // Set before the warning and the layout pass, so code that runs during either already finds
    // the refused amount.
    refused_ = tooLong ? value : QString();
    if (tooLong)
        refuse(kMsgAmountTooLong, tw::ui::Icon::Warning, false);
    layoutPass();
    notifyChanged("Value");
}

void SMoney::setText(const QString &text) { store(model_.text, text, "Text"); }

void SMoney::setMaxPlace(int place) { storePlace(model_.max, place, "Max"); }

void SMoney::setMinPlace(int place) { storePlace(model_.min, place, "Min"); }

void SMoney::setFixRow(bool on) { store(fixRow_, on, "FixRow"); }

void SMoney::setFixHeight(int pixels) { store(fixHeight_, pixels, "FixHeight"); }

void SMoney::setMoneySign(const QString &sign) { store(model_.moneySign, sign, "MoneySign"); }

void SMoney::setNegative(bool on) { store(model_.negative, on, "Negative"); }

void SMoney::setQuota(int place)
{
    // Narrowed to 16 bits, so larger numbers wrap: 65537 is kept as 1.
    model_.quota = qint16(place);
    notifyChanged("Quota");
    // A design being read stops here, because the reset below would wipe a Value already loaded.
    if (readingDesign())
        return;
    model_.caret = 0;
    stopCaret();
    setValue(QString());
}

void SMoney::setZeroStyle(bool on) { store(model_.zeroStyle, on, "ZeroStyle"); }

QList<PersistedKey> SMoney::persistedKeys() const
{
    QList<PersistedKey> own = boxFrameKeys();
    own += {
        {QStringLiteral("Text"), QString(12, QLatin1Char(' '))},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("FixHeight"), 15},
        {QStringLiteral("Max"), 1, "max"},
        {QStringLiteral("Min"), 11, "min"},
        {QStringLiteral("Negative"), false},
        {QStringLiteral("MoneySign"), QStringLiteral("￥")},
        {QStringLiteral("Quota"), 0},
        {QStringLiteral("FixRow"), true},
    };
    return designKeys(own, 0.0, {{QStringLiteral("ZeroStyle"), false}});
}

// ---- painting --------------------------------------------------------------

void SMoney::layoutPass()
{
    emit Resize();
    // Resize has been raised by now even for a field this small; colours, box width and caret stay
    // as the previous pass left them.
    if (width() * kTwips < 60 || height() * kTwips < 60)
        return;
    const bool enabled = fieldEnabled();
    drawFrameRings(enabled);
    const int inset = 2 * borderStyle();
    // A border style of 1 gives an inset of 2, so a field 100 pixels wide holds a surface 96 wide.
    surface_->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);

    const QColor grey = toQColor(kRingDisabled);
    const bool entry = status() == 1;
    greyed_ = entry && !enabled;
    lineColor_ = greyed_ ? grey : toQColor(borderColor());
    // Disabled outranks negative: in entry mode a disabled negative amount is grey, an enabled one
    // red. Outside entry mode neither matters.
    if (entry)
        digitColor_ = !enabled ? grey : (model_.negative ? kRed : toQColor(foreColor()));
    else
        digitColor_ = toQColor(foreColor());

    if (!validPlaceRange(model_.max, model_.min)) {
        drawBoxes_ = false;
        boxWidth_ = 0;
        // The flag keeps a bad range from warning again on every pass. It takes the result of
        // refuse, so a false there lets the next pass try again; storePlace and a valid range
        // clear it.
        if (!rangeWarned_)
            rangeWarned_ = refuse(kMsgPlaceRange, tw::ui::Icon::Warning, false);
    } else {
        drawBoxes_ = true;
        rangeWarned_ = false;
        // Measured on the surface, so its geometry has to be set first; the caret is moved
        // afterwards because its left edge depends on this width.
        boxWidth_ = moneyBoxWidth(double(surface_->width()) * kTwips, model_.boxCount());
    }
    moveCaretPicture();
    surface_->update();
    update();
}

void SMoney::paintSurface(QPainter &p) const
{
    const int W = surface_->width();
    const int H = surface_->height();
    // Comes before the drawBoxes_ test, so a reversed range in this style still gives a white,
    // empty surface.
    if (backStyle() == 1)
        p.fillRect(surface_->rect(), Qt::white);
    if (!drawBoxes_)
        return;
    // Leaves the header row unfilled: with fixHeight_ 15 and H 40 the fill covers rows 16 to 39.
    if (backStyle() == 2)
        p.fillRect(QRect(0, fixHeight_ + 1, W, H - fixHeight_ - 1), toQColor(backColor()));

    const QFont f = font();
    p.setFont(f);
    // An empty box draws nothing unless the font underlines or strikes out.
    const bool blankShows = f.underline() || f.strikeOut();
    // A dotted row's points, drawn together.
    const QList<int> rows = dotRows(H);
    QList<QPoint> dots;
    // Room for the longer of a dotted column and the dotted row. The row has a point at each even
    // x from 0 to W, so W = 100 needs 51.
    dots.reserve(std::max(rows.size(), qsizetype(W / 2 + 1)));
    // In runs of a few dozen points: the raster engine hands a long run of
    // one-pixel spans to worker threads, which costs more than it saves.
    const auto drawDots = [&p, &dots] {
        constexpr qsizetype kRun = 48;
        for (qsizetype i = 0; i < dots.size(); i += kRun)
            p.drawPoints(dots.constData() + i, int(std::min(kRun, dots.size() - i)));
    };
    const QList<MoneyCell> cells = moneyCells(model_.max, model_.min, boxWidth_, fixHeight_, H);
    for (const MoneyCell &c : cells) {
        switch (c.divider) {
        case Divider::Red:
            p.setPen(greyed_ ? lineColor_ : kRed);
            p.drawLine(c.lineX, 0, c.lineX, H - 1);
            break;
        case Divider::Green:
            p.setPen(greyed_ ? lineColor_ : kGreen);
            p.drawLine(c.lineX, 0, c.lineX, H - 1);
            break;
        case Divider::Dotted:
            dots.clear();
            for (int y : rows)
                dots.append(QPoint(c.lineX, y));
            p.setPen(lineColor_);
            drawDots();
            break;
        case Divider::None:
            break;
        }
        if (fixRow_) {
            p.setPen(digitColor_);
            p.drawText(c.header, Qt::AlignCenter | Qt::TextSingleLine, QString(placeName(c.place)));
        }
        const QChar digit = model_.box(c.box);
        if (digit != QLatin1Char(' ') || blankShows) {
            p.setPen(digitColor_);
            p.drawText(c.digit, Qt::AlignCenter | Qt::TextSingleLine, QString(digit));
        }
    }
    // The line under the header comes last, over the dividers, and is drawn even when fixRow_ is
    // off and no place names appear.
    dots.clear();
    for (int x = 0; x <= W; x += 2)
        dots.append(QPoint(x, fixHeight_));
    p.setPen(lineColor_);
    drawDots();
}

void SMoney::moveCaretPicture()
{
    caret_->moveToTwips(moneyCaretLeft(model_.caret, boxWidth_), caretTop(double(height()) * kTwips));
}

// ---- editing ---------------------------------------------------------------

void SMoney::stopCaret()
{
    // Leaves model_.caret alone; setQuota and focusLeft zero it first, since hoverStillActive
    // takes a non-zero caret as activity.
    model_.editing = false;
    caret_->stop();
}

bool SMoney::hoverBusy() const
{
    return caret_->running();
}

void SMoney::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    FieldControl::pointerPressed(button, shift, x, y, surface);
    if (status() != 1 || readOnly() || !fieldEnabled() || model_.quota != 0)
        return;
    if (model_.boxCount() <= 0)
        return;
    model_.placeCaret(x, boxWidth_);
    caret_->start();
    moveCaretPicture();
    layoutPass();
}

void SMoney::focusEntered(bool windowChange)
{
    // Coming back to the window in the middle of a visit goes on with it.
    if (windowChange && visiting_)
        return;
    if (!editable())
        return;
    visiting_ = true;
    if (!caret_->running()) {
        // The middle of the focus box, counted from 1: box 3 at width 300 gives 750. Going through
        // pointerPressed applies the same checks as a real click, and a caret already running
        // keeps its box.
        const float x = float((model_.focusBox() - 0.5) * boxWidth_);
        pointerMoved(input::VbLeft, 0, x, 1, surface_);
        pointerPressed(input::VbLeft, 0, x, 1, surface_);
    }
    emit CtlGotFocus();
}

void SMoney::focusLeft(bool windowChange)
{
    // The window lost the focus or a message box opened: the visit goes on.
    if (windowChange)
        return;
    visiting_ = false;
    model_.caret = 0;
    stopCaret();
    if (!takesInput()) {
        moveCaretPicture();
        return;
    }
    const std::optional<QString> v = model_.finishEdit();
    // An empty string is a commit that clears Value; no result leaves Value alone and only lays
    // out again.
    if (v)
        setValue(*v);
    else
        layoutPass();
    if (borderStyle() == 1)
        setOuterRing(toQColor(kRingRest));
    stopHover();
    emit CtlLostFocus();
}

void SMoney::keyPressed(QKeyEvent *event)
{
    if (!takesInput())
        return;
    // A key is handled first by its code, then by its character, with a layout pass and Change
    // after each: an arrow raises Change once, a digit twice.
    model_.keyDown(vbKeyCode(event));
    refused_.clear();
    layoutPass();
    emit Change();
    const int ascii = vbKeyAscii(event);
    if (ascii == 0)
        return;
    if (!takesInput()) // a Change handler may have locked the field
        return;
    if (model_.keyPress(QChar(ascii)) == MoneyModel::Press::TooLong)
        refuse(kMsgAmountTooLong, tw::ui::Icon::Warning, false);
    layoutPass();
    emit Change();
}

} // namespace tw::fields

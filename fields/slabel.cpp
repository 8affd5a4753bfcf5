/*
 * Turns a value into formatted text and paints it as an image that the widget then shows.
 * formatValue() makes the text and, if the result asks for it, calls paintImage(), which only
 * notes a job. renderPending() carries the job out when the widget is painted or drawnFont() is
 * asked, leaving the image and its layout behind. Changed settings therefore show only after
 * paintImage() has taken a new snapshot of them.
 */
#include "fields/slabel.h"

#include "fields/field_color.h"
#include "fields/label_format.h"
#include "fields/text_fit.h"
#include "fields/value_formatter.h"

#include <QPainter>
#include <QResizeEvent>

namespace tw::fields {

namespace {

int baseSizeOf(const QFont &font, const QWidget *w)
{
    // pointSizeF() is not positive for a font set in pixels, so the size is converted: 16 pixels
    // at 96 dpi are 12 points.
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / w->logicalDpiY();
    return designFontSizeOf(points);
}

} // namespace

SLabel::SLabel(QWidget *parent) : FieldControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    baseFontSize_ = baseSizeOf(font(), this);
}

SLabel::~SLabel() = default;

// ---- members ---------------------------------------------------------------

void SLabel::setValue(const QString &value)
{
    FieldControl::setValue(value);
    // During a design read, formatting would replace the saved text; designRead() paints that text
    // instead.
    if (!readingDesign())
        formatValue();
}

void SLabel::setFieldFont(const QFont &font)
{
    setFont(font);
    // The base size travels to the painting code apart from the font, so it has to follow each
    // font change.
    baseFontSize_ = baseSizeOf(font, this);
    notifyChanged("Font");
}

void SLabel::setProFix(const QString &prefix) { store(proFix_, prefix, "ProFix"); }

void SLabel::setFormatStr(const QString &pattern) { store(formatStr_, pattern, "FormatStr"); }

void SLabel::setFormatType(int type) { store(formatType_, type, "FormatType"); }

void SLabel::setZeroStyle(bool on) { store(zeroStyle_, on, "ZeroStyle"); }

void SLabel::setAlignHorizontal(int align) { store(alignHorizontal_, align, "AlignHorizontal"); }

void SLabel::setAlignVertical(int align) { store(alignVertical_, align, "AlignVertical"); }

void SLabel::setTextStyle(int style) { store(textStyle_, style, "TextStyle"); }

void SLabel::setChrSpace(int pixels) { store(chrSpace_, pixels, "ChrSpace"); }

void SLabel::setTextAngle(int degrees) { store(textAngle_, degrees, "TextAngle"); }

void SLabel::setLineSpace(int pixels) { store(lineSpace_, pixels, "LineSpace"); }

QString SLabel::NumToHundred(double n) const
{
    return numToHundred(n);
}

// Value and Text are separate keys, which lets designRead() show the stored text without deriving
// it from the value.
QList<PersistedKey> SLabel::persistedKeys() const
{
    const QList<PersistedKey> own = {
        {QStringLiteral("BorderColor"), kDefaultBorderColor},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("ForeColor"), kSysButtonText},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("ProFix"), QString()},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("FormatStr"), QString()},
        {QStringLiteral("FormatType"), 0},
        {QStringLiteral("ZeroStyle"), true},
        {QStringLiteral("AlignHorizontal"), 0},
        {QStringLiteral("AlignVertical"), 2},
        {QStringLiteral("TextStyle"), 0},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("BackColor"), kWhite},
        {QStringLiteral("BackStyle"), 0},
        {QStringLiteral("ChrSpace"), 0},
        {QStringLiteral("TextAngle"), 0},
        {QStringLiteral("LineSpace"), 0},
    };
    return designKeys(own, 0.0);
}

void SLabel::designRead()
{
    // A loaded label shows its saved Text as it is: no formatting.
    baseFontSize_ = baseSizeOf(font(), this);
    // A label without size is painted by resizeEvent() once it gets one.
    if (!size().isEmpty())
        paintImage();
}

// ---- formatting and painting -------------------------------------------------

void SLabel::layoutPass()
{
    formatValue();
}

// The text is made anew from Value and replaces what is shown unless the result says to keep it.
// Keeping, refusing and repainting are tested one by one, so a refused value can still change the
// text or cause a repaint.
void SLabel::formatValue()
{
    FormatInput in;
    in.value = value();
    in.formatType = formatType_;
    in.formatStr = formatStr_;
    in.proFix = proFix_;
    in.zeroStyle = zeroStyle_;
    const LabelFormatResult r = formatLabelValue(in);
    if (!r.result.keepShown)
        FieldControl::setText(r.result.shown);
    if (r.result.refused())
        refuse(r.result.message, r.result.icon, false);
    if (r.repaint)
        paintImage();
}

LabelPaintInput SLabel::paintInput() const
{
    LabelPaintInput in;
    in.size = size();
    in.text = text();
    in.value = value();
    in.zeroStyle = zeroStyle_;
    in.borderStyle = borderStyle();
    in.borderColor = toQColor(borderColor());
    in.textStyle = textStyle_;
    in.textAngle = textAngle_;
    in.alignHorizontal = alignHorizontal_;
    in.alignVertical = alignVertical_;
    in.chrSpace = chrSpace_;
    in.lineSpace = lineSpace_;
    in.backStyle = backStyle();
    in.backColor = toQColor(backColor());
    in.foreColor = toQColor(foreColor());
    in.baseFontSize = baseFontSize_;
    return in;
}

// Several calls before the next paint cost one rendering, since each new job replaces the waiting
// one. An empty size drops the job, the image and the layout, so nothing stale is shown.
void SLabel::paintImage()
{
    const LabelPaintInput in = paintInput();
    if (in.size.isEmpty()) {
        pending_.reset();
        image_ = QImage();
        layout_ = LabelLayout();
        update();
        return;
    }
    // The font is copied with the settings, so the job does not depend on later changes.
    pending_ = PendingPaint{in, font()};
    update();
}

// Const because drawnFont() needs it too; it does nothing when no job waits, so the image is made
// once for each job.
void SLabel::renderPending() const
{
    if (!pending_)
        return;
    const PendingPaint job = std::move(*pending_);
    pending_.reset();
    QImage img(job.in.size, QImage::Format_ARGB32);
    {
        // The block ends the painter before applyLabelMask() works on the image.
        QPainter p(&img);
        layout_ = paintLabel(p, job.in, job.font);
    }
    if (job.in.backStyle == 0)
        applyLabelMask(img, job.in.backColor);
    image_ = img;
}

QFont SLabel::drawnFont() const
{
    // The point size is known only after the text has been laid out, so a waiting job is carried
    // out first. Without a positive size the label's own font is returned unchanged.
    renderPending();
    QFont f = font();
    if (layout_.pointSize > 0)
        f.setPointSizeF(layout_.pointSize);
    return f;
}

void SLabel::resizeEvent(QResizeEvent *event)
{
    // Goes straight to QWidget, past FieldControl: a resize paints the present text at the new
    // size without formatting it again.
    QWidget::resizeEvent(event);
    paintImage();
}

void SLabel::paintEvent(QPaintEvent *)
{
    // Must come before the null test, as the image may not exist until the waiting job has run.
    renderPending();
    if (image_.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

} // namespace tw::fields

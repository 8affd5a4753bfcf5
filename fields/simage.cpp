/*
 * Shows one picture, from a file or from stored bytes, inside a framed field, and renders a second
 * version of it for print. layoutPass() places the child surface and draws the frame, then
 * drawPicture() has renderInto() fill an image of the surface's size and hands it over. image()
 * takes the same path with a larger target. The field's own paintEvent() paints only the fill and
 * the frame, as the picture belongs to the child surface.
 */
#include "fields/simage.h"

#include "fields/field_color.h"
#include "fields/field_input.h"
#include "fields/field_surface.h"

#include <QFileInfo>
#include <QPainter>

namespace tw::fields {

SImage::SImage(QWidget *parent) : FieldControl(parent)
{
    setFieldEnabled(false);
    setForeColor(0);
    picSource_ = new FieldSurface(this);
    // Stays without size until layoutPass() places it.
    picSource_->setGeometry(0, 0, 0, 0);
    routePointerEvents(picSource_);
}

SImage::~SImage() = default;

// ---- members ---------------------------------------------------------------

void SImage::setFilePath(const QString &path) { store(filePath_, path, "FilePath"); }

void SImage::setImageStream(const QVariant &bytes) { store(imageStream_, bytes, "ImageStream"); }

bool SImage::hasImageStream() const
{
    // An empty but non-null byte array still counts as a stream, so holdsPicture() is then true.
    return imageStream_.isValid() && !imageStream_.isNull();
}

void SImage::setEmbed(int embed) { store(embed_, embed, "Embed"); }

void SImage::setScaleMethod(int method) { store(scaleMethod_, method, "ScaleMethod"); }

void SImage::setScaleLocal(int local) { store(scaleLocal_, local, "ScaleLocal"); }

void SImage::setScaleRate(int percent) { store(scaleRate_, percent, "ScaleRate"); }

void SImage::setBackColor(quint32 color)
{
    // The colour goes to the base class first, because Cls() fills with backColor().
    FieldControl::setBackColor(color);
    // A new back colour clears both surfaces, border and picture included.
    controlFill_ = color;
    setOuterRing(std::nullopt);
    setInnerRing(std::nullopt);
    Cls();
}

QList<PersistedKey> SImage::persistedKeys() const
{
    const QList<PersistedKey> own = {
        {QStringLiteral("FilePath"), QString()},
        {QStringLiteral("ImageStream"), QVariant()},
        {QStringLiteral("Embed"), 0},
        {QStringLiteral("ScaleMethod"), 0},
        {QStringLiteral("ScaleLocal"), 0},
        {QStringLiteral("ScaleRate"), 0},
        {QStringLiteral("BackStyle"), 0},
        {QStringLiteral("BackColor"), kWhite},
        {QStringLiteral("ForeColor"), 0u},
        {QStringLiteral("Enabled"), false},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("BorderColor"), kDefaultBorderColor},
        {QStringLiteral("Locked"), false},
    };
    return designKeys(own, std::nullopt);
}

// ---- layout and drawing ----------------------------------------------------------

void SImage::layoutPass()
{
    // Below 4 pixels either way, fill, surface and frame all stay as the last pass left them.
    if (width() < 4 || height() < 4)
        return; // keeps what it showed
    // Overrides the fill that setBackColor() set regardless of BackStyle.
    controlFill_ = backStyle() == 1 ? std::optional<quint32>(backColor()) : std::nullopt;
    // With border style 1 a field of 100 x 40 gets a picture area of 96 x 36 at (2, 2). A field 4
    // pixels wide gets none, and drawPicture() then sets a null image.
    const int inset = 2 * borderStyle();
    picSource_->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);
    drawFrameRings(true); // the field never looks disabled
    drawPicture();
}

void SImage::Cls()
{
    QImage cleared(picSource_->size(), QImage::Format_ARGB32_Premultiplied);
    if (!cleared.isNull())
        cleared.fill(toQColor(backColor()));
    picSource_->setPicture(cleared);
    update();
}

bool SImage::readableFile() const
{
    // The marker is ruled out first, so a file that happens to bear that name is not taken. Only
    // the file's existence is tested, not whether it holds a picture.
    return filePath_ != kEmbeddedPicture && !filePath_.isEmpty() && QFileInfo(filePath_).isFile();
}

bool SImage::holdsPicture() const { return readableFile() || hasImageStream(); }

// The file goes before the bytes, so a stream is used only when the path names no existing file.
// The target must come already filled: with a path but neither file nor bytes it is left
// untouched, while a field with no path and no bytes is filled with the back colour even when
// BackStyle is 0.
void SImage::renderInto(QImage &target, int scalePercent)
{
    const int w = target.width();
    const int h = target.height();
    const bool random = scaleLocal_ != 0;
    if (readableFile()) {
        QPainter p(&target);
        tw::picture::DrawImageFromFile(p, filePath_, 0, 0, w, h, scaleMethod_, random, scalePercent, random_);
        return;
    }
    if (filePath_.isEmpty() && !hasImageStream()) {
        target.fill(toQColor(backColor())); // an empty field shows its back colour
        return;
    }
    if (!hasImageStream())
        return; // what lies under the field stays
    QPainter p(&target);
    tw::picture::DrawImageFromBytes(p, imageStream_.toByteArray(), 0, 0, w, h, scaleMethod_, random, scalePercent,
                                    random_);
}

void SImage::drawPicture()
{
    const QSize box = picSource_->size();
    if (box.isEmpty()) {
        picSource_->setPicture(QImage());
        return;
    }
    QImage picture(box, QImage::Format_ARGB32_Premultiplied);
    // Transparent: the container's picture under the field shows through.
    picture.fill(backStyle() == 1 ? toQColor(backColor()) : QColor(Qt::transparent));
    renderInto(picture, scaleRate_);
    picSource_->setPicture(picture);
}

// Reading has a side effect: the screen picture is drawn again, so with ScaleLocal non-zero it
// moves to a new random place. The print is filled with the back colour whatever BackStyle says.
QImage SImage::image()
{
    const QSize normal = picSource_->size();
    QImage print;
    if (!normal.isEmpty() && holdsPicture()) {
        // Zoomed, the print picture has one pixel per twip of the area.
        const QSize size = scaleMethod_ == 0 ? normal * kTwipsPerPixel : normal;
        print = QImage(size, QImage::Format_ARGB32_Premultiplied);
        print.fill(toQColor(backColor()));
        // The percent grows with the target to keep the proportions: an area of 96 x 36 at 50
        // percent prints as 1440 x 540 at 750. A rate of 0 stays 0 and still fits the picture.
        renderInto(print, scaleRate_ * kTwipsPerPixel);
    }
    drawPicture(); // the screen picture again
    return print;
}

void SImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (controlFill_)
        p.fillRect(rect(), toQColor(*controlFill_));
    paintFrame(p);
}

void SImage::pointerDoubleClicked(int, int, float, float, QWidget *)
{
    emit DblClick();
}

} // namespace tw::fields

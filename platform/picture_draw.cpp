/*
 * Decodes a picture from a file or from bytes and paints it at a place worked out from the box and
 * the fit mode. Both entry points hand a QImage to draw(), which asks pictureDestination() for the
 * rectangle. Files are read whole by readPictureFile() and then take the same decoder as bytes. A
 * picture that cannot be read arrives as a null image, and draw() returns false without touching
 * the painter.
 */
#include "platform/picture_draw.h"
#include "platform/num_text.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::picture {
namespace {

int nearest(double v) { return int(num::roundHalfEven(v)); }

double nextFraction(const RandomFraction &fraction)
{
    if (fraction) {
        const double f = fraction();
        // Keep an injected source inside [0, 1) so the picture stays in the box.
        return std::clamp(f, 0.0, std::nextafter(1.0, 0.0));
    }
    return QRandomGenerator::global()->generateDouble();
}

// x (or y) at a random place: the whole part of a fraction of the free room.
int randomOffset(int box, int size, const RandomFraction &fraction)
{
    // Without free room no fraction is drawn, so an injected source moves on only for a direction
    // that has some.
    if (size >= box)
        return 0;
    // A box of 100 and a size of 40 leave 60: a fraction of 0.5 gives 30, and the largest offset
    // is 59, since fractions stay below 1.
    return int(std::trunc(nextFraction(fraction) * double(box - size)));
}

bool draw(QPainter &target, const QImage &image, const PictureBox &box, int fitMode, bool random, int scalePercent,
          PictureSource source, const RandomFraction &fraction)
{
    if (image.isNull())
        return false;
    const QRect dest = pictureDestination(image.size(), box, fitMode, random, scalePercent, source, fraction);
    if (dest.width() <= 0 || dest.height() <= 0)
        return false;
    target.save();
    // Smoothing is switched on only when the size changes; a picture at its own size is copied
    // pixel for pixel as far as the painter's transform allows. save() and restore() keep the hint
    // from leaking to the caller.
    target.setRenderHint(QPainter::SmoothPixmapTransform, dest.size() != image.size());
    target.drawImage(QRectF(dest), image);
    target.restore();
    return true;
}

} // namespace

QRect pictureDestination(QSize picture, const PictureBox &box, int fitMode, bool random, int scalePercent,
                         PictureSource source, const RandomFraction &fraction)
{
    const int w = picture.width();
    const int h = picture.height();
    // Also keeps the ratios below from dividing by zero.
    if (w <= 0 || h <= 0)
        return {};
    const int W = box.width;
    const int H = box.height;

    // Only the centred results of FitZoom and FitShrink add box.left and box.top; the other
    // results count from the painter's origin.
    switch (fitMode) {
    case FitZoom: {
        int dw, dh;
        // A percentage sets the size from the picture alone: 50 turns 300 x 200 into 150 x 100,
        // whatever the box, and the result may be larger than the box.
        if (scalePercent != 0) {
            dw = nearest(double(scalePercent) * w / 100.0);
            dh = nearest(double(scalePercent) * h / 100.0);
        } else {
            // The smaller ratio keeps the whole picture inside: 400 x 200 in a box of 100 x 100
            // has ratios 0.25 and 0.5, so it is drawn at 100 x 50.
            const double r = std::min(double(W) / w, double(H) / h);
            dw = nearest(r * w);
            dh = nearest(r * h);
        }
        if (random) {
            // x takes its fraction before y; a repeatable source depends on this order.
            const int x = randomOffset(W, dw, fraction);
            const int y = randomOffset(H, dh, fraction);
            return {x, y, dw, dh};
        }
        return {nearest((W - dw) / 2.0 + box.left), nearest((H - dh) / 2.0 + box.top), dw, dh};
    }
    case FitStretch:
        return {0, 0, W, H};
    case FitNatural:
        if (random) {
            const int x = randomOffset(W, w, fraction);
            const int y = randomOffset(H, h, fraction);
            return {x, y, w, h};
        }
        // A side larger than the box starts at 0 and keeps its full length, so it reaches past the
        // box.
        return {w < W ? nearest((W - w) / 2.0) : 0, h < H ? nearest((H - h) / 2.0) : 0, w, h};
    case FitShrink:
        if (source == PictureSource::Bytes) {
            // The 1.0 caps the ratio, so a small picture is centred at its own size and never
            // enlarged.
            const double r = std::min({double(W) / w, double(H) / h, 1.0});
            const int dw = nearest(r * w);
            const int dh = nearest(r * h);
            return {nearest((W - dw) / 2.0 + box.left), nearest((H - dh) / 2.0 + box.top), dw, dh};
        }
        [[fallthrough]];
    default:
        return {0, 0, w, h};
    }
}

std::optional<QByteArray> readPictureFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Without O_NONBLOCK, open() of a FIFO waits for a writer; the kind of
    // file is then judged on what was opened, not on the name again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Directories, devices and FIFOs are refused here. No QFile owns the descriptor yet, so this
    // way out must close it.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPictureFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // After a successful open, AutoCloseHandle makes the QFile close the descriptor on every
    // return below; after a failed one it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // A file that grew meanwhile is still read no further than the limit.
    QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
    // The one byte read beyond the limit tells a file of exactly the limit, which is accepted,
    // from a longer one.
    if (bytes.size() > kMaxPictureFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QImage loadPictureFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readPictureFile(path);
    return bytes ? loadPictureBytes(*bytes) : QImage();
}

QImage loadPictureBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The buffer has no file name to go by, so the format is found from the data itself.
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// Passing PictureSource::File means FitShrink leaves the picture at its own size at the origin;
// the bytes entry point shrinks and centres it.
bool DrawImageFromFile(QPainter &target, const QString &path, int left, int top, int width, int height, int fitMode,
                       bool random, int scalePercent, const RandomFraction &fraction)
{
    return draw(target, loadPictureFile(path), PictureBox{left, top, width, height}, fitMode, random, scalePercent,
                PictureSource::File, fraction);
}

bool DrawImageFromBytes(QPainter &target, const QByteArray &bytes, int left, int top, int width, int height,
                        int fitMode, bool random, int scalePercent, const RandomFraction &fraction)
{
    return draw(target, loadPictureBytes(bytes), PictureBox{left, top, width, height}, fitMode, random, scalePercent,
                PictureSource::Bytes, fraction);
}

} // namespace tw::picture

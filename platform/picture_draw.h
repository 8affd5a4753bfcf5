#pragma once
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QImage;
class QPainter;

// Drawing a picture (a file, or the bytes of a picture file held in memory,
// as stored in the database) into a box of any painter: template tiles,
// the picture field, the fill-in background, printing and the designer.
namespace tw::picture {

// Fit modes of the picture helpers.
enum PictureFit : int {
    FitZoom = 0,    // keep proportions, fill the box (may enlarge), centred or random
    FitStretch = 1, // fill the box's size from the painter's origin
    FitNatural = 2, // own size, centred in the box's size from the origin, or random
    FitShrink = 4,  // keep proportions, never enlarge, centred (bytes only)
};

// Where the picture comes from: the shrink mode exists only for bytes; a
// file given mode 4 is drawn like any unknown mode.
enum class PictureSource { File, Bytes };

// A random fraction in [0, 1); the default draws from the system's generator.
using RandomFraction = std::function<double()>;

struct PictureBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The destination rectangle of a picture of size `picture` drawn into `box`
// by the fit mode; `random` places it at a random point inside the box
// (zoom and natural size only), `scalePercent` (non-zero) fixes the zoom
// size in percent of the picture's own size. An empty rectangle means
// nothing is drawn.
QRect pictureDestination(QSize picture, const PictureBox &box, int fitMode, bool random, int scalePercent,
                         PictureSource source, const RandomFraction &fraction = {});

// The largest picture file read from a path.
inline constexpr qint64 kMaxPictureFileBytes = qint64(20) << 20;

// The bytes of the picture file at path: read only when the path names a
// regular file (after links) of at most kMaxPictureFileBytes. A FIFO, a
// device or a folder is never read (nor left blocking in open()); nullopt
// for those, for a larger file and for one that cannot be read. Every
// picture taken from a path comes through here.
std::optional<QByteArray> readPictureFile(const QString &path);

// Decodes a picture file by its contents (any format Qt reads: BMP, JPEG,
// PNG, GIF, ICO, …), read through readPictureFile; a null image when it
// cannot be read.
QImage loadPictureFile(const QString &path);
QImage loadPictureBytes(const QByteArray &bytes);

// Draw the picture into the box; return whether anything was drawn. A
// missing, empty or undecodable picture draws nothing.
bool DrawImageFromFile(QPainter &target, const QString &path, int left, int top, int width, int height,
                       int fitMode, bool random = false, int scalePercent = 0, const RandomFraction &fraction = {});
bool DrawImageFromBytes(QPainter &target, const QByteArray &bytes, int left, int top, int width, int height,
                        int fitMode, bool random = false, int scalePercent = 0, const RandomFraction &fraction = {});

} // namespace tw::picture

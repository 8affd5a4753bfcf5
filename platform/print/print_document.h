#pragma once
#include "platform/barcode/barcode.h"
#include "platform/font_text.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

class QPainter;

// The recorded pages of the print surface. Every length is in twips
// (1440 to the inch); a page is replayed the same way on the preview, on a
// printer and into a PDF file, so the three agree.
namespace tw::print {

// Colour numbers as stored in field records: 0x00BBGGRR.
QColor colorFromNumber(qint64 number);
qint64 numberFromColor(const QColor &color);

struct PenDef {
    QColor color = Qt::black;
    int style = 0;      // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot
    double width = 0;   // twips; 0 is the thinnest line the device draws
};

struct BrushSpec {
    QColor color = Qt::white;
    int style = 0;      // 0 solid fill, 1 no fill
};

struct LineOp {
    QPointF from, to;
    PenDef pen;
};

struct RectOp {
    QRectF rect;        // normalised
    PenDef pen;
    BrushSpec brush;
};

// A text box as it was asked for, with its text already laid out.
struct TextOp {
    QString text;
    QRectF box;          // left, top, width, height as given
    int align = 0;       // alignment code 0 to 8
    bool wordWrap = true;
    FontText font;       // as set on the surface (family before substitution)
    QColor color = Qt::black;
    int angle = 0;       // tenths of a degree, counter-clockwise about the box's top-left corner
    int characterExtra = 0; // extra space after every character, in screen pixels of 15 twips
    double textHeight = 0;  // height of the laid-out lines
    QRectF clip;         // table cells clip to their cell; empty for text boxes
    bool fitsClip = false; // the laid-out text lies inside the clip, so none is needed
    std::vector<QGlyphRun> glyphs; // positioned relative to the box's top-left corner, unrotated
};

struct PictureOp {
    QImage image;
    QRectF rect;
    bool smooth = true;  // print quality high
};

// A QR code or barcode, painted as vectors into its box on every device
// (barcode::paint with Fit::Exact), so it is as sharp as the device allows.
struct CodeOp {
    barcode::Code code;
    QRectF rect;
};

using Op = std::variant<LineOp, RectOp, TextOp, PictureOp, CodeOp>;

struct PrintPage {
    QSizeF size;          // paper width and height as oriented
    int orientation = 0;  // 0 portrait, 1 landscape
    int paperSize = 0;    // paper size code when the page began
    QMarginsF margins;    // page margins when the page began
    std::vector<Op> ops;
    std::vector<Op> overlay; // drawn over the page after its own operations
};

using PrintPages = std::vector<PrintPage>;

// Draws one page; the painter's coordinates must be twips with the origin at
// the page's drawing origin. Dash lengths are fixed in twips, so they look
// alike on every device.
void paintPage(QPainter &painter, const PrintPage &page);

// Where the pages of a job go as they are finished (a PDF file, a printer):
// each page is painted when it is handed over, so a job keeps no more than
// the page being drawn.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Paints one page; false when the output failed.
    virtual bool addPage(const PrintPage &page) = 0;
    // Ends the output; false when it failed or no page came.
    virtual bool finish() = 0;
    // Abandons the output: a printer job is aborted, a PDF file removed.
    virtual void abort() {}
    // Why a page or the finish failed, in words a user reads (the system's
    // reason after them); empty when nothing failed or no reason is known.
    virtual QString error() const { return {}; }
};

// Qt's PDF engine (behind PDF files and the printers alike) compresses each
// finished page through two fresh 10 MiB buffers. With the allocator's
// default, self-adjusting thresholds they land at the top of the heap and
// are given back to the system after every page, so every page pays for
// growing and trimming the heap again (most of a long job's time). Called
// before the first page of every job: from then on the process keeps
// blocks below 32 MiB in its heap and up to 64 MiB of free heap top. The
// buffers' untouched pages never become resident, so the memory in use
// hardly grows. Does nothing on allocators other than glibc's.
void keepPageBuffersInHeap();
// Gives the free memory at the heap's top and the free pages within it back
// to the system, after a job with the buffers above. Does nothing on
// allocators other than glibc's.
void releaseFreeMemory();

// A PDF file written page by page, each page at its own paper size, the
// drawing origin at `origin` twips from the sheet's top-left corner.
std::unique_ptr<PageSink> pdfSink(const QString &path, const QPointF &origin = {}, const QString &title = {});

// Writes pages first to last (1-based, inclusive; 0 for "from the first" and
// "to the last") into a PDF file, each at its own paper size. The drawing
// origin lies at `origin` twips from each sheet's top-left corner (a
// printer's printable origin; 0 for plain PDF output).
bool writePdf(const PrintPages &pages, const QString &path, int firstPage = 0, int lastPage = 0,
              const QPointF &origin = {}, const QString &title = {});

} // namespace tw::print

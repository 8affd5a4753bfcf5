/*
 * Replays recorded pages through a QPainter and writes them to PDF files. paintPage is the common
 * route: it takes the painter's scale to the device, then draws the page's operations and its
 * overlay in order. The PDF sink opens its file with the first page, keeps one painter active over
 * all pages so that the twip coordinates carry over, and must be finished to complete the file.
 * writePdf feeds a range of pages through such a sink.
 */
#include "platform/print/print_document.h"

#include "platform/print/pdf_text_layer.h"

#include <QDir>
#include <QFile>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tw::print {

// Red sits in the lowest byte and bits above the 24 are dropped: 0xFF8000 gives red 0, green 128,
// blue 255.
QColor colorFromNumber(qint64 number)
{
    const quint32 n = quint32(number & 0xFFFFFF);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// Alpha is not kept, so a translucent colour comes back from its number opaque.
qint64 numberFromColor(const QColor &color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

namespace {

// Dash patterns in screen pixels of 15 twips, the lengths a cosmetic pen
// shows on the screen; on paper they keep their length in twips.
QList<qreal> dashTwips(int style)
{
    // Lengths alternate between dash and gap. Style 1 gives 18 * 15 = 270 twips drawn and 90 left
    // open; an empty list means a solid line.
    QList<qreal> px;
    switch (style) {
    case 1: px = {18, 6}; break;
    case 2: px = {3, 3}; break;
    case 3: px = {9, 6, 3, 6}; break;
    case 4: px = {9, 3, 3, 3, 3, 3}; break;
    default: return {};
    }
    for (qreal &v : px)
        v *= 15;
    return px;
}

QPen makePen(const PenDef &penDef, double deviceUnitsPerTwip)
{
    QPen pen(penDef.color);
    // Flat caps end a line at its end point and keep the gaps of a dash pattern at their full
    // length.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const bool cosmetic = penDef.width <= 0;
    if (cosmetic) {
        pen.setWidthF(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(penDef.width);
    }
    const QList<qreal> dashes = dashTwips(penDef.style);
    if (!dashes.isEmpty()) {
        // Qt measures a dash pattern in pen widths (device pixels for a
        // cosmetic pen); convert from twips.
        const double unit = cosmetic ? 1.0 / std::max(deviceUnitsPerTwip, 1e-9) : penDef.width;
        QList<qreal> pattern;
        pattern.reserve(dashes.size());
        // A dotted pen 30 twips wide gets 45 / 30 = 1.5 pen widths. A cosmetic pen at 1200 / 1440
        // device units per twip has a unit of 1.2 twips, so a dash of 270 becomes 225 pixels. The
        // floor keeps very wide pens from shrinking an entry to nothing.
        for (qreal d : dashes)
            pattern.append(std::max(d / unit, 0.01));
        pen.setDashPattern(pattern);
    }
    return pen;
}

void paintOp(QPainter &p, const Op &op, double scale)
{
    if (const auto *line = std::get_if<LineOp>(&op)) {
        p.setPen(makePen(line->pen, scale));
        p.drawLine(line->from, line->to);
    } else if (const auto *rect = std::get_if<RectOp>(&op)) {
        p.setPen(makePen(rect->pen, scale));
        p.setBrush(rect->brush.style == 0 ? QBrush(rect->brush.color) : QBrush(Qt::NoBrush));
        p.drawRect(rect->rect);
        p.setBrush(Qt::NoBrush);
    } else if (const auto *text = std::get_if<TextOp>(&op)) {
        if (text->glyphs.empty())
            return;
        p.setPen(text->color);
        const bool clip = !text->clip.isEmpty() && !text->fitsClip;
        // Upright text that needs no clip skips the save and restore; the glyph runs are placed
        // straight from the box corner.
        if (!clip && text->angle == 0) {
            for (const QGlyphRun &run : text->glyphs)
                p.drawGlyphRun(text->box.topLeft(), run);
            return;
        }
        p.save();
        // The clip is in page coordinates, so it must be set before the painter is moved and
        // turned.
        if (clip)
            p.setClipRect(text->clip, Qt::IntersectClip);
        p.translate(text->box.topLeft());
        // QPainter turns clockwise for positive angles, the recorded angle counts the other way in
        // tenths: 900 becomes -90 degrees.
        if (text->angle != 0)
            p.rotate(-double(text->angle) / 10.0);
        for (const QGlyphRun &run : text->glyphs)
            p.drawGlyphRun(QPointF(0, 0), run);
        p.restore();
    } else if (const auto *pic = std::get_if<PictureOp>(&op)) {
        if (pic->image.isNull())
            return;
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, pic->smooth);
        p.drawImage(pic->rect, pic->image);
        p.restore();
    } else if (const auto *code = std::get_if<CodeOp>(&op)) {
        barcode::paint(p, code->rect, code->code, barcode::Fit::Exact);
    }
}

} // namespace

void paintPage(QPainter &painter, const PrintPage &page)
{
    const QTransform t = painter.deviceTransform();
    // The length of the transformed x unit, which stays right when the painter is rotated, where
    // m11 alone would shrink.
    const double scale = std::hypot(t.m11(), t.m12());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Op &op : page.ops)
        paintOp(painter, op, scale);
    for (const Op &op : page.overlay)
        paintOp(painter, op, scale);
    painter.restore();
}

namespace {
QPageLayout pdfLayout(const PrintPage &page)
{
    // Point sizes keep the sheet exact to the point; positions are measured
    // from the sheet's top edge, so they stay exact.
    const QSizeF points(page.size.width() / 20.0, page.size.height() / 20.0);
    // Twenty twips make a point. ExactMatch keeps the size from snapping to a near standard one,
    // and the layout stays Portrait because the recorded size is already as oriented; Landscape
    // could swap the sides.
    const QPageSize size(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
} // namespace

void keepPageBuffersInHeap()
{
#ifdef __GLIBC__
    static std::once_flag once;
    // The allocator settings hold for the whole process, so later jobs need not repeat them.
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

void releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

// The file is opened here rather than by the writer, so a file that cannot
// be created says why.
class PdfSink : public PageSink {
public:
    // Only the members are set up here; the file is not created or truncated until the first page
    // arrives.
    PdfSink(const QString &path, const QPointF &origin, const QString &title)
        : path_(path), file_(path), writer_(&file_), origin_(origin)
    {
        keepPageBuffersInHeap();
        writer_.setResolution(1200);
        writer_.setCreator(QStringLiteral("Tallworks"));
        if (!title.isEmpty())
            writer_.setTitle(title);
    }

    // The layout must be set before begin or newPage, since it takes effect with the page that
    // starts next. After a failure no further page is accepted.
    bool addPage(const PrintPage &page) override
    {
        if (failed_)
            return false;
        // The layout applies to the pages that follow; most jobs keep one size.
        if (!painter_.isActive() || page.size != lastSize_)
            writer_.setPageLayout(pdfLayout(page));
        lastSize_ = page.size;
        if (!painter_.isActive()) {
            if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                fail(QStringLiteral("不能创建文件“%1”：%2"));
                return false;
            }
            if (!painter_.begin(&writer_)) {
                fail(QStringLiteral("不能写入文件“%1”：%2"));
                return false;
            }
            // Twips from the origin, for every page: paintPage leaves the
            // painter as it found it.
            const double scale = writer_.resolution() / 1440.0;
            // At 1200 units to the inch the scale is 1200 / 1440, so 1440 twips cover 1200 units.
            // Scaling comes first so that the origin is moved in twips.
            painter_.scale(scale, scale);
            painter_.translate(origin_);
        } else if (!writer_.newPage()) {
            fail(QStringLiteral("不能写入文件“%1”：%2"));
            return false;
        }
        paintPage(painter_, page);
        return true;
    }

    // Without a page the painter never became active, and the result is false.
    bool finish() override
    {
        if (!painter_.isActive())
            return false;
        // Ending the painter completes the PDF data, so it comes before the flush; the file's
        // error state is read before closing, so that a late write error still counts.
        const bool ended = painter_.end();
        const bool written = file_.error() == QFileDevice::NoError && file_.flush();
        file_.close();
        if (!ended || !written) {
            fail(QStringLiteral("不能写入文件“%1”：%2"));
            QFile::remove(path_);
        }
        if (failed_)
            return false;
        // Runs only after the file is closed, because it works on the path.
        mendTextLayer(path_); // a file whose text maps stay as written is still the drawing
        return true;
    }

    void abort() override
    {
        // The painter ends first, while the file it writes to is still open.
        if (painter_.isActive())
            painter_.end();
        failed_ = true;
        file_.close();
        QFile::remove(path_);
    }

    QString error() const override { return error_; }

private:
    void fail(const QString &text)
    {
        failed_ = true;
        // The first failure keeps its message; later ones only leave the failed mark set.
        if (error_.isEmpty())
            error_ = text.arg(QDir::toNativeSeparators(path_), file_.errorString());
    }

    QString path_;
    // The order of file, writer and painter matters: each is built on the one before, and
    // destruction runs backwards, so the painter goes before its device.
    QFile file_;
    QPdfWriter writer_;
    QPainter painter_;
    QPointF origin_;
    QSizeF lastSize_; // of the page before
    bool failed_ = false;
    QString error_;
};

} // namespace

std::unique_ptr<PageSink> pdfSink(const QString &path, const QPointF &origin, const QString &title)
{
    return std::make_unique<PdfSink>(path, origin, title);
}

bool writePdf(const PrintPages &pages, const QString &path, int firstPage, int lastPage, const QPointF &origin,
              const QString &title)
{
    const int count = int(pages.size());
    const int first = std::max(firstPage, 1);
    // Limits are clamped to the pages there are: with 5 pages, 0 to 9 writes 1 to 5, while a first
    // page of 6 returns false before any sink is made.
    const int last = lastPage <= 0 ? count : std::min(lastPage, count);
    if (count == 0 || first > last)
        return false;
    const std::unique_ptr<PageSink> sink = pdfSink(path, origin, title);
    for (int i = first; i <= last; ++i)
        if (!sink->addPage(pages[std::size_t(i - 1)]))
            return false;
    return sink->finish();
}

} // namespace tw::print

/*
 * Shows one recorded page of the surface in a scrolling viewport and reports mouse and key input
 * back to the surface. Changes of document, page or zoom, and resizes, end in relayout, which
 * settles a fitted zoom first and the scroll ranges from it. The page's place is then worked out
 * afresh from zoom and scroll bars whenever it is needed, so painting and hit testing agree. Three
 * measures meet here: control twips, viewport pixels and page twips.
 */
#include "platform/print/preview_widget.h"

#include "platform/input_codes.h"
#include "platform/print/surface.h"
#include "platform/units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tw::print {

namespace {
constexpr int kGap = 10; // pixels of grey around the page
} // namespace

// The surface may be null, and the QPointer turns null when the surface is destroyed, so the
// methods that use it test it first. The last two calls set the starting state, since the signals
// report only later changes.
PreviewWidget::PreviewWidget(PrintSurface *surface, QWidget *parent) : QAbstractScrollArea(parent), surface_(surface)
{
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (surface_) {
        surface_->attachView(this);
        connect(surface_, &PrintSurface::documentChanged, this, &PreviewWidget::relayout);
        connect(surface_, &PrintSurface::pageChanged, this, &PreviewWidget::relayout);
        connect(surface_, &PrintSurface::zoomChanged, this, &PreviewWidget::relayout);
        connect(surface_, &PrintSurface::pointerChanged, this, &PreviewWidget::updateCursor);
    }
    updateCursor();
    relayout();
}

// A kept page gives its own recorded size, which may differ from the current paper; without one
// the paper size stands in, so an empty sheet can still be shown.
QSizeF PreviewWidget::pageTwips() const
{
    if (!surface_)
        return {};
    const int index = surface_->previewPage() - 1;
    if (index >= 0 && index < surface_->keptPageCount())
        return surface_->keptPageSize(index);
    return QSizeF(surface_->paperWidth(), surface_->paperHeight());
}

// At 15 twips to the pixel, zoom 150 gives 1.5 / 15 = 0.1 pixels per twip.
double PreviewWidget::pixelsPerTwip() const
{
    const double zoom = surface_ ? surface_->zoom() : 100;
    return zoom / 100.0 / units::TwipsPerPixel;
}

void PreviewWidget::relayout()
{
    if (!surface_)
        return;
    const QSizeF page = pageTwips();
    if (page.width() > 0 && page.height() > 0 && surface_->zoomMode() != 0) {
        // Fit the page: zoom 100 shows twips at 15 to the pixel.
        const double w100 = page.width() / units::TwipsPerPixel;
        const double h100 = page.height() / units::TwipsPerPixel;
        const QSize vp = viewport()->size();
        const double byWidth = (vp.width() - 2 * kGap) / w100 * 100;
        const double byHeight = (vp.height() - 2 * kGap) / h100 * 100;
        // Mode 4 fits the width alone, the other nonzero modes the whole page. A page of 12000 by
        // 15000 twips is 800 by 1000 pixels at zoom 100; in a viewport of 820 by 520 byWidth is
        // 100 and byHeight 50. This must come before pixelsPerTwip below, or the scroll ranges
        // would follow the old zoom.
        surface_->setFittedZoom(surface_->zoomMode() == 4 ? byWidth : std::min(byWidth, byHeight));
    }
    const double s = pixelsPerTwip();
    const int w = int(std::ceil(page.width() * s)) + 2 * kGap;
    const int h = int(std::ceil(page.height() * s)) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

QRectF PreviewWidget::pageRect() const
{
    const QSizeF page = pageTwips() * pixelsPerTwip();
    const QSize vp = viewport()->size();
    double x = kGap - horizontalScrollBar()->value();
    double y = kGap - verticalScrollBar()->value();
    // Each axis is decided alone: a page that fits with its gaps is centred, otherwise the scroll
    // position shifts it.
    if (page.width() + 2 * kGap < vp.width())
        x = (vp.width() - page.width()) / 2;
    if (page.height() + 2 * kGap < vp.height())
        y = (vp.height() - page.height()) / 2;
    return QRectF(QPointF(x, y), page);
}

QPointF PreviewWidget::controlToPage(const QPointF &control) const
{
    // The viewport's offset within the widget comes off here; sendMouse adds it, so both use the
    // same control coordinates.
    const QPointF px = control / units::TwipsPerPixel - QPointF(viewport()->pos());
    const QRectF r = pageRect();
    return (px - r.topLeft()) / pixelsPerTwip();
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!surface_)
        return;
    const QRectF r = pageRect();
    p.fillRect(r.translated(3, 3), Qt::darkGray);
    p.fillRect(r, Qt::white);
    const int index = surface_->previewPage() - 1;
    if (index < 0 || index >= surface_->keptPageCount()) // a straight job keeps no pages
        return;
    p.save();
    p.setClipRect(r);
    // The corner is in pixels, so the move comes before the scale to twips.
    p.translate(r.topLeft());
    p.scale(pixelsPerTwip(), pixelsPerTwip());
    paintPage(p, surface_->page(index));
    p.restore();
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PreviewWidget::scrollContentsBy(int, int)
{
    // pageRect reads the scroll bars, so a full repaint is enough and no pixels are shifted.
    viewport()->update();
}

void PreviewWidget::updateCursor()
{
    if (surface_)
        viewport()->setCursor(surface_->cursor());
}

void PreviewWidget::sendMouse(int kind, QMouseEvent *event)
{
    if (!surface_)
        return;
    const QPointF control = (event->position() + QPointF(viewport()->pos())) * units::TwipsPerPixel;
    // A move has no button of its own, so it reports those held; a release must name its button,
    // which is no longer among those held.
    const Qt::MouseButtons buttons = kind == 1 ? event->buttons() : Qt::MouseButtons(event->button());
    surface_->emitMouse(kind, input::vbButtons(buttons), input::vbShift(event->modifiers()), control);
}

void PreviewWidget::mousePressEvent(QMouseEvent *event)
{
    pressed_ = true;
    pressPos_ = event->position();
    sendMouse(0, event);
}

void PreviewWidget::mouseMoveEvent(QMouseEvent *event)
{
    sendMouse(1, event);
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent *event)
{
    sendMouse(2, event);
    // Up to 4 pixels of travel, across plus down, still count as a click: 2 and 2 do, 3 and 2 do
    // not.
    const bool click = pressed_ && (event->position() - pressPos_).manhattanLength() <= 4;
    pressed_ = false;
    if (click && surface_)
        surface_->emitMouse(3, 0, 0, {});
}

void PreviewWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press arrives as this event, so the flag is cleared to keep its release from
    // sending another click. A double click gives kinds 0, 2, 3, 0, 4, 2.
    pressed_ = false;
    sendMouse(0, event);
    if (surface_)
        surface_->emitMouse(4, 0, 0, {});
}

void PreviewWidget::keyPressEvent(QKeyEvent *event)
{
    if (!surface_)
        return QAbstractScrollArea::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_PageDown: surface_->setPreviewPage(surface_->previewPage() + 1); break;
    case Qt::Key_PageUp: surface_->setPreviewPage(surface_->previewPage() - 1); break;
    case Qt::Key_Home: surface_->setPreviewPage(1); break;
    case Qt::Key_End: surface_->setPreviewPage(surface_->pageCount()); break;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace tw::print

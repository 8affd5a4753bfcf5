/*
 * Paints template tiles and shows them in a widget. paintTile draws one tile's picture, mark and
 * name with the painter it is given, at the places Geometry computes. TileSurface keeps an image
 * that clearDrawing creates anew, and paintEvent copies it to the screen and draws the hover and
 * selection frames on top, so showing or hiding a frame leaves the image untouched. Mouse
 * positions leave as signals in twips, the unit Geometry::hitTest expects.
 */
#include "app/tile_view.h"
#include "platform/picture_draw.h"
#include "platform/units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace tw::app::tiles {

using namespace tw::picture;

std::vector<NameLine> layoutName(const QFont &font, const Edges &band, const QString &name)
{
    std::vector<NameLine> out;
    const int width = band.width();
    if (width <= 0 || name.isEmpty())
        return out;
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignHCenter);
    // Breaking anywhere when no word boundary fits lets a long name without spaces wrap inside the
    // band.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<QString, int>> lines; // text, height
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.emplace_back(name.mid(line.textStart(), line.textLength()), qCeil(line.height()));
    }
    layout.endLayout();
    int total = 0;
    for (const auto &l : lines)
        total += l.second;
    // The lines are stacked upwards from the bottom, which is why all heights are summed first:
    // two lines of 15 above a bottom of 90 start at 60 and 75. The band's top sets no limit.
    int y = band.bottom - total;
    for (const auto &[text, height] : lines) {
        out.push_back({text, QRect(band.left, y, width, height)});
        y += height;
    }
    return out;
}

void paintTile(QPainter &p, const Geometry &g, Cell cell, const TileContent &content)
{
    const Edges box = g.pictureBox(cell.col, cell.row);
    switch (content.picture) {
    case Picture::Icon:
        DrawImageFromBytes(p, content.bytes, box.left, box.top, box.width(), box.height(), FitShrink);
        break;
    case Picture::Embedded:
        DrawImageFromBytes(p, content.bytes, box.left, box.top, box.width(), box.height(), FitZoom);
        break;
    case Picture::File:
        DrawImageFromFile(p, content.file, box.left, box.top, box.width(), box.height(), FitZoom);
        break;
    case Picture::None:
        break;
    }
    // The mark shares its corner with the picture, so it has to be drawn after it to stay visible.
    if (!content.markFile.isEmpty()) {
        const Edges mark = g.markBox(cell.col, cell.row);
        DrawImageFromFile(p, content.markFile, mark.left, mark.top, mark.width(), mark.height(), FitZoom);
    }
    for (const NameLine &line : layoutName(p.font(), g.nameBand(cell.col, cell.row), content.name))
        p.drawText(line.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line.text);
}

TileSurface::TileSurface(QWidget *parent) : QWidget(parent)
{
    ui::setAccessibleParts(this, [this] { return parts_; });
    // Without tracking, Qt sends move events only while a button is held, and moved() would stay
    // silent during plain hovering.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TileSurface::backgroundColor() const { return palette().color(QPalette::Base); }
QColor TileSurface::textColor() const { return palette().color(QPalette::Text); }

void TileSurface::clearDrawing(int height)
{
    // At least one pixel each way, because a QImage of zero size is null and can't be painted on.
    canvas_ = QImage(std::max(1, width()), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(backgroundColor());
    update();
}

void TileSurface::setSelectionVisible(bool visible)
{
    if (selectionVisible_ != visible) {
        selectionVisible_ = visible;
        update();
    }
}

void TileSurface::setHoverVisible(bool visible)
{
    if (hoverVisible_ != visible) {
        hoverVisible_ = visible;
        update();
    }
}


void TileSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Covers the parts the canvas doesn't reach, such as after the widget has grown since
    // clearDrawing.
    p.fillRect(rect(), backgroundColor());
    if (!canvas_.isNull())
        p.drawImage(0, 0, canvas_);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto drawFrame = [&](const FrameTwips &f, const QColor &color, int penWidth) {
        if (f.size <= 0)
            return;
        const double left = units::twipsToPixels(f.left);
        const double top = units::twipsToPixels(f.top);
        const double side = units::twipsToPixels(f.size);
        // A pen is centred on its path, so half its width is taken off each side: a 98 pixel frame
        // with pen 2 uses a 96 pixel rectangle and its stroke stays within the 98.
        const double inset = penWidth / 2.0;
        QPen pen(color, penWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF r(left + inset, top + inset, side - penWidth, side - penWidth);
        const double radius = std::min(10.0, side / 10.0);
        p.drawRoundedRect(r, radius, radius);
    };
    if (hoverVisible_)
        drawFrame(hover_, hoverColor(), 1);
    // Drawn last, so the selection lies over the hover frame when both mark the same tile.
    if (selectionVisible_)
        drawFrame(selection_, selectionColor(), 2);
}

void TileSurface::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit pressed(pos.x() * kTwipsPerPixel, pos.y() * kTwipsPerPixel);
}

void TileSurface::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit moved(pos.x() * kTwipsPerPixel, pos.y() * kTwipsPerPixel);
}

// The signal carries no position; a receiver has to rely on the tile selected before.
void TileSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double click follows a press, which has selected the tile.
    emit doubleClicked();
}

} // namespace tw::app::tiles

#pragma once
#include "app/tile_geometry.h"
#include "platform/accessible_parts.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QPainter;

namespace tw::app::tiles {

// What one tile shows.
struct TileContent {
    QString name;
    Picture picture = Picture::None;
    QByteArray bytes;  // the icon or the embedded background
    QString file;      // the background file
    QString markFile;  // the copy or cut mark, empty for none
};

// Draws one tile onto the drawing surface: picture, mark and name. A
// picture that cannot be decoded leaves its box empty; the name is drawn
// in any case.
void paintTile(QPainter &painter, const Geometry &geometry, Cell cell, const TileContent &content);

// The lines of a tile name wrapped into the name band (at word breaks, or
// anywhere inside a word longer than the band), centred, with the last
// line ending on the band's bottom. In pixels of the drawing surface.
struct NameLine {
    QString text;
    QRect rect;
};
std::vector<NameLine> layoutName(const QFont &font, const Edges &band, const QString &name);

// The drawing surface of the tiles: a persistent picture (what is drawn
// stays until cleared) with the hover and selection frames over it.
class TileSurface : public QWidget {
    Q_OBJECT
public:
    explicit TileSurface(QWidget *parent = nullptr);

    // Starts a new, empty drawing of the given height; the width follows
    // the widget's.
    void clearDrawing(int height);
    QImage &drawing() { return canvas_; }
    const QImage &drawing() const { return canvas_; }
    QColor backgroundColor() const;
    QColor textColor() const;

    // The tiles now drawn, by name and rectangle in pixels: what the
    // surface tells assistive tools of its parts.
    void setTileParts(std::vector<ui::AccessiblePart> parts) { parts_ = std::move(parts); }

    // Frames, in twips on the surface.
    void setSelectionFrame(const FrameTwips &frame) { selection_ = frame; update(); }
    void setSelectionVisible(bool visible);
    FrameTwips selectionFrame() const { return selection_; }
    bool selectionVisible() const { return selectionVisible_; }
    void setHoverFrame(const FrameTwips &frame) { hover_ = frame; update(); }
    void setHoverVisible(bool visible);
    FrameTwips hoverFrame() const { return hover_; }
    bool hoverVisible() const { return hoverVisible_; }

    static QColor hoverColor() { return QColor(84, 165, 213); }
    static QColor selectionColor() { return QColor(255, 128, 0); }

signals:
    void pressed(int xTwips, int yTwips);
    void moved(int xTwips, int yTwips);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage canvas_;
    std::vector<ui::AccessiblePart> parts_;
    FrameTwips selection_;
    FrameTwips hover_;
    bool selectionVisible_ = false;
    bool hoverVisible_ = false;
};

} // namespace tw::app::tiles

#pragma once
#include <QLine>
#include <QRect>
#include <QString>
#include <vector>

// The two rulers of the designer canvas as plain geometry: the tick lines,
// the figures and the rectangles they are written in, for a ruler unit u
// (pixels per small tick: 4 on a blank page, 5 over a picture), the
// template's zoom in percent and the ruler's drawing size. The ruler widgets
// only paint what this returns.
namespace tw::designer {

// The rulers' thickness and drawn lengths, in pixels.
inline constexpr int kRulerThickness = 24;
inline constexpr int kHorizontalRulerLength = 4000;
inline constexpr int kVerticalRulerLength = 2000;

// The canvas margin inside the scrolling area, and the ruler position of
// the figure 0: 5u − 1.
inline int rulerOrigin(int unit) { return 5 * unit - 1; }

// The figure written at ruler position p: millimetres of a blank page
// (u = 4) or pixels of the picture, at the zoom. Empty when the zoom is not
// above 0 (the ticks are drawn without figures then).
QString rulerFigure(int unit, double zoom, int p);

struct RulerFigure {
    int position = 0; // the tick's ruler position
    QString text;
    QRect box;        // where the figure is written, vertically centred
};

struct RulerDrawing {
    std::vector<QLine> lines; // base line first, then small, half and figure ticks
    std::vector<RulerFigure> figures;
};

enum class RulerSide { Horizontal, Vertical };

// The drawing of one ruler whose area is width × height pixels.
RulerDrawing rulerDrawing(RulerSide side, int unit, double zoom, int width, int height);

// The two lines of the corner piece.
std::vector<QLine> rulerCornerLines();

} // namespace tw::designer

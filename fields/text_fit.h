#pragma once
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

// Text fit and vertical placement: the font size at which a text fits its
// box (labels, text and drop-down fields, on screen and on paper), and the
// formatting rectangle that places an editor's lines vertically.
namespace tw::fields {

// Number of lines a text takes when wrapped at the given width (pixels),
// as the field's editor lays it out: breaks at word boundaries, or anywhere
// inside a word longer than the width; every paragraph counts at least one
// line, so an empty text is one line.
int wrappedLineCount(const QString &text, const QFont &font, int widthPx);

// Height of one line of text ("H") in twips.
double lineHeightTwips(const QFont &font);

// The design font size: a font size in points taken to the nearest whole
// number, halves to even (10.5 gives 10, 11.5 gives 12).
int designFontSizeOf(double pointSize);

// The text fit of labels, text boxes and drop-downs, the same on screen and
// on paper: which font size a text is drawn at and how many lines it takes.
// Each caller measures with its own fonts (the screen's, the printer's).
enum TextFitStyle {
    FitWrap = 0,           // the start size, lines wrapped at the box width
    FitShrinkToLine = 1,   // shrink until no line wraps and the lines fit the height
    FitWrapThenShrink = 2, // shrink until the wrapped lines fit the height
};

// What a fit measures at a trial size (points): the lines the text takes
// wrapped at the box's width, and the height of one line in the unit of the
// box's height.
struct FitMeasure {
    int lines = 1;
    double lineHeight = 0;
};

struct FitResult {
    double size = 0;   // the size to draw at
    int lines = 1;     // the lines at that size
    bool fits = true;  // false: not even the smallest size fits (size is the smallest)
};

// The shrinking fits try sizes from startSize down in steps of 0.2 point,
// the smallest not below 1 point, and take the first at which the text
// fits (a start below 1 point is only tried); the other fits keep
// startSize.
FitResult fitText(int style, const QString &text, double startSize, double boxHeight,
                  const std::function<FitMeasure(double size)> &measure);

// The lines a text has of itself: one more than its line breaks (CR LF, CR
// or LF).
int ownLineCount(const QString &text);

// The formatting rectangle, in pixels of the editor.
struct FormatRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FormatRect &) const = default;
};

// Vertical placement by AlignVertical (0 top, 1 bottom, 2 centre; any other
// value keeps currentTop) for n lines of height h, in an editor of height H
// at top T, left L and width W (all twips). A text taller than the editor
// centres the whole lines that fit; when not one line fits it starts at
// the top.
FormatRect placeLines(int alignVertical, int n, double h, double H, double T, double L, double W, int currentTop);

} // namespace tw::fields

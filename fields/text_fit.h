#pragma once
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

// Text fit and vertical placement of the editing field controls (text and
// drop-down fields): the font size at which a text fits the editor, and
// the formatting rectangle that places the lines vertically.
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

// The font size for a text by TextStyle: 1 shrinks to one line, 2 wraps
// and shrinks until the lines fit the height; from the design size down in
// quarter points to 1 point (1 when none passes). Returns nullopt when the
// size is not to be changed (another TextStyle, or a design size of 0).
// lineCount(size) and lineHeight(size) (twips) measure at a trial size.
std::optional<double> fitFontSize(int designSize, int textStyle, double editorHeightTwips,
                                  const std::function<int(double)> &lineCount,
                                  const std::function<double(double)> &lineHeight);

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
// centres the whole lines that fit.
FormatRect placeLines(int alignVertical, int n, double h, double H, double T, double L, double W, int currentTop);

} // namespace tw::fields

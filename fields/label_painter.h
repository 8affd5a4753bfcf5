#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;
class QPaintDevice;

// The label text painter: lays out and draws a label's shown text on any
// QPainter (the label field's image on screen, print rendering): an
// optional one-pixel border, then the text by its fit mode (wrap, shrink
// to one line, wrap then shrink, distributed, turned) and alignments.
// Plain functions, no widget. All measures are whole pixels of the target.
namespace tw::fields {

// TextStyle values of a label.
enum LabelTextStyle {
    LabelWrap = 0,
    LabelShrinkToLine = 1,
    LabelWrapThenShrink = 2,
    LabelDistributed = 3,
    LabelPrintSpacing = 4, // fixed print spacing; painted as LabelWrap
};

// Measures text in one font at a changeable size.
class LabelMetrics {
public:
    virtual ~LabelMetrics() = default;
    // The size (points) of the following measurements.
    virtual void setPointSize(double points) = 0;
    virtual double pointSize() const = 0;
    // Advance width of a text set on one line.
    virtual int textWidth(const QString &text) const = 0;
    // Height of one line: the cell height of "H". Turned text is measured
    // with the same two (its font is the label's, as tall as "H").
    virtual int lineHeight() const = 0;
};

// Measurements of a QFont on a paint device (nullptr: the screen).
class FontLabelMetrics : public LabelMetrics {
public:
    explicit FontLabelMetrics(const QFont &font, const QPaintDevice *device = nullptr);
    void setPointSize(double points) override;
    double pointSize() const override;
    int textWidth(const QString &text) const override;
    int lineHeight() const override;

    // The font at the current size.
    QFont font() const { return font_; }
    const QPaintDevice *device() const { return device_; }

private:
    QFont font_;
    const QPaintDevice *device_;
};

// What the painter reads of a label.
struct LabelPaintInput {
    QSize size;               // the label in pixels (W, H)
    QString text;             // the shown text
    QString value;            // only for the zero rule
    bool zeroStyle = true;
    int borderStyle = 1;      // 1 draws the border; also the text inset B
    QColor borderColor;
    int textStyle = LabelWrap;
    int textAngle = 0;        // degrees counter-clockwise; 0 or less: not turned
    int alignHorizontal = 0;  // 0 left, 1 right, 2 centre
    int alignVertical = 2;    // 0 top, 1 bottom, 2 centre
    int chrSpace = 0;         // distributed: extra pixels between characters
    int lineSpace = 0;        // distributed: extra pixels between lines; 0 one line
    int backStyle = 0;        // 0 transparent, 1 opaque
    QColor backColor;
    QColor foreColor;
    int baseFontSize = 9;     // whole points; every paint starts from it
};

// One piece of text to draw.
struct LabelTextRun {
    enum Kind {
        Line,    // a line of wrapped text; origin is the top-left of its cell
        Single,  // the distributed single line; charExtra after every character
        Cell,    // one character of the distributed grid, its cell at origin
        Turned,  // turned text; origin is the top-left corner of the unturned text
    };
    Kind kind = Line;
    QString text;
    QPoint origin;
    int width = 0;            // advance width of the text (with the extra spacing)
    int charExtra = 0;
    int angle = 0;
    QRect clip;               // the drawing rectangle the text is cut to; null: none
    bool operator==(const LabelTextRun &) const = default;
};

struct LabelLayout {
    bool border = false;
    // The font size the text is drawn at; the label keeps its font at this
    // size until the next paint.
    double pointSize = 0;
    // The text height the drawing rectangle was placed by (-1: none).
    int measuredHeight = -1;
    QList<LabelTextRun> runs;
};

// The lines of a text broken as a multi-line edit control breaks them for
// a width: at line breaks (CR LF, CR, LF), at spaces (kept at the end of
// the line, not counted in its width) and between East Asian characters; a
// word wider than the line is broken between characters. Every paragraph
// takes at least one line; a text ending in a line break takes no extra
// line. Lines are returned without their trailing spaces.
QStringList wrapLabelText(const QString &text, int width, const LabelMetrics &metrics);
// True for characters between which a line may break (CJK ideographs,
// kana, hangul, full-width forms and punctuation).
bool isEastAsianWide(char32_t ch);

// Lays the text out. Sets the metrics to the base size first and leaves
// them at the size the text is drawn at (LabelLayout::pointSize).
LabelLayout layoutLabel(const LabelPaintInput &in, LabelMetrics &metrics);

// Paints a label: clears to the back colour, draws the border and the text
// in `font` (its size is replaced by the base size and the fit). Returns the
// layout drawn. Text is drawn without antialiasing on a transparent label,
// so that only the exact back colour is see-through.
LabelLayout paintLabel(QPainter &painter, const LabelPaintInput &in, const QFont &font);
// Draws a layout's border and runs (no clearing).
void drawLabelLayout(QPainter &painter, const LabelPaintInput &in, const LabelLayout &layout,
                     const FontLabelMetrics &metrics);

// Makes every pixel of exactly the see-through colour transparent (the
// mask of a transparent label).
void applyLabelMask(QImage &image, const QColor &seeThrough);

} // namespace tw::fields

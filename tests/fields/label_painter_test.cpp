#include "fields/label_painter.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

// A fixed test font: at the base size Latin characters are `latin` pixels
// wide, East Asian ones `cjk`, lines `line` high; other sizes scale
// linearly (cut to whole pixels, at least one).
class FixedMetrics : public LabelMetrics {
public:
    explicit FixedMetrics(int latin = 6, int cjk = 12, int line = 16, double base = 10)
        : latin_(latin), cjk_(cjk), line_(line), base_(base), size_(base)
    {
    }
    void setPointSize(double points) override { size_ = points; }
    double pointSize() const override { return size_; }
    int textWidth(const QString &text) const override
    {
        int w = 0;
        for (uint c : text.toUcs4())
            w += scaled(isEastAsianWide(c) ? cjk_ : latin_);
        return w;
    }
    int lineHeight() const override { return scaled(line_); }

private:
    int scaled(int v) const { return std::max(1, int(v * size_ / base_)); }
    int latin_, cjk_, line_;
    double base_, size_;
};

LabelPaintInput label(int w, int h, const QString &text, int border = 0)
{
    LabelPaintInput in;
    in.size = QSize(w, h);
    in.text = text;
    in.borderStyle = border;
    in.baseFontSize = 10;
    in.backColor = Qt::white;
    in.foreColor = Qt::black;
    in.borderColor = Qt::blue;
    return in;
}

QStringList texts(const LabelLayout &l)
{
    QStringList out;
    for (const LabelTextRun &r : l.runs)
        out << r.text;
    return out;
}

QList<QPoint> origins(const LabelLayout &l)
{
    QList<QPoint> out;
    for (const LabelTextRun &r : l.runs)
        out << r.origin;
    return out;
}

} // namespace

// ---- line breaking ---------------------------------------------------------

struct WrapCase {
    const char *what;
    const char *text;
    int width;
    QStringList lines;
};

TEST(LabelPainter, LineBreaksWithTheFixedTestFont)
{
    // Latin 6 px, East Asian 12 px.
    const WrapCase cases[] = {
        {"fits on one line", "HELLO WORLD", 66, {"HELLO WORLD"}},
        {"breaks at the space", "HELLO WORLD", 60, {"HELLO", "WORLD"}},
        {"blanks at a break are not counted", "HELLO      WORLD", 30, {"HELLO", "WORLD"}},
        {"a long word is broken between characters", "ABCDEFGHIJKL", 60, {"ABCDEFGHIJ", "KL"}},
        {"a long word after a short one starts a line", "AB CDEFGHIJKLMN", 60, {"AB", "CDEFGHIJKL", "MN"}},
        {"between East Asian characters", "壹仟贰佰叁拾肆元伍角整", 60, {"壹仟贰佰叁", "拾肆元伍角", "整"}},
        {"mixed Latin and East Asian", "RMB 壹仟贰佰", 60, {"RMB 壹仟贰", "佰"}},
        {"a word stays whole after East Asian text", "壹仟ABCDEFG", 60, {"壹仟", "ABCDEFG"}},
        {"CR LF, LF and CR are line breaks", "A\r\nB\nC\rD", 60, {"A", "B", "C", "D"}},
        {"an empty paragraph is a line", "A\n\nB", 60, {"A", "", "B"}},
        {"a final line break adds no line", "ABC\n", 60, {"ABC"}},
        {"an empty text is one line", "", 60, {""}},
        {"leading blanks stay", "   AB", 60, {"   AB"}},
        {"a character wider than the line stands alone", "壹贰", 10, {"壹", "贰"}},
    };
    FixedMetrics m;
    for (const WrapCase &c : cases)
        EXPECT_EQ(wrapLabelText(QString::fromUtf8(c.text), c.width, m), c.lines) << c.what;
}

// ---- wrap mode ---------------------------------------------------------------

TEST(LabelPainter, MeasuringRectangleIsOnePixelNarrowerOnTheRightWithABorder)
{
    FixedMetrics m(1, 2, 16); // 1 px per Latin character
    struct Case {
        int border;
        int chars;
        int lines;
    } cases[] = {{1, 97, 1}, {1, 98, 2}, {0, 100, 1}, {0, 101, 2}};
    for (const Case &c : cases) {
        const LabelLayout l = layoutLabel(label(100, 40, QString(c.chars, QLatin1Char('x')), c.border), m);
        EXPECT_EQ(l.measuredHeight, 16 * c.lines) << "border " << c.border << " chars " << c.chars;
    }
}

TEST(LabelPainter, WrapAlignments)
{
    FixedMetrics m;
    struct Case {
        const char *what;
        int w, h, border, alignH, alignV;
        QPoint origin; // of "HELLO" (30 x 16)
    } cases[] = {
        {"left top", 100, 40, 0, 0, 0, {0, 0}},
        {"right bottom", 100, 40, 0, 1, 1, {70, 24}},
        {"centre centre", 100, 40, 0, 2, 2, {35, 12}},
        {"vertical other value: top 0", 100, 40, 1, 0, 5, {1, 0}},
        {"border: left top", 100, 40, 1, 0, 0, {1, 1}},
        {"border: right bottom", 100, 40, 1, 1, 1, {68, 22}},
        {"border: centre", 100, 40, 1, 2, 2, {34, 11}},
        {"half pixel to even (12.5 -> 12)", 100, 41, 0, 0, 2, {0, 12}},
        {"half pixel to even (13.5 -> 14)", 100, 43, 0, 0, 2, {0, 14}},
    };
    for (const Case &c : cases) {
        LabelPaintInput in = label(c.w, c.h, "HELLO", c.border);
        in.alignHorizontal = c.alignH;
        in.alignVertical = c.alignV;
        const LabelLayout l = layoutLabel(in, m);
        ASSERT_EQ(l.runs.size(), 1) << c.what;
        EXPECT_EQ(l.runs[0].origin, c.origin) << c.what;
        EXPECT_EQ(l.runs[0].kind, LabelTextRun::Line);
    }
    LabelPaintInput in = label(100, 40, "HELLO");
    in.alignHorizontal = 3;
    EXPECT_TRUE(layoutLabel(in, m).runs.isEmpty()) << "horizontal alignment 3 draws nothing";
}

TEST(LabelPainter, PartlyVisibleLastLineIsNotDrawn)
{
    FixedMetrics m;
    // three lines of 16 px in 40 px
    LabelPaintInput in = label(30, 40, "AAAAA BBBBB CCCCC");
    in.alignVertical = 0;
    LabelLayout l = layoutLabel(in, m);
    EXPECT_EQ(texts(l), (QStringList{"AAAAA", "BBBBB"}));
    EXPECT_EQ(l.measuredHeight, 48);

    // centred: the text block is taller than the label, the top moves above 0
    in.alignVertical = 2;
    l = layoutLabel(in, m);
    EXPECT_EQ(origins(l), (QList<QPoint>{{0, -4}, {0, 12}}));
    EXPECT_EQ(l.runs[0].clip, QRect(0, -4, 30, 44));

    // a label lower than one line still shows its first line, cut
    in = label(30, 10, "AAAAA BBBBB");
    in.alignVertical = 0;
    EXPECT_EQ(texts(layoutLabel(in, m)), (QStringList{"AAAAA"}));
}

TEST(LabelPainter, TextStylesZeroRuleAndBorder)
{
    FixedMetrics m;
    struct Case {
        const char *what;
        int textStyle;
        const char *value;
        bool zeroStyle;
        bool drawn;
    } cases[] = {
        {"style 4 paints like 0", 4, "", true, true},
        {"style 5 draws no text", 5, "", true, false},
        {"negative style draws no text", -1, "", true, false},
        {"Value 0 with ZeroStyle hides any Text", 0, "0", true, false},
        {"Value 0 without ZeroStyle", 0, "0", false, true},
        {"Value 0.00 is not caught", 0, "0.00", true, true},
    };
    for (const Case &c : cases) {
        LabelPaintInput in = label(100, 40, "TEXT", 1);
        in.textStyle = c.textStyle;
        in.value = QString::fromUtf8(c.value);
        in.zeroStyle = c.zeroStyle;
        const LabelLayout l = layoutLabel(in, m);
        EXPECT_EQ(!l.runs.isEmpty(), c.drawn) << c.what;
        EXPECT_TRUE(l.border) << c.what;
    }
    EXPECT_FALSE(layoutLabel(label(100, 40, "TEXT", 0), m).border);
    EXPECT_FALSE(layoutLabel(label(100, 40, "TEXT", 2), m).border) << "only 1 draws the border";
}

// ---- shrinking -----------------------------------------------------------------

TEST(LabelPainter, ShrinkToOneLineStepsDownInFifthsOfAPoint)
{
    FixedMetrics m; // 6 px per character at 10 pt, 5 px below 10 pt
    LabelPaintInput in = label(100, 40, "ABCDEFGHIJKLMNOPQRST"); // 120 px at 10 pt
    in.textStyle = LabelShrinkToLine;
    LabelLayout l = layoutLabel(in, m);
    EXPECT_DOUBLE_EQ(l.pointSize, 9.8);
    EXPECT_EQ(texts(l), (QStringList{"ABCDEFGHIJKLMNOPQRST"}));

    in.text = "ABCDEFGHIJ"; // fits at the base size
    EXPECT_DOUBLE_EQ(layoutLabel(in, m).pointSize, 10);

    // never fits (at least 1 px per character): nothing drawn, the font
    // ends at 1 point
    in = label(10, 40, "ABCDEFGHIJKLMNOPQRST");
    in.textStyle = LabelShrinkToLine;
    l = layoutLabel(in, m);
    EXPECT_TRUE(l.runs.isEmpty());
    EXPECT_DOUBLE_EQ(l.pointSize, 1);

    // a text of two lines of its own keeps them, as on paper
    in = label(100, 40, "A\nB");
    in.textStyle = LabelShrinkToLine;
    EXPECT_EQ(texts(layoutLabel(in, m)), (QStringList{"A", "B"}));

    // one line taller than the label shrinks until it fits the height
    in = label(100, 12, "AB");
    in.textStyle = LabelShrinkToLine;
    l = layoutLabel(in, m);
    EXPECT_DOUBLE_EQ(l.pointSize, 8); // a 16 px line is 12 px high from 8 points down (12.8 cut to 12)
    EXPECT_EQ(texts(l), (QStringList{"AB"}));
}

TEST(LabelPainter, WrapThenShrinkOnA20PixelLabel)
{
    // The text block must be no taller than the label inside its border.
    struct Case {
        int lineHeight;
        int border;
        double size;
    } cases[] = {{20, 0, 10}, {21, 0, 9.8}, {18, 1, 10}, {19, 1, 9.8}};
    for (const Case &c : cases) {
        FixedMetrics m(6, 12, c.lineHeight);
        LabelPaintInput in = label(100, 20, "SHORT", c.border);
        in.textStyle = LabelWrapThenShrink;
        const LabelLayout l = layoutLabel(in, m);
        EXPECT_DOUBLE_EQ(l.pointSize, c.size) << "line " << c.lineHeight << " border " << c.border;
        EXPECT_EQ(l.runs.size(), 1);
    }
}

// ---- distributed -----------------------------------------------------------------

TEST(LabelPainter, DistributedGrid)
{
    FixedMetrics m; // East Asian 12 x 16
    LabelPaintInput in = label(100, 60, "壹贰叁肆伍陆柒捌");
    in.textStyle = LabelDistributed;
    in.lineSpace = 5;
    in.chrSpace = 2;
    LabelLayout l = layoutLabel(in, m);
    EXPECT_EQ(origins(l), (QList<QPoint>{{0, 0}, {14, 0}, {28, 0}, {42, 0}, {56, 0}, {70, 0}, {84, 0}, {0, 21}}));

    in.size = QSize(96, 60); // 84 + 12 is not less than 96
    l = layoutLabel(in, m);
    EXPECT_EQ(l.runs[6].origin, QPoint(0, 21));

    // narrower than B plus one character: the first line stays empty
    in.size = QSize(12, 60);
    in.text = "壹贰";
    in.borderStyle = 1;
    l = layoutLabel(in, m);
    EXPECT_EQ(origins(l), (QList<QPoint>{{1, 22}, {1, 43}}));
}

TEST(LabelPainter, DistributedSingleLineReferencePoints)
{
    FixedMetrics m; // "ABC" 18 px, with 2 px after each character 24 px; "H" 16 px high
    struct Case {
        int w, h, border, alignH, alignV;
        QPoint topLeft;
    } cases[] = {
        {100, 40, 1, 0, 0, {1, 1}},
        {100, 40, 1, 1, 1, {74, 22}},   // right and bottom references at (98, 38)
        {100, 40, 1, 2, 2, {37, 11}},   // centre at 49, top (38 - 16) / 2
        {100, 40, 1, 3, 3, {0, 0}},
        {100, 41, 0, 0, 2, {0, 12}},    // 12.5 to even
        {100, 43, 0, 0, 2, {0, 14}},    // 13.5 to even
    };
    for (const Case &c : cases) {
        LabelPaintInput in = label(c.w, c.h, "ABC", c.border);
        in.textStyle = LabelDistributed;
        in.chrSpace = 2;
        in.alignHorizontal = c.alignH;
        in.alignVertical = c.alignV;
        const LabelLayout l = layoutLabel(in, m);
        ASSERT_EQ(l.runs.size(), 1);
        EXPECT_EQ(l.runs[0].kind, LabelTextRun::Single);
        EXPECT_EQ(l.runs[0].origin, c.topLeft) << c.alignH << "/" << c.alignV;
        EXPECT_EQ(l.runs[0].width, 24);
        EXPECT_EQ(l.runs[0].charExtra, 2);
    }
}

// ---- turned text -------------------------------------------------------------------

TEST(LabelPainter, TurnedTextReferencePoints)
{
    FixedMetrics m; // "ABCDE": Tw 30, Th 16
    struct Case {
        int angle, alignH, alignV;
        QPoint reference;
    } cases[] = {
        // 90: y Tw; H; (H + Tw) / 2 -- x 0; W - Th; (W - Th) / 2
        {90, 0, 0, {0, 30}}, {90, 1, 1, {84, 60}}, {90, 2, 2, {42, 45}},
        // 180: y Th; H; (H + Th) / 2 -- x Tw; W; (W + Tw) / 2
        {180, 0, 0, {30, 16}}, {180, 1, 1, {100, 60}}, {180, 2, 2, {65, 38}},
        // 270: y 0; H - Tw; (H - Tw) / 2 -- x Th; W; (W + Th) / 2
        {270, 0, 0, {16, 0}}, {270, 1, 1, {100, 30}}, {270, 2, 2, {58, 15}},
        // an alignment outside 0 to 2 leaves that coordinate 0
        {90, 3, 1, {0, 60}}, {270, 1, 7, {100, 0}},
        // any other angle: the middle, alignment ignored
        {45, 0, 0, {50, 30}}, {45, 1, 1, {50, 30}}, {360, 2, 2, {50, 30}},
    };
    for (const Case &c : cases) {
        LabelPaintInput in = label(100, 60, "ABCDE", 1); // no inset for turned text
        in.textAngle = c.angle;
        in.alignHorizontal = c.alignH;
        in.alignVertical = c.alignV;
        in.textStyle = LabelShrinkToLine; // fit modes do not apply
        const LabelLayout l = layoutLabel(in, m);
        ASSERT_EQ(l.runs.size(), 1);
        EXPECT_EQ(l.runs[0].kind, LabelTextRun::Turned);
        EXPECT_EQ(l.runs[0].origin, c.reference) << "angle " << c.angle << " align " << c.alignH << "/" << c.alignV;
        EXPECT_DOUBLE_EQ(l.pointSize, 10);
    }
    // odd sizes: the middle drops the remainder
    LabelPaintInput in = label(101, 61, "ABCDE");
    in.textAngle = 45;
    EXPECT_EQ(layoutLabel(in, m).runs[0].origin, QPoint(50, 30));
    // -90 paints unrotated
    in.textAngle = -90;
    EXPECT_EQ(layoutLabel(in, m).runs[0].kind, LabelTextRun::Line);
    // a turn beyond 3276 degrees draws as the same angle within one turn
    in.textAngle = 3690;
    EXPECT_EQ(layoutLabel(in, m).runs[0].angle, 90);
}

// ---- drawing with a real font ------------------------------------------------------

namespace {

QFont monoFont()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(10);
    return f;
}

int countColour(const QImage &img, QRgb colour, const QRect &area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
            if (img.pixel(x, y) == colour)
                ++n;
    return n;
}

} // namespace

TEST(LabelPainter, RealFontBreaksAndDrawsLines)
{
    QImage img(200, 80, QImage::Format_ARGB32);
    img.fill(Qt::white);
    FontLabelMetrics fm(monoFont(), &img);
    const int w6 = fm.textWidth(QStringLiteral("AAAAAA")); // six characters of the fixed-pitch font
    ASSERT_GT(w6, 0);
    EXPECT_EQ(wrapLabelText(QStringLiteral("AAAA BBBB"), w6, fm), (QStringList{"AAAA", "BBBB"}));
    EXPECT_EQ(wrapLabelText(QStringLiteral("AAAAAAAA"), w6, fm), (QStringList{"AAAAAA", "AA"}));

    LabelPaintInput in = label(w6, 80, QStringLiteral("AAAA BBBB"), 0);
    in.alignVertical = 0;
    in.backStyle = 0; // drawn without antialiasing: whole pixels of the fore colour
    QPainter p(&img);
    const LabelLayout l = paintLabel(p, in, monoFont());
    p.end();
    ASSERT_EQ(l.runs.size(), 2);
    const int lh = fm.lineHeight();
    EXPECT_EQ(l.runs[1].origin, QPoint(0, lh));
    // ink in both line cells, none below them
    const QRgb black = QColor(Qt::black).rgb();
    EXPECT_GT(countColour(img, black, QRect(0, 0, w6, lh)), 0);
    EXPECT_GT(countColour(img, black, QRect(0, lh, w6, lh)), 0);
    EXPECT_EQ(countColour(img, black, QRect(0, 2 * lh + 1, w6, 80)), 0);
}

TEST(LabelPainter, BorderAndMask)
{
    QImage img(60, 30, QImage::Format_ARGB32);
    LabelPaintInput in = label(60, 30, QStringLiteral("HI"), 1);
    in.foreColor = Qt::black;
    in.borderColor = QColor(84, 165, 213);
    QPainter p(&img);
    paintLabel(p, in, monoFont());
    p.end();
    EXPECT_EQ(img.pixel(0, 0), in.borderColor.rgb());
    EXPECT_EQ(img.pixel(59, 29), in.borderColor.rgb());
    EXPECT_EQ(img.pixel(1, 1), QColor(Qt::white).rgb());
    applyLabelMask(img, Qt::white);
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0) << "the back colour is see-through";
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255) << "the border stays";
    EXPECT_GT(countColour(img, QColor(Qt::black).rgb(), img.rect()), 0) << "the text stays";
}

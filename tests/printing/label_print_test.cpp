#include "printingtest.h"

#include <optional>

using namespace tw::printing;
using namespace tw::print;
using tw::test::field;
using tw::test::kTwipsTolerance;

namespace {

const QString kLabel = QStringLiteral("标签");

// Full-width Chinese characters in the print font 宋体 are one em wide and
// one em high: at 9 points 180 twips, 12 pixels.
const QString kHan = QStringLiteral("一二三四五六七八九十百千万");

QString fontOfSize(double points)
{
    return QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=") +
           QString::number(points);
}

class LabelPrint : public tw::test::RenderFixture {
protected:
    // Guards the measurements the expected values are built on.
    void expectEmWide(double points)
    {
        tw::FontText f = tw::FontText::parse(fontOfSize(points));
        surface.setFont(f);
        surface.setTextCharacterExtra(0);
        ASSERT_NEAR(surface.textWidth(QStringLiteral("汉")), points * 20, 1e-6);
        ASSERT_NEAR(surface.textHeight(QStringLiteral("汉")), points * 20, 1e-6);
    }
};

TEST_F(LabelPrint, RotatedTextWorkedExample)
{
    // One character at 56.7 points measures 1134 twips: tw = 20 mm.
    expectEmWide(56.7);
    auto f = field(kLabel, QStringLiteral("A"), 20, 30, 40, 10, QStringLiteral("汉"));
    f.prtFont = fontOfSize(56.7);
    f.mt[3] = f.mt[4] = QStringLiteral("0");
    f.mt[11] = QStringLiteral("90");
    render({f});
    const auto texts = opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].angle, 900);
    EXPECT_NEAR(texts[0].box.left(), 1134, kTwipsTolerance);
    EXPECT_NEAR(texts[0].box.top(), 2835, kTwipsTolerance);
    EXPECT_NEAR(texts[0].box.width(), 2268, kTwipsTolerance);
    EXPECT_NEAR(texts[0].box.height(), 567, kTwipsTolerance);
    EXPECT_EQ(surface.textAngle(), 0) << "the angle is set back";
}

TEST_F(LabelPrint, DirectionSpacingAndBoxOfFitZero)
{
    expectEmWide(9);
    struct Case {
        const char *direction;
        const char *vertical, *horizontal;
        double spacing;
        int angle, extra;
        double dx, dy;  // offset from the control's corner, mm
        bool recordBox; // drawn with the record's size (rotated) or the control's
    };
    // Control box 40 × 10 mm at (20, 30), record size 44 × 12 mm.
    const Case cases[] = {
        {"0", "2", "2", 2.5, 0, 2, 0, 0, false},
        {"abc", "2", "2", 3.5, 0, 4, 0, 0, false},      // no number: unrotated
        {"180", "2", "2", -1, 1800, -1, 44, 12, true},  // code 7 moves by the record size
        {"0.15", "0", "0", 0, 2, 0, 0, 0, true},        // rotated, no cell: the corner
        {"90.04", "0", "0", 0, 900, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        auto f = field(kLabel, QStringLiteral("A"), 20, 30, 40, 10, QStringLiteral("汉字"));
        f.width = 44;
        f.height = 12;
        f.mt[3] = QString::fromUtf8(c.vertical);
        f.mt[4] = QString::fromUtf8(c.horizontal);
        f.mt[11] = QString::fromUtf8(c.direction);
        f.prtChrSpace = c.spacing;
        RenderOptions o;
        o.printOffsetX = 1;
        o.printOffsetY = 2;
        render({f}, o);
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), 1u) << c.direction;
        EXPECT_EQ(texts[0].angle, c.angle) << c.direction;
        EXPECT_EQ(texts[0].characterExtra, c.extra) << c.direction;
        EXPECT_NEAR(texts[0].box.left(), (20 + c.dx + 1) * 56.7, kTwipsTolerance) << c.direction;
        EXPECT_NEAR(texts[0].box.top(), (30 + c.dy + 2) * 56.7, kTwipsTolerance) << c.direction;
        EXPECT_NEAR(texts[0].box.width(), (c.recordBox ? 44 : 40) * 56.7, kTwipsTolerance) << c.direction;
        EXPECT_NEAR(texts[0].box.height(), (c.recordBox ? 12 : 10) * 56.7, kTwipsTolerance) << c.direction;
        EXPECT_EQ(surface.textAngle(), 0);
    }
}

TEST_F(LabelPrint, ShrinkFitsDrawAtTheSizeThatFits)
{
    // The limits are set between the text's measures at two sizes, so the
    // text fits from a chosen size down.
    const auto widthAt = [&](const QString &text, double size) {
        surface.setFont(tw::FontText::parse(fontOfSize(size)));
        return surface.textWidth(text);
    };
    const double wrapWidth = 410; // two characters a line at 9.8 and 10 points
    const auto heightAt = [&](const QString &text, double size) {
        surface.setFont(tw::FontText::parse(fontOfSize(size)));
        surface.textBox(text, 0, 0, wrapWidth, 1000, true, true);
        return surface.measuredTextHeight();
    };
    struct Case {
        const char *what;
        const char *type;
        const char *fit;
        double start;
        QString text;
        std::optional<double> fitsAt; // none: the limit is 1 twip
    };
    const QString six = QStringLiteral("汉字汉字汉字"), four = QStringLiteral("汉字汉字");
    const Case cases[] = {
        {"label one line", "标签", "1", 10, six, 9.8},
        {"label fits at once", "标签", "1", 10, six, 10},
        {"label never fits", "标签", "1", 10, six, std::nullopt},
        {"fits at one of the smallest steps", "标签", "1", 9, six, 1.2},
        {"below one point: only tried", "标签", "1", 0.8, six, 0.8},
        {"text box one line", "编辑框", "1", 10, six, 9.8},
        {"label wrapped", "标签", "2", 10, four, 9.8},
        {"drop-down wrapped", "下拉框", "2", 10, four, 9.8},
        {"empty text fits at once", "编辑框", "1", 10, QString(), 10},
    };
    for (const Case &c : cases) {
        const bool wrap = c.fit == std::string("2");
        double limitWidth = wrap ? wrapWidth : 1, limitHeight = wrap ? 1 : 300;
        if (c.fitsAt) {
            const double at = *c.fitsAt, above = at + 0.2;
            if (wrap)
                limitHeight = (heightAt(c.text, at) + heightAt(c.text, above)) / 2;
            else
                limitWidth = (widthAt(c.text, at) + widthAt(c.text, above)) / 2;
        }
        auto f = field(QString::fromUtf8(c.type), QStringLiteral("A"), 20, 30, limitWidth / 56.7, limitHeight / 56.7,
                       c.text);
        f.prtFont = fontOfSize(c.start);
        if (f.type != tw::templates::FieldType::Label) {
            // Text boxes and drop-downs draw into the record's box.
            f.width += 1;
            f.height += 1;
        }
        f.mt[6] = QString::fromUtf8(c.fit);
        render({f});
        const auto texts = opsOf<TextOp>();
        const bool drawn = c.fitsAt.has_value();
        if (!drawn) {
            EXPECT_TRUE(texts.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_NEAR(texts[0].font.size, *c.fitsAt, 1e-9) << c.what;
        EXPECT_EQ(texts[0].wordWrap, wrap) << c.what;
        EXPECT_NEAR(texts[0].box.width(), f.width * 56.7, kTwipsTolerance) << c.what;
        EXPECT_NEAR(texts[0].box.height(), f.height * 56.7, kTwipsTolerance) << c.what;
    }
}

TEST_F(LabelPrint, PerCharacterFitsBreakLines)
{
    expectEmWide(9);
    struct Case {
        const char *what;
        const char *type;
        const char *fit;
        int lineSpace;             // the control's switch of fit 3
        const char *gap, *lineGap; // MT10, MT11 (design pixels)
        double fixedGap;           // PrtChrSpace, mm
        double designWidth;
        int align;
        std::vector<std::pair<double, double>> at; // (x, y) of each character, mm
    };
    // A 40 × 10 mm field designed 160 × 40 pixels: 0.25 mm a pixel, so a
    // 12-pixel character is 3 mm.
    auto row = [](double advance, int perLine, double lineStep, int count) {
        std::vector<std::pair<double, double>> at;
        for (int i = 0; i < count; ++i)
            at.push_back({(i % perLine) * advance, (i / perLine) * lineStep});
        return at;
    };
    const Case cases[] = {
        // 3.5 mm a character: the twelfth starts a new line (38.5 + 3.5 ≥ 40).
        {"distributed", "标签", "3", 1, "2", "4", 0, 160, Align::LeftMiddle, row(3.5, 11, 0.25 * 16, 13)},
        // 4 mm: the tenth would end exactly at the edge and moves down.
        {"distributed, edge", "标签", "3", 1, "4", "0", 0, 160, Align::LeftMiddle, row(4, 9, 3, 13)},
        // Fixed 1 mm gap: tests 3 mm only, so the tenth stays (36 + 3 < 40).
        {"fixed gap", "标签", "4", 0, "", "", 1, 160, Align::CenterBottom, row(4, 10, 3, 13)},
        {"text box fixed gap", "编辑框", "4", 0, "", "", 1, 160, Align::CenterBottom, row(4, 10, 3, 13)},
    };
    for (const Case &c : cases) {
        auto f = field(QString::fromUtf8(c.type), QStringLiteral("A"), 20, 30, 40, 10, kHan);
        f.designWidth = c.designWidth;
        f.designHeight = 40;
        f.mt[3] = QStringLiteral("1");
        f.mt[4] = QStringLiteral("2");
        f.mt[6] = QString::fromUtf8(c.fit);
        f.mt[9] = QString::fromUtf8(c.gap);
        f.mt[10] = QString::fromUtf8(c.lineGap);
        f.lineSpace = c.lineSpace;
        f.prtChrSpace = c.fixedGap;
        render({f});
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), c.at.size()) << c.what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, kHan.at(qsizetype(i))) << c.what;
            EXPECT_NEAR(texts[i].box.left(), (20 + c.at[i].first) * 56.7, kTwipsTolerance) << c.what << " " << i;
            EXPECT_NEAR(texts[i].box.top(), (30 + c.at[i].second) * 56.7, kTwipsTolerance) << c.what << " " << i;
            EXPECT_NEAR(texts[i].box.width(), 180, kTwipsTolerance) << "a square one line high";
            EXPECT_NEAR(texts[i].box.height(), 180, kTwipsTolerance);
            EXPECT_EQ(texts[i].align, c.align) << c.what;
        }
    }
}

TEST_F(LabelPrint, PerCharacterEdgeCases)
{
    expectEmWide(9);
    // Each character alone is wider than the field: every one, the first
    // too, starts a line lower.
    auto wide = field(kLabel, QStringLiteral("A"), 20, 30, 40, 10, kHan.left(3));
    wide.designWidth = 4;
    wide.designHeight = 40;
    wide.mt[6] = QStringLiteral("4");
    render({wide});
    auto texts = opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(texts[i].box.left(), 20 * 56.7, kTwipsTolerance);
        EXPECT_NEAR(texts[i].box.top(), (30 + 3 * (i + 1)) * 56.7, kTwipsTolerance);
    }

    // Without a design size there is no scale: nothing prints.
    wide.designHeight = 0;
    render({wide});
    EXPECT_TRUE(opsOf<TextOp>().empty());

    // Distributed text with line spacing 0 is one box with the control's
    // character extra and the field's alignment.
    auto oneBox = field(kLabel, QStringLiteral("B"), 20, 30, 40, 10, QStringLiteral("分散"));
    oneBox.mt[6] = QStringLiteral("3");
    oneBox.mt[9] = QStringLiteral("7");
    oneBox.chrSpace = 5;
    oneBox.lineSpace = 0;
    render({oneBox});
    texts = opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("分散"));
    EXPECT_EQ(texts[0].characterExtra, 5);
    EXPECT_EQ(texts[0].align, Align::LeftTop) << "MT4 and MT5 empty";
    EXPECT_NEAR(texts[0].box.width(), 40 * 56.7, kTwipsTolerance);

    // A fit other than 0 to 4 prints nothing; an empty per-character text
    // draws nothing either.
    oneBox.mt[6] = QStringLiteral("5");
    render({oneBox});
    EXPECT_TRUE(opsOf<TextOp>().empty());
    oneBox.mt[6] = QStringLiteral("4");
    oneBox.text.clear();
    render({oneBox});
    EXPECT_TRUE(opsOf<TextOp>().empty());
}

} // namespace

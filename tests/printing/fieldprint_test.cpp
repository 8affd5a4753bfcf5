/*
 * Renders single fields of each printable kind and checks the operations they leave on the
 * surface: text boxes, strokes, codes and pictures. Cases are tables whose rows change a few
 * settings of a field, render it and compare positions in twips, worked out from millimetres. Each
 * render is judged by its own operations alone, so a field can be changed and rendered again
 * within a test. Settings given in design pixels, such as label gaps and header heights, are
 * scaled by print size over design size, and a design size of zero therefore mostly means that
 * nothing is printed.
 */
#include "printingtest.h"

#include <QLineF>
#include <optional>

using namespace tw::printing;
using namespace tw::print;
using tw::test::field;
using tw::test::kTwipsTolerance;

namespace {

class FieldPrint : public tw::test::RenderFixture {
protected:
    // (left, width) in mm from `origin`, and the text, of every text box.
    struct Box {
        double left, width;
        QString text;
    };
    // Compares count, order, text and horizontal placement; top and height are left to the
    // callers. A box 19 mm from an origin of 20 is expected at 39 * 56.7 = 2211.3 twips. The
    // ASSERT leaves only this helper, so after a wrong count the calling test goes on.
    void expectBoxes(const std::vector<Box> &expected, double origin, const char *what)
    {
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), expected.size()) << what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, expected[i].text) << what << " " << i;
            EXPECT_NEAR(texts[i].box.left(), (origin + expected[i].left) * 56.7, kTwipsTolerance) << what << " " << i;
            EXPECT_NEAR(texts[i].box.width(), expected[i].width * 56.7, kTwipsTolerance) << what << " " << i;
        }
    }
};

TEST_F(FieldPrint, TextBoxAndDropDownFitZero)
{
    struct Case {
        const char *type;
        const char *mt4, *mt5, *mt6;
        double spacing;
        int align, extra;
    };
    // In a text box MT4 sets the horizontal and MT5 the vertical place: "1" and "2" give centre
    // and bottom. In the drop-down row the "0" in MT4 has no effect. Spacing is rounded to whole
    // units, halves to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const Case cases[] = {
        {"编辑框", "1", "2", "", 2.5, Align::CenterBottom, 2},
        {"编辑框", "2", "1", "", 3.5, Align::RightMiddle, 4},
        // A drop-down aligns by MT5 and MT6.
        {"下拉框", "0", "2", "1", 0, Align::RightMiddle, 0},
    };
    for (const Case &c : cases) {
        auto f = field(QString::fromUtf8(c.type), QStringLiteral("A"), 20, 30, 40, 10, QStringLiteral("内容"));
        f.width = 50; // the record's box is the one drawn
        f.height = 12;
        f.mt[3] = QString::fromUtf8(c.mt4);
        f.mt[4] = QString::fromUtf8(c.mt5);
        f.mt[5] = QString::fromUtf8(c.mt6);
        // MT7 chooses the fit in this kind of field; in dates and spaced boxes the same slot holds
        // a gap in design pixels.
        f.mt[6] = QStringLiteral("0");
        f.prtChrSpace = c.spacing;
        render({f});
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), 1u) << c.type;
        EXPECT_EQ(texts[0].align, c.align) << c.type << c.mt4 << c.mt5 << c.mt6;
        EXPECT_EQ(texts[0].characterExtra, c.extra) << c.type;
        EXPECT_EQ(texts[0].angle, 0);
        EXPECT_EQ(texts[0].box, QRectF(20 * 56.7, 30 * 56.7, 50 * 56.7, 12 * 56.7)) << c.type;
    }

    // An empty text box that is not required: an empty box in fit 0,
    // nothing in fit 4; a fit that does not exist prints nothing.
    auto empty = field(QStringLiteral("编辑框"), QStringLiteral("A"), 20, 30, 40, 10);
    // One field is reused and only its fit changes, so a differing count can come only from the
    // fit.
    for (const auto &[fit, boxes] : {std::pair{"0", 1u}, std::pair{"4", 0u}, std::pair{"3", 0u}}) {
        empty.mt[6] = QString::fromUtf8(fit);
        render({empty});
        EXPECT_EQ(opsOf<TextOp>().size(), boxes) << fit;
    }
}

TEST_F(FieldPrint, DatesByPartsWholeOrCharacters)
{
    struct Case {
        const char *what;
        const char *style; // MT1
        // With labels shown in style "0", the whole text goes into one box as wide as the field.
        // The width list is then ignored, and no design width is needed because no gap has to be
        // scaled.
        bool showLabel;
        // Both are lists separated by commas, the widths in millimetres. Parts and widths are
        // paired from the front, and the shorter list ends the printing: three parts with two
        // widths print two parts.
        const char *widths, *text;
        const char *labelGap; // MT7, design pixels
        double designWidth;
        // Each box starts where the one before ended plus the gap: 0, then 0 + 14 + 5 = 19, then
        // 19 + 8 + 5 = 32. A width that is not a number counts as zero and its part is not
        // printed, but its gap still counts, so the third part starts at 19 + 0 + 5 = 24.
        std::vector<Box> boxes;
    };
    // 60 mm designed 240 pixels wide: a 20-pixel label gap is 5 mm.
    const Case cases[] = {
        {"parts", "0", false, "14,8,8", "2013,03,01", "20", 240,
         {{0, 14, QStringLiteral("2013")}, {19, 8, QStringLiteral("03")}, {32, 8, QStringLiteral("01")}}},
        {"fewer parts", "0", false, "14,8,8", "2013,03", "20", 240,
         {{0, 14, QStringLiteral("2013")}, {19, 8, QStringLiteral("03")}}},
        {"fewer widths", "0", false, "14,8", "2013,03,01", "20", 240,
         {{0, 14, QStringLiteral("2013")}, {19, 8, QStringLiteral("03")}}},
        {"no widths", "0", false, "", "2013,03,01", "20", 240, {}},
        {"no text", "0", false, "14,8,8", "", "20", 240, {}},
        {"width not a number", "0", false, "14,x,8", "2013,03,01", "20", 240,
         {{0, 14, QStringLiteral("2013")}, {24, 8, QStringLiteral("01")}}},
        {"labels shown", "0", true, "14,8,8", "2013年03月01日", "20", 240,
         {{0, 60, QStringLiteral("2013年03月01日")}}},
        {"no design width", "0", false, "14,8,8", "2013,03,01", "20", 0, {}},
        {"custom, no design width", "5", true, "", "2013-03-01", "0", 0, {}},
        {"labels shown, no design width", "0", true, "", "2013年", "20", 0,
         {{0, 60, QStringLiteral("2013年")}}},
    };
    for (const Case &c : cases) {
        auto f = field(QStringLiteral("日期"), QStringLiteral("D"), 20, 30, 60, 10, QString::fromUtf8(c.text));
        f.designWidth = c.designWidth;
        f.mt[0] = QString::fromUtf8(c.style);
        f.mt[6] = QString::fromUtf8(c.labelGap);
        f.showLabel = c.showLabel;
        f.prtChrSpaceList = QString::fromUtf8(c.widths);
        render({f});
        expectBoxes(c.boxes, 20, c.what);
        // Rows that expect no boxes pass through here without a check, as there is nothing to loop
        // over.
        for (const TextOp &t : opsOf<TextOp>()) {
            EXPECT_EQ(t.align, Align::CenterMiddle) << c.what;
            EXPECT_NEAR(t.box.top(), 30 * 56.7, kTwipsTolerance) << c.what;
            EXPECT_NEAR(t.box.height(), 10 * 56.7, kTwipsTolerance) << c.what;
        }
    }
}

TEST_F(FieldPrint, CustomDateRunsCharacterByCharacter)
{
    // Full-width characters at 9 points are 12 pixels: a quarter of that in
    // millimetres, plus the label gap after every character; nothing stops
    // them at the field's edge.
    for (const auto &[gap, advance] : {std::pair{"0", 3.0}, std::pair{"4", 4.0}}) {
        auto f = field(QStringLiteral("日期"), QStringLiteral("D"), 20, 30, 6, 10, QStringLiteral("二零一三年"));
        // The gap is scaled by this print width, not by the record's width of 6 mm: 4 pixels * 60
        // / 240 = 1 mm, which makes the advance 3 + 1 = 4 mm. Five characters cover 15 mm or more
        // and so run well past the 6 mm box.
        f.prtWidth = 60;
        f.designWidth = 240;
        f.mt[0] = QStringLiteral("5");
        f.mt[6] = QString::fromUtf8(gap);
        render({f});
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(texts[i].align, Align::LeftMiddle);
            EXPECT_NEAR(texts[i].box.left(), (20 + i * advance) * 56.7, kTwipsTolerance) << gap << " " << i;
            // Nine points are 9 * 20 = 180 twips. That is slightly more than the 3 mm advance of
            // 170.1, so without a gap neighbouring boxes overlap a little.
            EXPECT_NEAR(texts[i].box.width(), 180, kTwipsTolerance) << "one line high";
            EXPECT_NEAR(texts[i].box.height(), 10 * 56.7, kTwipsTolerance);
        }
    }
}

TEST_F(FieldPrint, AmountColumnsBelowTheHeaderBand)
{
    struct Case {
        const char *what;
        const char *header; // MT2, design pixels
        double designHeight;
        // The header is cut off the top: 16 pixels * 12 / 48 = 4 mm, so the columns start at 50 +
        // 4 = 54 mm and are 12 - 4 = 8 mm high. A header of 48 pixels takes all 12 mm and leaves
        // no room, and without a design height there is no scale to work with.
        double top, height; // mm
        bool drawn;
    };
    // 12 mm printed, 48 pixels designed: a 16-pixel header is 4 mm.
    const Case cases[] = {
        {"header skipped", "16", 48, 54, 8, true},
        {"no header", "0", 48, 50, 12, true},
        {"no design height", "16", 0, 0, 0, false},
        {"header fills the field", "48", 48, 0, 0, false},
    };
    const QString text = QStringLiteral("  ￥1230");
    for (const Case &c : cases) {
        auto f = field(QStringLiteral("金额明细"), QStringLiteral("M"), 100, 50, 20, 12, text);
        // The column pitch in millimetres. Seven columns need 35 mm, although the field is only 20
        // mm wide.
        f.prtChrSpace = 5;
        f.designHeight = c.designHeight;
        f.mt[1] = QString::fromUtf8(c.header);
        render({f});
        if (!c.drawn) {
            EXPECT_TRUE(opsOf<TextOp>().empty()) << c.what;
            continue;
        }
        // Seven 5 mm columns from 100 mm, blanks included, whatever the
        // field's print width.
        expectBoxes({{0, 5, QStringLiteral(" ")}, {5, 5, QStringLiteral(" ")}, {10, 5, QStringLiteral("￥")},
                     {15, 5, QStringLiteral("1")}, {20, 5, QStringLiteral("2")}, {25, 5, QStringLiteral("3")},
                     {30, 5, QStringLiteral("0")}},
                    100, c.what);
        for (const TextOp &t : opsOf<TextOp>()) {
            EXPECT_NEAR(t.box.top(), c.top * 56.7, kTwipsTolerance) << c.what;
            EXPECT_NEAR(t.box.height(), c.height * 56.7, kTwipsTolerance) << c.what;
            EXPECT_EQ(t.align, Align::CenterMiddle);
        }
    }
}

TEST_F(FieldPrint, SpacedBoxesAdvanceByPitchWithTheSealMark)
{
    // 40 mm designed 160 pixels, a 4-pixel gap: 5 mm boxes 6 mm apart.
    auto f = field(QStringLiteral("间隔框"), QStringLiteral("S"), 20, 30, 40, 8, QStringLiteral("  ×叁"));
    f.prtChrSpace = 5;
    f.designWidth = 160;
    f.mt[0] = QStringLiteral("0");
    // The gap is 4 * 40 / 160 = 1 mm, so box i starts at i * (5 + 1) mm from the field's left
    // edge.
    f.mt[6] = QStringLiteral("4");
    f.prtFontColor = 255;
    // An arbitrary width, set so that the check further down can tell whether drawing the seal put
    // the pen back.
    surface.setPenWidth(7.0);
    render({f});
    // The third character, at 12 mm, is missing from the text operations because it is drawn as
    // lines. It still takes up its place, so the next one stands at 18 mm.
    expectBoxes({{0, 5, QStringLiteral(" ")}, {6, 5, QStringLiteral(" ")}, {18, 5, QStringLiteral("叁")}}, 20,
                "amount places");
    // The box after the seal is back in the field's font.
    EXPECT_EQ(opsOf<TextOp>().back().font, tw::FontText::parse(f.prtFont));

    // The seal is drawn as strokes centred in box 2 (32 to 37 mm), in the
    // text colour, its circle 0.7 em across, em = 9 + 2 points.
    const auto lines = opsOf<LineOp>();
    ASSERT_FALSE(lines.empty());
    QRectF bounds;
    for (const LineOp &l : lines) {
        // Strokes may run leftwards or upwards, which would give a rectangle of negative size, so
        // each is normalised first. A level or upright stroke still counts, because uniting skips
        // a rectangle only if both its sides are zero.
        bounds |= QRectF(l.from, l.to).normalized();
        EXPECT_EQ(l.pen.color, QColor(Qt::red));
        EXPECT_EQ(l.pen.style, 0);
    }
    // Box 2 starts at 20 + 2 * 6 = 32 mm and is 5 mm wide and 8 mm high.
    const QRectF box(32 * 56.7, 30 * 56.7, 5 * 56.7, 8 * 56.7);
    EXPECT_NEAR(bounds.center().x(), box.center().x(), 1e-6);
    EXPECT_NEAR(bounds.center().y(), box.center().y(), 1e-6);
    // This is 0.7 * 11 points * 20 twips = 154 twips. As the bounds cover all strokes, the cross
    // must stay within the circle's width.
    EXPECT_NEAR(bounds.width(), 0.7 * (9 + 2) * 20, 1e-6);
    EXPECT_DOUBLE_EQ(surface.penWidth(), 7.0) << "the pen is left as it was";

    // "×" is the seal only in amount places; the code styles print it.
    f.mt[0] = QStringLiteral("1");
    // Without a gap the boxes touch, so the pitch falls from 6 to 5 mm.
    f.mt[6] = QStringLiteral("0");
    render({f});
    expectBoxes({{0, 5, QStringLiteral(" ")}, {5, 5, QStringLiteral(" ")}, {10, 5, QStringLiteral("×")},
                 {15, 5, QStringLiteral("叁")}},
                20, "code style");
    EXPECT_TRUE(opsOf<LineOp>().empty());

    // Without a design width nothing prints.
    f.designWidth = 0;
    // This holds even with the gap at zero, where the scale would make no difference to the
    // result.
    render({f});
    EXPECT_TRUE(ops().empty());
}

TEST_F(FieldPrint, CheckBoxMarkIsSmallerThanItsFont)
{
    struct Case {
        const char *font;
        // The mark's size depends on weight: from 12 points, a bold font gives 9 and a regular one
        // 10.
        double size;
    };
    const Case cases[] = {
        {"Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12", 9},
        {"Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12", 10},
    };
    for (const Case &c : cases) {
        auto f = field(QStringLiteral("检查框"), QStringLiteral("C"), 20, 30, 6, 6, QStringLiteral("√"));
        f.prtFont = QString::fromUtf8(c.font);
        f.width = 7; // the record's box
        render({f});
        const auto texts = opsOf<TextOp>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, QStringLiteral("√"));
        EXPECT_EQ(texts[0].font.size, c.size) << c.font;
        EXPECT_EQ(texts[0].align, Align::CenterMiddle);
        EXPECT_EQ(texts[0].box, QRectF(20 * 56.7, 30 * 56.7, 7 * 56.7, 6 * 56.7));
    }
}

TEST_F(FieldPrint, CodesAndPicturesFillTheRecordBox)
{
    tw::barcode::Code code;
    code.symbology = tw::barcode::Symbology::Ean13;
    code.value = QStringLiteral("4901234567894");
    auto codeField = field(QStringLiteral("条形码"), QStringLiteral("K"), 20, 30, 40, 15);
    codeField.code = code;
    // Only the record's width is changed, here to 45 mm, so the expected rectangle shows that the
    // code follows the record and not the 40 mm print width. The picture does the same with its
    // height.
    codeField.width = 45;
    // An upright picture going into a wide box: had its proportions been kept, the rectangle below
    // would be narrower than 40 mm.
    QImage picture(3, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    auto pictureField = field(QStringLiteral("图片"), QStringLiteral("P"), 70, 30, 40, 15);
    pictureField.picture = picture;
    pictureField.height = 20;
    RenderOptions o;
    o.printOffsetX = 1;
    o.printOffsetY = 2;
    // Unlike the pen width, this setting is not put back after rendering: the surface starts with
    // -4 and is left at -1.
    surface.setPrintQuality(-4);
    render({codeField, pictureField}, o);
    ASSERT_EQ(ops().size(), 2u);
    const auto &c = std::get<CodeOp>(ops()[0]);
    EXPECT_EQ(c.code.value, code.value);
    EXPECT_EQ(c.code.symbology, code.symbology);
    // Both offsets are added before the change to twips: 20 + 1 = 21 mm across and 30 + 2 = 32 mm
    // down. They move the box and leave its size alone.
    EXPECT_EQ(c.rect, QRectF(21 * 56.7, 32 * 56.7, 45 * 56.7, 15 * 56.7));
    const auto &p = std::get<PictureOp>(ops()[1]);
    EXPECT_EQ(p.rect, QRectF(71 * 56.7, 32 * 56.7, 40 * 56.7, 20 * 56.7)) << "stretched, proportions ignored";
    EXPECT_TRUE(p.smooth) << "drawn at high quality";
    EXPECT_EQ(surface.printQuality(), -1) << "draft quality afterwards";
}

} // namespace

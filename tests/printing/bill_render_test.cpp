/*
 * Draws single bills onto a print surface and checks the recorded drawing operations: their order,
 * position, pen, font and colour. Each test builds fields or shapes, sets the options, calls
 * render() and reads the operations back through ops() or opsOf(). Positions go in as millimetres
 * and come out as twips, 56.7 to the millimetre. Outside a batch, render() opens and closes the
 * document itself; in a batch the caller opens it first and closes it afterwards. The surface is
 * shared by all passes of a test, so several tests also check that nothing left on it affects the
 * next drawing.
 */
#include "platform/messages.h"
#include "templates/template_record.h"

#include <QFile>
#include "printingtest.h"

using namespace tw::printing;
using namespace tw::print;
using tw::test::field;
using tw::test::kTwipsTolerance;
using tw::test::shape;

namespace {

class BillRender : public tw::test::RenderFixture {};

// The type texts as field records carry them; how a field is drawn and whether an empty one stops
// the pass depend on them.
const QString kLabelKind = QStringLiteral("标签");
const QString kTextBox = QStringLiteral("编辑框");

// The background moves with the print offsets alone, while fields in a batch also move down by the
// paper offset. The table goes through what decides whether the background is drawn: the
// template's own setting counts everywhere, the preview switch only outside a batch.
TEST_F(BillRender, OffsetsMoveFieldsAndTheBackground)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    BillBackground withPicture;
    withPicture.pageWidth = 180;
    withPicture.pageHeight = 90;
    withPicture.picture = picture;
    // Same page size but no picture: the page is then filled with the clear colour, which is
    // recorded as a picture as well.
    BillBackground blank = withPicture;
    blank.picture = QImage();
    blank.clearColor = QColor(0x12, 0x34, 0x56);

    struct Case {
        const char *what;
        BillBackground background;
        bool printBackground, printBackPic, batch;
        double paperOffset;
        bool drawn;
        QColor colour; // of the drawn page
    };
    const Case cases[] = {
        {"template asks", withPicture, true, false, false, 0, true, Qt::blue},
        {"preview switch", withPicture, false, true, false, 0, true, Qt::blue},
        {"neither", withPicture, false, false, false, 0, false, {}},
        {"blank page in its colour", blank, true, false, false, 0, true, QColor(0x12, 0x34, 0x56)},
        {"batch ignores the preview switch", withPicture, false, true, true, 4, false, {}},
        {"batch keeps the background at the offsets", withPicture, true, false, true, 4, true, Qt::blue},
    };
    for (const Case &c : cases) {
        BillBackground bg = c.background;
        bg.printBackground = c.printBackground;
        RenderOptions o;
        o.printOffsetX = 3;
        o.printOffsetY = -2;
        o.printBackPic = c.printBackPic;
        o.batch = c.batch;
        o.paperOffset = c.paperOffset;
        if (c.batch)
            surface.startDoc();
        // A batch expects the document to be open already and leaves it open. In the other cases
        // render() opens and closes its own, which the check on isDocOpen() tells apart.
        const RenderResult r = render({field(kLabelKind, QStringLiteral("A"), 10, 20, 30, 8, QStringLiteral("甲"))}, o, bg);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(surface.isDocOpen(), c.batch) << c.what;

        const auto pictures = opsOf<PictureOp>();
        // Not drawn means no picture operation at all, rather than an empty or transparent one.
        ASSERT_EQ(pictures.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_NEAR(pictures[0].rect.left(), 3 * 56.7, kTwipsTolerance) << c.what;
            EXPECT_NEAR(pictures[0].rect.top(), -2 * 56.7, kTwipsTolerance) << c.what;
            EXPECT_NEAR(pictures[0].rect.width(), 180 * 56.7, kTwipsTolerance) << c.what;
            // The picture is only 4 by 2 pixels; its rectangle comes from the template's page
            // size, so it is stretched over the whole 180 by 90 mm page.
            EXPECT_NEAR(pictures[0].rect.height(), 90 * 56.7, kTwipsTolerance) << c.what;
            EXPECT_EQ(pictures[0].image.pixelColor(0, 0), c.colour) << c.what;
            EXPECT_TRUE(std::holds_alternative<PictureOp>(ops().front())) << "the background goes first";
        }
        // The field at 10, 20 mm prints at 13, 18 mm, lowered by a batch's
        // paper offset.
        const auto texts = opsOf<TextOp>();
        // With the batch's paper offset of 4 mm the field's top is at 20 − 2 + 4 = 22 mm; in the
        // cases without a batch it stays at 18 mm.
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_NEAR(texts[0].box.left(), 13 * 56.7, kTwipsTolerance) << c.what;
        EXPECT_NEAR(texts[0].box.top(), (18 + c.paperOffset) * 56.7, kTwipsTolerance) << c.what;
        // The batch's document is closed here, as render() left it open and the next case needs a
        // surface without an open document.
        if (c.batch)
            surface.endDoc();
    }
}

// Shows where a template's picture comes from: the bytes stored in the record if it is embedded,
// otherwise the file at its path. A blank page has no picture even when bytes are present, and a
// file that cannot be found leaves the picture null without failing.
TEST_F(BillRender, BackgroundOfATemplate)
{
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString file = scratch_.path(QStringLiteral("form.png"));
    ASSERT_TRUE(image.save(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    struct Case {
        const char *what;
        bool blankPage, embedded;
        QByteArray bytes;
        QString path;
        bool picture;
        QColor clear;
    };
    const Case cases[] = {
        {"embedded bytes", false, true, bytes, QString(), true, Qt::white},
        {"picture file", false, false, QByteArray(), file, true, Qt::white},
        {"missing file", false, false, QByteArray(), scratch_.path(QStringLiteral("gone.png")), false, Qt::white},
        {"blank page", true, true, bytes, QString(), false, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case &c : cases) {
        tw::templates::TemplateRecord t;
        t.printBackground = true;
        t.pageWidth = 175;
        t.pageHeight = 85;
        t.blankPage = c.blankPage;
        t.embedded = c.embedded;
        t.backgroundPicture = c.bytes;
        t.filePath = c.path;
        // The colour number holds red in its lowest byte, so 0x123456 becomes red 0x56, green 0x34
        // and blue 0x12. It is used for the blank page alone; the other cases expect white.
        t.backColor = 0x123456;
        const BillBackground bg = billBackground(t);
        EXPECT_TRUE(bg.printBackground) << c.what;
        EXPECT_EQ(bg.pageWidth, 175);
        EXPECT_EQ(bg.pageHeight, 85);
        EXPECT_EQ(!bg.picture.isNull(), c.picture) << c.what;
        // The picture keeps its own 6 by 3 pixels here; fitting it to the page is left to the
        // drawing.
        if (c.picture)
            EXPECT_EQ(bg.picture.size(), QSize(6, 3)) << c.what;
        EXPECT_EQ(bg.clearColor, c.clear) << c.what;
    }
}

// A bill without fields still makes one page, empty unless the background is asked for.
TEST_F(BillRender, TemplateWithoutFieldsPrintsOneDocument)
{
    BillBackground bg;
    bg.pageWidth = 100;
    bg.pageHeight = 50;
    render({}, {}, bg);
    EXPECT_FALSE(surface.isDocOpen());
    ASSERT_EQ(surface.pageCount(), 1);
    EXPECT_TRUE(ops().empty());

    bg.printBackground = true;
    render({}, {}, bg);
    // Still one page after the second pass: a new document replaces the one before and does not
    // add to it.
    ASSERT_EQ(surface.pageCount(), 1);
    EXPECT_EQ(opsOf<PictureOp>().size(), 1u);
}

// The record's style numbers start at 1 and the pen's at 0, so "1" gives the solid pen 0 and "5"
// gives pen 4. The colour text "255" is pure red.
TEST_F(BillRender, LinesAndRectanglesTakeTheirPenFromTheRecord)
{
    struct Case {
        const char *type;
        const char *style;
        int penStyle;
        double width;
    };
    // Thickness 2 is 13 twips; a line drops it for dotted and the dash-dot
    // styles, a rectangle for dotted only.
    const Case cases[] = {
        {"直线", "1", 0, 13}, {"直线", "2", 1, 13}, {"直线", "3", 2, 0}, {"直线", "4", 3, 0}, {"直线", "5", 4, 0},
        {"矩形", "1", 0, 13}, {"矩形", "2", 1, 13}, {"矩形", "3", 2, 0}, {"矩形", "4", 3, 13}, {"矩形", "5", 4, 13},
    };
    RenderOptions o;
    o.printOffsetX = 3;
    o.printOffsetY = -2;
    for (const Case &c : cases) {
        // A wide pen left over from before must not leak into a dotted one.
        surface.setPenWidth(99.0);
        render({shape(QString::fromUtf8(c.type), 10, 20, 50, 40, QString::fromUtf8(c.style), QStringLiteral("2"),
                      QStringLiteral("255"))},
               o);
        ASSERT_EQ(ops().size(), 1u);
        PenDef pen;
        // Lines and rectangles are recorded as different operations, so the geometry is checked
        // per kind and the pen is taken out for the common checks at the end.
        if (const auto *line = std::get_if<LineOp>(&ops()[0])) {
            pen = line->pen;
            // Both ends from the record: (X1, Y1) to (X2, Y2) at the offsets.
            EXPECT_NEAR(line->from.x(), 13 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(line->from.y(), 18 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(line->to.x(), 53 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(line->to.y(), 38 * 56.7, kTwipsTolerance);
        } else {
            // For a rectangle the last two numbers are width and height, not a second corner: the
            // right edge is 10 + 50 + 3 = 63 mm and the bottom 20 + 40 − 2 = 58 mm. The same
            // numbers end a line at 53 and 38 mm.
            const auto &rect = std::get<RectOp>(ops()[0]);
            pen = rect.pen;
            EXPECT_NEAR(rect.rect.left(), 13 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(rect.rect.top(), 18 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(rect.rect.right(), 63 * 56.7, kTwipsTolerance);
            EXPECT_NEAR(rect.rect.bottom(), 58 * 56.7, kTwipsTolerance);
            EXPECT_EQ(rect.brush.style, 1) << "outlines only";
        }
        EXPECT_EQ(pen.style, c.penStyle) << c.type << c.style;
        EXPECT_DOUBLE_EQ(pen.width, c.width) << c.type << c.style;
        EXPECT_EQ(pen.color, QColor(Qt::red));
    }
}

// Move mode draws a grey outline and a centred name for a field that can print. The line, the
// rectangle, the button and the field marked as not printing are left out, so five entries give
// two operations.
TEST_F(BillRender, MoveModeDrawsGreyNamedBoxes)
{
    auto label = field(kLabelKind, QStringLiteral("收款人"), 10, 20, 40, 8, QStringLiteral("内容"));
    auto hidden = field(kLabelKind, QStringLiteral("不打印"), 0, 0, 5, 5);
    // The text "0" in print takes a field off the paper, and off the move view too.
    hidden.print = QStringLiteral("0");
    auto button = field(QStringLiteral("按钮"), QStringLiteral("按钮1"), 0, 0, 5, 5);
    // What earlier drawing left on the surface (a thick dotted pen, turned
    // text) does not reach the boxes.
    surface.setPenStyle(3);
    surface.setPenWidth(15.0);
    surface.setTextAngle(900);
    surface.setTextCharacterExtra(4);
    RenderOptions o;
    o.printOffsetX = 1;
    o.printOffsetY = 2;
    o.moveMode = true;
    render({shape(QStringLiteral("直线"), 0, 0, 10, 10, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
            shape(QStringLiteral("矩形"), 0, 0, 10, 10, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
            button, hidden, label},
           o);
    ASSERT_EQ(ops().size(), 2u);
    const auto &box = std::get<RectOp>(ops()[0]);
    EXPECT_NEAR(box.rect.left(), 11 * 56.7, kTwipsTolerance);
    EXPECT_NEAR(box.rect.top(), 22 * 56.7, kTwipsTolerance);
    EXPECT_NEAR(box.rect.right(), 51 * 56.7, kTwipsTolerance);
    EXPECT_NEAR(box.rect.bottom(), 30 * 56.7, kTwipsTolerance);
    EXPECT_EQ(box.pen.color, colorFromNumber(8421504));
    EXPECT_EQ(box.pen.style, 0);
    EXPECT_EQ(box.pen.width, 0.0) << "one screen pixel at every zoom";
    EXPECT_EQ(box.brush.style, 1);
    const auto &name = std::get<TextOp>(ops()[1]);
    EXPECT_EQ(name.text, QStringLiteral("收款人")) << "the name, not the content";
    // The name is laid out in the very rectangle of the outline, so the two cannot drift apart
    // when offsets change.
    EXPECT_EQ(name.box, box.rect);
    EXPECT_EQ(name.align, Align::CenterMiddle);
    EXPECT_EQ(name.color, colorFromNumber(8421504));
    EXPECT_EQ(name.font.name, QStringLiteral("宋体"));
    EXPECT_EQ(name.font.size, 9);
    EXPECT_FALSE(name.font.bold);
    EXPECT_EQ(name.angle, 0);
    EXPECT_EQ(name.characterExtra, 0);
    EXPECT_EQ(surface.penColor(), 0) << "the pen is black again";
}

// The first field sets everything that can be set for a text and the second almost nothing, so
// anything carried over from the first would show on the second.
TEST_F(BillRender, TextSetUpPerField)
{
    auto first = field(kLabelKind, QStringLiteral("A"), 10, 20, 40, 8, QStringLiteral("甲"));
    first.prtFont = QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=10.5");
    first.prtFontColor = 255;
    first.prtChrSpace = 3;
    // Index 3 holds the horizontal position and index 4 the vertical one; "1" and "2" together
    // give centred at the bottom.
    first.mt[3] = QStringLiteral("1");
    first.mt[4] = QStringLiteral("2");
    // A font text without its keys reads as the default font; a date with
    // its labels keeps the set-up's alignment.
    auto second = field(QStringLiteral("日期"), QStringLiteral("B"), 10, 30, 40, 8, QStringLiteral("乙"));
    second.prtFont = QStringLiteral("Name=黑体");
    render({first, second});
    const auto texts = opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[0].font.name, QStringLiteral("黑体"));
    EXPECT_EQ(texts[0].font.size, 10.5);
    EXPECT_EQ(texts[0].color, QColor(Qt::red));
    EXPECT_EQ(texts[0].align, Align::CenterBottom);
    EXPECT_EQ(texts[0].characterExtra, 3);
    // Nothing carries over to the next field.
    EXPECT_FALSE(texts[1].font.bold);
    EXPECT_EQ(texts[1].font.size, 9);
    EXPECT_EQ(texts[1].color, QColor(Qt::black));
    EXPECT_EQ(texts[1].align, Align::CenterMiddle);
    EXPECT_EQ(texts[1].characterExtra, 0);
}

// The required field stands between two labels, so the test can tell stopping at it from skipping
// it: the label before is drawn, the one after is not.
TEST_F(BillRender, EmptyRequiredFieldStopsThePass)
{
    // Takes the warning in place of a real message box and records its text and icon, which are
    // checked at the end.
    tw::ui::ScopedResponder answers;
    auto required = field(kTextBox, QStringLiteral("金额"), 10, 30, 40, 8);
    required.required = true;
    const RenderResult r = render({field(kLabelKind, QStringLiteral("A"), 10, 20, 40, 8, QStringLiteral("甲")), required,
                                   field(kLabelKind, QStringLiteral("C"), 10, 40, 40, 8, QStringLiteral("丙"))});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stoppedField, QStringLiteral("金额"));
    const auto texts = opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u) << "the fields before it are drawn, none after";
    EXPECT_EQ(texts[0].text, QStringLiteral("甲"));
    EXPECT_TRUE(surface.isDocOpen()) << "the document is left open";
    ASSERT_EQ(answers.script.calls().size(), 1u);
    EXPECT_EQ(answers.script.calls()[0].text, QStringLiteral("[金额]已设置了必填,请输入数据！"));
    EXPECT_EQ(answers.script.calls()[0].icon, tw::ui::Icon::Warning);
}

// Each case is a required field that must not stop the pass, for one reason at a time: a text that
// is not empty, a field that does not print, or a type that is not tested.
TEST_F(BillRender, OnlyEmptyPrintedTextBoxesAndDropDownsStop)
{
    tw::ui::ScopedResponder answers;
    struct Case {
        const char *type;
        const char *text;
        const char *print;
    };
    const Case cases[] = {
        {"下拉框", " ", "1"},      // a blank is not empty
        {"编辑框", "", "0"},       // not printed, not tested
        {"日期", "", "1"},         // other types are never tested
        {"金额明细", "", "1"},
        {"间隔框", "", "1"},
    };
    for (const Case &c : cases) {
        auto f = field(QString::fromUtf8(c.type), QStringLiteral("F"), 10, 20, 40, 8, QString::fromUtf8(c.text));
        f.required = true;
        f.print = QString::fromUtf8(c.print);
        // Each field is rendered alone, so the closed document checked next shows that this very
        // pass ran to its end.
        EXPECT_FALSE(render({f}).stopped) << c.type << "|" << c.text << "|" << c.print;
        EXPECT_FALSE(surface.isDocOpen());
    }
    EXPECT_TRUE(answers.script.calls().empty());
}

// Every shape gets the print offset of 1 mm and the paper offset of 100 mm: tops at 20 mm come out
// at 121 mm, the line's lower end at 40 + 101 = 141 mm and the rectangle's bottom at 20 + 40 + 101
// = 161 mm.
TEST_F(BillRender, BatchDrawsIntoTheOpenDocumentAndLowersEveryField)
{
    surface.startDoc();
    // A second page is added before drawing, so the page count of 2 afterwards shows that render()
    // neither started a new document nor added a page.
    surface.newPage();
    RenderOptions o;
    o.batch = true;
    o.moveMode = true; // the batch has no move mode
    o.printOffsetY = 1;
    o.paperOffset = 100;
    render({shape(QStringLiteral("直线"), 10, 20, 50, 40, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
            shape(QStringLiteral("矩形"), 10, 20, 50, 40, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
            field(kLabelKind, QStringLiteral("A"), 10, 20, 40, 8, QStringLiteral("甲"))},
           o);
    EXPECT_TRUE(surface.isDocOpen());
    EXPECT_EQ(surface.pageCount(), 2) << "drawn on the batch's current page";
    // Line, rectangle and text are all there although move mode was switched on, which would have
    // left out the first two.
    ASSERT_EQ(ops().size(), 3u);
    const auto &line = std::get<LineOp>(ops()[0]);
    EXPECT_NEAR(line.from.y(), 121 * 56.7, kTwipsTolerance);
    EXPECT_NEAR(line.to.y(), 141 * 56.7, kTwipsTolerance);
    const auto &rect = std::get<RectOp>(ops()[1]);
    EXPECT_NEAR(rect.rect.top(), 121 * 56.7, kTwipsTolerance);
    EXPECT_NEAR(rect.rect.bottom(), 161 * 56.7, kTwipsTolerance);
    const auto &text = std::get<TextOp>(ops()[2]);
    // The field's content and not its name A, the other sign that move mode had no effect.
    EXPECT_EQ(text.text, QStringLiteral("甲"));
    EXPECT_NEAR(text.box.top(), 121 * 56.7, kTwipsTolerance);
}

} // namespace

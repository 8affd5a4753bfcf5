/*
 * Checks what a PrintSurface records, by reading its pages and operations back without painting
 * them. Pen, brush, font and paper are set first, and a drawing call then stores an operation with
 * the settings in force. After endDoc the pages stay readable, with operations indexed in drawing
 * order and overlays kept in a list apart from them. Lengths are in twips, written as millimetres
 * times 56.7. Other tests cover paper codes, colour numbers, devices and paper forms, using the
 * fixture's Office Laser and Dot Matrix.
 */
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class SurfaceRecord : public tw::test::PrintFixture {};

// Gives operation i as kind T and reports a failure if it is of another kind. The reference points
// into the page's own list, so it holds until the surface's pages change.
template <typename T> const T &opAt(const PrintPage &page, std::size_t i)
{
    EXPECT_LT(i, page.ops.size());
    const T *op = std::get_if<T>(&page.ops.at(i));
    EXPECT_NE(op, nullptr) << "operation " << i << " has another kind";
    return *op;
}

TEST_F(SurfaceRecord, DrawingsAreRecordedInExactTwips)
{
    PrintSurface s;
    s.setDevice(QStringLiteral("DISPLAY"));
    s.setPaperSize(UserPaperSize);
    s.setPaperHeight(80 * 56.7);
    s.setPaperWidth(100 * 56.7);
    // Set ahead of startDoc and not repeated, so the brush check on the rectangle also shows that
    // starting a document keeps the settings.
    s.setBrushStyle(1);
    s.startDoc();

    // A dashed red line 2 units thick, as a bill's line field sets it.
    s.setPenStyle(1);
    s.setPenWidth(QStringLiteral("13twip"));
    s.setPenColor(255);
    s.drawLine(10.5 * 56.7, 20 * 56.7, 60 * 56.7, 20 * 56.7);
    // A rectangle given right-to-left comes out normalised.
    s.setPenStyle(0);
    s.setPenWidth(QStringLiteral("0"));
    s.setPenColor(0);
    s.drawRectangle(30 * 56.7, 40 * 56.7, 20 * 56.7, 35 * 56.7);
    // A text box keeps its box, alignment, font, colour, angle and spacing.
    tw::FontText f = tw::FontText::parse(QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=10.5"));
    s.setFont(f);
    s.setTextColor(8421504);
    s.setTextAlign(Align::CenterBottom);
    s.setTextAngle(900);
    s.setTextCharacterExtra(2);
    s.textBox(QStringLiteral("人民币"), 20 * 56.7, 30 * 56.7, 40 * 56.7, 10 * 56.7);
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    s.setPrintQuality(-1);
    s.drawPicture(pic, 0, 0, 100 * 56.7, 80 * 56.7);
    s.endDoc();

    ASSERT_EQ(s.pageCount(), 1);
    const PrintPage &page = s.pages()[0];
    // 100 mm by 80 mm at 56.7 twips to the millimetre.
    EXPECT_EQ(page.size, QSizeF(5670, 4536));
    EXPECT_EQ(page.paperSize, UserPaperSize);
    ASSERT_EQ(page.ops.size(), 4u);

    const LineOp &line = opAt<LineOp>(page, 0);
    EXPECT_DOUBLE_EQ(line.from.x(), 10.5 * 56.7);
    EXPECT_DOUBLE_EQ(line.from.y(), 1134);
    EXPECT_DOUBLE_EQ(line.to.x(), 3402);
    EXPECT_EQ(line.pen.style, 1);
    EXPECT_DOUBLE_EQ(line.pen.width, 13);
    EXPECT_EQ(line.pen.color, QColor(255, 0, 0));

    const RectOp &rect = opAt<RectOp>(page, 1);
    // The corners were given as (30, 40) and (20, 35) mm. The recorded rectangle starts at the
    // smaller values, 20 mm = 1134 and 35 mm = 1984.5 twips.
    EXPECT_EQ(rect.rect, QRectF(QPointF(1134, 1984.5), QPointF(1701, 2268)));
    EXPECT_DOUBLE_EQ(rect.pen.width, 0);
    EXPECT_EQ(rect.brush.style, 1);

    const TextOp &text = opAt<TextOp>(page, 2);
    EXPECT_EQ(text.text, QStringLiteral("人民币"));
    EXPECT_EQ(text.box, QRectF(1134, 1701, 2268, 567));
    EXPECT_EQ(text.align, 4);
    EXPECT_EQ(text.font, f);
    // 8421504 is 0x808080, so red, green and blue are 128 each.
    EXPECT_EQ(text.color, QColor(128, 128, 128));
    EXPECT_EQ(text.angle, 900);
    EXPECT_EQ(text.characterExtra, 2);
    // The recorded text already carries its glyphs and height, before any painting takes place.
    EXPECT_FALSE(text.glyphs.empty());
    EXPECT_GT(text.textHeight, 0);

    const PictureOp &p = opAt<PictureOp>(page, 3);
    EXPECT_EQ(p.rect, QRectF(0, 0, 5670, 4536));
    EXPECT_FALSE(p.smooth);
    // The picture is stored with its own 4 by 2 pixels; the size on paper is held in the rectangle
    // alone.
    EXPECT_EQ(p.image.size(), QSize(4, 2));
}

TEST_F(SurfaceRecord, PagesKeepTheirPaperAndTheCountRunsWhileBuilding)
{
    PrintSurface s;
    s.setPaperSize(9); // A4
    s.setMarginLeft(1000);
    s.startDoc();
    EXPECT_EQ(s.pageCount(), 1);
    EXPECT_TRUE(s.isDocOpen());
    s.drawLine(0, 0, 100, 100);
    // Page 1 is already open and keeps its upright 11906 by 16838. The change shows from the next
    // page on, which comes out as 16838 by 11906.
    s.setOrientation(1);
    s.newPage();
    EXPECT_EQ(s.pageCount(), 2);
    s.setPaperSize(8); // A3, landscape
    s.newPage();
    EXPECT_EQ(s.pageCount(), 3);
    s.endDoc();
    EXPECT_FALSE(s.isDocOpen());

    const PrintPages &pages = s.pages();
    EXPECT_EQ(pages[0].size, QSizeF(11906, 16838));
    EXPECT_EQ(pages[0].orientation, 0);
    EXPECT_EQ(pages[0].margins.left(), 1000);
    EXPECT_EQ(pages[0].ops.size(), 1u);
    EXPECT_EQ(pages[1].size, QSizeF(16838, 11906));
    EXPECT_EQ(pages[1].orientation, 1);
    EXPECT_TRUE(pages[1].ops.empty());
    // The orientation set for page 2 still holds after the change of paper, so A3 is recorded with
    // its long side as the width.
    EXPECT_EQ(pages[2].size, QSizeF(23811, 16838));
    EXPECT_EQ(pages[2].paperSize, 8);

    // A new document replaces the old one.
    s.startDoc();
    EXPECT_EQ(s.pageCount(), 1);
    EXPECT_TRUE(s.pages()[0].ops.empty());
}

TEST_F(SurfaceRecord, DrawingWithoutADocumentStartsOne)
{
    PrintSurface s;
    s.drawRectangle(0, 0, 10, 10);
    EXPECT_TRUE(s.isDocOpen());
    EXPECT_EQ(s.pageCount(), 1);
    // Measuring does not.
    PrintSurface t;
    // The last argument asks for measuring alone: the call sets measuredTextHeight, but opens no
    // document and adds no page.
    t.textBox(QStringLiteral("x"), 0, 0, 1000, 1000, true, true);
    EXPECT_GT(t.measuredTextHeight(), 0);
    EXPECT_EQ(t.pageCount(), 0);
}

TEST_F(SurfaceRecord, OverlayDrawsOverAPageAndIsReplaced)
{
    PrintSurface s;
    s.startDoc();
    s.drawLine(0, 0, 1, 1);
    s.newPage();
    s.endDoc();

    // Overlays count pages from 1 while pages() counts from 0, so this draws on pages()[0]. It
    // works on a document that has already ended.
    s.startOverlay(1);
    s.setPenColor(255);
    s.setPenStyle(2);
    s.setBrushStyle(1);
    s.drawRectangle(100, 100, 200, 200);
    s.endOverlay();
    EXPECT_EQ(s.pages()[0].overlay.size(), 1u);
    // The rectangle went to the overlay; the page's own list still holds just its line.
    EXPECT_EQ(s.pages()[0].ops.size(), 1u);

    s.startOverlay(1);
    s.drawRectangle(300, 300, 400, 400);
    s.endOverlay();
    ASSERT_EQ(s.pages()[0].overlay.size(), 1u);
    // The rectangle of the first overlay is gone. The corners (300, 300) and (400, 400) give a
    // width and height of 100.
    EXPECT_EQ(std::get<RectOp>(s.pages()[0].overlay[0]).rect, QRectF(300, 300, 100, 100));

    // An empty overlay clears it; the document stays closed.
    s.startOverlay(1);
    s.endOverlay();
    EXPECT_TRUE(s.pages()[0].overlay.empty());
    EXPECT_FALSE(s.isDocOpen());
    EXPECT_EQ(s.pageCount(), 2);
}

TEST_F(SurfaceRecord, PenWidthText)
{
    struct Case { const char *text; double width; };
    // The order matters, because one surface runs through the whole list. The last three texts are
    // not valid widths and must leave the 37 set by 37TWIP in place.
    const Case cases[] = {{"1twip", 1}, {"13twip", 13}, {"25 twip", 25}, {"0", 0}, {"7", 7}, {"2.5twips", 2.5},
                          {"37TWIP", 37}, {"abc", 37}, {"", 37}, {"-3twip", 37}};
    PrintSurface s;
    for (const Case &c : cases) {
        s.setPenWidth(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(s.penWidth(), c.width) << c.text;
    }
}

TEST_F(SurfaceRecord, PaperCodesSizesAndOrientation)
{
    PrintSurface s;
    // A new surface starts with upright A4 and a top margin of 567 twips, which is 1 cm.
    EXPECT_EQ(s.paperSize(), 9);
    EXPECT_DOUBLE_EQ(s.paperHeight(), 16838);
    EXPECT_DOUBLE_EQ(s.marginTop(), 567);

    s.setOrientation(1);
    EXPECT_DOUBLE_EQ(s.paperWidth(), 16838);
    EXPECT_DOUBLE_EQ(s.paperHeight(), 11906);
    s.setOrientation(5); // ignored
    EXPECT_EQ(s.orientation(), 1);
    s.setOrientation(0);

    s.setPaperSize(11); // A5
    EXPECT_DOUBLE_EQ(s.paperWidth(), 8391);
    s.setPaperSize(0); // unknown codes leave the paper
    s.setPaperSize(9999);
    EXPECT_EQ(s.paperSize(), 11);

    // A size of its own: the height and width of a bill.
    s.setPaperSize(UserPaperSize);
    s.setPaperHeight(60 * 56.7);
    s.setPaperWidth(175 * 56.7);
    EXPECT_EQ(s.paperSize(), UserPaperSize);
    EXPECT_DOUBLE_EQ(s.paperWidth(), 9922.5);
    EXPECT_DOUBLE_EQ(s.paperHeight(), 3402);
    // Turning swaps a size of the user's own as well: the height of 60 mm, 3402 twips, becomes the
    // width.
    s.setOrientation(1);
    EXPECT_DOUBLE_EQ(s.paperWidth(), 3402);

    // A user form added to the printers gets the next code.
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(175000, 60000)), FormChange::Done);
    // Codes count from 1 in list order, so the first form added comes right after the last
    // predefined one.
    const int code = int(predefinedPaperForms().size()) + 1;
    // Back to upright, or the width and height checked below would be swapped.
    s.setOrientation(0);
    s.setPaperSize(code);
    EXPECT_EQ(s.paperSize(), code);
    EXPECT_DOUBLE_EQ(s.paperWidth(), 9923); // 175 mm at 567 twips to the centimetre, rounded up from 9922.50005
    EXPECT_DOUBLE_EQ(s.paperHeight(), 3402);
}

TEST(PaperTwips, FiveHundredSixtySevenToTheCentimetreRounded)
{
    const struct {
        int microns;
        double twips;
    } cases[] = {
        {241000, 13665}, {93100, 5279}, // 13664.7 and 5278.77, where 1440 / 25.4 gave 13663 and 5278
        {210000, 11907}, {297000, 16840}, {100000, 5670}, {1, 0}, {9, 1}, {0, 0},
    };
    // The smallest values pin the rounding: 1 micron is 0.0567 twips and gives 0, while 9 microns
    // are 0.5103 twips and give 1.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(paperTwips(c.microns), c.twips) << c.microns;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((PaperForm{QString(), QSize(241000, 93100)}.twips()), QSizeF(13665, 5279));
    // The driver's own A4 stays as the driver gives it; a form of the user's
    // of the same size goes by the rule.
    EXPECT_EQ(predefinedPaperForms().at(8).twips(), QSizeF(11906, 16838));
    EXPECT_EQ((PaperForm{QStringLiteral("票"), QSize(210000, 297000)}.twips()), QSizeF(11907, 16840));
}

TEST_F(SurfaceRecord, DeviceIsDisplayOrAnInstalledPrinter)
{
    PrintSurface s;
    EXPECT_EQ(s.device(), QStringLiteral("Office Laser")); // the default printer
    EXPECT_EQ(s.printerCount(), 2);
    EXPECT_EQ(s.printerName(1), QStringLiteral("Dot Matrix"));
    // Printers are numbered from 0, so with two installed the index 2 is past the end and gives an
    // empty name.
    EXPECT_EQ(s.printerName(2), QString());
    EXPECT_TRUE(s.setDevice(QStringLiteral("DISPLAY")));
    // A name that is not installed is refused and leaves the device as it was.
    EXPECT_FALSE(s.setDevice(QStringLiteral("Gone Printer")));
    EXPECT_EQ(s.device(), QStringLiteral("DISPLAY"));
    EXPECT_TRUE(s.setDevice(QStringLiteral("Dot Matrix")));
}

TEST_F(SurfaceRecord, ColourNumbers)
{
    // Red is the lowest byte, then green, then blue: 255 is pure red and 0xFF0000 pure blue, the
    // reverse of the usual RRGGBB order.
    EXPECT_EQ(colorFromNumber(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromNumber(8421504), QColor(128, 128, 128));
    EXPECT_EQ(colorFromNumber(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(numberFromColor(QColor(0, 255, 0)), 0xFF00);
    PrintSurface s;
    s.setPenColor(Qt::red);
    EXPECT_EQ(s.penColor(), 255);
    s.setTextColor(QColor(0, 0, 255));
    EXPECT_EQ(s.textColor(), 0xFF0000);
}

TEST_F(SurfaceRecord, PaperFormsOfThePrinters)
{
    const QList<PaperForm> &forms = predefinedPaperForms();
    EXPECT_EQ(forms.at(8).listText(), QStringLiteral("A4 - 210 mm X 297 mm"));
    EXPECT_EQ(forms.at(0).listText(), QStringLiteral("Letter - 215.9 mm X 279.4 mm"));
    // Looks the code up by size: A4 sits at index 8 and so has code 9. A size that matches no form
    // gives the user size code.
    EXPECT_EQ(paperSizeCodeFor(QSizeF(11906, 16838)), 9);
    EXPECT_EQ(paperSizeCodeFor(QSizeF(5000, 5000)), UserPaperSize);

    // Names are compared without regard to case, so a4 clashes with the predefined A4, whatever
    // size comes with it.
    EXPECT_EQ(printers_->addPaperForm(QStringLiteral("a4"), QSize(1, 1)), FormChange::NameExists);
    EXPECT_EQ(printers_->addPaperForm(QStringLiteral("Bill"), QSize(100500, 80000)), FormChange::Done);
    EXPECT_EQ(printers_->addPaperForm(QStringLiteral("BILL"), QSize(1, 1)), FormChange::NameExists);
    const QList<PaperForm> all = printers_->paperForms();
    // Sizes are given in microns and listed in millimetres: 100500 becomes 100.5 and 80000 becomes
    // 80, without trailing zeros.
    EXPECT_EQ(all.last().listText(), QStringLiteral("Bill - 100.5 mm X 80 mm"));
    EXPECT_EQ(printers_->deletePaperForm(QStringLiteral("A4")), FormChange::Predefined);
    EXPECT_EQ(printers_->deletePaperForm(QStringLiteral("Nope")), FormChange::NotFound);
    EXPECT_EQ(printers_->deletePaperForm(QStringLiteral("Bill")), FormChange::Done);
    // The forms list holds the predefined forms alone, so equal sizes show that deleting Bill took
    // away the one form added here.
    EXPECT_EQ(printers_->paperForms().size(), forms.size());
}

} // namespace

/*
 * Draws one sample page on two surfaces and checks that a page which has been packed and unpacked
 * matches one that was not. drawSample supplies the operations and rendered turns a page into an
 * image, so pages can be compared field by field and pixel by pixel. The fixture starts a document
 * on both surfaces before a test draws. The other tests lay an overlay on a packed page and bound
 * the bytes that a forty-page document takes.
 */
#include "platform/barcode/barcode.h"
#include "platform/print/page_store.h"
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

// A page with every kind of operation: texts in two fonts (wrapped, turned,
// spaced, in table cells that clip), rules, a filled box, a picture and a
// code.
void drawSample(PrintSurface &s)
{
    tw::FontText f;
    f.name = QStringLiteral("Liberation Sans");
    f.size = 11;
    s.setFont(f);
    // The surface keeps its settings from one call to the next, so each step sets what it needs
    // just before it draws.
    s.setTextColor(QColor(200, 30, 40));
    s.setTextAlign(Align::CenterMiddle);
    s.textBox(QStringLiteral("A wrapped text over several lines of its box"), 500, 500, 1800, 900);
    s.setTextAngle(450);
    s.setTextCharacterExtra(2);
    f.bold = true;
    s.setFont(f);
    s.textBox(QStringLiteral("turned 金额"), 3000, 2000, 2500, 400, false);
    // Both go back to zero for the table below and for the next call: the first text box sets
    // neither, so a second sample page would otherwise come out turned and spaced, unlike the
    // first.
    s.setTextAngle(0);
    s.setTextCharacterExtra(0);
    s.setPenColor(QColor(0, 0, 255));
    s.setPenStyle(1);
    s.setPenWidth(25.5);
    s.drawLine(100, 100, 7000, 4100);
    s.setBrushStyle(0);
    s.setBrushColor(QColor(220, 240, 200));
    s.drawRectangle(4000, 300, 6000, 1300);
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    s.drawPicture(picture, 6200, 300, 800, 400);
    tw::barcode::Code code;
    code.value = QStringLiteral("NO.000123");
    s.drawCode(code, 500, 4500, 3000, 600);
    s.startTable();
    s.addTable(QStringLiteral("1500|1200"), QStringLiteral("摘要|金额"), QStringLiteral("办公用品费用很长的一段说明|1,234.56"));
    s.setTableCell(TableSetting::RowHeight, 300);
    s.endTable();
}

// Paints a page at a tenth of its size, one pixel to ten page units: the fixture's 8000 by 6000
// page becomes an 800 by 600 image. The white fill is needed because a new QImage starts with
// undefined pixels, which would make equal pages compare unequal.
QImage rendered(const PrintPage &page)
{
    QImage image((page.size / 10).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(0.1, 0.1);
    paintPage(p, page);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

class Packed : public tw::test::PrintFixture {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test meets a surface
        // without an open document.
        if (!tw::test::haveTestFont())
            GTEST_SKIP() << "Liberation Sans is not installed";
        for (PrintSurface *s : {&live, &packed}) {
            s->setPaperSize(UserPaperSize);
            s->setPaperWidth(8000);
            s->setPaperHeight(6000);
            s->startDoc();
        }
    }
    PrintSurface live, packed;
};

// A page drawn, packed when the next begins and unpacked again, draws the
// same as the page never packed, with the same operations.
TEST_F(Packed, UnpackedPageEqualsTheDrawnPage)
{
    drawSample(live);
    drawSample(packed);
    // Only this surface goes on to a second page, which is what gets its first page packed.
    packed.newPage();
    packed.textBox(QStringLiteral("second"), 0, 0, 1000, 300);
    live.endDoc();
    packed.endDoc();
    EXPECT_GT(packed.packedBytes(), 0);

    const PrintPage &a = live.page(0);
    const PrintPage b = packed.page(0);
    // Must stop here on a mismatch, since the loop indexes both lists by the length of the first.
    ASSERT_EQ(a.ops.size(), b.ops.size());
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.margins, b.margins);
    for (std::size_t i = 0; i < a.ops.size(); ++i) {
        SCOPED_TRACE(i);
        // Stops before std::get below, which throws when the two operations are of different
        // kinds.
        ASSERT_EQ(a.ops[i].index(), b.ops[i].index());
        if (const auto *t = std::get_if<TextOp>(&a.ops[i])) {
            const auto &u = std::get<TextOp>(b.ops[i]);
            EXPECT_EQ(t->text, u.text);
            EXPECT_EQ(t->box, u.box);
            EXPECT_EQ(t->align, u.align);
            EXPECT_EQ(t->wordWrap, u.wordWrap);
            EXPECT_EQ(t->font, u.font);
            EXPECT_EQ(t->color, u.color);
            EXPECT_EQ(t->angle, u.angle);
            EXPECT_EQ(t->characterExtra, u.characterExtra);
            EXPECT_EQ(t->textHeight, u.textHeight);
            EXPECT_EQ(t->clip, u.clip);
            EXPECT_EQ(t->fitsClip, u.fitsClip);
            // Only the number of glyphs is compared here. Their shapes, like the picture and the
            // code, which have no branch of their own, are covered by comparing the images at the
            // end.
            EXPECT_EQ(t->glyphs.size(), u.glyphs.size());
        } else if (const auto *l = std::get_if<LineOp>(&a.ops[i])) {
            const auto &m = std::get<LineOp>(b.ops[i]);
            EXPECT_EQ(l->from, m.from);
            EXPECT_EQ(l->to, m.to);
            EXPECT_EQ(l->pen.color, m.pen.color);
            EXPECT_EQ(l->pen.style, m.pen.style);
            EXPECT_EQ(l->pen.width, m.pen.width);
        } else if (const auto *r = std::get_if<RectOp>(&a.ops[i])) {
            const auto &q = std::get<RectOp>(b.ops[i]);
            EXPECT_EQ(r->rect, q.rect);
            EXPECT_EQ(r->brush.color, q.brush.color);
            EXPECT_EQ(r->brush.style, q.brush.style);
        }
    }
    EXPECT_EQ(rendered(a), rendered(b));
}

// Drawing over a packed page keeps the page and its overlay; a new overlay
// replaces the old one.
TEST_F(Packed, OverlayOnAPackedPage)
{
    drawSample(packed);
    packed.newPage();
    packed.endDoc();
    const QImage plain = rendered(packed.page(0));
    // Overlays count pages from 1 while page() counts from 0, so this is the page that page(0)
    // returns.
    packed.startOverlay(1);
    packed.drawRectangle(100, 100, 3000, 3000);
    packed.endOverlay();
    EXPECT_EQ(packed.page(0).overlay.size(), 1u);
    EXPECT_NE(rendered(packed.page(0)), plain);
    // An overlay begun and ended with nothing drawn leaves the list empty, so the page looks as it
    // did at first.
    packed.startOverlay(1);
    packed.endOverlay();
    EXPECT_TRUE(packed.page(0).overlay.empty());
    EXPECT_EQ(rendered(packed.page(0)), plain);
}

// A long document is held packed: far below the operations it stands for.
TEST_F(Packed, LongDocumentStaysSmall)
{
    for (int page = 0; page < 40; ++page) {
        if (page > 0)
            packed.newPage();
        drawSample(packed);
    }
    packed.endDoc();
    EXPECT_EQ(packed.keptPageCount(), 40);
    // 163,840 bytes in all, an average of under 4096 for each page.
    EXPECT_LT(packed.packedBytes(), 40 * 4096);
    EXPECT_EQ(rendered(packed.page(7)), rendered(packed.page(0)));
}

} // namespace

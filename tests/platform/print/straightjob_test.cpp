/*
 * Tests print jobs that let go of their pages as they are drawn, comparing a PDF made that way
 * with one written from a recorded document. The page helper draws the same small report on
 * whichever surface it is given, and pdfText reads the finished file back as words, so the
 * comparisons rest on content and order and not on bytes. For printer jobs the fake printers
 * supply the dialog's answers and list the finished jobs. The remaining tests look at what the
 * report's table records for clipping, and at layouts served from a store.
 */
#include "platform/print/surface.h"
#include "platform/print/text_layout.h"
#include "printtest_support.h"

#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class StraightJobs : public tw::test::PrintFixture {
protected:
    // A page of a small report: its number, and a ruled table whose second
    // cell does not fit its row.
    static void page(PrintSurface &s, int number)
    {
        // words, not numbers: the PDF's text layer tells letters apart best
        static const char *const names[] = {"Zero", "One", "Two", "Three", "Four"};
        s.setTextAlign(Align::LeftTop);
        // The number indexes the names, so it must stay within 0 to 4. Page 1 writes PageOne
        // without a space, which lets the tests search for it as one word.
        s.textBox(QStringLiteral("Page") + QLatin1String(names[number]), 1000, 1000, 6000, 400);
        s.startTable();
        // Bars separate the columns: two of width 1500, headed Amount and Note.
        s.addTable(QStringLiteral("1500|1500"), QStringLiteral("Amount|Note"));
        s.setTableCell(TableSetting::Rows, 1);
        s.setTableCell(TableSetting::Text, 1, 1, QStringLiteral("1,234.56"));
        s.setTableCell(TableSetting::Text, 1, 2, QStringLiteral("far too long a note to stay on one line here"));
        // The row keeps this height and does not grow with the note, whose text is then taller
        // than its cell. The clip test depends on that.
        s.setTableCell(TableSetting::RowHeight, 300);
        s.endTable();
    }

    // The words of a PDF's pages in order (pdftotext); empty without the tool.
    static QString pdfText(const QString &pdf)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        // The dash sends the text to standard output, so no second file is needed.
        p.start(tool, {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        // Runs of white space, line ends and page breaks included, become single blanks, so two
        // PDFs compare equal when their words agree.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Collects the text operations in drawing order. The pointers reach into the page's own list
    // and hold until that list changes or the page goes away.
    static std::vector<const TextOp *> texts(const PrintPage &page)
    {
        std::vector<const TextOp *> out;
        for (const Op &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op))
                out.push_back(t);
        return out;
    }
};

TEST_F(StraightJobs, PdfJobKeepsOnePageAndWritesWhatARecordedDocumentWould)
{
    // Without the tool pdfText returns an empty string for both files, and comparing them would
    // prove nothing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString straight = scratch_.path(QStringLiteral("straight.pdf"));
    PrintSurface s;
    s.startPdfDoc(straight);
    EXPECT_TRUE(s.isStraightJob());
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            s.newPage();
        page(s, p);
        // The store stays at the page being drawn while the count runs on: at p = 3 there is one
        // page held and a count of 3.
        EXPECT_EQ(s.pages().size(), 1u);
        EXPECT_EQ(s.pageCount(), p);
    }
    // only the page being drawn can be drawn over
    s.startOverlay(1);
    s.drawLine(0, 0, 10, 10);
    s.endOverlay();
    // The page held here is page 3. The line was meant for page 1, which is no longer kept, and
    // must not land on this one instead.
    EXPECT_TRUE(s.pages().back().overlay.empty());
    s.startOverlay(3);
    s.textBox(QStringLiteral("Over"), 1000, 3000, 3000, 400);
    s.endOverlay();
    ASSERT_TRUE(s.endDoc());
    EXPECT_FALSE(s.isStraightJob());
    // The straight job leaves no pages behind, yet the count still tells how many were drawn.
    EXPECT_TRUE(s.pages().empty());
    EXPECT_EQ(s.pageCount(), 3);
    EXPECT_FALSE(s.printDoc(false)); // nothing kept to print again

    // The same three pages and the same overlay on page 3, this time kept until endDoc and written
    // to a file afterwards.
    PrintSurface r;
    r.startDoc();
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            r.newPage();
        page(r, p);
    }
    r.startOverlay(3);
    r.textBox(QStringLiteral("Over"), 1000, 3000, 3000, 400);
    r.endOverlay();
    r.endDoc();
    const QString recorded = scratch_.path(QStringLiteral("recorded.pdf"));
    ASSERT_TRUE(r.writePdf(recorded));

    const QString text = pdfText(straight);
    EXPECT_EQ(text, pdfText(recorded));
    EXPECT_LT(text.indexOf(QStringLiteral("PageOne")), text.indexOf(QStringLiteral("PageTwo")));
    EXPECT_LT(text.indexOf(QStringLiteral("PageTwo")), text.indexOf(QStringLiteral("PageThree")));
    EXPECT_TRUE(text.contains(QStringLiteral("Over")));
}

TEST_F(StraightJobs, PrintJobTakesTheDialogsPrinterAndRangeAsPagesCome)
{
    PrintSurface s;
    printers_->acceptPrintDialog = false;
    // A dialog that is turned down returns false and leaves no job open, so the same surface can
    // start a new one below.
    EXPECT_FALSE(s.startPrintDoc(true));
    EXPECT_FALSE(s.isStraightJob());

    printers_->acceptPrintDialog = true;
    printers_->dialogPrinter = QStringLiteral("Dot Matrix");
    // Pages count from 1 with both ends included: of the four pages drawn, PageTwo and PageThree
    // reach the file.
    printers_->dialogFromPage = 2;
    printers_->dialogToPage = 3;
    ASSERT_TRUE(s.startPrintDoc(true));
    for (int p = 1; p <= 4; ++p) {
        if (p > 1)
            s.newPage();
        page(s, p);
    }
    EXPECT_TRUE(printers_->jobs().isEmpty()); // the job ends with the document
    ASSERT_TRUE(s.endDoc());
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->jobs()[0].job.printer, QStringLiteral("Dot Matrix"));
    // The printer chosen in the dialog becomes the surface's device and stays so after the job.
    EXPECT_EQ(s.device(), QStringLiteral("Dot Matrix"));
    const QString text = pdfText(printers_->jobs()[0].path);
    // An empty text means that pdftotext is missing, so the contents go unchecked while the checks
    // on the job itself still count.
    if (!text.isEmpty()) {
        EXPECT_FALSE(text.contains(QStringLiteral("PageOne")));
        EXPECT_TRUE(text.contains(QStringLiteral("PageTwo")));
        EXPECT_TRUE(text.contains(QStringLiteral("PageThree")));
        EXPECT_FALSE(text.contains(QStringLiteral("PageFour")));
    }

    // Without the dialog: the default printer, every page.
    s.setDevice(QStringLiteral("DISPLAY"));
    // The last job left Dot Matrix as the device. With DISPLAY set in its place the job goes to
    // Office Laser, the default printer, and the dialog's range of 2 to 3 does not apply, so
    // PageOne is printed too.
    ASSERT_TRUE(s.startPrintDoc(false));
    page(s, 1);
    s.newPage();
    page(s, 2);
    ASSERT_TRUE(s.endDoc());
    ASSERT_EQ(printers_->jobs().size(), 2);
    EXPECT_EQ(printers_->jobs()[1].job.printer, QStringLiteral("Office Laser"));
    const QString all = pdfText(printers_->jobs()[1].path);
    if (!all.isEmpty())
        EXPECT_TRUE(all.contains(QStringLiteral("PageOne")) && all.contains(QStringLiteral("PageTwo")));

    // A range that no page reaches prints nothing and says so.
    printers_->dialogFromPage = 5;
    printers_->dialogToPage = 6;
    ASSERT_TRUE(s.startPrintDoc(true));
    page(s, 1);
    // The start succeeds, since the number of pages is not known by then. That nothing was printed
    // shows when the document ends, and the job list stays at two.
    EXPECT_FALSE(s.endDoc());
    EXPECT_EQ(printers_->jobs().size(), 2);
}

// A cell whose text fits is drawn without a clip and looks the same as with
// one; a cell whose text does not fit keeps its clip.
TEST_F(StraightJobs, CellsClipOnlyWhenTheirTextDoesNotFit)
{
    if (!tw::test::haveTestFont())
        GTEST_SKIP() << "Liberation Sans is not installed";
    PrintSurface s;
    tw::FontText f;
    f.name = QStringLiteral("Liberation Sans");
    f.size = 9;
    s.setFont(f);
    s.startDoc();
    page(s, 1);
    s.endDoc();
    const auto t = texts(s.pages()[0]);
    ASSERT_EQ(t.size(), 5u); // the page number, two header cells, two body cells
    // In drawing order 1 is the Amount header, 3 the amount and 4 the long note.
    EXPECT_TRUE(t[1]->fitsClip);
    EXPECT_TRUE(t[3]->fitsClip);
    EXPECT_FALSE(t[4]->fitsClip);
    EXPECT_GT(t[4]->textHeight, t[4]->clip.height());

    // Paints at 10 twips to the pixel, so that the two versions of the page can be compared as
    // images.
    auto render = [](const PrintPage &page) {
        QImage image((page.size / 10).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.1, 0.1);
        paintPage(p, page);
        return image;
    };
    // A copy, because t still points into the surface's own page, whose flags must stay as
    // recorded.
    PrintPage clipped = s.pages()[0];
    for (Op &op : clipped.ops)
        if (auto *text = std::get_if<TextOp>(&op))
            text->fitsClip = false;
    // Clearing the flag brings the clip back for the texts that fit. The images must match pixel
    // for pixel, which shows that leaving it out changes nothing visible.
    EXPECT_EQ(render(s.pages()[0]), render(clipped));

    // the long note stays inside its cell: no ink below the table
    const QImage image = render(s.pages()[0]);
    // The extra 30 twips are 3 pixels at this scale and step over what is drawn on the cell's
    // edge.
    const int below = int((t[4]->clip.bottom() + 30) / 10);
    bool ink = false;
    for (int y = below; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
    EXPECT_FALSE(ink);
}

// Remembered layouts are the layouts: per font, box, alignment and wrapping,
// also after the store was emptied for room.
TEST(TextLayoutOnce, GivesTheSameLayoutAsLayingOutAgain)
{
    tw::FontText small, big;
    big.size = 20;
    big.bold = true;
    const QFont fonts[] = {layoutFont(small), layoutFont(big)};
    struct Case { QString text; QSizeF size; int align; bool wrap; };
    // The same amount comes with two alignments, two widths and wrapping on and off, so a store
    // that left one of these out of its key could hand back the layout of another case.
    const Case cases[] = {
        {QStringLiteral("1,234.56"), {1500, 300}, Align::RightBottom, true},
        {QStringLiteral("1,234.56"), {1500, 300}, Align::LeftTop, true},
        {QStringLiteral("1,234.56"), {400, 300}, Align::RightBottom, true},
        {QStringLiteral("1,234.56"), {400, 300}, Align::RightBottom, false},
        {QStringLiteral("支付办公用品费用 第1笔"), {4200, 300}, Align::CenterMiddle, true},
        {QStringLiteral("two\nlines"), {1500, 600}, Align::LeftBottom, true},
    };
    // Compares exactly, without a tolerance, since a remembered layout must equal a new one. The
    // counts are compared first, which keeps the index valid for both glyph lists.
    auto same = [](const TextBlock &a, const TextBlock &b) {
        if (a.width != b.width || a.height != b.height || a.lines != b.lines || a.glyphs.size() != b.glyphs.size())
            return false;
        for (std::size_t i = 0; i < a.glyphs.size(); ++i)
            if (a.glyphs[i].positions() != b.glyphs[i].positions() ||
                a.glyphs[i].glyphIndexes() != b.glyphs[i].glyphIndexes() ||
                a.glyphs[i].rawFont().pixelSize() != b.glyphs[i].rawFont().pixelSize())
                return false;
        return true;
    };
    // The second round asks for the same cases after 3000 other texts have gone through the store.
    for (int round = 0; round < 2; ++round) {
        for (const QFont &font : fonts)
            for (const Case &c : cases)
                EXPECT_TRUE(same(layoutTextOnce(c.text, font, c.size, c.align, c.wrap),
                                 layoutText(c.text, font, c.size, c.align, c.wrap, true)))
                    << c.text.toStdString() << " round " << round;
        // enough other texts to make the store empty itself
        for (int i = 0; i < 3000; ++i)
            layoutTextOnce(QString::number(i), fonts[0], {1500, 300}, 0, true);
    }
}

} // namespace

/*
 * Checks how far a print is shifted for a scheme's margins, the user's moves, the paper
 * orientation and the feed position, and how a form name becomes a number. The first test feeds a
 * table of inputs to printOffsets without any printer; the second adds forms to the fixture's
 * printers and looks them up with NumberPrt.
 */
#include "printsetup_fixture.h"
#include "printing/print_offsets.h"

using namespace tw;
using namespace tw::printing;

namespace {

PrintScheme scheme(double left, double top)
{
    PrintScheme s;
    s.left = left;
    s.top = top;
    return s;
}

TEST(PrintOffsets, ByOrientationShiftsAndFeedPosition)
{
    struct Case {
        const char *what;
        bool landscape;
        double left, top, right, down;
        const char *feed;
        double paperTwips, pageHeight;
        PrintOffsets expected;
    };
    // Portrait rows fit X = 10 - left + right and Y = 10 - top + down: 10 - 12.5 + 1 = -1.5.
    // Landscape swaps the margins and their sign: X = top - 10 + right, Y = left - 10 + down +
    // feed. With P = 13608 / 56.7 = 240, 靠左 adds P - pageHeight, 240 - 93.5 = 146.5, giving 148.5.
    // 居中 rounds that difference to even and then halves it as an integer, 146 / 2 = 73, giving 75;
    // 靠右 adds nothing.
    const Case cases[] = {
        {"portrait", false, 12.5, 9, 1, -2, "", 0, 0, {-1.5, -1}},
        {"portrait ignores the feed", false, 12.5, 9, 1, -2, "靠左", 13608, 93.5, {-1.5, -1}},
        {"landscape 靠左", true, 12, 9, 0, 0, "靠左", 13608, 93.5, {-1, 148.5}},
        {"landscape 居中: 146.5 to 146, halved", true, 12, 9, 0, 0, "居中", 13608, 93.5, {-1, 75}},
        {"landscape 居中: 147.5 to 148, halved", true, 12, 9, 0, 0, "居中", 13608, 92.5, {-1, 76}},
        {"landscape 居中: an odd difference halves towards zero", true, 12, 9, 0, 0, "居中", 13608, 95, {-1, 74}},
        {"landscape 靠右", true, 12, 9, 0, 0, "靠右", 13608, 93.5, {-1, 2}},
        {"landscape without feed position: no feed term", true, 12, 9, 0, 0, "", 13608, 93.5, {-1, 2}},
        {"landscape with shifts", true, 14, 15, 2, -3, "靠左", 13608, 240, {7, 1}},
        // P = 240.5 mm rounds to 240 (halves to even), 241.5 to 242.
        {"P half-way down", true, 10, 10, 0, 0, "靠左", 240.5 * 56.7, 200, {0, 40}},
        {"P half-way up", true, 10, 10, 0, 0, "靠左", 241.5 * 56.7, 200, {0, 42}},
        {"landscape, narrow paper: negative feed term", true, 10, 10, 0, 0, "居中", 100 * 56.7, 131, {0, -15}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        OffsetInput in;
        in.landscape = k.landscape;
        in.scheme = scheme(k.left, k.top);
        in.rightMove = k.right;
        in.bottomMove = k.down;
        in.feed = QString::fromUtf8(k.feed);
        in.paperHeightTwips = k.paperTwips;
        in.pageHeight = k.pageHeight;
        const PrintOffsets got = printOffsets(in);
        EXPECT_DOUBLE_EQ(got.printOffsetX, k.expected.printOffsetX);
        EXPECT_DOUBLE_EQ(got.printOffsetY, k.expected.printOffsetY);
    }
}

class FormNumbers : public test::PrintSetupFixture {};

TEST_F(FormNumbers, ExactOneBasedPositionInTheDefaultPrintersForms)
{
    const int predefined = int(print::predefinedPaperForms().size());
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(100000, 80000)), print::FormChange::Done);
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("Cheque"), QSize(100000, 80000)), print::FormChange::Done);
    struct Case {
        const char *name;
        int position;
    };
    // Added forms are numbered after the predefined ones in the order of adding. A difference in
    // case or a trailing space gives 0, as an empty name does.
    const Case cases[] = {
        {"Letter", 1}, {"A4", 9},      {"支票", predefined + 1}, {"Cheque", predefined + 2},
        {"cheque", 0}, {"Cheque ", 0}, {"A4 Small", 10},          {"", 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NumberPrt(*printers_, QString::fromUtf8(k.name)), k.position);
    }

    // Without a default printer nothing is found.
    print::PdfPrinters none(scratch_.path(QStringLiteral("none")), {});
    EXPECT_EQ(NumberPrt(none, QStringLiteral("A4")), 0);
}

} // namespace

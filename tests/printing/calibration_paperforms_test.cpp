/*
 * Checks the margin calibration page and the handling of paper forms against the fixture's fake
 * printers. The calibration page is examined first as drawing operations on a surface, then as a
 * printed job turned into an image and measured. The form tests add, find, list, select and delete
 * forms, and read error texts from the message script. Forms and jobs stay in the fake for the
 * length of a test, so later checks count on earlier steps, while the script is cleared before a
 * step whose message matters. The last test uses the real settings-backed store on a scratch file.
 */
#include "printsetup_fixture.h"
#include "platform/print/surface.h"
#include "platform/settings.h"
#include "printing/paper_forms.h"
#include "printing/scheme_core.h"

using namespace tw;
using namespace tw::printing;

namespace {

class Calibration : public test::PrintSetupFixture {};

TEST_F(Calibration, PageIsTwoLinesTenMillimetresFromTheOriginWithTheirExplanations)
{
    printers_->defaultPaper = 8; // the default printer's paper: A3
    print::PrintSurface s;
    // The calibration page has to override this, since its page below is expected with orientation
    // 0.
    s.setOrientation(1); // left so by an earlier job
    drawCalibrationPage(s, *printers_, QStringLiteral("Dot Matrix"));
    EXPECT_EQ(s.device(), QStringLiteral("Dot Matrix"));
    // The drawing function closes its own document, so the page is complete and can be inspected
    // at once.
    EXPECT_FALSE(s.isDocOpen());
    ASSERT_EQ(s.pageCount(), 1);
    const print::PrintPage &page = s.pages().front();
    EXPECT_EQ(page.paperSize, 8);
    EXPECT_EQ(page.orientation, 0);
    // Paper numbers start at 1 and the list of predefined forms at 0, so paper 8 is entry 7.
    EXPECT_EQ(page.size, print::predefinedPaperForms()[7].twips());
    ASSERT_EQ(page.ops.size(), 4u);
    // At 567 twips to the centimetre the vertical line stands 10 mm from the left and begins 20 mm
    // down. `std::get` throws if the operation is of another kind, so the drawing order is checked
    // as well.
    const auto &left = std::get<print::LineOp>(page.ops[0]);
    EXPECT_EQ(left.from, QPointF(567, 1134));
    EXPECT_EQ(left.to, QPointF(567, 2264));
    // This text starts at the horizontal line's height, to the right of its end at 2264 minus the
    // overlap of its box; the operations alternate line, text, line, text.
    const auto &topText = std::get<print::TextOp>(page.ops[1]);
    EXPECT_EQ(topText.text, QStringLiteral("↑测量顶边距校准线与纸张顶边的物理距离，填入【顶边距】中。"));
    EXPECT_EQ(topText.box, QRectF(1660, 567, 8000, 567));
    const auto &top = std::get<print::LineOp>(page.ops[2]);
    EXPECT_EQ(top.from, QPointF(1134, 567));
    EXPECT_EQ(top.to, QPointF(2264, 567));
    const auto &leftText = std::get<print::TextOp>(page.ops[3]);
    EXPECT_EQ(leftText.text, QStringLiteral("←测量左边距校准线与纸张左边的物理距离，填入【左边距】中。"));
    EXPECT_EQ(leftText.box, QRectF(567, 1560, 8000, 567));
}

TEST_F(Calibration, PrintedWithoutDialogTheLinesLandAtTheMarginsPlusTenMillimetres)
{
    print::PrintSurface s;
    ASSERT_TRUE(printCalibrationPage(s, *printers_, QStringLiteral("Dot Matrix")));
    EXPECT_EQ(printers_->printDialogCount(), 0);
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->jobs().front().job.printer, QStringLiteral("Dot Matrix"));
    // The fake printer's origin lies 4 mm from the left and 5 mm from the
    // top: a ruler finds the lines at 14 and 15 mm.
    const QImage page = test::rasterise(printers_->jobs().front().path, 200, 50);
    if (page.isNull())
        GTEST_SKIP() << "pdftoppm is not installed";
    const double px = 200 / 25.4;
    // Measures the ink within a region given in millimetres. The region is cut out at 200 dpi, its
    // ink box is found in pixels, and the region's corner is added back, so the result is in
    // millimetres from the page's corner.
    auto inkMm = [&](double x, double y, double w, double h) {
        const QRect r = test::inkBox(page.copy(QRectF(x * px, y * px, w * px, h * px).toRect()));
        return QRectF(x + r.left() / px, y + r.top() / px, r.width() / px, r.height() / px);
    };
    // The line is drawn at x = 10 mm and from y = 20 mm, so with the origin added it is at 14 and
    // 25 mm. The region stops at 31 mm because the left margin's text begins at about 27.5 + 5 =
    // 32.5 mm.
    const QRectF vertical = inkMm(0, 20, 20, 11); // clear of both texts
    EXPECT_NEAR(vertical.center().x(), 14, 0.3);
    EXPECT_NEAR(vertical.top(), 25, 0.3);
    // The region ends at 32 mm, short of the top margin's text, which begins at about 29.3 + 4 =
    // 33.3 mm. The line runs from 20 + 4 = 24 mm at a height of 10 + 5 = 15 mm.
    const QRectF horizontal = inkMm(20, 0, 12, 20);
    EXPECT_NEAR(horizontal.center().y(), 15, 0.3);
    EXPECT_NEAR(horizontal.left(), 24, 0.3);

    messages.script.clear();
    // Without a printer name the call reports the problem and sends nothing, so the job count
    // stays at the one from above.
    EXPECT_FALSE(printCalibrationPage(s, *printers_, QString()));
    EXPECT_EQ(messages.script.lastText(), kMsgNoPrinter);
    EXPECT_EQ(printers_->jobs().size(), 1);
}

class PaperForms : public test::PrintSetupFixture {};

TEST_F(PaperForms, AddFindListAndDelete)
{
    // Form sizes are in thousandths of a millimetre: 210000 is 210 mm.
    const QSize a4(210000, 297000);
    EXPECT_EQ(paperListTexts(*printers_).at(8), kA4ListText);

    // Adding: the name, or "none" after the message of the failure.
    struct Case {
        const char *what;
        QString name;
        QSize size;
        bool writable;
        QString result, message, title;
    };
    // The order matters: "taken" fails only because "new" has just added that name, and it fails
    // although the size differs. The name "a4" collides with the predefined "A4", so names are
    // compared without regard to case.
    const Case cases[] = {
        {"new", QStringLiteral("支票|长"), QSize(180500, 80000), true, QStringLiteral("支票|长"), {}, {}},
        {"taken", QStringLiteral("支票|长"), QSize(100000, 80000), true, QStringLiteral("none"),
         QStringLiteral("Error: 80"), QStringLiteral("Error Adding Form")},
        {"predefined name", QStringLiteral("a4"), a4, true, QStringLiteral("none"), QStringLiteral("Error: 80"),
         QStringLiteral("Error Adding Form")},
        {"not writable", QStringLiteral("其他"), a4, false, QStringLiteral("none"),
         QStringLiteral("You do not have permissions to add a form to Office Laser"), QStringLiteral("Access Denied!")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Without this, a successful add would be checked against the message of the case before
        // it; success is expected to leave no text.
        messages.script.clear();
        printers_->formsWritable = k.writable;
        EXPECT_EQ(addPaperForm(*printers_, k.size, k.name), k.result);
        EXPECT_EQ(messages.script.lastText(), k.message);
        if (!k.message.isEmpty())
            EXPECT_EQ(messages.script.calls().back().title, k.title);
    }
    printers_->formsWritable = true;
    EXPECT_EQ(paperListTexts(*printers_).last(), QStringLiteral("支票|长 - 180.5 mm X 80 mm"));

    // By size the last form of that size wins.
    EXPECT_EQ(findPaperBySize(*printers_, a4).name, QStringLiteral("A4 Small"));
    // A new form goes to the end of the list, so it now takes over from "A4 Small" as the last
    // form of this size.
    EXPECT_EQ(addPaperForm(*printers_, a4, QStringLiteral("我的A4")), QStringLiteral("我的A4"));
    const FoundPaper mine = findPaperBySize(*printers_, a4);
    EXPECT_EQ(mine.name, QStringLiteral("我的A4"));
    // Positions count from 1, so the last form's position equals the list's length, and 0 is free
    // to mean that no form has the size.
    EXPECT_EQ(mine.position, paperListTexts(*printers_).size());
    EXPECT_EQ(findPaperBySize(*printers_, QSize(1000, 1000)).position, 0);

    // The three outcomes: a predefined form is refused, an added one goes, and a second attempt at
    // the same name no longer finds it.
    EXPECT_EQ(deletePaperForm(*printers_, QStringLiteral("A4")), PaperDelete::Predefined);
    EXPECT_EQ(deletePaperForm(*printers_, QStringLiteral("我的A4")), PaperDelete::Deleted);
    EXPECT_EQ(deletePaperForm(*printers_, QStringLiteral("我的A4")), PaperDelete::Failed);
}

TEST_F(PaperForms, SelectingAFormSetsTheSurfacePaperAndNeedsADefaultPrinter)
{
    print::PrintSurface s;
    s.setOrientation(1);
    // An existing name of the same size: the add fails, the size decides.
    messages.script.clear();
    EXPECT_EQ(setPrinterPaper(*printers_, &s, QStringLiteral("A5"), QSize(148000, 210000)), 2);
    EXPECT_EQ(messages.script.lastText(), QStringLiteral("Error: 80"));
    EXPECT_EQ(s.paperSize(), print::UserPaperSize);
    // The given size is 148 by 210 mm. With orientation 1 the sides change places: 210 mm becomes
    // the width, 21 * 567 = 11907 twips, and 148 mm the height, 14.8 * 567 = 8391.6, rounded to
    // 8392.
    EXPECT_DOUBLE_EQ(s.paperWidth(), 11907); // landscape: turned; 567 twips to the centimetre
    EXPECT_DOUBLE_EQ(s.paperHeight(), 8392);

    // A set without printers has no default printer: its paper list is empty, and choosing a paper
    // returns 0 with a warning.
    print::PdfPrinters none(scratch_.path(QString()), {});
    print::ScopedPrinters scope(&none);
    messages.script.clear();
    EXPECT_TRUE(paperListTexts(none).isEmpty());
    EXPECT_EQ(useCustomPaper(none, &s, QStringLiteral("X"), QSize(1000, 1000)), 0);
    EXPECT_EQ(messages.script.lastText(), kMsgSelectPaperFailed);
    EXPECT_EQ(messages.script.calls().back().title, QStringLiteral("警告"));
}

TEST_F(PaperForms, CustomPaperDialogRefusesBadInputAndReportsTheNewForm)
{
    print::PrintSurface s;
    struct Case {
        const char *what;
        QString name, width, height;
        std::optional<QString> result;
        QString message;
    };
    // Refused input gives no value but a message naming the fault. Success gives both: the new
    // form's list entry as the result and a message that it was made. Width and height are typed
    // in millimetres and may have decimals.
    const Case cases[] = {
        {"empty name", {}, "210", "297", std::nullopt, kMsgEmptyPaperName},
        {"width not a number", "X", "abc", "297", std::nullopt, kMsgBadPaperSize},
        {"height too large", "X", "210", "5001", std::nullopt, kMsgBadPaperSize},
        {"made", "长条", "241.3", "93.5", QStringLiteral("长条 - 241.3 mm X 93.5 mm"), kMsgPaperCreated},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        messages.script.clear();
        EXPECT_EQ(createCustomPaper(*printers_, &s, k.name, k.width, k.height), k.result);
        EXPECT_EQ(messages.script.lastText(), k.message);
    }
    EXPECT_TRUE(paperListTexts(*printers_).contains(QStringLiteral("长条 - 241.3 mm X 93.5 mm")));
}

TEST(PaperFormStore, EveryNameSurvivesTheProgramSettings)
{
    test::Scratch scratch;
    // The store then reads and writes a scratch file instead of the program's own settings.
    settings::useFile(scratch.path(QStringLiteral("forms.ini")));
    {
        // This object is gone before the second one is made, so the names checked below must have
        // come through the settings file and not from memory.
        print::SystemPrinters system;
        for (const QString &name : {QStringLiteral("A|B"), QStringLiteral("|前"), QStringLiteral("后|"),
                                    QStringLiteral("普通")})
            EXPECT_EQ(system.addPaperForm(name, QSize(100000, 50000)), print::FormChange::Done);
    }
    print::SystemPrinters again;
    QStringList names;
    for (const print::PaperForm &f : again.paperForms())
        if (!f.predefined)
            names << f.name;
    // Bars at the start, in the middle and at the end of a name come back unchanged, and the forms
    // keep the order in which they were added.
    EXPECT_EQ(names, (QStringList{"A|B", "|前", "后|", "普通"}));
    settings::useFile(QString());
}

} // namespace

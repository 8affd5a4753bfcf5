/*
 * Runs whole print and preview jobs for one bill against a fake fill-in window and checks both
 * ends: what the window is told, and which jobs, pages and word positions come out. A test puts
 * fields into the fake host, chooses the settings a user would have picked, then calls PrintBill
 * or PreviewBill. The job writes its offsets and flags back to the host, draws on the preview
 * window's surface and leaves its output with the printers object. The last groups check the paper
 * width used for the feed position and the removal of a template's paper form. Checks that read a
 * PDF are skipped when the poppler tools are absent.
 */
#include "printingtest.h"
#include "printsetup_fixture.h"
#include "core/window_registry.h"
#include "core/windows.h"
#include "platform/print/surface.h"
#include "printing/bill_print.h"
#include "printing/preview_window.h"
#include "printing/paper_forms.h"
#include "printing/print_schemes.h"
#include "printing/settings_windows.h"
#include "templates/template_record.h"
#include "core/modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

using namespace tw;
using namespace tw::printing;

namespace {

// The bill of a fill-in window as the job sees it; records what the job
// asks of the window.
class FakePrintHost : public BillPrintHost {
public:
    QString templateName() const override { return record.name; }
    templates::TemplateRecord templateRecord() const override { return record; }
    std::vector<FieldPrintView> fieldViews() override { return fields; }
    PrintOffsets offsets() const override { return offsets_; }
    void setOffsets(const PrintOffsets &o) override { offsets_ = o; }
    bool printBackPic() const override { return backPic; }
    void setPrintBackPic(bool on) override { backPic = on; }
    bool printMoveSet() const override { return false; }
    bool printStopped() const override { return stopped; }
    void setPrintStopped(bool s) override { stopped = s; }
    // Script and event are joined by a bar, so one string comparison checks both the code that ran
    // and the event it ran for, and the list length tells how often.
    void runScript(const QString &script, const QString &event) override { scripts << script + "|" + event; }
    void afterPrintSave() override { ++saves; }

    templates::TemplateRecord record;
    std::vector<FieldPrintView> fields;
    PrintOffsets offsets_{99, 99}; // left by an earlier job
    // Starts true so that a job's reset to false can be seen, and so that a cancelled job can be
    // shown to have left it alone.
    bool backPic = true;
    bool stopped = false;
    QStringList scripts;
    int saves = 0;
};

// Sets up one template of 100 by 80 mm, two calibrated printers and a ready settings answer. The
// tests adjust the answer or the fields, then run the job through answering().
class PrintJob : public test::PrintSetupFixture {
protected:
    PrintJob()
    {
        addTemplate(QStringLiteral("支票"), 100, 80);
        db::Connection c = connect();
        // The script must be in the table before loadTemplate reads the row, otherwise the record
        // has no AfterPrint code for the job to hand to the host.
        c.exec(QStringLiteral("UPDATE 票据模板表 SET 模板代码=? WHERE 票据模板名称='支票'"), {kScript});
        bill.record = *templates::loadTemplate(c, QStringLiteral("支票"));
        // The dot-matrix printer's origin lies 4 mm right of and 5 mm below
        // the sheet's corner: its calibration page measures 14 and 15 mm.
        PrintSchemes schemes(c);
        // A measure of 10 on both sides means no correction. The second argument is the top
        // distance and the third the left one, as the landscape offsets further down show.
        schemes.saveCalibration(QStringLiteral("Office Laser"), 10, 10);
        schemes.saveCalibration(QStringLiteral("Dot Matrix"), 15, 14);
        // Four different margins, so that a swapped pair would show when the surface is compared
        // with them.
        schemes.setPageMargins(QStringLiteral("Dot Matrix"), QMarginsF(100, 200, 300, 400));
        choice.printer = QStringLiteral("Dot Matrix");
        choice.rightMove = 1;
        choice.downMove = 2;
        choice.feed = kFeedLeft;
    }
    // Runs before the inherited members are destroyed, so link is still there to unload the
    // preview window.
    ~PrintJob() override { link.unloadPreview(); }

    // Builds services whose settings question is answered at once, without a dialog. An empty
    // optional stands for a cancelled dialog. The answer is copied into the lambda, but asked is
    // reached through the fixture, so the services must not outlive the test.
    BillPrintServices answering(std::optional<SettingsChoice> answer)
    {
        BillPrintServices s;
        s.link = &link;
        s.askSettings = [this, answer](const QString &templateName) {
            asked << kPrintSettingsCaption + templateName;
            return answer;
        };
        return s;
    }

    // Makes a 50 by 8 mm label whose text starts in the top left corner of its box. That lets a
    // test compare the position of the word in the PDF directly with the position of the field.
    static FieldPrintView label(const QString &name, double left, double top, const QString &text)
    {
        FieldPrintView f = test::field(QStringLiteral("标签"), name, left, top, 50, 8, text);
        f.prtFont = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=Arial,Size=12");
        f.mt[3] = f.mt[4] = QStringLiteral("0"); // top-left
        return f;
    }

    static inline const QString kScript = QStringLiteral("Sub AfterPrint\nEnd Sub");
    FakePrintHost bill;
    SettingsChoice choice;
    QStringList asked;
};

TEST_F(PrintJob, EachCopyIsOneJobWithTheFieldAtItsPlaceOnTheSheet)
{
    // Form sizes are in thousandths of a millimetre, so this is 100 by 80 mm, the size of the
    // template.
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(100000, 80000)), print::FormChange::Done);
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    choice.copies = 2;
    PrintBill(bill, answering(choice));

    EXPECT_EQ(asked, QStringList{QStringLiteral("打印设置 - 支票")});
    EXPECT_FALSE(bill.backPic); // the background prints only as the template asks
    // Upright paper: 10 − 14 + 1 = −3 across and 10 − 15 + 2 = −3 down, from the left and top
    // measures and the two moves. The feed position in the answer adds nothing here.
    EXPECT_EQ(bill.offsets(), (PrintOffsets{-3, -3}));
    ASSERT_EQ(printers_->jobs().size(), 2);
    EXPECT_EQ(printers_->printDialogCount(), 0);
    // The script and the save belong to the job as a whole: two copies were printed, yet each
    // happens once.
    EXPECT_EQ(bill.scripts, QStringList{kScript + QStringLiteral("|AfterPrint")});
    EXPECT_EQ(bill.saves, 1);
    // The preview window is unloaded: its surface is back to its defaults.
    EXPECT_EQ(link.preview().VSPrinter1().pageCount(), 0);
    // Compared with a newly made surface, because the job had set the scheme's left margin of 100
    // on this one.
    EXPECT_EQ(link.preview().VSPrinter1().marginLeft(), print::PrintSurface().marginLeft());

    // The skip comes this late so that the checks above still run on a machine without the tools;
    // only measuring words needs them.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || !test::haveTestFont())
        GTEST_SKIP() << "poppler-utils or Liberation Sans missing";
    for (const auto &job : printers_->jobs()) {
        EXPECT_EQ(job.job.printer, QStringLiteral("Dot Matrix"));
        const auto words = test::pdfWords(job.path);
        // The field at 20, 10 mm is drawn at 17, 7 mm after the offsets of −3, and the printer's
        // origin adds 4 and 5 mm, which gives 21 and 12 mm on the sheet.
        ASSERT_TRUE(words.contains(QStringLiteral("Payee"))) << words.keys().join(' ').toStdString();
        // p左边距 + 右移 and p顶边距 + 下移 from the sheet's edges.
        EXPECT_NEAR(words[QStringLiteral("Payee")].left(), 21, 0.1);
        EXPECT_NEAR(words[QStringLiteral("Payee")].top(), 12, 0.1);
    }
}

// Runs the same job three times: the question declined, the question accepted, and a printer that
// needs no question. The job list is never emptied, so its size grows from 0 to 1 to 2.
TEST_F(PrintJob, APrinterThatCannotTakeTheFormsSizeIsNamedBeforeAnythingPrints)
{
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(210000, 100000)), print::FormChange::Done);
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    printers_->withoutCustomSizes = {QStringLiteral("Dot Matrix")};
    const QString question = kMsgPaperNotTaken.arg(QStringLiteral("Dot Matrix"), QStringLiteral("支票 - 210 mm X 100 mm"));

    // The answer is queued before the job starts, because PrintBill asks the question and goes on
    // within the same call.
    messages.script.answer(ui::Answer::No);
    PrintBill(bill, answering(choice));
    ASSERT_EQ(messages.script.texts(), QStringList{question});
    EXPECT_EQ(messages.script.calls().front().buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(printers_->jobs().isEmpty()) << "declined: nothing prints, nothing is saved";
    EXPECT_EQ(bill.saves, 0);
    EXPECT_TRUE(bill.scripts.isEmpty());

    // Drops the calls recorded by the first run, so that the text list below holds the question of
    // this run alone.
    messages.script.clear();
    messages.script.answer(ui::Answer::Yes);
    PrintBill(bill, answering(choice));
    EXPECT_EQ(messages.script.texts(), QStringList{question});
    EXPECT_EQ(printers_->jobs().size(), 1);

    // A driver that takes sizes of its own prints on the form without a word,
    // and the PDF it makes has the form's size.
    printers_->withoutCustomSizes.clear();
    messages.script.clear();
    PrintBill(bill, answering(choice));
    EXPECT_TRUE(messages.script.calls().empty());
    ASSERT_EQ(printers_->jobs().size(), 2);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    const QSizeF page = test::pdfPageSize(printers_->jobs().last().path);
    // PDF pages are whole points: within half a point (0.18 mm).
    EXPECT_NEAR(page.width(), 210, 0.2);
    EXPECT_NEAR(page.height(), 100, 0.2);
}

// No form carries the template's name here, so the paper of the settings answer decides the page
// size: once a form added by the user, once plain A4.
TEST_F(PrintJob, WithoutATemplateFormTheJobPrintsOnThePaperChosen)
{
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("长条"), QSize(200000, 90000)), print::FormChange::Done);
    const struct {
        QString paper;
        QSizeF mm;
    } cases[] = {
        {QStringLiteral("长条 - 200 mm X 90 mm"), {200, 90}},
        {kA4ListText, {210, 297}},
    };
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    for (const auto &k : cases) {
        SCOPED_TRACE(k.paper.toStdString());
        choice.paper = k.paper;
        PrintBill(bill, answering(choice));
        ASSERT_FALSE(printers_->jobs().isEmpty());
        // Both cases add to the same job list, so the last entry is the one just printed.
        const QSizeF page = test::pdfPageSize(printers_->jobs().last().path);
        EXPECT_NEAR(page.width(), k.mm.width(), 0.2);
        EXPECT_NEAR(page.height(), k.mm.height(), 0.2);
    }
}

// Takes a snapshot of the surface at the moment a landscape job's document is finished. It has to
// be taken during the job, since the surface is back to its defaults once PrintBill returns.
TEST_F(PrintJob, TheSurfaceGetsTheSchemeMarginsTheDeviceTheTemplateFormAndTheOrientation)
{
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(100000, 240000)), print::FormChange::Done);
    // Watch the surface at each print: the margins, the device, the paper
    // (the template's form, turned) and the offsets of a landscape job.
    QList<QVariantList> seen;
    auto watch = [&] {
        print::PrintSurface &s = link.preview().VSPrinter1();
        QObject::connect(&s, &print::PrintSurface::documentChanged, &s, [&s, &seen] {
            // A closed document that has pages is a finished one; the changes reported while it is
            // still open or empty are passed over.
            if (!s.isDocOpen() && s.pageCount() > 0)
                seen << QVariantList{s.marginLeft(), s.marginTop(), s.marginRight(), s.marginBottom(), s.device(),
                                     s.paperSize(), s.paperWidth(), s.paperHeight(), s.orientation()};
        });
    };
    // The form is 100 mm wide and 240 mm high. The expected list below names its height first,
    // because a landscape job turns the paper.
    const QSizeF paper = print::PaperForm{QStringLiteral("支票"), QSize(100000, 240000)}.twips();
    choice.landscape = true;
    const struct {
        const char *feed;
        PrintOffsets offsets;
    } cases[] = {
        // 顶边距 − 10 + 右移; 左边距 − 10 + 下移 + the feed term (P = 100).
        {"靠左", {6, 6 + 20}},
        {"", {6, 6}}, // no feed position: no feed term, not the last job's printOffsetY
        {"居中", {6, 6 + 10}},
        {"靠右", {6, 6}},
    };
    // The form added above is numbered directly after the predefined ones, hence their count plus
    // one.
    const int form = int(print::predefinedPaperForms().size()) + 1;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.feed);
        seen.clear();
        // Connected anew for each case, since the job before it unloaded the preview window. The
        // check for exactly one snapshot would also catch an older connection that still fires.
        watch();
        choice.feed = QString::fromUtf8(k.feed);
        // The feed term is what the paper leaves beside the bill: 100 − 80 = 20 for the left
        // position, half of that, 10, for the centre and nothing for the right.
        bill.record.pageHeight = 80;
        PrintBill(bill, answering(choice));
        EXPECT_EQ(bill.offsets(), k.offsets);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.front(), (QVariantList{100.0, 200.0, 300.0, 400.0, QStringLiteral("Dot Matrix"), form,
                                              paper.height(), paper.width(), 1}));
        // One failing case is enough; the loop ends there instead of repeating the same failure
        // for the other feed positions.
        if (HasFailure())
            break;
    }
}

// The label comes before the empty amount field, so each pass has begun to draw when it stops.
// Still no job may come out, and neither the script nor the save may follow.
TEST_F(PrintJob, RequiredEmptyFieldStopsEveryCopyAndNothingFollows)
{
    FieldPrintView amount = test::field(QStringLiteral("编辑框"), QStringLiteral("金额"), 10, 10, 30, 8);
    amount.required = true;
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee")), amount};
    choice.copies = 3;
    PrintBill(bill, answering(choice));
    // One message per copy: a stopped copy does not keep the next one from being tried, so three
    // copies warn three times.
    EXPECT_EQ(messages.script.texts(), QStringList(3, QStringLiteral("[金额]已设置了必填,请输入数据！")));
    EXPECT_TRUE(printers_->jobs().isEmpty());
    EXPECT_TRUE(bill.stopped);
    EXPECT_TRUE(bill.scripts.isEmpty());
    EXPECT_EQ(bill.saves, 0);
}

TEST_F(PrintJob, CancelledSettingsDoNothing)
{
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    PrintBill(bill, answering(std::nullopt));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(printers_->jobs().isEmpty());
    // The values the host started with are still there, which shows that the job writes offsets
    // and flags only after the settings have been answered.
    EXPECT_EQ(bill.offsets(), (PrintOffsets{99, 99}));
    EXPECT_TRUE(bill.backPic);
    EXPECT_TRUE(bill.scripts.isEmpty());
    EXPECT_EQ(bill.saves, 0);
}

TEST_F(PrintJob, TheRealDialogAnswersThroughItsPrintButton)
{
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    QString caption;
    // Stands in for running the dialog modally: the runner gets the dialog PrintBill built and
    // works its controls. The cast to a reference throws if any other dialog turns up.
    core::setModalRunner([&](QDialog &d) {
        auto &dialog = dynamic_cast<FrmPrintSettings &>(d);
        caption = dialog.windowTitle();
        EXPECT_FALSE(dialog.PaperStyle);
        EXPECT_TRUE(dialog.LoadPrintSettings());
        // Printer and copies are entered after the settings have been loaded and just before the
        // click, so the click takes these values.
        dialog.SComboBox1->setCurrentText(QStringLiteral("Office Laser"));
        dialog.CopyEdit->setText(QStringLiteral("2"));
        dialog.BtnOK->click();
        return 1;
    });
    PrintBill(bill, {.link = &link});
    EXPECT_EQ(caption, QStringLiteral("打印设置 - 支票"));
    EXPECT_EQ(printers_->jobs().size(), 2);
    EXPECT_EQ(printers_->jobs().front().job.printer, QStringLiteral("Office Laser"));
    EXPECT_EQ(bill.saves, 1);

    // Presses Cancel and returns 0, the rejected result. The counts below stay at two jobs and one
    // save from the first run.
    core::setModalRunner([](QDialog &d) {
        dynamic_cast<FrmPrintSettings &>(d).BtnCancel->click();
        return 0;
    });
    PrintBill(bill, {.link = &link});
    EXPECT_EQ(printers_->jobs().size(), 2);
    EXPECT_EQ(bill.saves, 1);
}

TEST(PaperWidth, WidestPaperAndFeedPosition)
{
    const QStringList withA3{QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter")};
    const QStringList withoutA3{QStringLiteral("A4"), QStringLiteral("A3 Extra"), QStringLiteral("a3")};
    const struct {
        const QStringList &names;
        const char *feed;
        double pageHeight;
        int expected;
    } cases[] = {
        {withA3, "靠左", 93, 204},    {withA3, "居中", 93, 102},      {withoutA3, "居中", 93, 58},
        {withoutA3, "靠左", 93, 117}, {withA3, "靠右", 93, 0},        {withA3, "", 93, 0},
        {withoutA3, "靠左", 92.5, 118}, {withoutA3, "靠左", 93.5, 116}, {withoutA3, "居中", 94.5, 58},
        {{}, "靠左", 250, -40},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.names.join(',').toStdString() << " " << k.feed << " " << k.pageHeight);
        EXPECT_EQ(movePaperWidth(k.names, QString::fromUtf8(k.feed), k.pageHeight), k.expected);
    }
}

class TemplatePaper : public test::PrintSetupFixture {};

TEST_F(TemplatePaper, MovePaperWidthAsksTheDefaultPrintersDriver)
{
    templates::TemplateRecord t;
    t.pageHeight = 93;
    t.paperFeed = kFeedLeft;
    printers_->driverPapers = QStringList{QStringLiteral("A4"), QStringLiteral("A3")};
    EXPECT_EQ(MovePaperWidth(*printers_, t), 204);
    printers_->driverPapers = QStringList{QStringLiteral("A4")};
    EXPECT_EQ(MovePaperWidth(*printers_, t), 117);
    // This set has no printers at all. Its driver list names A3, yet the result is 117, because
    // without a default printer there is no driver to ask.
    print::PdfPrinters none(scratch_.path(QStringLiteral("none")), {});
    none.driverPapers = QStringList{QStringLiteral("A3")};
    EXPECT_EQ(MovePaperWidth(none, t), 117);
}

// The form is kept while the register window counts as loaded and goes once that window has left.
// NumberPrt gives a number above zero for a form that exists.
TEST_F(TemplatePaper, DeletedOnCloseUnlessARegisterWindowIsOpen)
{
    core::WindowRegistry windows;
    auto hasForm = [&](const QString &name) { return NumberPrt(*printers_, name) > 0; };
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("支票"), QSize(100000, 80000)), print::FormChange::Done);

    windows.enterLoaded(core::windows::kRegisterName);
    DeleteTemplatePaper(*printers_, QStringLiteral("支票"), windows);
    EXPECT_TRUE(hasForm(QStringLiteral("支票")));

    windows.leaveLoaded(core::windows::kRegisterName);
    DeleteTemplatePaper(*printers_, QStringLiteral("支票"), windows);
    EXPECT_FALSE(hasForm(QStringLiteral("支票")));

    // Only the exact name: a form named in another letter case stays.
    ASSERT_EQ(printers_->addPaperForm(QStringLiteral("Cheque"), QSize(100000, 80000)), print::FormChange::Done);
    DeleteTemplatePaper(*printers_, QStringLiteral("CHEQUE"), windows);
    EXPECT_TRUE(hasForm(QStringLiteral("Cheque")));
}

} // namespace

namespace {

TEST_F(PrintJob, PreviewShowsTheBillAtZeroOffsetsAndPrintsOnRequest)
{
    bill.fields = {label(QStringLiteral("收款人"), 20, 10, QStringLiteral("Payee"))};
    FrmPreview &preview = link.preview();
    int shown = 0;
    auto answer = [&](const char *command) {
        // Queued before PreviewBill is called, because that call does not return until the preview
        // is left; the timer fires inside its event loop. The command is copied, as answer() has
        // returned by then.
        QTimer::singleShot(0, [&, command] {
            ++shown;
            print::PrintSurface &s = *preview.shownSurface();
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("打印预览 - 支票"));
            EXPECT_EQ(preview.PrtStyle, 0);
            EXPECT_EQ(s.device(), QStringLiteral("DISPLAY"));
            EXPECT_EQ(s.paperSize(), print::UserPaperSize);
            EXPECT_EQ(s.paperWidth(), 100 * 56.7);
            EXPECT_EQ(s.paperHeight(), 80 * 56.7);
            EXPECT_EQ(s.pageCount(), 1);
            EXPECT_EQ(bill.offsets(), (PrintOffsets{0, 0}));
            preview.RunPreviewCommand(QString::fromUtf8(command));
        });
    };

    answer("退出");
    PreviewBill(bill, answering(choice));
    EXPECT_EQ(shown, 1);
    // Leaving the preview asks for no settings and runs no script; both belong to printing.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(bill.scripts.isEmpty());

    answer("打印"); // the whole job follows, drawn again for the printer
    PreviewBill(bill, answering(choice));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(bill.offsets(), (PrintOffsets{-3, -3}));
    EXPECT_EQ(bill.saves, 1);

    // A stopped pass shows nothing.
    FieldPrintView amount = test::field(QStringLiteral("编辑框"), QStringLiteral("金额"), 10, 10, 30, 8);
    amount.required = true;
    bill.fields.push_back(amount);
    // If the preview did open, this timer would leave it again, so a failure ends in a failed
    // check and not in a test that hangs.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { preview.RunPreviewCommand(QStringLiteral("退出")); });
    guard.start(0);
    PreviewBill(bill, answering(choice));
    guard.stop();
    EXPECT_TRUE(bill.stopped);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(messages.script.texts(), QStringList{QStringLiteral("[金额]已设置了必填,请输入数据！")});
}

} // namespace

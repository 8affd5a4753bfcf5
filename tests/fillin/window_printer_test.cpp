// 打印 and 预览 of a real fill-in window through the program's bill printer:
// the print job on fake PDF printers, the preview window, and the paper-form
// members that template scripts reach through "My".
#include "../platform/print/printtest_support.h"
#include "../printing/printingtest.h"
#include "datafixture.h"
#include "fields/field_control.h"
#include "fillin/fillin_commands.h"
#include "fillin/window_printer.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"
#include "printing/print_schemes.h"
#include "printing/settings_windows.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

using namespace tw;
using namespace tw::fillin;
using printing::FrmPreview;
using templates::FieldRecord;
using templates::FieldType;

namespace {

const QString kPrinterTemplate = QStringLiteral("付款单");
// Names the field 金额, which SetUp marks as required; a print with that field empty must give
// exactly this text.
const QString kRequiredMessage = QStringLiteral("[金额]已设置了必填,请输入数据！");

// Counts the bill's saves instead of writing the register.
struct SavingWindow : FillInWindow {
    using FillInWindow::FillInWindow;
    // Returns true so that the caller sees a successful save and goes on as it would after a real
    // one. The counter then shows how often a print led to saving.
    bool Save() override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

// The pages of a PDF (pdfinfo); -1 when the tool is missing.
int pdfPages(const QString &pdf)
{
    // A missing tool gives -1 and not 0, so a test can tell "cannot measure" from a PDF whose page
    // count could not be read.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return -1;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    // Reached when pdfinfo printed no "Pages:" line, for instance for a broken file. A test that
    // expects one page then fails instead of being skipped.
    return 0;
}

// Works the modal preview once it is on screen (the commands let pending
// events run before it opens): runs `act` the first time it is visible.
class PreviewAnswer {
public:
    // The preview is held by reference and has to outlive this object. Create the object before
    // the command that opens the preview, because that command does not return until the modal
    // window is closed.
    PreviewAnswer(FrmPreview &preview, std::function<void(FrmPreview &)> act) : act_(std::move(act))
    {
        // The connection has no context object, but the lambda cannot outlive what it uses: the
        // timer is a member, and destroying it ends the connection.
        QObject::connect(&timer_, &QTimer::timeout, [this, &preview] {
            if (!preview.isVisible())
                return;
            // Stopped before the action runs. The action may let events run itself, and a timer
            // still ticking would then start it a second time inside the first.
            timer_.stop();
            ++shown;
            act_(preview);
        });
        // An interval of 0 fires on each pass of whichever event loop is running, so the modal
        // loop of the preview drives it too.
        timer_.start(0);
    }
    // Stays 0 when the preview was not seen on screen, which is how a test proves that it did not
    // open.
    int shown = 0;

private:
    std::function<void(FrmPreview &)> act_;
    // Declared after the action, so it is destroyed first and no tick can reach an action that is
    // already gone.
    QTimer timer_;
};

// Sets up one loaded bill on a template with two printed fields and a log field. The template's
// script writes <bp> and <ap> into the log, so a test can read from it which print events ran and
// in what order. Paper goes to PDF files, and the settings dialog is replaced by a function that
// answers from the members choice and confirm.
class WindowPrinting : public test::fillin::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // "Dot Matrix" starts drawing 4 mm right of and 5 mm below the
        // sheet's corner; its calibration page measured 14 and 15 mm.
        printers_ = std::make_unique<print::PdfPrinters>(
            scratch_.path(QString()),
            QList<print::PdfPrinters::Printer>{{QStringLiteral("Office Laser"), {}},
                                                {QStringLiteral("Dot Matrix"), QMarginsF(4 * 56.7, 5 * 56.7, 0, 0)}});
        scope_ = std::make_unique<print::ScopedPrinters>(printers_.get());
        // The down measure comes first and the across measure second: 15 belongs to the offset
        // down, 14 to the offset across.
        printing::PrintSchemes(*conn).saveCalibration(QStringLiteral("Dot Matrix"), 15, 14);

        // A fixed font makes the position of the words in the PDF measurable; the tests that
        // measure it are skipped where Liberation Sans is missing.
        const QString font = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,"
                                            "Name=Liberation Sans,Size=12");
        FieldRecord payee = printed(FieldType::TextBox, "收款人", 20, 10);
        payee.printFont = font;
        FieldRecord amount = printed(FieldType::TextBox, "金额", 20, 30);
        amount.printFont = font;
        amount.required = true;
        FieldRecord log = field(FieldType::TextBox, QStringLiteral("记录"));
        log.print = QStringLiteral("0");
        makeTemplate(kPrinterTemplate, {payee, amount, log});
        // Builds a script procedure that appends its mark to the log instead of replacing it, so a
        // second run of the same event would show as a repeated mark.
        auto event = [](const char *name, const char *mark) {
            return QStringLiteral("Sub %1\r\n  My.Controls(\"记录_Name\").Value = My.Controls(\"记录_Name\").Value & "
                                  "\"%2\"\r\nEnd Sub\r\n")
                .arg(QString::fromUtf8(name), QString::fromUtf8(mark));
        };
        // The script has to be in the table before the window loads the template further down.
        conn->exec(QStringLiteral("UPDATE 票据模板表 SET 模板代码=? WHERE 票据模板名称=?"),
                   {event("BeforePrint", "<bp>") + event("AfterPrint", "<ap>"), kPrinterTemplate});
        // Turns on the saving after a print; without it the save counter would say nothing about a
        // finished job.
        conn->exec(QStringLiteral("UPDATE 账套设置 SET 打印后自动保存票据=-1"));

        session.setLoadMode({kBillMode, kPrinterTemplate});
        w = new SavingWindow(session);
        w->setWindowTitle(session.loadCaption());
        ASSERT_TRUE(w->load());
        w->show();
        setValue(w, "收款人", QStringLiteral("Payee"));
        setValue(w, "金额", QStringLiteral("12"));

        // These moves make both offsets come out at -3: across 10 − 14 + 1, down 10 − 15 + 2.
        choice.printer = QStringLiteral("Dot Matrix");
        choice.rightMove = 1;
        choice.downMove = 2;
        // Stands in for the print settings dialog. It reads confirm and choice at the time of the
        // call, so a test can change them between two commands. An empty result means the dialog
        // was closed without printing.
        printer.services().askSettings = [this](const QString &templateName) -> std::optional<printing::SettingsChoice> {
            asked << printing::kPrintSettingsCaption + templateName;
            if (!confirm)
                return std::nullopt;
            return choice;
        };
        // The session keeps a bare pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture goes.
        billPrinting(session).printer = &printer;
    }

    void TearDown() override
    {
        // The order matters: first the session lets go of the printer, then the preview is
        // unloaded while the session still exists, then the base fixture is taken down. The fake
        // printers stay in force until all of that is done.
        billPrinting(session).printer = nullptr;
        printing::printingLink(session).unloadPreview();
        DataFixture::TearDown();
        scope_.reset();
    }

    // The preview belongs to the session's printing link and is not made anew for a command, so a
    // reference taken before the command is the window that the command shows.
    FrmPreview &preview() { return printing::printingLink(session).preview(); }

    static FieldRecord printed(FieldType type, const char *name, double left, double top)
    {
        FieldRecord f = field(type, QString::fromUtf8(name), {{4, "0"}, {5, "0"}}); // top-left
        f.printLeft = left;
        f.printTop = top;
        f.printWidth = 60;
        f.printHeight = 8;
        return f;
    }

    // Runs a command; returns what the template script logged.
    QString run(const QString &caption)
    {
        // Emptied first, so that the returned text holds the marks of this one command and none
        // from an earlier one.
        setValue(w, "记录", QString());
        w->execute(caption);
        return value(w, "记录");
    }

    // The texts drawn on the shown preview's last page.
    QStringList previewTexts()
    {
        QStringList out;
        // Reads the recorded drawing operations and not the screen. It needs a shown surface with
        // at least one page, so call it while the preview is open.
        for (const print::Op &op : preview().shownSurface()->pages().back().ops)
            if (const auto *t = std::get_if<print::TextOp>(&op))
                out << t->text;
        return out;
    }

    std::unique_ptr<print::PdfPrinters> printers_;
    // Declared after the printers it points to, so it is destroyed before them even if TearDown
    // did not get to reset it.
    std::unique_ptr<print::ScopedPrinters> scope_;
    WindowBillPrinter printer;
    printing::SettingsChoice choice;
    bool confirm = true;
    QStringList asked;
    SavingWindow *w = nullptr;
};

// Follows a print from the command to the paper: the settings are asked once, each copy becomes a
// job of its own, and the offsets, the script events and the saving are checked around it.
TEST_F(WindowPrinting, PrintSendsEachCopyToThePrinterWithTheFieldAtItsCalibratedPlace)
{
    // Set on purpose before the job, to show below that the job leaves it switched off.
    w->PrintBackPic = true;
    EXPECT_EQ(run(QStringLiteral("打印")), QStringLiteral("<bp><ap>"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("打印设置 - 付款单")});
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->jobs().front().job.printer, QStringLiteral("Dot Matrix"));
    EXPECT_EQ(w->saves, 1);
    EXPECT_FALSE(w->PrintBackPic);
    // 10 − 14 + 右移 and 10 − 15 + 下移, kept by the window after the job.
    EXPECT_DOUBLE_EQ(w->printOffsetX, -3);
    EXPECT_DOUBLE_EQ(w->printOffsetY, -3);
    EXPECT_TRUE(responder.script.calls().empty());

    // Every copy is a print of its own; AfterPrint and the saving once.
    choice.copies = 2;
    EXPECT_EQ(run(QStringLiteral("打印")), QStringLiteral("<bp><ap>"));
    // One job from the first print and two from this one. The save counter rises by one and not by
    // two.
    ASSERT_EQ(printers_->jobs().size(), 3);
    EXPECT_EQ(w->saves, 2);

    // The checks above need no outside tool, so they have run before the test can be skipped here.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || pdfPages(printers_->jobs()[0].path) < 0
        || !test::haveTestFont())
        GTEST_SKIP() << "poppler-utils or Liberation Sans missing";
    for (const auto &job : printers_->jobs()) {
        EXPECT_EQ(pdfPages(job.path), 1);
        const QHash<QString, QRectF> words = test::pdfWords(job.path);
        ASSERT_TRUE(words.contains(QStringLiteral("Payee"))) << words.keys().join(' ').toStdString();
        // p左边距 + 右移 and p顶边距 + 下移 from the sheet's edges.
        EXPECT_NEAR(words[QStringLiteral("Payee")].left(), 21, 0.2);
        EXPECT_NEAR(words[QStringLiteral("Payee")].top(), 12, 0.5);
        EXPECT_TRUE(words.contains(QStringLiteral("12")));
    }
}

TEST_F(WindowPrinting, AStoppedOrCancelledPrintPrintsRunsAndSavesNothing)
{
    const struct {
        const char *command;
        const char *amount;
        bool confirm;
        int copies;
        QStringList messages;
        double offset; // printOffsetX and printOffsetY afterwards
    } cases[] = {
        // The required message once per copy, no copy printed; the job's
        // offsets stay.
        {"打印", "", true, 2, QStringList(2, kRequiredMessage), -3},
        // The print settings closed without printing: the offsets untouched.
        {"打印", "12", false, 1, {}, 7},
        // The preview is not shown and nothing prints.
        {"预览", "", true, 1, {kRequiredMessage}, 0},
    };
    // No case should open the preview. If one did, this would close it, so that the test fails on
    // the count at the end instead of hanging in the modal loop.
    PreviewAnswer leave(preview(), [](FrmPreview &preview) { preview.RunPreviewCommand(QStringLiteral("退出")); });
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " amount=" << c.amount << " confirm=" << c.confirm);
        responder.script.clear();
        setValue(w, "金额", QString::fromUtf8(c.amount));
        confirm = c.confirm;
        choice.copies = c.copies;
        // 7 is neither the offset of a print job (-3) nor that of a preview (0), so the value
        // found afterwards tells how far the command got.
        w->printOffsetX = w->printOffsetY = 7;
        // Reset for each case, since the case before may have left it set.
        w->PrintStopped = false;
        // BeforePrint has run in each case, as it comes before the point where the command stops;
        // the missing <ap> shows that AfterPrint did not.
        EXPECT_EQ(run(QString::fromUtf8(c.command)), QStringLiteral("<bp>"));
        EXPECT_EQ(responder.script.texts(), c.messages);
        EXPECT_TRUE(printers_->jobs().isEmpty());
        EXPECT_EQ(w->saves, 0);
        EXPECT_DOUBLE_EQ(w->printOffsetX, c.offset);
        EXPECT_DOUBLE_EQ(w->printOffsetY, c.offset);
        // In these cases the flag goes with the required field: the two rows with an empty amount
        // set it, while closing the settings leaves it false.
        EXPECT_EQ(w->PrintStopped, c.confirm);
    }
    EXPECT_EQ(leave.shown, 0);
}

TEST_F(WindowPrinting, PreviewShowsTheBillDrawnThroughTheWindowAndPrintsFromIt)
{
    w->printOffsetX = w->printOffsetY = 7;
    QStringList normal, boxes, afterReturn, moveRecords;
    bool moveSetInMoveMode = false;
    double movedLeft = 0;
    // Runs inside the modal loop, while the command further down is still waiting. What it
    // collects goes into the locals above and is compared once the command has returned.
    PreviewAnswer answer(preview(), [&](FrmPreview &preview) {
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("打印预览 - 付款单"));
        print::PrintSurface &s = *preview.shownSurface();
        EXPECT_EQ(s.device(), QStringLiteral("DISPLAY"));
        EXPECT_EQ(s.paperSize(), print::UserPaperSize);
        // The paper is the template's own 100 × 50 mm, counted at 56.7 twips to the millimetre.
        EXPECT_DOUBLE_EQ(s.paperWidth(), 100 * 56.7);
        EXPECT_DOUBLE_EQ(s.paperHeight(), 50 * 56.7);
        EXPECT_EQ(s.pageCount(), 1);
        // The 7 set before is gone: a preview draws with no offset, whatever an earlier job left
        // in the window.
        EXPECT_DOUBLE_EQ(w->printOffsetX, 0);
        EXPECT_DOUBLE_EQ(w->printOffsetY, 0);
        normal = previewTexts();
        // The preview draws through the window it was opened from: the move
        // mode draws the fields as named boxes and moves the window's fields.
        preview.RunPreviewCommand(QStringLiteral("移动"));
        moveSetInMoveMode = w->PrintMoveSet;
        for (int i = 0; i < preview.moveRecords().count(); ++i)
            moveRecords << preview.moveRecords().name(i);
        boxes = previewTexts();
        if (printing::BillRenderHost *host = preview.bill()) {
            EXPECT_TRUE(host->setFieldPosition(QStringLiteral("收款人"), 25, 10));
            // An unknown field name is refused with false, and the move is not made.
            EXPECT_FALSE(host->setFieldPosition(QStringLiteral("无此字段"), 25, 10));
            movedLeft = qobject_cast<fields::FieldControl *>(w->fieldControl(QStringLiteral("收款人")))->prtLeft();
        }
        preview.RunPreviewCommand(QStringLiteral("返回"));
        afterReturn = previewTexts();
        // Prints from within the preview, which also ends it; no 退出 is needed for the command to
        // return.
        preview.RunPreviewCommand(QStringLiteral("打印"));
    });
    EXPECT_EQ(run(QStringLiteral("预览")), QStringLiteral("<bp><ap>")); // BeforePrint once
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(normal.contains(QStringLiteral("Payee"))) << normal.join(',').toStdString();
    EXPECT_TRUE(moveSetInMoveMode);
    EXPECT_TRUE(moveRecords.contains(QStringLiteral("收款人"))) << moveRecords.join(',').toStdString(); // the bill's template
    EXPECT_TRUE(boxes.contains(QStringLiteral("收款人"))) << boxes.join(',').toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("Payee")));
    EXPECT_TRUE(afterReturn.contains(QStringLiteral("Payee")));
    EXPECT_FALSE(w->PrintMoveSet);
    EXPECT_DOUBLE_EQ(movedLeft, 25);

    // The print chosen in the preview is the whole job, drawn again for the
    // printer at its calibration, with the field where it was moved to.
    EXPECT_EQ(asked.size(), 1);
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(w->saves, 1);
    EXPECT_DOUBLE_EQ(w->printOffsetX, -3);
    EXPECT_FALSE(preview().isVisible());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || !test::haveTestFont())
        GTEST_SKIP() << "poppler-utils or Liberation Sans missing";
    const QHash<QString, QRectF> words = test::pdfWords(printers_->jobs().front().path);
    ASSERT_TRUE(words.contains(QStringLiteral("Payee"))) << words.keys().join(' ').toStdString();
    // The field was moved from 20 to 25 in the preview, so the word moves along: 4 + 25 − 3 = 26.
    EXPECT_NEAR(words[QStringLiteral("Payee")].left(), 26, 0.2);
}

// The windows share the template and the one preview window, so the template name cannot tell them
// apart. The bill's text and the move flag show which window the preview draws through.
TEST_F(WindowPrinting, TwoWindowsOnOneTemplatePreviewEachTheirOwnBill)
{
    auto *second = new SavingWindow(session);
    second->setWindowTitle(session.loadCaption());
    ASSERT_TRUE(second->load());
    second->show();
    setValue(second, "收款人", QStringLiteral("Second"));
    setValue(second, "金额", QStringLiteral("5"));

    // The window loaded last opens first, then the older one. A preview tied to the first or to
    // the latest window would fail in one of the two rounds.
    for (SavingWindow *opener : {second, static_cast<SavingWindow *>(w)}) {
        const bool fromSecond = opener == second;
        SCOPED_TRACE(fromSecond ? "second window" : "first window");
        QStringList texts;
        bool firstMoving = false, secondMoving = false;
        PreviewAnswer answer(preview(), [&](FrmPreview &preview) {
            texts = previewTexts();
            preview.RunPreviewCommand(QStringLiteral("移动"));
            firstMoving = w->PrintMoveSet;
            secondMoving = second->PrintMoveSet;
            // Leaves the move mode before closing, so that the next round starts with the flag off
            // in both windows.
            preview.RunPreviewCommand(QStringLiteral("返回"));
            preview.RunPreviewCommand(QStringLiteral("退出"));
        });
        setValue(opener, "记录", QString());
        opener->execute(QStringLiteral("预览"));
        ASSERT_EQ(answer.shown, 1);
        EXPECT_EQ(texts.contains(QStringLiteral("Second")), fromSecond) << texts.join(',').toStdString();
        EXPECT_EQ(secondMoving, fromSecond);
        EXPECT_EQ(firstMoving, !fromSecond);
    }
    delete second;
}

TEST_F(WindowPrinting, ScriptsReachThePaperFormMembersThroughMy)
{
    // 页高 50, fed on the left: 297 − 50 with "A3" in the driver's list,
    // 210 − 50 without; the template's own paper form after the predefined.
    printers_->driverPapers = QStringList{QStringLiteral("A4"), QStringLiteral("A3")};
    // The size is given in thousandths of a millimetre: 100000 × 50000 is the template's 100 × 50
    // mm.
    ASSERT_EQ(printers_->addPaperForm(kPrinterTemplate, QSize(100000, 50000)), print::FormChange::Done);
    // Joins three answers with commas: the paper width, the number of the template's form, and the
    // number for 付款, which is just the beginning of a form's name and has to give 0.
    const QString script = QStringLiteral("Sub 纸张\r\n  My.Controls(\"记录_Name\").Value = My.MovePaperWidth & \",\" & "
                                          "My.NumberPrt(\"付款单\") & \",\" & My.NumberPrt(\"付款\")\r\nEnd Sub\r\n");
    w->RunScript(script, QStringLiteral("纸张"));
    // Forms are numbered from 1 with the predefined ones first, so the first added form gets their
    // count plus one.
    const QString form = QString::number(print::predefinedPaperForms().size() + 1);
    EXPECT_EQ(value(w, "记录"), QStringLiteral("247,") + form + QStringLiteral(",0"));
    // With A3 gone from the list the same script has to give 210 − 50 = 160, so the list is looked
    // at again on each call.
    printers_->driverPapers = QStringList{QStringLiteral("A4")};
    w->RunScript(script, QStringLiteral("纸张"));
    EXPECT_EQ(value(w, "记录"), QStringLiteral("160,") + form + QStringLiteral(",0"));
    EXPECT_TRUE(responder.script.calls().empty());
}

} // namespace

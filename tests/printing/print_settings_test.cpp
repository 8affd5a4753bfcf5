/*
 * Checks how the print settings of one bill template are preselected, edited, validated and
 * stored. The fixture puts one template row and two calibrated schemes into an account set of its
 * own, next to fake printers. settingsStart, the Nudger and checkSettings are first called
 * directly; the later tests drive the same rules through FrmPrintSettings and its widgets. Modal
 * dialogs are replaced by runner functions and message boxes by queued answers, so both must be in
 * place before the call that needs them. Stored results are read back through a separate
 * connection.
 */
#include "printsetup_fixture.h"
#include "printing/paper_forms.h"
#include "printing/print_schemes.h"
#include "printing/print_settings.h"
#include "printing/scheme_core.h"
#include "printing/settings_windows.h"
#include "core/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace tw;
using namespace tw::printing;

namespace {

using test::ManualTimer;

// Common starting state: a template of 100 by 80 mm and one scheme for each fake printer. Tests
// that need a stored printer, paper or feed position add them with setRow.
class Settings : public test::PrintSetupFixture {
protected:
    Settings()
    {
        addTemplate(QStringLiteral("支票"), 100, 80);
        db::Connection c = connect();
        PrintSchemes s(c);
        // The order counts: the calibration saved last takes over the default, so swapping these
        // two calls would change the fallback printer that the preselection cases expect.
        s.saveCalibration(QStringLiteral("Office Laser"), 10, 10);
        s.saveCalibration(QStringLiteral("Dot Matrix"), 12, 9); // the default
    }

    // Overwrites the template's stored settings. The shifts are fixed at -2.5 right and 3 down;
    // the preselection test reads both back as text, and the cancel test expects -2.5 to be still
    // in the row.
    void setRow(const QString &printer, const QString &feed = QStringLiteral("居中"), bool landscape = true,
                const QString &paper = kB5)
    {
        db::Connection c = connect();
        // The row is matched by template name, so it must already exist. An update that matches
        // nothing is no SQL error, and the test would go on with unset values.
        c.exec(QStringLiteral("UPDATE 票据模板表 SET 打印机名称=?, 进纸位置=?, 侧向=?, 右移=-2.5, 下移=3, "
                              "纸张大小=? WHERE 票据模板名称='支票'"),
               {printer, feed, landscape ? 1 : 0, paper});
    }
    static inline const QString kB5 = QStringLiteral("B5 (JIS) - 182 mm X 257 mm");

    // Asks for the preselection without any dialog. A true paperStyle stands for the batch, a
    // false one for the fill-in of a single bill.
    SettingsStart start(bool paperStyle)
    {
        db::Connection c = connect();
        return settingsStart(c, *printers_, QStringLiteral("支票"), paperStyle);
    }
};

// Runs every case on the same account set and the same fake printers, so each pass has to set or
// undo whatever an earlier one may have left behind.
TEST_F(Settings, PreselectionRules)
{
    // The stored printer when it has a scheme, else the default scheme's;
    // the stored paper while the printer lists it, else the template's own
    // form only from the batch and only when it exists, else A4.
    struct Case {
        const char *what;
        QString storedPrinter;
        // Takes the default mark off all schemes for this case, which removes the fallback printer
        // as well.
        bool clearDefault;
        bool batch;
        bool templateForm;
        QString storedPaper;
        QString printer; // empty: none selected
        QString paper;
    };
    const QString own = QStringLiteral("支票 - 100 mm X 80 mm");
    const QString gone = QStringLiteral("旧纸 - 200 mm X 90 mm");
    // Printer and paper are chosen independently: in "no default either" the stored printer has no
    // scheme and no default is left, so none is selected, yet the stored B5 is. The last two cases
    // differ only in the stored paper: the fill-in passes over the template's own form and takes
    // A4, unless that form is itself the stored paper.
    const Case cases[] = {
        {"stored printer and paper", QStringLiteral("Office Laser"), false, false, false, kB5, QStringLiteral("Office Laser"), kB5},
        {"stored printer without scheme", QStringLiteral("Gone"), false, false, false, QString(), QStringLiteral("Dot Matrix"), kA4ListText},
        {"stored paper no longer listed", QString(), false, false, false, gone, QStringLiteral("Dot Matrix"), kA4ListText},
        {"no default either", QStringLiteral("Gone"), true, false, false, kB5, QString(), kB5},
        {"batch with its form", QString(), false, true, true, QString(), QStringLiteral("Dot Matrix"), own},
        {"batch with its form and a stored paper", QString(), false, true, true, kB5, QStringLiteral("Dot Matrix"), kB5},
        {"batch without its form", QString(), false, true, false, QString(), QStringLiteral("Dot Matrix"), kA4ListText},
        {"fill-in with the form", QString(), false, false, true, QString(), QStringLiteral("Dot Matrix"), kA4ListText},
        {"fill-in with its form stored", QString(), false, false, true, own, QStringLiteral("Dot Matrix"), own},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // An empty printer or paper is written as well, so no value from the previous case stays
        // in the row.
        setRow(k.storedPrinter, QStringLiteral("居中"), true, k.storedPaper);
        db::Connection c = connect();
        if (k.clearDefault)
            c.exec(QStringLiteral("UPDATE 打印方案表 SET 默认=0"));
        // The fake printers live as long as the test, so a case without the form has to delete it
        // again. Sizes are in thousandths of a millimetre: 100000 by 80000 is listed as 100 mm X
        // 80 mm.
        if (k.templateForm)
            printers_->addPaperForm(QStringLiteral("支票"), QSize(100000, 80000));
        else
            printers_->deletePaperForm(QStringLiteral("支票"));
        const SettingsStart s = start(k.batch);
        EXPECT_EQ(s.printers, (QStringList{"Office Laser", "Dot Matrix"}));
        // A negative index means that nothing is selected. It is mapped to an empty string here,
        // which also keeps it from being used as a list index.
        EXPECT_EQ(s.printer < 0 ? QString() : s.printers[s.printer], k.printer);
        EXPECT_EQ(s.paper < 0 ? QString() : s.papers[s.paper], k.paper);
        EXPECT_TRUE(s.landscape);
        EXPECT_EQ(s.rightMove, QStringLiteral("-2.5"));
        EXPECT_EQ(s.downMove, QStringLiteral("3"));
        EXPECT_EQ(s.feed, QStringLiteral("居中"));
        EXPECT_EQ(s.copies, QStringLiteral("1"));
        // Puts the default back for the cases that follow, as they expect Dot Matrix whenever the
        // stored printer cannot be used.
        if (k.clearDefault)
            PrintSchemes(c).setDefault(QStringLiteral("Dot Matrix"));
    }
}

// Follows the hold cycle on plain strings instead of edit fields. A press steps once and starts
// the timer with the long pause, each tick steps again, and the first tick switches to the repeat
// interval. Directions are numbered clockwise from 0 for up.
TEST_F(Settings, AnArrowStepsOnThePressAndRepeatsWhileHeldWithinTheLimits)
{
    auto timer = std::make_unique<ManualTimer>();
    // The reference is taken before the pointer is moved into the Nudger, which owns the timer
    // from then on. It stays valid only while the Nudger lives.
    ManualTimer &t = *timer;
    // The step is 1 and the limit 100, applied to both signs.
    Nudger n(std::move(timer), 1, 100);
    QString right = QStringLiteral("0"), down = QStringLiteral("-2.5");
    // The Nudger reads the current text through these functions at each step and writes the result
    // back, so the strings here play the part of the two edits.
    n.readRight = [&] { return right; };
    n.readDown = [&] { return down; };
    n.writeRight = [&](const QString &v) { right = v; };
    n.writeDown = [&](const QString &v) { down = v; };

    n.press(1); // right, a click shorter than any tick
    n.release();
    EXPECT_EQ(right, QStringLiteral("1"));
    EXPECT_FALSE(t.active);

    n.press(2); // down, held
    EXPECT_EQ(down, QStringLiteral("-1.5")); // the press steps at once
    EXPECT_EQ(t.interval, kNudgeDelayMs);
    // Ignored means that neither the direction nor the value changes: right is still 1 when it is
    // checked after the release.
    n.press(1); // a second press while held is ignored
    t.tick(); // the pause is over
    EXPECT_EQ(t.interval, kNudgeRepeatMs);
    // With the tick before, that makes ten steps from -1.5, which gives 8.5. The first tick counts
    // as a step too.
    t.tick(9);
    n.release();
    // The release stopped the timer, and ManualTimer ticks only while active, so these three
    // change nothing.
    t.tick(3);
    EXPECT_EQ(down, QStringLiteral("8.5"));
    EXPECT_EQ(right, QStringLiteral("1"));

    // Right goes from 1 to 0 on the press, then to -1 and -2 on the ticks.
    n.press(3); // left: the press and two repeats
    t.tick(2);
    n.release();
    EXPECT_EQ(right, QStringLiteral("-2"));
    n.press(0); // up, held past the limit
    // From 8.5 the value reaches -99.5 after 108 steps. The next would give -100.5 and is cut to
    // -100, where it stays for the remaining ticks.
    t.tick(200);
    n.release();
    EXPECT_EQ(down, QStringLiteral("-100"));
    // The previous hold ended on the repeat interval, so this shows that the interval is set anew
    // on each press. The step itself starts from the limit: -100 becomes -99.
    n.press(2); // a new hold waits the pause again
    EXPECT_EQ(t.interval, kNudgeDelayMs);
    n.release();
    EXPECT_EQ(down, QStringLiteral("-99"));
}

// Each case has a single bad value and all others valid, so the message shows which check refused
// it. A missing printer and one that is not installed share one message.
TEST_F(Settings, ChecksRefuseBadTextsBeforeAnythingIsStored)
{
    struct Case {
        const char *what;
        QString printer, right, down, copies, message;
    };
    const QString laser = QStringLiteral("Office Laser");
    const Case cases[] = {
        {"no printer", {}, "0", "0", "1", kMsgNoPrinter},
        {"printer not installed", QStringLiteral("Gone"), "0", "0", "1", kMsgNoPrinter},
        {"shift not a number", laser, "x", "0", "1", QStringLiteral("右移和下移须为-100至100之间的数字！")},
        {"shift too far", laser, "0", "-101", "1", QStringLiteral("右移和下移须为-100至100之间的数字！")},
        {"copies zero", laser, "0", "0", "0", QStringLiteral("份数须为1至1000之间的整数！")},
        {"copies fraction", laser, "0", "0", "1.5", QStringLiteral("份数须为1至1000之间的整数！")},
        {"copies too many", laser, "0", "0", "1001", QStringLiteral("份数须为1至1000之间的整数！")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Clearing first makes sure that the text read below comes from this case and not from the
        // one before.
        messages.script.clear();
        EXPECT_FALSE(checkSettings(*printers_, k.printer, kA4ListText, false, {}, k.right, k.down, k.copies));
        EXPECT_EQ(messages.script.lastText(), k.message);
    }
    // The limits themselves are accepted: a shift of 100 and 1000 copies pass, while 101 and 1001
    // are refused in the cases above. Shifts may have a fraction, copies may not.
    const auto ok = checkSettings(*printers_, laser, kA4ListText, true, kFeedRight, "-3.5", "100", "1000");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->rightMove, -3.5);
    EXPECT_EQ(ok->copies, 1000);
}

// Takes one dialog through two rounds. The first edits and cancels, the second loads again, edits
// and confirms, and the row is compared after each.
TEST_F(Settings, DialogPrintStoresTheRowAndCancelLeavesIt)
{
    // Portrait together with a feed position is stored on purpose: the position has to be shown
    // and kept even while its group is disabled.
    setRow(QStringLiteral("Office Laser"), QStringLiteral("靠右"), false);
    auto timer = std::make_unique<ManualTimer>();
    ManualTimer &t = *timer;
    FrmPrintSettings dialog(link, std::move(timer));
    dialog.setTemplateName(QStringLiteral("支票"));
    ASSERT_TRUE(dialog.LoadPrintSettings());
    EXPECT_EQ(dialog.SComboBox1->currentText(), QStringLiteral("Office Laser"));
    EXPECT_EQ(dialog.SComboBox2->currentText(), kB5); // the template's paper
    EXPECT_TRUE(dialog.RadioPortrait->isChecked());
    EXPECT_FALSE(dialog.FeedGroup->isEnabled()); // 正向: no feed position
    EXPECT_TRUE(dialog.RadioRight->isChecked());
    dialog.RadioLandscape->click();
    EXPECT_TRUE(dialog.FeedGroup->isEnabled());

    // The up-down pairs step within their ranges.
    auto click = [&](const char *name) { dialog.findChild<QToolButton *>(QString::fromLatin1(name))->click(); };
    // The copies already stand at 1, the lowest value, so stepping down leaves them there.
    click("CopyEditDown");
    EXPECT_EQ(dialog.CopyEdit->text(), QStringLiteral("1"));
    click("CopyEditUp");
    EXPECT_EQ(dialog.CopyEdit->text(), QStringLiteral("2"));
    // The first step would give 100.5 and is cut to 100; the second finds the limit reached.
    dialog.VFlatEdit->setText(QStringLiteral("99.5"));
    click("VFlatEditUp");
    click("VFlatEditUp");
    EXPECT_EQ(dialog.VFlatEdit->text(), QStringLiteral("100"));

    // The dialog's nudger works on the shift edits. The horizontal shift starts at the stored
    // -2.5, the press makes it -1.5 and three ticks bring it to 1.5.
    dialog.nudger().press(1);
    t.tick(3);
    dialog.nudger().release();
    EXPECT_EQ(dialog.HFlatEdit->text(), QStringLiteral("1.5"));

    // Cancel: the row stays as it was.
    dialog.BtnCancel->click();
    EXPECT_FALSE(dialog.ResultDlg);
    db::Connection c = connect();
    EXPECT_EQ(db::toDouble(c.scalar(QStringLiteral("SELECT 右移 FROM 票据模板表 WHERE 票据模板名称='支票'"))), -2.5);

    // Loading again reads the row afresh, so the values typed in the cancelled round are gone
    // before the second one starts.
    ASSERT_TRUE(dialog.LoadPrintSettings());
    dialog.SComboBox1->setCurrentText(QStringLiteral("Dot Matrix"));
    dialog.VFlatEdit->setText(QStringLiteral("-4"));
    dialog.CopyEdit->setText(QStringLiteral("3"));
    dialog.RadioPortrait->click();
    const QString a5 = QStringLiteral("A5 - 148 mm X 210 mm");
    dialog.SComboBox2->setCurrentText(a5);
    dialog.BtnOK->click();
    // The public members hold the accepted values for the caller. They are checked first, then the
    // stored row, as the two could differ.
    ASSERT_TRUE(dialog.ResultDlg);
    EXPECT_EQ(dialog.PrtName, QStringLiteral("Dot Matrix"));
    EXPECT_EQ(dialog.BottomMove, -4);
    EXPECT_EQ(dialog.CopyMost, 3);
    EXPECT_FALSE(dialog.PaperLandscape);
    EXPECT_EQ(dialog.LoadPaper, QStringLiteral("靠右")); // kept although the group is off
    const db::ResultSet row = c.query(QStringLiteral(
        "SELECT 打印机名称, 下移, 侧向, 纸张大小, 进纸位置 FROM 票据模板表 WHERE 票据模板名称='支票'"));
    EXPECT_EQ(row.rows.front(), (QVariantList{QStringLiteral("Dot Matrix"), -4.0, 0, a5, QStringLiteral("靠右")}));
    // The next print starts on the paper just chosen.
    ASSERT_TRUE(dialog.LoadPrintSettings());
    EXPECT_EQ(dialog.SComboBox2->currentText(), a5);
}

// Compares a dialog shown before its lists are filled with one filled and set to a very long paper
// name before it is shown. The size must not depend on that order.
TEST_F(Settings, TheDialogOpensAtOneSizeFilledBeforeOrAfterItShows)
{
    const QString longPaper = QStringLiteral("一张名字相当长的自定义连续票据纸张");
    ASSERT_EQ(printers_->addPaperForm(longPaper, QSize(241000, 93000)), print::FormChange::Done);
    FrmPrintSettings shownFirst(link);
    shownFirst.setTemplateName(QStringLiteral("支票"));
    shownFirst.show();
    // Lets the pending show and layout events run, since the size may still change until they are
    // handled.
    QApplication::processEvents();
    FrmPrintSettings filledFirst(link);
    filledFirst.setTemplateName(QStringLiteral("支票"));
    ASSERT_TRUE(filledFirst.LoadPrintSettings());
    filledFirst.SComboBox2->setCurrentText(longPaper + QStringLiteral(" - 241 mm X 93 mm"));
    filledFirst.show();
    QApplication::processEvents();
    EXPECT_EQ(filledFirst.size(), shownFirst.size());
    // What the user picks later does not resize it either.
    shownFirst.SComboBox2->setCurrentText(longPaper + QStringLiteral(" - 241 mm X 93 mm"));
    QApplication::processEvents();
    EXPECT_EQ(filledFirst.size(), shownFirst.size());
}

// Without a scheme no printer can be offered, so loading asks whether to open the scheme list. No
// makes it fail with an empty printer box; Yes opens the list and then tries again.
TEST_F(Settings, WithoutSchemesTheDialogOffersTheSchemeList)
{
    db::Connection c = connect();
    c.exec(QStringLiteral("DELETE FROM 打印方案表"));
    FrmPrintSettings dialog(link);
    dialog.setTemplateName(QStringLiteral("支票"));
    messages.script.answer(ui::Answer::No);
    EXPECT_FALSE(dialog.LoadPrintSettings());
    EXPECT_EQ(messages.script.lastText(), kMsgNoSchemes);
    EXPECT_EQ(dialog.SComboBox1->count(), 0);

    int shown = 0;
    // Plays the user who adds a scheme in the list window. It uses its own connection, so the
    // dialog can only see the scheme by reading the table again.
    core::setModalRunner([&](QDialog &d) {
        ++shown;
        EXPECT_EQ(d.objectName(), QStringLiteral("Frm系统管理_打印方案"));
        db::Connection inner = connect();
        PrintSchemes(inner).saveCalibration(QStringLiteral("Office Laser"), 10, 10);
        // 0 equals QDialog::Rejected, and the load still succeeds: what counts is that a scheme
        // now exists, not how the list was closed.
        return 0;
    });
    messages.script.answer(ui::Answer::Yes);
    EXPECT_TRUE(dialog.LoadPrintSettings());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.SComboBox1->currentText(), QStringLiteral("Office Laser"));
}

TEST_F(Settings, PaperFormsAddedAndDeletedFromTheDialog)
{
    FrmPrintSettings dialog(link);
    dialog.setTemplateName(QStringLiteral("支票"));
    dialog.LoadPrintSettings();
    // Fills in the form dialog in place of the user. The cast to a reference throws if another
    // dialog turns up, so a wrong window cannot pass unnoticed.
    core::setModalRunner([](QDialog &d) {
        auto &paper = dynamic_cast<FrmCustomPaper &>(d);
        paper.PName->setText(QStringLiteral("长条"));
        paper.PWidth->setText(QStringLiteral("240"));
        paper.PHeight->setText(QStringLiteral("93"));
        // The click has to come before result() is read, because it is what closes the dialog with
        // its result.
        paper.BtnOK->click();
        return int(paper.result());
    });
    dialog.AddPaperForm();
    EXPECT_EQ(dialog.SComboBox2->currentText(), QStringLiteral("长条 - 240 mm X 93 mm"));

    // Delete: question, done, the list falls back to A4; a predefined form
    // stays with its message; no paper: the English warning.
    messages.script.clear();
    messages.script.answer(ui::Answer::OK);
    dialog.DeletePaperForm();
    EXPECT_EQ(messages.script.texts(), (QStringList{QStringLiteral("确定删除纸张格式 长条 - 240 mm X 93 mm 吗?"),
                                                    QStringLiteral("长条 - 240 mm X 93 mm 删除成功!")}));
    EXPECT_EQ(dialog.SComboBox2->currentText(), kA4ListText);
    EXPECT_EQ(dialog.SComboBox2->findText(QStringLiteral("长条 - 240 mm X 93 mm")), -1);

    messages.script.clear();
    messages.script.answer(ui::Answer::OK);
    // A4 became the current paper through the deletion above, so this second attempt meets a
    // system form without selecting one.
    dialog.DeletePaperForm();
    EXPECT_EQ(messages.script.lastText(), kA4ListText + QStringLiteral("为系统纸张格式,不能删除!"));

    messages.script.clear();
    // With no paper selected there is no question to answer, so no answer is queued.
    dialog.SComboBox2->setCurrentIndex(-1);
    dialog.DeletePaperForm();
    EXPECT_EQ(messages.script.lastText(), QStringLiteral("Select a printer from the ListBox before using this option."));
}

// Margins are stored with the printer's scheme and not with the template, so the result is read
// through PrintSchemes.
TEST_F(Settings, PageMarginsGoThroughTheSurfaceDialog)
{
    FrmPrintSettings dialog(link);
    dialog.setTemplateName(QStringLiteral("支票"));
    dialog.LoadPrintSettings();
    dialog.SComboBox1->setCurrentText(QStringLiteral("Office Laser"));
    print::PageSetup answer;
    answer.printer = QStringLiteral("Office Laser");
    answer.paper = QSizeF(11906, 16838);
    // Four different values, in the order left, top, right, bottom, so that swapped sides would
    // show.
    answer.margins = QMarginsF(100, 200, 300, 400);
    printers_->pageSetupAnswer = answer;
    // The prepared answer is present but refused, so the scheme must still have 567 on each side
    // afterwards.
    printers_->acceptPageSetup = false;
    dialog.EditSchemeMargins();
    db::Connection c = connect();
    EXPECT_EQ(PrintSchemes(c).find(QStringLiteral("Office Laser"))->pageMargins, QMarginsF(567, 567, 567, 567));
    printers_->acceptPageSetup = true;
    dialog.EditSchemeMargins();
    EXPECT_EQ(PrintSchemes(c).find(QStringLiteral("Office Laser"))->pageMargins, QMarginsF(100, 200, 300, 400));
    // The refused round counts as well. The number then serves below to show that no page setup
    // opens without a printer.
    EXPECT_EQ(printers_->pageSetupCount(), 2);

    dialog.SComboBox1->setCurrentIndex(-1); // no printer chosen: ignored
    dialog.EditSchemeMargins();
    EXPECT_EQ(printers_->pageSetupCount(), 2);
}

} // namespace

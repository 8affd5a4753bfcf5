/*
 * Takes the scheme list and its wizard through adding, modifying, deleting and choosing the
 * default, with buttons clicked by a script. Clicking a list button opens the wizard modally, so
 * the script has to be installed and any answers queued before that click. The wizard has four
 * pages when the margins are measured and ends on the second when a model from the catalogue
 * supplies them. Results are checked in the tree, in the labels and in the stored schemes.
 */
#include "jetcheck.h"
#include "printsetup_fixture.h"
#include "platform/paths.h"
#include "printing/preview_window.h"
#include "printing/print_schemes.h"
#include "printing/scheme_windows.h"
#include "core/modal.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tw;
using namespace tw::printing;

namespace {

class SchemeWindows : public test::PrintSetupFixture {
protected:
    // Unloads the preview while the link, a member of the base fixture, is still alive.
    ~SchemeWindows() override { link.unloadPreview(); }

    // Gives the printers in tree order and marks the default with a star, so one comparison covers
    // names, order and default together.
    QStringList nodes(FrmSchemeList &list)
    {
        QStringList out;
        for (int i = 0; i < list.TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list.TreeView1->topLevelItem(i);
            out << item->text(0) + (FrmSchemeList::isDefaultNode(item) ? QStringLiteral("*") : QString());
        }
        return out;
    }

    // Runs the wizard through a script of clicks; returns its result.
    static void script(const std::function<void(FrmSchemeWizard &)> &steps)
    {
        // The steps are captured by value because the runner is called only after this function
        // has returned. It stays installed until the next script replaces it.
        core::setModalRunner([steps](QDialog &d) {
            auto &w = dynamic_cast<FrmSchemeWizard &>(d);
            steps(w);
            return int(w.result());
        });
    }
};

// One continuous story: each part starts from the schemes and the selection that the part before
// left behind.
TEST_F(SchemeWindows, AddByMeasurementModifyAndDelete)
{
    FrmSchemeList list(link);
    EXPECT_TRUE(nodes(list).isEmpty());
    EXPECT_FALSE(list.BtnModify->isEnabled());
    EXPECT_FALSE(list.BtnDel->isEnabled());

    // Add: the default printer is preselected; the test print goes to it
    // without a dialog; no question at the end.
    script([](FrmSchemeWizard &w) {
        EXPECT_EQ(w.windowTitle(), kAddCaption);
        EXPECT_EQ(w.SComboBox1->currentText(), QStringLiteral("Office Laser"));
        EXPECT_FALSE(w.BtnPreStep->isVisibleTo(&w));
        // Two clicks lead from the first page to the third, which has the test print; one more
        // reaches the fourth with the two margins.
        w.BtnNextStep->click();
        w.BtnNextStep->click();
        EXPECT_TRUE(w.BtnTest->isVisibleTo(&w));
        w.BtnTest->click();
        EXPECT_TRUE(w.testPrinted());
        w.BtnNextStep->click();
        EXPECT_EQ(w.BtnNextStep->text(), QStringLiteral("完成"));
        w.TopEdit->setText(QStringLiteral("12"));
        w.LeftEdit->setText(QStringLiteral("8.5"));
        w.BtnNextStep->click();
    });
    list.BtnAdd->click();
    // The test print was made, so the wizard finishes without the question that the modify round
    // below gets.
    EXPECT_TRUE(messages.script.calls().empty());
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->jobs().front().job.printer, QStringLiteral("Office Laser"));
    // The first scheme becomes the default by itself.
    EXPECT_EQ(nodes(list), QStringList{"Office Laser*"});
    EXPECT_EQ(list.LblTop->text(), QStringLiteral("12mm"));
    EXPECT_EQ(list.LblLeft->text(), QStringLiteral("8.5mm"));
    EXPECT_TRUE(list.BtnModify->isEnabled());

    // Modify: the edits start from the labels; another printer without a
    // scheme gets a row of its own, the only default; no test print asks.
    script([](FrmSchemeWizard &w) {
        EXPECT_EQ(w.windowTitle(), kModifyCaption);
        EXPECT_EQ(w.SComboBox1->currentText(), QStringLiteral("Office Laser"));
        EXPECT_EQ(w.TopEdit->text(), QStringLiteral("12"));
        EXPECT_EQ(w.LeftEdit->text(), QStringLiteral("8.5"));
        w.SComboBox1->setCurrentText(QStringLiteral("Dot Matrix"));
        // Three clicks turn the pages and the fourth finishes. The margins are left at 12 and 8.5,
        // taken over from the list.
        for (int i = 0; i < 4; ++i)
            w.BtnNextStep->click();
    });
    messages.script.answer(ui::Answer::Yes);
    list.BtnModify->click();
    EXPECT_EQ(messages.script.lastText(), kMsgNoTestPrint);
    // Choosing another printer does not rename the scheme being modified: Office Laser keeps its
    // row and only loses the default mark.
    EXPECT_EQ(nodes(list), (QStringList{"Office Laser", "Dot Matrix*"}));

    // The pop-up command moves the default.
    list.TreeView1->setCurrentItem(list.TreeView1->topLevelItem(0));
    list.setDefaultFromMenu();
    EXPECT_EQ(nodes(list), (QStringList{"Office Laser*", "Dot Matrix"}));
    db::Connection c = connect();
    // Read from the table, since the star in the tree alone would not prove that the change was
    // stored.
    EXPECT_EQ(PrintSchemes(c).defaultScheme()->printer, QStringLiteral("Office Laser"));

    // Cancelling the wizard stores nothing.
    script([](FrmSchemeWizard &w) { w.BtnCancel->click(); });
    list.BtnAdd->click();
    EXPECT_EQ(PrintSchemes(c).count(), 2);

    // Delete: Cancel keeps it, OK removes row and node; no new default.
    messages.script.clear();
    // One answer for each of the three delete clicks below, used up in this order.
    messages.script.answer(ui::Answer::Cancel).answer(ui::Answer::OK).answer(ui::Answer::OK);
    list.BtnDel->click();
    EXPECT_EQ(PrintSchemes(c).count(), 2);
    list.BtnDel->click();
    EXPECT_EQ(nodes(list), QStringList{"Dot Matrix"});
    // Office Laser was the default. The remaining scheme does not inherit the mark, so for now
    // there is no default at all.
    EXPECT_FALSE(PrintSchemes(c).defaultScheme());
    EXPECT_EQ(list.LblTop->text(), QStringLiteral("12mm")); // the labels keep their texts
    list.TreeView1->setCurrentItem(list.TreeView1->topLevelItem(0));
    list.BtnDel->click();
    EXPECT_TRUE(nodes(list).isEmpty());
    EXPECT_FALSE(list.BtnModify->isEnabled());
    // Modify and delete need a node to work on, so both are disabled again once the tree is empty.
    EXPECT_FALSE(list.BtnDel->isEnabled());
}

TEST_F(SchemeWindows, WizardRefusesToFinishWithoutAPrinter)
{
    FrmSchemeList list(link);
    script([](FrmSchemeWizard &w) {
        for (int i = 0; i < 3; ++i)
            w.BtnNextStep->click();
        // The printer is taken away only on the last page, so the refusal has to come from
        // finishing and not from turning pages.
        w.SComboBox1->setCurrentIndex(-1);
        w.TopEdit->setText(QStringLiteral("10"));
        w.LeftEdit->setText(QStringLiteral("10"));
        w.BtnNextStep->click();
        // An open dialog reports Rejected too, so this alone does not show that the wizard stayed;
        // the page number does.
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(w.flow().page(), 4); // stays
        w.BtnCancel->click();
    });
    // No test print is made here, the situation in which the modify round was asked a question.
    // The refusal for the missing printer is the last message.
    messages.script.answer(ui::Answer::Yes);
    list.BtnAdd->click();
    EXPECT_EQ(messages.script.lastText(), kMsgNoPrinter);
    EXPECT_TRUE(nodes(list).isEmpty());
}

TEST_F(SchemeWindows, PaperGuidePageWithoutACatalogueShowsTheGeneralHintAlone)
{
    FrmSchemeWizard w(link, FrmSchemeWizard::Action::Add);
    // isVisible is true only when the parents are shown as well, so the wizard is really shown
    // here instead of being run by a script.
    w.show();
    w.BtnNextStep->click();
    ASSERT_EQ(w.flow().page(), 2);
    EXPECT_TRUE(w.SComboBox2->isHidden());
    EXPECT_EQ(w.HintLabel->text(), kGeneralHint);
    EXPECT_TRUE(w.HintLabel->isVisible());
    EXPECT_FALSE(w.HintEndLabel->isVisible()) << "no closing words after the general hint";
    EXPECT_FALSE(w.LblDb->isVisible());
}

// The catalogue beside the program, an SQLite file or a Jet
// catalogue: its models are listed on the first page; a model's picture and
// paper-guide position show, and its margins are saved on the second page.
TEST_F(SchemeWindows, CatalogueModelEndsTheWizardOnItsSecondPage)
{
    // A small picture encoded as PNG in memory, so that the catalogue row holds real image data
    // that can be decoded into a pixmap.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Both formats get the same single model and go through the same script, so any difference
    // comes from reading the catalogue.
    for (const bool jet : {false, true}) {
        SCOPED_TRACE(jet ? "Jet" : "SQLite");
        test::Scratch folder;
        // Must come before the wizard is opened, as the catalogue is looked up beside the program.
        // It is reset after the click, before the folder goes out of scope.
        paths::setProgramDir(folder.path(QString()));
        const QString file = folder.path(kCatalogFileName);
        if (jet) {
            namespace jw = test::jetwriter;
            const jw::Table t{QStringLiteral("内置打印机参数"),
                              {{QStringLiteral("ID"), jw::Type::Long}, {QStringLiteral("打印机名称"), jw::Type::Text, 100},
                               {QStringLiteral("物理顶边距"), jw::Type::Double}, {QStringLiteral("物理左边距"), jw::Type::Double},
                               {QStringLiteral("打印机图片"), jw::Type::Ole}, {QStringLiteral("档板位置"), jw::Type::Text, 50}},
                              {{5, QStringLiteral("Zeta 24"), 6.5, 3.0, png, QStringLiteral("左侧第3格")}},
                              {}};
            // An empty list means that the file was written without complaints.
            ASSERT_EQ(test::jetcheck::writeChecked(file, {t}), QStringList());
        } else {
            // The connection ends with this block, before the wizard reads the file.
            db::Connection cat(file, db::Connection::Mode::Create);
            cat.exec(QStringLiteral("CREATE TABLE 内置打印机参数 (ID INTEGER, 打印机名称 TEXT, 物理顶边距 DOUBLE, "
                                    "物理左边距 DOUBLE, 打印机图片 BLOB, 档板位置 TEXT)"));
            cat.exec(QStringLiteral("INSERT INTO 内置打印机参数 VALUES (5, 'Zeta 24', 6.5, 3, ?, '左侧第3格')"), {png});
        }
        FrmSchemeList list(link);
        script([](FrmSchemeWizard &w) {
            w.show();
            QApplication::processEvents();
            // Measured before a model is picked, as the reference for the check that the picture
            // and its texts do not widen the wizard.
            const int width = w.width();
            EXPECT_TRUE(w.SComboBox2->isVisibleTo(&w));
            // The entry for measuring by a test print comes first, followed by the one model of
            // the catalogue.
            ASSERT_EQ(w.SComboBox2->count(), 2);
            EXPECT_EQ(w.SComboBox2->itemText(0), kCustomByTest);
            EXPECT_EQ(w.SComboBox2->itemText(1), QStringLiteral("Zeta 24"));
            w.SComboBox2->setCurrentIndex(1);
            // Setting the index from code does not emit activated, which Qt reserves for a choice
            // by the user, so the signal is sent by hand.
            emit w.SComboBox2->activated(1);
            EXPECT_EQ(w.LblPrt->text(), QStringLiteral("Zeta 24"));
            w.showPickedModel(); // the timer's tick
            EXPECT_EQ(w.HintLabel->text(), kBaffleHint);
            EXPECT_EQ(w.LblDb->text(), QStringLiteral("左侧第3格"));
            EXPECT_FALSE(w.ImageBox->pixmap().isNull());
            EXPECT_FALSE(w.HintEndLabel->isHidden());
            QApplication::processEvents();
            EXPECT_EQ(w.width(), width) << "picking a model widens the wizard";
            // Back to measuring: the general hint alone again.
            w.SComboBox2->setCurrentIndex(0);
            emit w.SComboBox2->activated(0);
            EXPECT_EQ(w.HintLabel->text(), kGeneralHint);
            EXPECT_TRUE(w.HintEndLabel->isHidden());
            EXPECT_TRUE(w.LblDb->isHidden());
            w.SComboBox2->setCurrentIndex(1);
            emit w.SComboBox2->activated(1);
            w.showPickedModel();
            w.BtnNextStep->click();
            // The button now offers to confirm, since the model supplies the margins and the
            // measuring pages are left out.
            EXPECT_EQ(w.BtnNextStep->text(), QStringLiteral("确定"));
            w.BtnNextStep->click();
        });
        list.BtnAdd->click();
        paths::setProgramDir(QString());
        // There was no test print, yet no question came up: with a model there is nothing to
        // measure.
        EXPECT_TRUE(messages.script.calls().empty());
        db::Connection c = connect();
        // The scheme is stored under the installed printer chosen on the first page, not under the
        // model name. Top 6.5 and left 3 come from the catalogue row.
        const PrintScheme s = *PrintSchemes(c).find(QStringLiteral("Office Laser"));
        EXPECT_EQ(s.top, 6.5);
        EXPECT_EQ(s.left, 3);
        EXPECT_TRUE(s.isDefault);
        // The second pass uses the same account set and expects to add the first scheme again, so
        // the table is emptied.
        c.exec(QStringLiteral("DELETE FROM 打印方案表"));
    }
}

} // namespace

/*
 * Works the template properties dialog through its own widgets and checks both the record it holds
 * in memory and the row it writes. The dialog opens its account set by connection string, while
 * the fixture reads the same file through a connection of its own, so a check sees what was really
 * saved. Input changes the record at once; the database follows on Save or BtnOK, and closing with
 * changes asks first. All messages and file choices go to the fixture's responder, so an answer
 * must be queued before the step that raises the question.
 */
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_properties_dialog.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::templates;

namespace {

using tw::test::messages;

// Written out in full and not put together from the mode constant, so that the wording the user
// sees is tested too.
const QString kNewCaption = QStringLiteral("新建票据 - 报销单");
const QString kName = QStringLiteral("报销单");
const QString kFolder = QStringLiteral("其他");

// Gives each test its own copy of the account set, two small pictures and a responder that lives
// as long as the test.
struct PropsFixture : ::testing::Test {
    test::Scratch scratch;
    QString path;
    QString conStr;
    db::Connection c;
    ui::ScopedResponder r;
    QString picture;  // a 40 x 30 picture file
    QString picture2; // a 8 x 6 picture file

    void SetUp() override
    {
        path = scratch.copyAccountSet();
        // Built from the same path that c opens, so the dialog and the checks work on one file.
        conStr = db::buildConStr(path);
        c = db::Connection(path);
        picture = scratch.path(QStringLiteral("背景.bmp"));
        picture2 = scratch.path(QStringLiteral("小.bmp"));
        // The sizes differ, 40 x 30 and 8 x 6, so the recorded pixel size tells which picture was
        // read.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(picture));
        ASSERT_TRUE(img.scaled(8, 6).save(picture2));
    }

    // The dialog stores a picture file's bytes unchanged, so raw contents are what to compare
    // with. EXPECT is used because ASSERT only works in functions returning void.
    QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // A file of exactly n bytes (not a picture).
    QString fileOfSize(const QString &name, qint64 n)
    {
        // The file closes when the helper returns, so the caller gets a path whose full size is on
        // disk.
        const QString file = scratch.path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(n, 'x'));
        return file;
    }
    // Asks the database through c and not the dialog, so a record that is only in memory does not
    // count.
    bool exists(const QString &name) { return templateExists(c, name); }
};

// Counts how often the dialog finishes, which tells a closed dialog from one that stayed open. The
// lambda holds this object's address, so it must not be copied or moved, and the dialog must not
// finish after it is gone.
struct Closing {
    explicit Closing(QDialog &d) { QObject::connect(&d, &QDialog::finished, [this] { ++count; }); }
    int count = 0;
};

TEST(PropertiesCaption, EmbedQuestion)
{
    // Whole kilobytes decide: 1048576 and 1049599 both divide to 1024 and pass, while 1049600 is
    // exactly 1025 x 1024 and is the first size to ask. The text then gives 1026, one more than
    // the quotient.
    EXPECT_TRUE(embedSizeQuestion(1048576).isEmpty()); // 1024 KB: no question
    EXPECT_TRUE(embedSizeQuestion(1049599).isEmpty());
    EXPECT_EQ(embedSizeQuestion(1049600),
              QStringLiteral("图片容量为1026KB,大于1024KB建议不使用嵌入数据库模式,以便提高图片加载速度,是否继续嵌入数据库？"));
}

TEST_F(PropsFixture, NewTemplateStartsAsAPicturePageAndWritesNothingUntilSaved)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    EXPECT_EQ(d.windowTitle(), kNewCaption);
    EXPECT_TRUE(d.isNewTemplate());
    EXPECT_EQ(d.WidthEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(d.HeightEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(d.RatioEdit->text(), QStringLiteral("100"));
    EXPECT_TRUE(d.FilePathEdit->text().isEmpty());
    // Index 0 is the picture page and index 1 the blank page.
    EXPECT_TRUE(d.BackgroundKind[0]->isChecked());
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.CheckPrtBack->isChecked());
    // enablement of a picture page
    EXPECT_TRUE(d.CheckPrtBack->isEnabled());
    EXPECT_TRUE(d.PreviewGroupBox->isEnabled());
    EXPECT_FALSE(d.GroupBox5->isEnabled());
    EXPECT_FALSE(d.clrHexBackColor->isEnabled());
    EXPECT_FALSE(d.changed());
    // Opening the dialog must change nothing in the defaults, or it would ask about saving when
    // closed untouched.
    EXPECT_EQ(d.record(), newTemplate(kFolder, kName));

    // closing without a change asks nothing and leaves no trace
    Closing closing(d);
    d.BtnCancel->click();
    EXPECT_EQ(closing.count, 1);
    EXPECT_TRUE(r.script.calls().empty());
    // ResultDlg reports that a new template was created; saving changes to an existing one leaves
    // it false.
    EXPECT_FALSE(d.ResultDlg);
    EXPECT_FALSE(exists(kName));
    EXPECT_FALSE(c.hasTable(billRegisterTable(kName)));
}

TEST_F(PropsFixture, SaveRefusesAnIncompletePicturePage)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    // Save checks picture, width and height in that order and stops at the first that fails, so
    // each step below supplies one value and meets the next refusal.
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(r.script.lastText(), QStringLiteral("背景图片不能为空！"));
    // Setting the path is enough to load the file: bytes, pixel size and preview are there before
    // any save.
    d.FilePathEdit->setText(picture);
    EXPECT_EQ(d.record().backgroundPicture, bytesOf(picture));
    EXPECT_EQ(d.record().pixelWidth, 40);
    EXPECT_EQ(d.record().pixelHeight, 30);
    EXPECT_TRUE(d.backgroundPreviewShown());
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(r.script.lastText(), QStringLiteral("页宽不能小于等于零！"));
    d.WidthEdit->setText(QStringLiteral("210"));
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(r.script.lastText(), QStringLiteral("页高不能小于等于零！"));
    for (const ui::Call &call : r.script.calls())
        EXPECT_EQ(call.icon, ui::Icon::Warning);
    EXPECT_FALSE(exists(kName));
    EXPECT_FALSE(d.ResultDlg);

    // A height with a fraction, which must come back from the database as it was typed.
    d.HeightEdit->setText(QStringLiteral("99.5"));
    Closing closing(d);
    // BtnOK saves and closes, whereas Save on its own leaves the dialog open.
    d.BtnOK->click();
    EXPECT_EQ(closing.count, 1);
    EXPECT_TRUE(d.ResultDlg);
    const std::optional<TemplateRecord> t = loadTemplate(c, kName);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->folder, kFolder);
    EXPECT_EQ(t->pageWidth, 210);
    EXPECT_EQ(t->pageHeight, 99.5);
    EXPECT_EQ(t->backgroundPicture, bytesOf(picture));
    EXPECT_TRUE(t->filePath.isEmpty()); // an embedded picture keeps no path
    EXPECT_TRUE(t->embedded);
    EXPECT_TRUE(c.hasTable(billRegisterTable(kName)));
    EXPECT_TRUE(c.hasTable(batchTable(kName)));
}

// The name is taken whole, whatever mode text or separator it carries: the
// new template is made under it and then edited as the existing one.
TEST_F(PropsFixture, ANameCarryingModeTextIsTakenWhole)
{
    // Contains both a mode's text and the separator of the caption, so reading mode or name back
    // out of the caption would cut it in the wrong place.
    const QString name = QStringLiteral("模板属性 - 甲 - 乙");
    TemplatePropertiesDialog created(conStr, kNewTemplateMode, name, kFolder);
    EXPECT_EQ(created.windowTitle(), QStringLiteral("新建票据 - 模板属性 - 甲 - 乙"));
    // A blank page needs no picture and no sizes, so it can be saved straight away.
    created.BackgroundKind[1]->click();
    created.BtnOK->click();
    EXPECT_TRUE(created.ResultDlg);
    ASSERT_TRUE(exists(name));

    TemplatePropertiesDialog edited(conStr, kTemplatePropertiesMode, name, QString());
    EXPECT_EQ(edited.windowTitle(), QStringLiteral("模板属性 - 模板属性 - 甲 - 乙"));
    EXPECT_FALSE(edited.isNewTemplate());
    EXPECT_TRUE(edited.BackgroundKind[1]->isChecked());
}

TEST_F(PropsFixture, ABlankPageSavesWithZeroSizes)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    d.BackgroundKind[1]->click();
    EXPECT_TRUE(d.record().blankPage);
    EXPECT_FALSE(d.CheckPrtBack->isEnabled());
    EXPECT_FALSE(d.PreviewGroupBox->isEnabled());
    EXPECT_TRUE(d.BackgroundPreview->isHidden());
    EXPECT_TRUE(d.GroupBox5->isEnabled());
    EXPECT_TRUE(d.BtnAddIcon->isEnabled());
    EXPECT_TRUE(d.clrHexBackColor->isEnabled());
    // The number holds blue in the high byte and red in the low one, the text has them the other
    // way round: 00 ff 80 00 gives blue FF, green 80, red 00 and so #0080FF.
    d.pickBackColor(0x00ff8000);
    EXPECT_EQ(d.clrHexBackColor->text(), QStringLiteral("#0080FF"));

    // Answers the file dialog that BtnAddIcon opens.
    r.script.answerText(picture2);
    d.BtnAddIcon->click();
    EXPECT_EQ(r.script.calls().back().file.filter,
              QStringLiteral("图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif"));
    EXPECT_TRUE(d.iconPreviewShown());
    // Saves without closing, so the same dialog can save again below. By then the template exists,
    // and the second save must update its row instead of creating it.
    EXPECT_TRUE(d.Save());
    EXPECT_TRUE(d.ResultDlg);
    std::optional<TemplateRecord> t = loadTemplate(c, kName);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->blankPage);
    EXPECT_EQ(t->backColor, 0x00ff8000);
    EXPECT_EQ(t->icon, bytesOf(picture2));
    // A width of zero is refused on a picture page but accepted here.
    EXPECT_EQ(t->pageWidth, 0);

    // a second save of the same showing updates the new row
    d.BtnDelIcon->click();
    EXPECT_FALSE(d.iconPreviewShown());
    // messages leaves out file dialogs: the icon choice is still among the calls, yet this list is
    // empty.
    EXPECT_TRUE(messages(r.script).isEmpty()); // removing the icon asks nothing
    d.BtnOK->click();
    EXPECT_TRUE(messages(r.script).isEmpty());
    t = loadTemplate(c, kName);
    EXPECT_TRUE(t->icon.isNull());
}

TEST_F(PropsFixture, SizeBoxesWantNumbers)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    d.WidthEdit->setText(QStringLiteral("120"));
    struct Case {
        QLineEdit *box;
        QString text;
    };
    for (const Case &k : {Case{d.WidthEdit, QString()}, Case{d.WidthEdit, QStringLiteral("12a")},
                          Case{d.HeightEdit, QStringLiteral("-")}, Case{d.RatioEdit, QStringLiteral("abc")}}) {
        // Cleared for each box, so the list below holds only what this round raised.
        r.script.clear();
        k.box->setText(k.text);
        EXPECT_TRUE(messages(r.script).isEmpty()); // no message at every key
        // setText does not emit editingFinished, so the signal is sent by hand, as if the user had
        // left the box.
        Q_EMIT k.box->editingFinished();
        EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("请输入数字！")});
        EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);
    }
    // The record keeps the last valid number while the box shows something else: 120 stays
    // although the box reads 12a.
    EXPECT_EQ(d.record().pageWidth, 120);
    EXPECT_EQ(d.record().pageHeight, 0);
    EXPECT_EQ(d.record().zoom, 100);
    // a box left holding no number is refused by Save as well
    r.script.clear();
    // The picture is missing as well, but only the message about numbers appears, so the boxes are
    // checked first and Save stops there.
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("请输入数字！")});

    // spin buttons: 1 per step up to 999 for sizes, 5 per step from 5 to 300 for the zoom
    d.RatioEdit->setText(QStringLiteral("100"));
    // A step is cut off at the limits: 100 goes to 105, 298 + 5 = 303 becomes 300, and 7 - 5 = 2
    // becomes 5.
    d.UpDown1->stepUp();
    EXPECT_EQ(d.RatioEdit->text(), QStringLiteral("105"));
    EXPECT_EQ(d.record().zoom, 105);
    d.RatioEdit->setText(QStringLiteral("298"));
    d.UpDown1->stepUp();
    EXPECT_EQ(d.RatioEdit->text(), QStringLiteral("300"));
    d.RatioEdit->setText(QStringLiteral("7"));
    d.UpDown1->stepDown();
    EXPECT_EQ(d.RatioEdit->text(), QStringLiteral("5"));
    d.WidthEdit->setText(QStringLiteral("999"));
    // Clicks the button itself where the other steps call the method, so the wiring of the button
    // is covered too.
    d.WidUpDown->Up->click();
    EXPECT_EQ(d.WidthEdit->text(), QStringLiteral("999"));
    d.HeightEdit->setText(QStringLiteral("0"));
    d.HigUpDown->stepDown();
    EXPECT_EQ(d.HeightEdit->text(), QStringLiteral("0"));
    d.HigUpDown->stepUp();
    EXPECT_EQ(d.record().pageHeight, 1);
}

TEST_F(PropsFixture, ALargeFileAsksBeforeItIsEmbedded)
{
    // One file at the first size that asks and one at 1024 KB, which does not. Both hold only the
    // letter x, so their pixel size stays 0.
    const QString large = fileOfSize(QStringLiteral("大.jpg"), 1049600);
    const QString limit = fileOfSize(QStringLiteral("刚好.jpg"), 1048576);
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    d.FilePathEdit->setText(limit);
    EXPECT_TRUE(r.script.calls().empty());
    EXPECT_EQ(d.record().backgroundPicture.size(), 1048576);
    EXPECT_EQ(d.record().pixelWidth, 0); // no readable picture: 0 by 0

    r.script.answer(ui::Answer::No);
    // The question comes up during this call. After No, the earlier bytes stay although the record
    // already has the new path.
    d.FilePathEdit->setText(large);
    ASSERT_EQ(messages(r.script).size(), 1);
    EXPECT_TRUE(r.script.lastText().startsWith(QStringLiteral("图片容量为1026KB")));
    EXPECT_EQ(r.script.calls().back().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Question);
    EXPECT_EQ(d.record().backgroundPicture.size(), 1048576); // kept
    EXPECT_EQ(d.record().filePath, large);                   // taken already

    r.script.answer(ui::Answer::Yes);
    // Another path goes in between, because a line edit reports no change when it is given the
    // text it already holds; the large file would not be loaded again.
    d.FilePathEdit->setText(picture);
    d.FilePathEdit->setText(large);
    EXPECT_EQ(d.record().backgroundPicture.size(), 1049600);
}

TEST_F(PropsFixture, EmbeddingFollowsTheCheckBox)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    d.WidthEdit->setText(QStringLiteral("100"));
    d.HeightEdit->setText(QStringLiteral("50"));

    // unticking with an empty path only clears 嵌入
    d.FilePathEdit->setText(picture);
    // With signals blocked the dialog does not notice that the box was emptied, so the record
    // still holds the picture when the check box is clicked.
    d.FilePathEdit->blockSignals(true);
    d.FilePathEdit->clear();
    d.FilePathEdit->blockSignals(false);
    d.CheckBox1->click();
    EXPECT_FALSE(d.record().embedded);
    EXPECT_EQ(d.record().backgroundPicture, bytesOf(picture));

    // unticking while the box names a file: kept by path, no bytes
    d.CheckBox1->click();
    d.FilePathEdit->setText(picture2);
    EXPECT_EQ(d.record().backgroundPicture, bytesOf(picture2));
    // Now the box names a file, so the bytes are dropped from the record and the path is what
    // remains.
    d.CheckBox1->click();
    EXPECT_TRUE(d.record().backgroundPicture.isNull());
    EXPECT_EQ(d.record().filePath, picture2);
    EXPECT_TRUE(d.Save());
    std::optional<TemplateRecord> t = loadTemplate(c, kName);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->embedded);
    EXPECT_EQ(t->filePath, picture2);
    EXPECT_TRUE(t->backgroundPicture.isNull());
    // The pixel size is saved even when the picture itself is kept only by path.
    EXPECT_EQ(t->pixelWidth, 8);

    // ticking it again stores the file's bytes; saving empties the path
    d.CheckBox1->click();
    EXPECT_EQ(d.record().backgroundPicture, bytesOf(picture2));
    // The same dialog saves again, this time to the row its first save created.
    EXPECT_TRUE(d.Save());
    t = loadTemplate(c, kName);
    EXPECT_TRUE(t->embedded);
    EXPECT_TRUE(t->filePath.isEmpty());
    EXPECT_EQ(t->backgroundPicture, bytesOf(picture2));
}

TEST_F(PropsFixture, ClosingWithChangesAsks)
{
    TemplatePropertiesDialog d(conStr, kNewTemplateMode, kName, kFolder);
    Closing closing(d);
    // Typing alone counts as a change, before the box is left.
    d.WidthEdit->setText(QStringLiteral("80"));
    ASSERT_TRUE(d.changed());

    r.script.answer(ui::Answer::Cancel);
    d.BtnCancel->click();
    EXPECT_EQ(closing.count, 0);
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("是否保存对模板属性的更改？")});
    EXPECT_EQ(r.script.calls().back().buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);

    // Yes with a refused save keeps it open
    r.script.clear();
    r.script.answer(ui::Answer::Yes);
    // reject leads to the same question as the cancel button. The save it starts is refused for
    // want of a picture, so the dialog must not close.
    d.reject();
    EXPECT_EQ(closing.count, 0);
    EXPECT_EQ(messages(r.script),
              (QStringList{QStringLiteral("是否保存对模板属性的更改？"), QStringLiteral("背景图片不能为空！")}));

    r.script.answer(ui::Answer::No);
    d.reject();
    EXPECT_EQ(closing.count, 1);
    // After No nothing may remain: no row, no register table and no report of a created template.
    EXPECT_FALSE(d.ResultDlg);
    EXPECT_FALSE(exists(kName));
    EXPECT_FALSE(c.hasTable(batchTable(kName)));
}

// The width box holds the focus when the dialog opens, so a click on 取消
// leaves it first: leaving a box untouched is no change and asks nothing.
TEST_F(PropsFixture, LeavingTheBoxesUntouchedIsNoChange)
{
    // A template the account set already contains, so the dialog opens on stored sizes.
    const QString cash = QStringLiteral("现金支票");
    TemplatePropertiesDialog d(conStr, kTemplatePropertiesMode, cash, QString());
    const TemplateRecord before = d.record();
    Closing closing(d);
    // Sends what each box sends on losing the focus. Taking over an unchanged text must leave the
    // record equal to the stored one.
    for (QLineEdit *box : {d.WidthEdit, d.HeightEdit, d.RatioEdit})
        Q_EMIT box->editingFinished();
    EXPECT_FALSE(d.changed());
    d.BtnCancel->click();
    EXPECT_EQ(closing.count, 1);
    EXPECT_TRUE(r.script.calls().empty());

    // what was typed before leaving still counts
    TemplatePropertiesDialog typed(conStr, kTemplatePropertiesMode, cash, QString());
    typed.WidthEdit->setText(QStringLiteral("250"));
    Q_EMIT typed.WidthEdit->editingFinished();
    EXPECT_TRUE(typed.changed());
    EXPECT_EQ(typed.record().pageWidth, 250);
    // Only the typed width differs; leaving that box must not disturb the height.
    EXPECT_EQ(typed.record().pageHeight, before.pageHeight);
}

TEST_F(PropsFixture, EditingAnExistingTemplate)
{
    const QString cash = QStringLiteral("现金支票");
    // starting from a blank page
    c.exec(QStringLiteral("UPDATE 票据模板表 SET 空白背景=1, 背景图片=NULL, 像素宽=0, 像素高=0 WHERE 票据模板名称=?"),
           {cash});
    // Read after the update, so it is exactly the row the dialog opens on.
    const TemplateRecord before = *loadTemplate(c, cash);
    ASSERT_TRUE(before.blankPage);
    TemplatePropertiesDialog d(conStr, kTemplatePropertiesMode, cash, QString());
    EXPECT_FALSE(d.isNewTemplate());
    EXPECT_EQ(d.record(), before);
    EXPECT_EQ(d.WidthEdit->text(), QStringLiteral("240"));
    EXPECT_EQ(d.HeightEdit->text(), QStringLiteral("80"));
    EXPECT_TRUE(d.BackgroundKind[1]->isChecked());
    EXPECT_FALSE(d.changed());

    // to a picture kept by path
    d.BackgroundKind[0]->click();
    EXPECT_TRUE(d.CheckBox1->isChecked());
    // Unticked before the path is set, so the picture is never stored as bytes and only its path
    // is kept.
    d.CheckBox1->click();
    d.FilePathEdit->setText(picture);
    d.CheckPrtBack->click();
    d.BtnOK->click();
    EXPECT_FALSE(d.ResultDlg); // nothing was created
    EXPECT_TRUE(messages(r.script).isEmpty());
    // Starts from the old row and changes only what was edited, so any other column that the save
    // altered would make the comparison fail.
    TemplateRecord expected = before;
    expected.blankPage = false;
    expected.embedded = false;
    expected.filePath = picture;
    expected.printBackground = true;
    expected.pixelWidth = 40;
    expected.pixelHeight = 30;
    EXPECT_EQ(*loadTemplate(c, cash), expected);

    // shown again: the picture comes from the file
    TemplatePropertiesDialog again(conStr, kTemplatePropertiesMode, cash, QString());
    EXPECT_TRUE(again.BackgroundKind[0]->isChecked());
    EXPECT_FALSE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.CheckPrtBack->isChecked());
    EXPECT_EQ(again.FilePathEdit->text(), picture);
    // The row holds no picture bytes, so the preview has to be loaded from the path.
    EXPECT_TRUE(again.backgroundPreviewShown());
    EXPECT_FALSE(again.changed());
}

} // namespace

TEST_F(PropsFixture, PreviewGroupKeepsItsSizeWhenThePageKindChanges)
{
    // a new template starts on a picture page; an existing one on a blank page
    c.exec(QStringLiteral("UPDATE 票据模板表 SET 空白背景=1 WHERE 票据模板名称=?"), {QStringLiteral("现金支票")});
    for (const QString &mode : {kNewTemplateMode, kTemplatePropertiesMode}) {
        SCOPED_TRACE(mode.toStdString());
        TemplatePropertiesDialog d(conStr, mode, mode == kNewTemplateMode ? kName : QStringLiteral("现金支票"), kFolder);
        // The layout settles only when the dialog is shown and its events are handled; a size read
        // earlier would be no basis for comparison.
        d.show();
        QApplication::processEvents();
        const QSize first = d.PreviewGroupBox->size();
        EXPECT_GE(first.height(), 150);
        // Goes to each kind twice, so a size that creeps a little with every change is caught as
        // well. For the existing template the first click selects the kind it already has.
        for (int kind : {1, 0, 1, 0}) {
            d.BackgroundKind[kind]->click();
            QApplication::processEvents();
            EXPECT_EQ(d.PreviewGroupBox->size(), first) << kind;
            // The group must not be lower than the preview inside it, or the picture would be cut
            // off.
            EXPECT_GE(d.PreviewGroupBox->height(), d.BackgroundPreview->height());
        }
    }
}

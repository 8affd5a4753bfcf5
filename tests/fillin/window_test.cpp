// The fill-in window on a scratch copy of the supplied account set.
#include "core/work_area.h"
#include "fields/field_control.h"
#include "fields/stextbox.h"
#include "fillin/command_bars.h"
#include "fillin/fillin_window.h"
#include "fillin/linked_bill.h"
#include "fillin/register_window.h"
#include "fillinfixture.h"
#include "stubregister.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

using namespace tw;
using namespace tw::fillin;
using templates::FieldRecord;
using templates::FieldType;

namespace {

// A register window that is only its mode and template.
using FakeRegister = test::fillin::StubRegister;

} // namespace

// Base of the window tests. Windows that a test leaves loaded are deleted here, so a test has to
// delete by hand just those that it has unloaded or wants gone earlier.
class Window : public test::fillin::FillInFixture {
protected:
    void TearDown() override
    {
        // The windows go before the base fixture is taken down, because they were opened on its
        // session.
        for (FillInWindow *w : FillInWindow::loadedWindows(session))
            delete w;
        FillInFixture::TearDown();
    }

    // A template whose script counts its Form_Activate runs in a field.
    void makeCountingTemplate(const QString &name, std::vector<FieldRecord> extra = {})
    {
        // The list is taken by value, so the counting field can be added without changing the
        // caller's fields.
        extra.push_back(field(FieldType::TextBox, QStringLiteral("计数")));
        makeTemplate(name, extra);
        // The script is written into the row that makeTemplate has just created, so this has to
        // come second. Each run appends one "A": an empty field means no run, "AA" would mean two.
        conn->exec(QStringLiteral("UPDATE 票据模板表 SET 模板代码=? WHERE 票据模板名称=?"),
                   {QStringLiteral("Sub Form_Activate\r\n  My.Controls(\"计数_Name\").Value = My.Controls(\"计数_Name\").Value & \"A\"\r\nEnd Sub"),
                    name});
    }
    QString count(FillInWindow *w) { return w->fieldControl(QStringLiteral("计数"))->property("Value").toString(); }
};

// Goes the whole way of a window opened by name: the registry, the request, the loaded controls,
// the script engine, and the unloading by 退出.
TEST_F(Window, SuppliedTemplateOpensThroughTheRegistryWithItsControls)
{
    // The session opens windows by name, so the fill-in window has to be registered before the
    // request is made.
    registerFillInWindows(session);
    core::OpenRequest request;
    request.name = kFillInWindowName;
    request.work = {kBillMode, QStringLiteral("现金支票")};
    const core::OpenResult result = session.open(request);
    EXPECT_TRUE(result.available);
    EXPECT_TRUE(result.accepted);

    FillInWindow *w = FillInWindow::shared(session);
    ASSERT_TRUE(w);
    // The result hands its members over as text, hence the comparison with "True" and not with a
    // bool.
    EXPECT_EQ(result.member(kLoaded), QStringLiteral("True"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据打印 - 现金支票"));
    EXPECT_EQ(w->windowTitle(), session.loadCaption());
    EXPECT_EQ(w->templateName(), QStringLiteral("现金支票"));
    EXPECT_TRUE(session.windows().isLoaded(kFillInWindowName));
    EXPECT_TRUE(w->viewportShown());
    EXPECT_EQ(w->fieldRecords().rowCount(), 14);
    for (const char *name : {"标签0", "直线0", "出票日期", "付款行名称", "收款人", "金额大写", "金额", "用途", "存根金额"})
        EXPECT_TRUE(w->fieldControl(QString::fromUtf8(name))) << name;
    // The class name proves that the field type chose the control; a plain text box would also
    // have passed the check for existence above.
    EXPECT_EQ(w->fieldControl(QStringLiteral("金额"))->metaObject()->className(), QByteArray("tw::fields::SMoney"));
    EXPECT_EQ(w->fieldControl(QStringLiteral("标签1"))->property("Value"), QStringLiteral("现 金 支 票"));
    // The supplied cheque's picture of 240 × 80 mm at 4 pixels the millimetre.
    EXPECT_EQ(w->BackPic()->size(), QSize(960, 320));
    EXPECT_FALSE(w->BackPic()->picture().isNull());
    // The script object is the window.
    const auto batch = w->engine().evaluate(QStringLiteral("My.BatchPrt"));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->toText(), QStringLiteral("False"));
    // The code stands outside any procedure, so it runs as soon as it is added, and the field has
    // its new value on the next line.
    EXPECT_TRUE(w->engine().addCode(QStringLiteral("My.Controls(\"收款人_Name\").Value = \"张三\"")));
    EXPECT_EQ(w->fieldControl(QStringLiteral("收款人"))->property("Value"), QStringLiteral("张三"));
    EXPECT_EQ(responder.script.calls().size(), 0u);

    // 退出 hides and unloads the window.
    w->execute(QStringLiteral("退出"));
    // Lets pending events run, so that the unloading is complete before the registry is asked.
    QApplication::processEvents();
    EXPECT_FALSE(session.windows().isLoaded(kFillInWindowName));
}

// The window takes its mode from the register windows that are open when it loads. Each row is one
// combination of register, template and linked bill.
TEST_F(Window, ModeFromTheFirstOpenRegisterWindow)
{
    makeCountingTemplate(QStringLiteral("模式"));
    struct Case {
        const char *registerMode; // null: none open
        const char *registerTemplate;
        bool linked;
        bool batchPrt, sqlForm, stamp, navigationOff, queryOff;
        const char *activations;
    };
    // The flags follow different conditions. BatchPrt needs an open register and a bill that is
    // not linked, whatever the register's template; SqlForm and the stamp need 票据管理 on top of
    // that. The query is off whenever a register is open, even for a linked bill, and
    // Form_Activate runs when none is.
    const Case cases[] = {
        {nullptr, nullptr, false, false, false, false, true, false, "A"},
        {"票据查询", "模式", false, true, false, false, true, true, ""},
        {"票据管理", "模式", false, true, true, true, true, true, ""},
        {"批量套打", "别的模板", false, true, false, false, true, true, ""},
        {"票据管理", "模式", true, false, false, false, true, true, ""},
        {nullptr, nullptr, true, false, false, false, true, false, "A"},
    };
    for (const Case &c : cases) {
        // Lives for one round and takes itself off the session's list at the end, so the next row
        // starts without a register.
        std::unique_ptr<FakeRegister> reg;
        if (c.registerMode)
            reg = std::make_unique<FakeRegister>(
                session, core::WorkMode{QString::fromUtf8(c.registerMode), QString::fromUtf8(c.registerTemplate)});
        const std::string label = std::string(c.registerMode ? c.registerMode : "none") + (c.linked ? " linked" : "");
        FillInWindow *w = FillInWindow::open(session, QStringLiteral("模式"), true, c.linked);
        ASSERT_TRUE(w) << label;
        EXPECT_EQ(w->BatchPrt, c.batchPrt) << label;
        EXPECT_EQ(w->SqlForm, c.sqlForm) << label;
        EXPECT_EQ(w->statusStamp() != nullptr, c.stamp) << label;
        // The toolbar button and the menu entry of a command are checked separately, since both
        // have to follow the mode.
        EXPECT_EQ(!w->commandBars()->isEnabled(cmd::First), c.navigationOff) << label;
        EXPECT_EQ(!w->commandBars()->menuAction(cmd::Last)->isEnabled(), c.navigationOff) << label;
        EXPECT_EQ(!w->commandBars()->isEnabled(cmd::Query), c.queryOff) << label;
        EXPECT_EQ(!w->commandBars()->menuAction(cmd::Query)->isEnabled(), c.queryOff) << label;
        EXPECT_EQ(count(w), QString::fromUtf8(c.activations)) << label;
        // Later activations change nothing.
        w->hide();
        w->show();
        w->MyShow();
        EXPECT_EQ(count(w), QString::fromUtf8(c.activations)) << label;
        // Deleted so that the next row loads a window of its own; the mode is settled at loading,
        // and the same template would otherwise just be shown again.
        delete w;
    }
    // The first loaded register window decides.
    FakeRegister first(session, {QStringLiteral("票据查询"), QStringLiteral("模式")});
    // Opposite modes on one template: had the second register decided, SqlForm would be true.
    FakeRegister second(session, {QStringLiteral("票据管理"), QStringLiteral("模式")});
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("模式"));
    EXPECT_TRUE(w->BatchPrt);
    EXPECT_FALSE(w->SqlForm);
}

TEST_F(Window, FormActivateScriptErrorIsReportedAndTheWindowStillOpens)
{
    makeTemplate(QStringLiteral("坏脚本"), {field(FieldType::TextBox, QStringLiteral("甲"))});
    // The unfinished division stands on the second line of the script, which is the line number
    // expected in the message below.
    const QString script = QStringLiteral("Sub Form_Activate\r\n  x = 1 /\r\nEnd Sub");
    conn->exec(QStringLiteral("UPDATE 票据模板表 SET 模板代码=? WHERE 票据模板名称=?"), {script, QStringLiteral("坏脚本")});
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("坏脚本"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->viewportShown());
    ASSERT_EQ(responder.script.texts().size(), 1);
    // The message begins with the whole script and then names the line. It comes once, and the
    // window is shown in spite of it.
    EXPECT_TRUE(responder.script.lastText().startsWith(script));
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("代码第2行语法错误，错误类型为：")));
}

TEST_F(Window, SharedWindowReloadsForAnotherTemplateAndLinkedBillsGetTheirOwn)
{
    makeTemplate(QStringLiteral("甲票"), {field(FieldType::TextBox, QStringLiteral("甲栏"))});
    makeTemplate(QStringLiteral("乙票"), {field(FieldType::TextBox, QStringLiteral("乙栏"))});
    FillInWindow *a = FillInWindow::open(session, QStringLiteral("甲票"));
    ASSERT_TRUE(a);
    EXPECT_EQ(FillInWindow::open(session, QStringLiteral("甲票")), a); // the same template: shown again

    FillInWindow *b = FillInWindow::open(session, QStringLiteral("乙票"));
    ASSERT_TRUE(b);
    // The shared window now stands for 乙票, and the count of one below shows that the second
    // template replaced the first instead of joining it.
    EXPECT_EQ(FillInWindow::shared(session), b);
    EXPECT_EQ(b->templateName(), QStringLiteral("乙票"));
    EXPECT_TRUE(b->fieldControl(QStringLiteral("乙栏")));
    EXPECT_FALSE(b->fieldControl(QStringLiteral("甲栏")));
    EXPECT_EQ(FillInWindow::loadedWindows(session).size(), 1);

    // The last argument asks for a linked bill. 甲票 then gets a window beside the shared one, which
    // keeps 乙票.
    FillInWindow *linked = FillInWindow::open(session, QStringLiteral("甲票"), true, true);
    ASSERT_TRUE(linked);
    EXPECT_NE(linked, FillInWindow::shared(session));
    EXPECT_TRUE(linked->CreatNew);
    EXPECT_EQ(FillInWindow::loadedWindows(session).size(), 2);
    // Unloading takes the window off the loaded list but does not destroy it. TearDown walks that
    // list, so the test has to delete this window itself.
    linked->unloadBill();
    EXPECT_FALSE(linked->CreatNew);
    EXPECT_EQ(FillInWindow::loadedWindows(session).size(), 1);
    delete linked;
}

TEST_F(Window, MissingTemplateIsReportedAndNothingLoads)
{
    // A missing template ends in a null pointer, so callers have to test the result; the message
    // has been shown by then.
    EXPECT_EQ(FillInWindow::open(session, QStringLiteral("没有这张")), nullptr);
    EXPECT_EQ(responder.script.lastText(), missingTemplateMessage(QStringLiteral("没有这张")));
    EXPECT_FALSE(session.windows().isLoaded(kFillInWindowName));
}

TEST_F(Window, LimitBoxShowsAndItsChoiceSetsTheQuotaOfItsField)
{
    makeTemplate(QStringLiteral("限额"), {field(FieldType::Money, QStringLiteral("金额"), {{3, "5"}, {4, "11"}, {6, "1"}}),
                                         field(FieldType::Label, QStringLiteral("大写"))});
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("限额"));
    ASSERT_TRUE(w);
    CommandBars *bars = w->commandBars();
    EXPECT_TRUE(bars->toolAction(cmd::LimitLabel)->isVisible());
    EXPECT_TRUE(bars->toolAction(cmd::LimitBox)->isVisible());
    ASSERT_EQ(bars->limitCombo()->count(), 8);
    EXPECT_EQ(bars->limitCombo()->currentText(), kNoLimit);
    // The limit box works on this one field, so the choices made below must arrive there.
    EXPECT_EQ(w->limitField(), QStringLiteral("金额"));

    bars->limitCombo()->setCurrentIndex(3); // 百
    // Choosing an entry and running the command are two steps here. The command takes the index of
    // the chosen entry as the quota: index 3 gives 3.
    bars->trigger(cmd::LimitBox);
    EXPECT_EQ(w->fieldControl(QStringLiteral("金额"))->property("Quota"), 3);
    // The same command by its caption, with the index passed along instead of read from the box; 0
    // takes the limit off again.
    w->execute(kLimitBoxCaption, 0);
    EXPECT_EQ(w->fieldControl(QStringLiteral("金额"))->property("Quota"), 0);
}

TEST_F(Window, CommandBarsAsBuiltAndDispatchedByCaption)
{
    makeTemplate(QStringLiteral("命令"), {field(FieldType::TextBox, QStringLiteral("甲"))});
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("命令"));
    ASSERT_TRUE(w);
    CommandBars *bars = w->commandBars();
    QStringList menus;
    for (QAction *a : bars->menuBar()->actions())
        menus << a->text();
    // Compared as a whole list, so a menu that is added, lost or moved fails the test.
    EXPECT_EQ(menus, QStringList({"编辑(&E)", "操作(&O)", "智能生成(&R)"}));
    QStringList tools;
    int separators = 0;
    for (QAction *a : bars->toolBar()->actions()) {
        if (a->isSeparator())
            ++separators;
        else
            tools << QString::number(a->data().toInt());
    }
    // The last two, 123 and 124, are the limit label and the limit box. They are on the bar for
    // any template, but hidden when no field has a limit, as checked below.
    EXPECT_EQ(tools.join(','), QStringLiteral("101,108,107,102,103,104,105,106,119,111,109,122,117,123,124"));
    EXPECT_EQ(separators, 8);
    EXPECT_FALSE(bars->toolAction(cmd::LimitLabel)->isVisible());
    EXPECT_EQ(bars->toolBar()->widgetForAction(bars->toolAction(cmd::Save))->size(), QSize(58, 42));
    EXPECT_EQ(bars->generateButton()->width(), 68);
    EXPECT_EQ(bars->limitCombo()->width(), 46);
    EXPECT_TRUE(bars->isEnabled(cmd::Save));

    // 保存 tells its success once: the command says it, not the saving.
    responder.script.clear();
    bars->trigger(cmd::Save);
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("保存成功！")});
    // Captions are what counts: an entry of another name generates a bill
    // of that template.
    bars->setLinkedTemplates({QStringLiteral("无此模板")});
    // No template of this name exists, so the message proves that the caption of the entry was
    // taken as the template to generate.
    bars->generateMenu()->actions().front()->trigger();
    EXPECT_EQ(responder.script.lastText(), missingTemplateMessage(QStringLiteral("无此模板")));
    // Remembered so that the two triggers below can be shown to add no message.
    const int calls = int(responder.script.calls().size());
    bars->trigger(cmd::Generate); // the face of the split button does nothing
    bars->trigger(cmd::First);    // disabled: nothing
    EXPECT_EQ(int(responder.script.calls().size()), calls);
}

// The menus and the toolbar as the window shows them: without a limit, with
// the limit box of a money field, and with templates linked for 生成票据.
TEST_F(Window, BarsShowTheirItemsAsBuilt)
{
    makeTemplate(QStringLiteral("命令"), {field(FieldType::TextBox, QStringLiteral("甲"))});
    makeTemplate(QStringLiteral("限额"), {field(FieldType::Money, QStringLiteral("金额"), {{3, "5"}, {4, "11"}, {6, "1"}})});
    FillInWindow *plain = FillInWindow::open(session, QStringLiteral("命令"));
    ASSERT_TRUE(plain);
    // Text form of a bar: a vertical line is a separator and brackets hold a submenu. The four
    // navigation entries carry a dash, and they are the ones found disabled when no register is
    // open.
    EXPECT_EQ(test::barText(plain->commandBars()->menuBar()).toStdString(), "编辑(&E)(保存@ | 打印@ 预览@ | 票据查询@ | 资料表@ 保存资料@ | 退出@) 操作(&O)(新开票@ | -最前@ -上一@ -下一@ -最后@ | 计算器@) 智能生成(&R)(设置关联方案@ -生成票据@())");
    EXPECT_EQ(test::barText(plain->commandBars()->toolBar()).toStdString(), "保存@#58x42 | 打印@#58x42 预览@#58x42 | 新开票@#58x42 | -最前@#58x42 -上一@#58x42 -下一@#58x42 -最后@#58x42 | 票据查询@#58x42 | 资料表@#58x42 保存资料@#58x42 | -生成票据@#68x42() | 退出@#58x42 |");
    plain->commandBars()->setLinkedTemplates({QStringLiteral("甲"), QStringLiteral("乙")});
    // Linking templates fills the brackets after 生成票据 and changes nothing else; the toolbar has to
    // show the same two names as the menu.
    EXPECT_EQ(test::barText(plain->commandBars()->menuBar()).toStdString(), "编辑(&E)(保存@ | 打印@ 预览@ | 票据查询@ | 资料表@ 保存资料@ | 退出@) 操作(&O)(新开票@ | -最前@ -上一@ -下一@ -最后@ | 计算器@) 智能生成(&R)(设置关联方案@ -生成票据@(甲 乙))");
    EXPECT_EQ(test::barText(plain->commandBars()->toolBar()).toStdString(), "保存@#58x42 | 打印@#58x42 预览@#58x42 | 新开票@#58x42 | -最前@#58x42 -上一@#58x42 -下一@#58x42 -最后@#58x42 | 票据查询@#58x42 | 资料表@#58x42 保存资料@#58x42 | -生成票据@#68x42(甲 乙) | 退出@#58x42 |");
    FillInWindow *limited = FillInWindow::open(session, QStringLiteral("限额"));
    ASSERT_TRUE(limited);
    // The money field adds the label and the box after the last separator, which closes the bar
    // when there is no limit.
    EXPECT_EQ(test::barText(limited->commandBars()->toolBar()).toStdString(), "保存@#58x42 | 打印@#58x42 预览@#58x42 | 新开票@#58x42 | -最前@#58x42 -上一@#58x42 -下一@#58x42 -最后@#58x42 | 票据查询@#58x42 | 资料表@#58x42 保存资料@#58x42 | -生成票据@#68x42() | 退出@#58x42 | [label 限额：] [box <限额框> #46]");
}

TEST_F(Window, RightsCheckWarnsForAUserWithoutTheRight)
{
    makeTemplate(QStringLiteral("权限"), {field(FieldType::TextBox, QStringLiteral("甲"))});
    conn->exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('出纳', '')"));
    // Takes one right away by name; the row was inserted with no more than a name and a password.
    conn->exec(QStringLiteral("UPDATE 系统登录表 SET 资料表=0 WHERE 用户名称='出纳'"));
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("权限"));
    ASSERT_TRUE(w);
    // The result reads the other way round from the method's name: false means the user may go on,
    // true means the right is missing and the warning has been shown.
    EXPECT_FALSE(w->CheckLimit(QStringLiteral("资料表")));
    session.setUser(QStringLiteral("出纳"));
    EXPECT_TRUE(w->CheckLimit(QStringLiteral("资料表")));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("用户\"出纳\"没有\"资料表\"权限！"));
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);
    // The command tests its right first and stops there.
    responder.script.clear();
    w->execute(QStringLiteral("资料表"));
    // Exactly one text: the command went no further after the warning, or a second message could
    // have followed.
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("用户\"出纳\"没有\"资料表\"权限！")});
    // Saving, printing and a linked bill ask 票据打印 and stop there.
    for (const char *caption : {"保存", "打印"}) {
        responder.script.clear();
        w->execute(QString::fromUtf8(caption));
        EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("用户\"出纳\"没有\"票据打印\"权限！")}) << caption;
    }
    responder.script.clear();
    // A refused right gives a null pointer here, just as a missing template does when a window is
    // opened.
    EXPECT_EQ(GenerateLinkedBill(*w, QStringLiteral("权限")), nullptr);
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("用户\"出纳\"没有\"票据打印\"权限！")});
}

TEST_F(Window, PageSitsInTheViewportAsTheWindowIsResized)
{
    makeTemplate(QStringLiteral("页面"), {}); // 100 × 50 mm: 400 × 200 pixels
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("页面"));
    ASSERT_TRUE(w);
    w->resize(1000, 600);
    // The new size reaches the layout with the resize event, so events have to run before the
    // geometry is read.
    QApplication::processEvents();
    // Viewport from 1060 twips (71 px) down; the page centred in it.
    EXPECT_EQ(w->pageScroller()->geometry(), QRect(0, 71, 1000, 529));
    // Across (1000 − 400) / 2 = 300. Down it is reckoned in twips: 600 px are 9000, less 1060
    // leaves 7940, and (7940 − 3000) / 2 = 2470 twips, or 165 px.
    EXPECT_EQ(w->BackPic()->pos(), QPoint(300, 165));
    w->resize(300, 600); // narrower than the page: at the left, centred down
    QApplication::processEvents();
    EXPECT_EQ(w->BackPic()->pos(), QPoint(0, 165));
    // 60 px are 900 twips, less than the band of 1060, so there is no viewport to lay out and the
    // geometry of the last good size stays.
    w->resize(300, 60); // too low: nothing moves
    QApplication::processEvents();
    EXPECT_EQ(w->BackPic()->pos(), QPoint(0, 165));
    EXPECT_EQ(w->pageScroller()->geometry(), QRect(0, 71, 300, 529));
}

TEST_F(Window, PicturePageIsTheStoredPictureStretchedToTheZoomedSize)
{
    const QByteArray bytes = test::fillin::pngBytes({800, 600}, QColor(200, 30, 30));
    templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), QStringLiteral("图片页"));
    t.blankPage = false;
    t.embedded = true;
    t.backgroundPicture = bytes;
    t.pixelWidth = 800;
    t.pixelHeight = 600;
    t.zoom = 50;
    templates::createTemplate(*conn, t);
    // The same record is stored again under another name with a file path instead of the embedded
    // picture. The pixel size and the zoom stay, which is why its page is also 400 × 300.
    t.name = QStringLiteral("缺文件");
    t.embedded = false;
    t.filePath = scratch_.path(QStringLiteral("no-such.png"));
    templates::createTemplate(*conn, t);
    templates::TemplateRecord blank = templates::newTemplate(QStringLiteral("支票"), QStringLiteral("空白页"));
    blank.blankPage = true;
    blank.backColor = 15792875;
    templates::createTemplate(*conn, blank);

    FillInWindow *w = FillInWindow::open(session, QStringLiteral("图片页"));
    ASSERT_TRUE(w);
    // 800 × 15 × 50 / 100 = 6000 across and 600 × 15 × 50 / 100 = 4500 down.
    EXPECT_EQ(w->pageTwips(), QSizeF(6000, 4500));
    EXPECT_EQ(w->BackPic()->size(), QSize(400, 300));
    // The picture itself has the zoomed size, not just the widget that shows it.
    ASSERT_EQ(w->BackPic()->picture().size(), QSize(400, 300));
    // The last pixel of the far corner has the picture's colour, so the stretching reaches the
    // edge.
    EXPECT_EQ(w->BackPic()->picture().toImage().pixelColor(399, 299), QColor(200, 30, 30));

    // A background file that does not exist leaves the page without picture.
    FillInWindow *missing = FillInWindow::open(session, QStringLiteral("缺文件"), true);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->BackPic()->picture().isNull());
    EXPECT_EQ(missing->BackPic()->size(), QSize(400, 300));

    // A blank page is its colour without picture.
    FillInWindow *plain = FillInWindow::open(session, QStringLiteral("空白页"), true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->BackPic()->fill(), colorFromNumber(15792875));
    EXPECT_TRUE(plain->BackPic()->picture().isNull());
    // Covers all three pages: the missing background file is passed over without a message as
    // well.
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(Window, TheKeyboardGoesFromFieldToFieldAndBackToItsFieldAfterAnotherTab)
{
    // Fields drawn in the order 甲, 乙, 丙 (their TAB), stored in another order.
    std::vector<FieldRecord> fields;
    // Stored as 丙, 甲, 乙, while the tab numbers place them from top to bottom as 甲 at 10, 乙 at 40
    // and 丙 at 70. A focus order taken from the storage would fail.
    for (const auto &[name, tab] : {std::pair{"丙", 2}, std::pair{"甲", 0}, std::pair{"乙", 1}}) {
        FieldRecord f = field(FieldType::TextBox, QString::fromUtf8(name));
        f.tab = tab;
        f.top = 10 + 30 * tab;
        fields.push_back(f);
    }
    makeTemplate(QStringLiteral("焦点"), fields);

    QWidget frame;
    auto *area = new QMdiArea(&frame);
    core::setUpWorkArea(area);
    area->setGeometry(0, 0, 1000, 700);
    frame.resize(1000, 700);
    frame.show();
    frame.activateWindow();
    // Set before the bill is opened, so that the window finds the work area of this frame.
    session.setMainWindow(&frame);
    // Keyboard focus exists in an active window alone; without this wait the focus checks below
    // would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("焦点"));
    ASSERT_TRUE(w);
    QApplication::processEvents();
    // Asks for the editor on each call instead of keeping the pointer, so a control may change its
    // active editor in between. The cast is unchecked and holds because all three fields are text
    // boxes.
    const auto editorOf = [w](const char *name) {
        return static_cast<fields::STextBox *>(w->fieldControl(QString::fromUtf8(name)))->activeEditor();
    };

    // Tab follows the drawing order and never stops on the page.
    editorOf("甲")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Six steps are more than the three fields, so the round also passes the point after the last
    // field, where the focus could land on the page.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        EXPECT_NE(now, w->pageScroller());
        // The focus may be inside the page picture, but not on a part of the scroller around it,
        // such as its viewport or a scroll bar.
        EXPECT_FALSE(now && w->pageScroller()->isAncestorOf(now) && !w->BackPic()->isAncestorOf(now));
        for (const char *name : {"甲", "乙", "丙"})
            if (now == editorOf(name))
                visited << QString::fromUtf8(name);
    }
    // Starting in 甲, the first two fields reached have to be 乙 and 丙; what the later steps visit
    // is left open.
    EXPECT_EQ(visited.mid(0, 2), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));

    // Another work window and back: the keyboard is in 乙 again.
    editorOf("乙")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editorOf("乙"), Qt::Key_End);
    QApplication::processEvents();
    auto *other = new QLineEdit;
    core::showWorkWindow(session, other);
    QApplication::processEvents();
    // Makes sure that the focus really left the bill, or the check for its return would prove
    // nothing.
    ASSERT_EQ(QApplication::focusWidget(), other);
    area->activatePreviousSubWindow();
    // The focus may come back through events that post further events, so one round might not be
    // enough.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    // The text after the comparison is shown on failure: the class that has the focus, its
    // parent's name, and whether the window had remembered the right editor. The null tests keep
    // it usable when nothing has the focus.
    EXPECT_EQ(focus, editorOf("乙")) << (focus ? focus->metaObject()->className() : "none") << " "
                                     << (focus && focus->parentWidget() ? focus->parentWidget()->objectName().toStdString() : "")
                                     << " last " << (w->lastFieldFocus() == editorOf("乙"));
    // The frame is a local of this test and the session outlives it, so the session must not keep
    // its address.
    session.setMainWindow(nullptr);
    delete other;
}

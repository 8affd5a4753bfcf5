/*
 * Runs the designer window against a copied account set and checks it from opening to closing:
 * canvas, rulers, panes, command bars, the field list with its property sheet, and saving. The
 * fixture stores two templates, open() shows one of them, and the tests then act on the window and
 * read back its widgets, its field rows or the database. Message boxes are answered by a script,
 * so an answer must be queued before the call that asks. The script's list of calls also shows how
 * often the user was asked.
 */
#include "designer/command_bars.h"
#include "designer/designer_window.h"
#include "designer/property_frame.h"
#include "designerfixture.h"
#include "designersession.h"
#include "fields/scombobox.h"
#include "fields/sframe.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/property_grid/property_sheet.h"
#include "templates/field_controls.h"
#include "templates/field_record.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace tw;
using namespace tw::designer;
using namespace designertest;
using templates::FieldRecord;

namespace {

const QString kUser = QStringLiteral("系统管理员");

// A copy of the supplied account set with two templates of our own: a
// blank page of 100 × 50 mm with four fields (the rectangle sent to the
// back) and a picture of 200 × 100 pixels at 150 % without fields.
struct DesignerWindowTest : ::testing::Test {
    // Members are destroyed in reverse order, so the connection and the session are gone before
    // the scratch object that holds their copied files.
    test::Scratch scratch;
    DesignerSession host;
    // The tests' own connection to the session's database. It prepares rows and reads results
    // without going through the window.
    db::Connection c;
    ui::ScopedResponder r;
    std::unique_ptr<DesignerWindow> w;

    const QString blank = QStringLiteral("空白页");
    const QString picture = QStringLiteral("图片页");

    void SetUp() override
    {
        // Set before the session starts and put back to empty in TearDown, so that one test's
        // directory does not reach the next.
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        host.start(scratch.copyAccountSet());
        c = db::Connection(host.path);
        templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), blank);
        t.blankPage = true;
        t.pageWidth = 100;
        t.pageHeight = 50;
        // Red is in the low byte. Read as 0xRRGGBB the same number would be cyan.
        t.backColor = 0x00ffff; // yellow
        templates::createTemplate(c, t);
        std::vector<FieldRecord> fields = {
            templates::newField(templates::FieldType::TextBox, blank, QStringLiteral("收款人"), 0, 0),
            templates::newField(templates::FieldType::Label, blank, QStringLiteral("标签0"), -1, 0),
            templates::newField(templates::FieldType::Rectangle, blank, QStringLiteral("矩形0"), -1, 0),
            templates::newField(templates::FieldType::Line, blank, QStringLiteral("直线0"), -1, 0),
        };
        // Same order as the fields above. QRect merely holds four numbers here: for the line the
        // last two are its second end (390, 180), not a size. Text box and label share one place,
        // so the stacking order decides which is seen.
        const QRect places[] = {{40, 40, 120, 24}, {40, 40, 120, 24}, {0, 0, 300, 150}, {10, 180, 390, 180}};
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i].left = places[i].left();
            fields[i].top = places[i].top();
            fields[i].width = places[i].width();
            fields[i].height = places[i].height();
        }
        // The rectangle is the third row and alone gets a z-order, so its place at the back can
        // come only from this value.
        fields[2].zOrder = 1;
        templates::saveFields(c, blank, fields);

        templates::TemplateRecord p = templates::newTemplate(QStringLiteral("支票"), picture);
        p.backgroundPicture = pictureBytes(QSize(200, 100));
        // 200 × 100 pixels at 150 % make the canvas of 300 × 150 that the tests expect.
        p.pixelWidth = 200;
        p.pixelHeight = 100;
        p.zoom = 150;
        templates::createTemplate(c, p);
    }
    void TearDown() override
    {
        // The window goes first, while the program directory is still set.
        w.reset();
        paths::setProgramDir(QString());
    }

    void open(const QString &name)
    {
        // The new window is built before the assignment deletes the old one. A test that changes
        // stored data in between should reset w itself.
        w = std::make_unique<DesignerWindow>(host.session, name);
        // The unique_ptr owns the window. With delete-on-close it would be freed twice, and tests
        // could not look at it after close().
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1100, 700);
        w->show();
        // Delivers the pending show and resize events, so that the panes have their final places
        // when a test measures them.
        QApplication::processEvents();
    }

    QStringList listItems() const
    {
        QStringList out;
        for (int i = 0; i < w->fieldList()->listCount(); ++i)
            out << w->fieldList()->List(i);
        return out;
    }
    qint64 storedCount(const QString &name)
    {
        // Counts rows in the database, not in the window, and so shows what a save has really
        // written.
        return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 模板明细表 WHERE 票据模板名称=?"), {name}));
    }
};

// Caption (with "|" before a separated one) of each action of a menu or bar.
QStringList captionsOf(const QList<QAction *> &actions)
{
    QStringList out;
    // Remembers a separator until the next command. Several in a row give one "|", and one at the
    // end leaves no trace.
    bool separated = false;
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            separated = true;
            continue;
        }
        out << (separated ? QStringLiteral("|") : QString()) + commandCaption(a) + QLatin1Char(' ') +
                   QString::number(commandId(a));
        separated = false;
    }
    return out;
}

// Looks one level deep for an action that has both a sub-menu and this caption; null when there is
// none.
QMenu *subMenu(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->menu() && commandCaption(a) == caption)
            return a->menu();
    return nullptr;
}

} // namespace

TEST_F(DesignerWindowTest, ABlankPageOpensAtItsSizeWithItsFieldsOnce)
{
    open(blank);
    EXPECT_EQ(w->templateName(), blank);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("票据设计 - 空白页"));
    EXPECT_EQ(w->canvas()->size(), QSize(400, 200)); // 4 pixels to the millimetre
    EXPECT_EQ(w->rulerUnit(), 4);
    EXPECT_TRUE(w->canvas()->picture().isNull());
    EXPECT_EQ(w->pointerMode(), QStringLiteral("Arrow"));
    EXPECT_TRUE(w->mainPic()->isVisible());

    // One control per row, the first row's on top, the stored z-order applied.
    EXPECT_EQ(w->controls().count(), 4);
    // Qt keeps child widgets in stacking order, the lowest first. The expected list is therefore
    // the rectangle sent to the back, then the remaining rows in reverse, ending with the first
    // row on top.
    const QList<QWidget *> stack = w->canvas()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList order;
    for (QWidget *child : stack)
        order << child->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("矩形0_Name"), QStringLiteral("直线0_Name"),
                                  QStringLiteral("标签0_Name"), QStringLiteral("收款人_Name")}));
    EXPECT_EQ(w->layoutModel().entryCount(), 4);
    // Entries count from 0 in row order: 2 is the rectangle, 3 the line, which is marked by its
    // flag.
    EXPECT_EQ(w->layoutModel().entry(2).zOrder, 1);
    EXPECT_EQ(w->layoutModel().entry(3).lineFlag, -1);
    EXPECT_EQ(listItems(), (QStringList{kNoField, QStringLiteral("收款人"), QStringLiteral("标签0"),
                                        QStringLiteral("矩形0"), QStringLiteral("直线0")}));
    EXPECT_EQ(w->fieldList()->text(), kNoField);
    EXPECT_EQ(w->currentControl(), nullptr);
    EXPECT_FALSE(w->isModified());

    // Activating again creates nothing.
    w->activate();
    EXPECT_EQ(w->controls().count(), 4);
    // The collection and the page are both counted, since a second set of widgets could show in
    // one and not in the other.
    EXPECT_EQ(w->canvas()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
}

TEST_F(DesignerWindowTest, APictureIsStretchedAtTheZoomAndAMissingFileLeavesABlankPage)
{
    open(picture);
    EXPECT_EQ(w->canvas()->size(), QSize(300, 150));
    EXPECT_EQ(w->rulerUnit(), 5);
    ASSERT_FALSE(w->canvas()->picture().isNull());
    // The last pixel of the canvas has the picture's colour, so the picture was stretched to 300 ×
    // 150 and not left at 200 × 100.
    EXPECT_EQ(w->canvas()->picture().pixelColor(299, 149), QColor(200, 30, 30));
    EXPECT_EQ(listItems(), QStringList{kNoField});
    EXPECT_EQ(w->layoutModel().entryCount(), 0);
    // The canvas starts at 5u − 1 inside the scrolling area.
    EXPECT_EQ(w->canvas()->pos(), QPoint(24, 24));
    // With u = 5 the margin is 5 × 5 − 1 = 24 on every side: 300 + 48 by 150 + 48.
    EXPECT_EQ(w->resizer()->widget()->size(), QSize(348, 198));
    w.reset();

    // Turns the embedded picture into a reference to a file that does not exist.
    c.exec(QStringLiteral("UPDATE 票据模板表 SET 嵌入=0, 文件路径=? WHERE 票据模板名称=?"),
           {scratch.path(QStringLiteral("no-such.png")), picture});
    open(picture);
    // With no picture to measure, the size still follows from the stored 200 × 100 pixels and the
    // zoom.
    EXPECT_EQ(w->canvas()->size(), QSize(300, 150));
    EXPECT_TRUE(w->canvas()->picture().isNull());
    // The missing file is passed over silently, without a message box.
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(DesignerWindowTest, PanesRulersAndGuideLines)
{
    open(blank);
    const int W = w->mainPic()->width(), H = w->mainPic()->height();
    // The canvas area starts behind the 24 pixel ruler and ends where the field list begins: 24 +
    // (W − 275) = W − 251.
    EXPECT_EQ(w->resizer()->geometry(), QRect(24, 24, W - 275, H - 24));
    EXPECT_EQ(w->fieldList()->geometry(), QRect(W - 251, 0, 251, 24));
    // The sheet reaches the right edge, W − 250 + 250, but stops one pixel above the bottom, 24 +
    // (H − 25) = H − 1.
    EXPECT_EQ(w->propertySheet()->geometry(), QRect(W - 250, 24, 250, H - 25));
    // Sheet and format panel take the same place.
    EXPECT_EQ(w->formatPanel()->geometry(), w->propertySheet()->geometry());
    EXPECT_EQ(w->canvas()->pos(), QPoint(19, 19));
    EXPECT_EQ(w->overlay()->geometry(), w->canvas()->geometry());
    // Here u = 4 and the margin is 5 × 4 − 1 = 19, hence 400 + 38 by 200 + 38.
    EXPECT_EQ(w->resizer()->widget()->size(), QSize(438, 238));
    EXPECT_EQ(w->rulerAcross()->size(), QSize(4000, 24));
    EXPECT_EQ(w->rulerDown()->size(), QSize(24, 2000));

    // Guide lines: hidden at opening, on the figure 0 at canvas (0, 0).
    EXPECT_FALSE(w->rulerAcross()->guideShown());
    EXPECT_FALSE(w->rulerDown()->guideShown());
    w->showGuideLines(0, 0);
    // A guide position is measured on the ruler, so canvas 0 lies at the canvas margin of 19.
    EXPECT_EQ(w->rulerAcross()->guidePosition(), 19);
    EXPECT_EQ(w->rulerDown()->guidePosition(), 19);
    w->hideGuideLines();
    EXPECT_FALSE(w->rulerAcross()->guideShown());

    // Scrolling moves the ruler of its direction only; a layout scrolls back.
    w->resize(500, 400);
    QApplication::processEvents();
    QScrollBar *across = w->resizer()->horizontalScrollBar();
    // The area is now roughly 500 − 275 = 225 pixels wide for contents of 438, which leaves more
    // than the 40 pixels of travel needed below.
    ASSERT_GE(across->maximum(), 40);
    across->setValue(40); // 600 twips
    // The ruler across moves left by the scrolled distance, to −16, while the ruler down stays at
    // 24.
    EXPECT_EQ(w->rulerAcrossLeft(), 24 - 40);
    EXPECT_EQ(w->rulerDownTop(), 24);
    w->layoutPanes();
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(w->rulerAcrossLeft(), 24);

    // Too narrow for the canvas area: the panes keep their places.
    const QRect before = w->resizer()->geometry();
    // A width of 260 would give the canvas area 260 − 275 = −15 pixels, so the layout must leave
    // the panes as they were.
    w->resize(260, 400);
    QApplication::processEvents();
    EXPECT_EQ(w->resizer()->geometry(), before);
}

TEST_F(DesignerWindowTest, MenusToolbarAndContextMenu)
{
    open(blank);
    QStringList titles;
    for (QAction *a : w->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("编辑(&E)"), QStringLiteral("控件(&C)"), QStringLiteral("格式(&O)")}));

    QMenu *edit = w->menuBar()->actions()[0]->menu();
    // Entries read "caption id". A leading "|" marks a separator before the command, and an entry
    // that opens a sub-menu has the id 0.
    EXPECT_EQ(captionsOf(edit->actions()),
              QStringList::fromVector({"模板属性 101", "|保存 102", "取消 103", "|删除 104", "|复制 401", "粘贴 403",
                                       "|模板公式 105", "模板代码 503", "|智能定位 501", "全部智能定位 502", "|退出 119"}));
    // Kept in a variable because the toolbar repeats these tools in the same order further down.
    const QStringList tools = QStringList::fromVector({"指针 107", "直线 108", "矩形 109", "按钮 120", "标签 110",
                                                       "编辑框 111", "日期 112", "下拉框 113", "金额明细 114",
                                                       "间隔框 115", "检查框 116", "条形码 117", "图片 118"});
    EXPECT_EQ(captionsOf(w->toolMenu()->actions()), tools);

    QMenu *format = w->menuBar()->actions()[2]->menu();
    EXPECT_EQ(captionsOf(format->actions()), QStringList::fromVector({"对齐 0", "使大小相同 0", "平均间距 0",
                                                                      "|在模板中居中 0", "顺序 0", "锁定控件 315"}));
    EXPECT_EQ(captionsOf(subMenu(format, QStringLiteral("对齐"))->actions()),
              QStringList::fromVector({"左对齐 301", "居中对齐 302", "右对齐 303", "|顶端对齐 304", "中间对齐 305",
                                       "底部对齐 306"}));
    EXPECT_EQ(captionsOf(subMenu(format, QStringLiteral("顺序"))->actions()),
              QStringList::fromVector({"置于顶层 316", "置于底层 317"}));

    EXPECT_EQ(w->contextMenu()->title(), QStringLiteral("Context Menu"));
    EXPECT_EQ(w->contextMenu()->property("commandBarId").toInt(), 401);
    EXPECT_EQ(captionsOf(w->contextMenu()->actions()),
              QStringList::fromVector({"复制 401", "粘贴 403", "|删除 104", "|锁定控件 315", "|保存 102", "取消 103",
                                       "|智能定位 501", "格式(&O) 0"}));
    // The popup must list the same entries as the menu of the main window, so a command added to
    // one belongs in the other too.
    EXPECT_EQ(captionsOf(subMenu(w->contextMenu(), QStringLiteral("格式(&O)"))->actions()),
              captionsOf(format->actions()));

    // 定位 has the id 502, which the edit menu shows as 全部智能定位: one id under two captions.
    QStringList bar = QStringList::fromVector({"模板属性 101", "|保存 102", "取消 103", "|删除 104", "|模板公式 105",
                                              "定位 502", "|指针 107"});
    // Starts at 1 because the pointer is already in the list, with the mark of the separator
    // before it.
    for (int i = 1; i < tools.size(); ++i)
        bar << tools[i];
    bar << QStringLiteral("|退出 119");
    EXPECT_EQ(w->toolBar()->objectName(), QStringLiteral("ToolBar"));
    EXPECT_EQ(w->toolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(captionsOf(w->toolBar()->actions()), bar);
    for (QAction *a : w->toolBar()->actions()) {
        if (a->isSeparator())
            continue;
        EXPECT_TRUE(a->isEnabled());
        EXPECT_FALSE(a->icon().isNull());
        // A fixed button size, whatever the length of the caption.
        EXPECT_EQ(w->toolBar()->widgetForAction(a)->size(), QSize(51, 42));
    }

    // 指针 alone is ticked, in both places.
    auto ticked = [](const QList<QAction *> &actions) {
        QStringList out;
        for (QAction *a : actions)
            if (a->isChecked())
                out << commandCaption(a);
        return out;
    };
    EXPECT_EQ(ticked(w->toolMenu()->actions()), QStringList{kPointerTool});
    EXPECT_EQ(ticked(w->toolBar()->actions()), QStringList{kPointerTool});
    // Ticking a tool must also clear the former one, in the menu and on the toolbar alike.
    w->tickTool(QStringLiteral("日期"));
    EXPECT_EQ(ticked(w->toolMenu()->actions()), QStringList{QStringLiteral("日期")});
    EXPECT_EQ(ticked(w->toolBar()->actions()), QStringList{QStringLiteral("日期")});
}

// The bars as the user sees them: captions, lines, pictures, ticks, button
// sizes and sub-menus, the context menu's 格式 popup repeating the menu.
TEST_F(DesignerWindowTest, BarsAsShown)
{
    open(blank);
    // Used for the menu bar and for the context menu, so the two 格式 popups cannot drift apart
    // unnoticed.
    const std::string format = "对齐(左对齐@ 居中对齐@ 右对齐@ | 顶端对齐@ 中间对齐@ 底部对齐@) 使大小相同(宽度@ 高度@ 两者@) 平均间距(水平间距@ 垂直间距@) | 在模板中居中(水平对齐@ 垂直对齐@) 顺序(置于顶层@ 置于底层@) 锁定控件@";
    // Compared as std::string, which gtest prints as readable text when the check fails.
    EXPECT_EQ(test::barText(w->menuBar()).toStdString(),
              "编辑(&E)(模板属性@ | 保存@ 取消@ | 删除@ | 复制@ 粘贴@ | 模板公式@ 模板代码@ | 智能定位@ 全部智能定位@ | 退出@) "
              "控件(&C)(指针*@ 直线~@ 矩形~@ 按钮~@ 标签~@ 编辑框~@ 日期~@ 下拉框~@ 金额明细~@ 间隔框~@ 检查框~@ 条形码~@ 图片~@) "
              "格式(&O)(" + format + ")");
    // The * stands on 指针, the tool ticked at opening, and #51x42 is the size of the button.
    EXPECT_EQ(test::barText(w->toolBar()).toStdString(),
              "模板属性@#51x42 | 保存@#51x42 取消@#51x42 | 删除@#51x42 | 模板公式@#51x42 定位@#51x42 | 指针*@#51x42 "
              "直线~@#51x42 矩形~@#51x42 按钮~@#51x42 标签~@#51x42 编辑框~@#51x42 日期~@#51x42 下拉框~@#51x42 "
              "金额明细~@#51x42 间隔框~@#51x42 检查框~@#51x42 条形码~@#51x42 图片~@#51x42 | 退出@#51x42");
    EXPECT_EQ(test::barText(w->contextMenu()).toStdString(),
              "复制@ 粘贴@ | 删除@ | 锁定控件@ | 保存@ 取消@ | 智能定位@ 格式(&O)(" + format + ")");
}

TEST_F(DesignerWindowTest, TheFormatPanelEmitsCaptionsAlsoWhereIdsRepeat)
{
    open(blank);
    QStringList groups;
    for (QGroupBox *g : w->formatPanel()->groups()) {
        QStringList items;
        for (QToolButton *b : g->findChildren<QToolButton *>())
            items << QStringLiteral("%1 %2 (%3)").arg(b->text()).arg(b->property("itemId").toInt())
                         .arg(b->property("iconIndex").toInt());
        groups << QStringLiteral("%1 %2: ").arg(g->property("groupId").toInt()).arg(g->title()) + items.join(", ");
    }
    // 中间对齐 and 底部对齐 both carry 1105 and differ only in caption and icon, so an id alone does not
    // tell which link was chosen.
    EXPECT_EQ(groups, QStringList::fromVector({
                          "11 对齐: 左对齐 1101 (1), 居中对齐 1102 (2), 右对齐 1103 (3), 顶端对齐 1104 (4), "
                          "中间对齐 1105 (5), 底部对齐 1105 (6)",
                          "12 使大小相同: 宽度 1201 (7), 高度 1202 (8), 两者 1203 (9)",
                          "13 平均间距: 水平间距 1301 (10), 垂直间距 1302 (11)",
                          "14 在模板中居中: 水平对齐 1401 (12), 垂直对齐 1402 (13)",
                          "15 杂项: 锁定控件 1502 (15), 复制 1503 (17), 粘贴 1504 (16)",
                      }));
    QStringList chosen;
    // Panel and toolbar report through this one signal. It carries the caption, which stays
    // distinct where ids repeat.
    QObject::connect(w.get(), &DesignerWindow::commandChosen, [&](const QString &c) { chosen << c; });
    // The second holder of 1105 is clicked first: a lookup by id could report 中间对齐 here.
    w->formatPanel()->link(11, QStringLiteral("底部对齐"))->click();
    w->formatPanel()->link(11, QStringLiteral("中间对齐"))->click();
    // Toolbar 定位 and the menu's 全部智能定位 carry the same id.
    for (QAction *a : w->toolBar()->actions())
        if (commandCaption(a) == QStringLiteral("定位"))
            a->trigger();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("底部对齐"), QStringLiteral("中间对齐"), QStringLiteral("定位")}));
}

TEST_F(DesignerWindowTest, TheNameListChoosesTheCurrentField)
{
    open(blank);
    // Index 0 is the entry for no field, so 2 is the second field, 标签0.
    w->fieldList()->setListIndex(2);
    EXPECT_EQ(w->currentControl(), w->controls().find(QStringLiteral("标签0_Name")));
    ASSERT_GT(w->propertySheet()->categoryCount(), 0);
    EXPECT_EQ(w->propertySheet()->category(1)->caption, QStringLiteral("显示"));

    // A text naming no field, and "<无>": no current field, an empty sheet.
    w->layoutModel().selectOnly(1);
    w->fieldList()->setText(QStringLiteral("没有这个"));
    EXPECT_EQ(w->currentControl(), nullptr);
    EXPECT_EQ(w->propertySheet()->categoryCount(), 0);
    EXPECT_EQ(w->layoutModel().selectedCount(), 0);
}

TEST_F(DesignerWindowTest, EveryPropertyChangeRedrawsItsFieldAtOnce)
{
    const QString name = QStringLiteral("重画");
    templates::TemplateRecord t = templates::newTemplate(QStringLiteral("支票"), name);
    t.blankPage = true;
    t.pageWidth = 120;
    t.pageHeight = 80;
    templates::createTemplate(c, t);
    const struct {
        templates::FieldType type;
        const char *name;
        QRect place;
    } defs[] = {
        {templates::FieldType::Label, "标签0", {10, 10, 200, 30}},
        {templates::FieldType::Image, "图片0", {10, 50, 100, 60}},
        {templates::FieldType::Date, "日期0", {10, 120, 300, 30}},
        {templates::FieldType::Space, "间隔框0", {10, 160, 300, 30}},
    };
    std::vector<FieldRecord> fields;
    for (const auto &d : defs) {
        FieldRecord f = templates::newField(d.type, name, QString::fromUtf8(d.name), -1, 0);
        f.left = d.place.left();
        f.top = d.place.top();
        f.width = d.place.width();
        f.height = d.place.height();
        fields.push_back(f);
    }
    // The label needs a text much narrower than its 200 pixels; otherwise a new alignment would
    // not change the picture.
    fields[0].preset = QStringLiteral("ABC");
    // The part widths are derived from the field's width, so this comes after the places are set
    // and before the rows are saved.
    templates::setParam(fields[2], QStringLiteral("日期间隔"), templates::datePartWidths(fields[2].width));
    templates::saveFields(c, name, fields);
    const QString picture = scratch.path(QStringLiteral("图.png"));
    {
        // The inner block closes the file, so its bytes are on disk before the designer reads
        // them.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pictureBytes(QSize(40, 30), QColor(0, 90, 200)));
    }
    open(name);

    propgrid::PropertySheet *sheet = w->propertySheet();
    // Finds an item of the field now shown in the sheet. It has to be called after the field is
    // chosen in the list.
    const auto item = [&](const QString &category, const QString &caption) {
        propgrid::PropertyItem *i = w->propertyFrame()->item(category, caption);
        EXPECT_TRUE(i) << caption.toStdString();
        return i;
    };
    const struct {
        const char *field;
        QString category, caption;
        std::function<void(propgrid::PropertyItem *)> change;
    } cases[] = {
        {"标签0", kLookCategory, kHorizontalAlignment, [&](auto *i) { sheet->userEdit(i, QStringLiteral("靠右")); }},
        {"标签0", kLookCategory, kBackStyle, [&](auto *i) { sheet->userEdit(i, QStringLiteral("不透明")); }},
        {"图片0", kDisplayCategory, QStringLiteral("图片路径"),
         [&](auto *i) {
             // The path is queued first because the button asks for it while it is being pressed.
             r.script.answerText(picture);
             sheet->pressButton(i, propgrid::kCodeButtonId);
         }},
        {"日期0", kDisplayCategory, QStringLiteral("日期格式"),
         [&](auto *i) { sheet->userEdit(i, QStringLiteral("贰零壹叁年零叁月零壹日")); }},
        {"间隔框0", kDisplayCategory, QStringLiteral("编码个数"), [&](auto *i) { sheet->userEdit(i, QStringLiteral("8")); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caption.toStdString());
        const QString field = QString::fromUtf8(k.field);
        // The property sheet follows the field list, so choosing the name here decides which field
        // the edits below reach.
        w->fieldList()->setListIndex(w->fieldList()->FindItem(0, field, true));
        // Lets the choice settle, so that a later difference in the picture comes from the
        // property change alone.
        QApplication::processEvents();
        // The count matters once the type is the custom one. The switch is made before the first
        // grab, so its own redraw is not taken for the effect of the count.
        if (field == QStringLiteral("间隔框0")) // boxes of its own count first
            sheet->userEdit(item(kDisplayCategory, QStringLiteral("类型")), QStringLiteral("自定义编码"));
        QWidget *control = w->controls().find(templates::controlName(field));
        ASSERT_TRUE(control);
        // Taken last, after every preparatory step, as the state to compare with.
        const QImage before = control->grab().toImage();
        propgrid::PropertyItem *changed = item(k.category, k.caption);
        ASSERT_TRUE(changed);
        k.change(changed);
        // At once: no resize, no event loop.
        EXPECT_NE(control->grab().toImage(), before);
    }
}

TEST_F(DesignerWindowTest, ClosingAsksWhileModifiedAndSavesOnYes)
{
    open(blank);
    ASSERT_TRUE(w->close()); // nothing changed: no question
    EXPECT_TRUE(r.script.calls().empty());

    open(blank);
    FieldRecord added = templates::newField(templates::FieldType::TextBox, blank, QStringLiteral("金额"), 5, 5);
    added.left = 100;
    added.width = 80;
    added.height = 20;
    // The row goes straight into the window's list, past the drawing tools. That does not mark the
    // window, hence the explicit setModified; without the mark, close() asks nothing.
    w->fieldRows().push_back(added);
    w->setModified(true);

    r.script.answer(ui::Answer::Cancel);
    // Cancel refuses the close: the window stays visible and its changes stay pending.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModified());
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_EQ(r.script.calls()[0].text, kSaveQuestion);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);

    r.script.answer(ui::Answer::No);
    EXPECT_TRUE(w->close());
    // No drops the added row: the four stored ones remain, and the register table gets no column
    // for it.
    EXPECT_EQ(storedCount(blank), 4);
    EXPECT_FALSE(c.hasColumn(templates::billRegisterTable(blank), QStringLiteral("金额")));

    open(blank);
    // The reopened window has read its rows from the database, where the dropped field is missing,
    // so it is added again.
    w->fieldRows().push_back(added);
    w->setModified(true);
    // Empties the list of calls so that the count below starts at 0.
    r.script.clear();
    r.script.answer(ui::Answer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(r.script.calls().size(), 1u); // no message after saving
    EXPECT_EQ(storedCount(blank), 5);
    // Saving a field does more than store its row: the template's register table and batch table
    // each get a column of its name.
    EXPECT_TRUE(c.hasColumn(templates::billRegisterTable(blank), QStringLiteral("金额")));
    EXPECT_TRUE(c.hasColumn(templates::batchTable(blank), QStringLiteral("金额")));
}

// Asked before the closing (the exit, another login): No is kept for the
// closing that follows, which then asks nothing and writes nothing; a
// closing called off forgets it, and Yes writes at once.
TEST_F(DesignerWindowTest, AskedBeforeTheClosingItKeepsItsAnswerUntilCalledOff)
{
    open(blank);
    FieldRecord added = templates::newField(templates::FieldType::TextBox, blank, QStringLiteral("金额"), 5, 5);
    added.left = 100;
    added.width = 80;
    added.height = 20;
    w->fieldRows().push_back(added);
    w->setModified(true);

    r.script.answer(ui::Answer::No);
    EXPECT_TRUE(w->askToClose());
    // Calls the closing off, which discards the No just given.
    w->keepAfterAll();
    r.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(w->close()); // asked again
    // One question from askToClose and one from close(). The Cancel leaves the window open and
    // modified for the next round.
    EXPECT_EQ(r.script.calls().size(), 2u);

    r.script.answer(ui::Answer::No);
    EXPECT_TRUE(w->askToClose());
    EXPECT_TRUE(w->close());
    // Only askToClose added a question; the close() after it used the kept No.
    EXPECT_EQ(r.script.calls().size(), 3u);
    EXPECT_EQ(storedCount(blank), 4);

    open(blank);
    w->fieldRows().push_back(added);
    w->setModified(true);
    r.script.clear();
    r.script.answer(ui::Answer::Yes);
    EXPECT_TRUE(w->askToClose());
    // The fifth row is stored before close() is called, so Yes does not wait for the window to go.
    EXPECT_EQ(storedCount(blank), 5);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(r.script.calls().size(), 1u);
}

TEST_F(DesignerWindowTest, AFailedSaveOnClosingKeepsTheWindowAndItsChanges)
{
    open(blank);
    // The name ID makes the save fail after the user has already answered Yes.
    FieldRecord bad = templates::newField(templates::FieldType::TextBox, blank, QStringLiteral("ID"), 5, 5);
    w->fieldRows().push_back(bad); // a name the register tables refuse
    w->setModified(true);
    r.script.answer(ui::Answer::Yes);
    EXPECT_FALSE(w->close());
    // Two boxes: the question, then the error of the failed save.
    ASSERT_EQ(r.script.calls().size(), 2u);
    EXPECT_EQ(r.script.calls()[1].icon, ui::Icon::Critical);
    EXPECT_TRUE(w->isModified());
    // The refused field stays in the window's rows, so it can still be corrected, while the
    // database keeps its four.
    EXPECT_EQ(w->fieldRows().size(), 5u);
    EXPECT_EQ(storedCount(blank), 4);
}

TEST_F(DesignerWindowTest, TheRightsCheckAsksTheDesignerRight)
{
    open(blank);
    // Takes away one right of the running session, with the window already open.
    host.deny({QStringLiteral("删除")});
    EXPECT_TRUE(w->rightDenied(QStringLiteral("删除")));
    EXPECT_FALSE(w->rightDenied(QStringLiteral("新增")));
    // One text for two checks: the refused right is reported, the granted one passes without a
    // message.
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"删除\"权限！")});
}

#include "app/main_window.h"
#include "app/startup.h"
#include "app/frame_window.h"
#include "app/menu_about.h"
#include "app/search_box.h"
#include "app/tile_view.h"
#include "mainwin_fixture.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tw;
using namespace tw::app;
using namespace tw::core;
namespace mw = tw::test::mainwin;

namespace {

using namespace tw::test::supplied;

QStringList tabCaptions(const MainFrm &w)
{
    QStringList out;
    for (int i = 0; i < w.TabControl1()->count(); ++i)
        out << w.TabControl1()->tabText(i);
    return out;
}

// A point in twips at the middle of a tile.
QPoint tileCentreTwips(const tiles::Geometry &g, int col, int row)
{
    const int p = g.pitchTwips();
    return {col * p + p / 2, row * p + p / 2};
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint pos)
{
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

struct MainWindowTest : ::testing::Test {
    tw::test::Scratch scratch;
    QString program;
    QString accountSet;
    QString backgroundFile;
    QString oldCwd;
    core::Session session;
    std::unique_ptr<MDIFrm> frame;
    std::unique_ptr<MainFrm> w;
    int ended = 0;

    void SetUp() override
    {
        program = scratch.path(QStringLiteral("prog"));
        QDir().mkpath(program + QStringLiteral("/Bin"));
        QDir().mkpath(scratch.path(QStringLiteral("elsewhere")));
        paths::setProgramDir(program);
        // Files beside the program are never looked up in the working folder.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(scratch.path(QStringLiteral("elsewhere")));

        backgroundFile = program + QStringLiteral("/blue.png");
        QFile f(backgroundFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mw::pictureBytes(QSize(100, 60), mw::kFile));
        f.close();

        accountSet = program + QStringLiteral("/测试.KVB");
        {
            db::Connection c(accountSet, db::Connection::Mode::Create);
            db::Transaction tx(c);
            mw::createSchema(c);
            mw::fillStandard(c, backgroundFile);
            tx.commit();
        }
        frame = std::make_unique<MDIFrm>(session);
        declareAppWindows(session.windows());
        session.setDataSource(accountSet);
        frame->AddAccount();
        session.setUser(kAdmin);
    }

    void TearDown() override
    {
        w.reset();
        frame.reset();
        dates::setClockForTests(std::nullopt);
        QDir::setCurrent(oldCwd);
        paths::setProgramDir(QString());
    }

    MainFrm &open(QSize size = QSize(1024, 700))
    {
        w = std::make_unique<MainFrm>(frame.get());
        w->endProgram = [this] { ++ended; };
        w->load();
        w->resize(size);
        w->show();
        QApplication::processEvents();
        return *w;
    }

    // The main window as the program makes it: inside the shown frame.
    MainFrm *openInFrame(QSize frameSize)
    {
        frame->resize(frameSize);
        frame->show();
        auto *window = static_cast<MainFrm *>(createMainWindow(frame.get()));
        window->endProgram = [this] { ++ended; };
        QApplication::processEvents();
        return window;
    }

    db::Connection db() { return db::Connection(accountSet); }
};

} // namespace

TEST_F(MainWindowTest, LoadsFolderTabsAndTheFirstFolderTiles)
{
    MainFrm &m = open();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("主界面"));
    EXPECT_EQ(tabCaptions(m), (QStringList{QStringLiteral("支票"), QStringLiteral("进账单"), QStringLiteral("汇款单"),
                                           QStringLiteral("空票夹")}));
    EXPECT_TRUE(m.FoldersLoaded);
    EXPECT_EQ(m.currentFolder(), QStringLiteral("支票"));
    EXPECT_EQ(m.TileCount, 6);
    EXPECT_EQ(m.TileNames, (QStringList{QStringLiteral("A现金支票"), QStringLiteral("B转账支票"), QStringLiteral("C空白票据"),
                                        QStringLiteral("D坏图片"), QStringLiteral("E缺文件"), QStringLiteral("F空背景")}));
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.SelCol, -1);
    EXPECT_FALSE(m.VScroll1()->isVisible());
    // the layout placed the tile surface; 654 pixels wide at this size
    EXPECT_EQ(m.DrawPic()->width(), 654);
    EXPECT_EQ(m.BackPic()->height(), 490);

    // LoadFolders empties the clipboard mark and the selection
    m.ClipMark = QStringLiteral("复制|A现金支票");
    m.SelRow = m.SelCol = 0;
    m.LoadFolders();
    EXPECT_TRUE(m.ClipMark.isEmpty());
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.TabControl1()->count(), 4);
    EXPECT_TRUE(m.FoldersLoaded);
    EXPECT_EQ(m.menuBar()->actions().size(), 2);
}

TEST_F(MainWindowTest, ShowFolderTemplatesSelectsTabScrollsAndFrames)
{
    MainFrm &m = open();
    const tiles::Geometry g = m.TileGeometry();
    ASSERT_EQ(g.rowsThatFit(m.BackPic()->height() * 15), 2);

    // A selection in one folder, then another folder shown by name only: the
    // tab changes without the tab-change reaction, the selection is kept.
    m.selectTileAt(tileCentreTwips(g, 0, 1).x(), tileCentreTwips(g, 0, 1).y());
    ASSERT_EQ(m.SelRow, 1);
    m.ShowFolderTemplates(QStringLiteral("进账单"));
    EXPECT_EQ(m.currentFolder(), QStringLiteral("进账单"));
    EXPECT_EQ(m.TileCount, 4);
    EXPECT_EQ(m.SelRow, 1);
    EXPECT_EQ(m.SelCol, 0);
    EXPECT_FALSE(m.DrawPic()->selectionVisible());

    m.ShowFolderTemplates(QStringLiteral("汇款单"), QStringLiteral("汇款13"));
    EXPECT_EQ(m.currentFolder(), QStringLiteral("汇款单"));
    EXPECT_EQ(m.TileCount, 22);
    EXPECT_EQ(m.SelRow, 3);
    EXPECT_EQ(m.SelCol, 1);
    EXPECT_EQ(m.CurTemplate, QStringLiteral("汇款13"));
    EXPECT_TRUE(m.DrawPic()->selectionVisible());
    EXPECT_EQ(m.DrawPic()->selectionFrame(), g.selectionFrame(1, 3));
    // rows 2 to 5 lie at or below the two rows that fit
    EXPECT_TRUE(m.VScroll1()->isVisible());
    EXPECT_EQ(m.VScroll1()->maximum(), 4);
    EXPECT_EQ(m.VScroll1()->value(), 2);
    EXPECT_EQ(m.DrawPic()->y(), -qRound(2 * g.W() / 60.0));
    EXPECT_EQ(m.DrawPic()->height(), qRound(g.W() * 6 / 4 / 15.0));

    // the last row selects at most the scroll bar's maximum
    m.ShowFolderTemplates(QStringLiteral("汇款单"), QStringLiteral("汇款21"));
    EXPECT_EQ(m.SelRow, 5);
    EXPECT_EQ(m.VScroll1()->value(), 4);

    // a folder without templates: empty grid, no bar, clicks clear the selection
    m.ShowFolderTemplates(QStringLiteral("空票夹"));
    EXPECT_EQ(m.TileCount, 0);
    EXPECT_FALSE(m.VScroll1()->isVisible());
    EXPECT_EQ(m.VScroll1()->maximum(), 0);
    EXPECT_EQ(m.DrawPic()->y(), 0);
    m.selectTileAt(10, 10);
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.CurTemplate, QStringLiteral("汇款21"));

    // an unknown folder or an empty name leaves the tab and an empty grid
    m.ShowFolderTemplates(QStringLiteral("无此票夹"));
    EXPECT_EQ(m.currentFolder(), QStringLiteral("空票夹"));
    m.ShowFolderTemplates(QString());
    EXPECT_EQ(m.TileCount, 0);
}

TEST_F(MainWindowTest, MouseSelectionHoverAndTabChange)
{
    MainFrm &m = open();
    const tiles::Geometry g = m.TileGeometry();
    QStringList captions;
    QObject::connect(&m, &MainFrm::taskItemCaptionChanged, [&](int id, const QString &c) {
        if (id == 1306)
            captions << c;
    });

    // a real click on the surface selects the tile under it
    const QPoint px(int(g.cell(1, 1).left + 20), int(g.cell(1, 1).top + 20));
    sendMouse(m.DrawPic(), QEvent::MouseButtonPress, px);
    EXPECT_EQ(m.SelCol, 1);
    EXPECT_EQ(m.SelRow, 1);
    EXPECT_EQ(m.CurTemplate, QStringLiteral("F空背景"));
    EXPECT_TRUE(m.DrawPic()->selectionVisible());
    EXPECT_EQ(m.DrawPic()->selectionFrame(), g.selectionFrame(1, 1));
    EXPECT_EQ(m.TaskItemCaption(1306), QStringLiteral("重命名票据"));

    // the empty cells after the last tile clear the selection, not CurTemplate
    const QPoint empty = tileCentreTwips(g, 2, 1);
    m.selectTileAt(empty.x(), empty.y());
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.SelCol, -1);
    EXPECT_EQ(m.CurTemplate, QStringLiteral("F空背景"));
    EXPECT_FALSE(m.DrawPic()->selectionVisible());

    // hover: frame over a tile, hand pointer, the timer runs
    sendMouse(m.DrawPic(), QEvent::MouseMove, QPoint(g.cell(2, 0).left + 30, 30));
    EXPECT_TRUE(m.DrawPic()->hoverVisible());
    EXPECT_EQ(m.DrawPic()->hoverFrame(), g.hoverFrame(2, 0));
    EXPECT_EQ(m.DrawPic()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(m.TimerFrame()->isActive());
    // not around the selected tile
    const QPoint t0 = tileCentreTwips(g, 0, 0);
    m.selectTileAt(t0.x(), t0.y());
    m.hoverTileAt(t0.x(), t0.y());
    EXPECT_FALSE(m.DrawPic()->hoverVisible());
    // off the tiles: hidden, arrow pointer
    m.hoverTileAt(empty.x(), empty.y());
    EXPECT_FALSE(m.DrawPic()->hoverVisible());
    EXPECT_EQ(m.DrawPic()->cursor().shape(), Qt::ArrowCursor);

    // the timer: over the scroll strip hides the frame and keeps running,
    // outside the tile area it stops
    const tiles::Edges area = m.TileAreaOnScreen();
    QPoint pointer(area.right - 5, area.top + 20);
    m.cursorPos = [&] { return pointer; };
    m.hoverTileAt(tileCentreTwips(g, 1, 0).x(), tileCentreTwips(g, 1, 0).y());
    ASSERT_TRUE(m.DrawPic()->hoverVisible());
    m.followPointer();
    EXPECT_FALSE(m.DrawPic()->hoverVisible());
    EXPECT_TRUE(m.TimerFrame()->isActive());
    m.hoverTileAt(tileCentreTwips(g, 1, 0).x(), tileCentreTwips(g, 1, 0).y());
    pointer = QPoint(area.left + 30, area.top + 30);
    m.followPointer();
    EXPECT_TRUE(m.DrawPic()->hoverVisible());
    pointer = QPoint(area.left - 1, area.top + 30);
    m.followPointer();
    EXPECT_FALSE(m.DrawPic()->hoverVisible());
    EXPECT_FALSE(m.TimerFrame()->isActive());

    // a tab change: the rename item names the folder again, no tile selected
    ASSERT_EQ(m.SelRow, 0);
    m.TabControl1()->setCurrentIndex(2);
    EXPECT_EQ(m.TaskItemCaption(1306), QStringLiteral("重命名票夹"));
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.TileCount, 22);
    EXPECT_EQ(captions.first(), QStringLiteral("重命名票据"));
    EXPECT_EQ(captions.last(), QStringLiteral("重命名票夹"));
}

TEST_F(MainWindowTest, KeySinkScrollsAndActivationChecksTheSelection)
{
    MainFrm &m = open();
    m.ShowFolderTemplates(QStringLiteral("汇款单"));
    ASSERT_EQ(m.VScroll1()->maximum(), 4);
    for (int i = 0; i < 6; ++i)
        m.tileKeyDown(40);
    EXPECT_EQ(m.VScroll1()->value(), 4);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(m.keySink(), &up);
    EXPECT_EQ(m.VScroll1()->value(), 3);
    m.tileKeyDown(65);
    EXPECT_EQ(m.VScroll1()->value(), 3);
    for (int i = 0; i < 6; ++i)
        m.tileKeyDown(38);
    EXPECT_EQ(m.VScroll1()->value(), 0);
    EXPECT_EQ(m.DrawPic()->y(), 0);

    // activation brings the selected tile back into view
    const tiles::Geometry g = m.TileGeometry();
    m.ShowFolderTemplates(QStringLiteral("汇款单"), QStringLiteral("汇款17"));
    m.VScroll1()->setValue(0);
    m.DrawPic()->setSelectionVisible(false);
    m.restoreTileSelection();
    EXPECT_TRUE(m.DrawPic()->selectionVisible());
    EXPECT_EQ(m.VScroll1()->value(), 3);

    // a deleted template leaves the selection beyond the tiles: activation clears it
    m.ShowFolderTemplates(QStringLiteral("支票"), QStringLiteral("F空背景"));
    ASSERT_EQ(m.SelRow, 1);
    ASSERT_EQ(m.SelCol, 1);
    db().exec(QStringLiteral("DELETE FROM 票据模板表 WHERE 票据模板名称=?"), {QStringLiteral("F空背景")});
    m.ShowFolderTemplates(QStringLiteral("支票"));
    EXPECT_EQ(m.TileCount, 5);
    EXPECT_EQ(m.SelRow, 1); // kept until the window is activated
    m.restoreTileSelection();
    EXPECT_EQ(m.SelRow, -1);
    EXPECT_EQ(m.SelCol, -1);
    EXPECT_FALSE(m.DrawPic()->selectionVisible());
    (void)g;
}

TEST_F(MainWindowTest, DoubleClickOpensTheFillInWindowOrRefuses)
{
    {
        db::Connection c = db();
        mw::addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("增值税发票"), QVariant(), QString(), true, false, QVariant()});
        mw::addTemplate(c, {QStringLiteral("进账单"), QStringLiteral("发票管理"), QVariant(), QString(), true, false, QVariant()});
        c.exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称) VALUES ('支票单'), ('发票管理')"));
    }
    MainFrm &m = open();
    const tiles::Geometry g = m.TileGeometry();
    ui::ScopedResponder r;

    // nothing selected: nothing happens
    m.openSelectedTile();
    EXPECT_TRUE(r.script.calls().empty());

    // without the fill-in window in this build: said plainly
    m.ShowFolderTemplates(QStringLiteral("支票"), QStringLiteral("A现金支票"));
    m.openSelectedTile();
    EXPECT_EQ(r.script.lastText(), QStringLiteral("该功能窗口尚未提供：Frm票据打印_票据打印"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据打印 - A现金支票"));

    mw::RegistryStub stub(session.windows(), {QStringLiteral("Frm票据打印_票据打印")});
    r.script.clear();
    const QPoint t = tileCentreTwips(g, 1, 0);
    m.selectTileAt(t.x(), t.y());
    sendMouse(m.DrawPic(), QEvent::MouseButtonDblClick, QPoint(t.x() / 15, t.y() / 15));
    ASSERT_EQ(stub.opened.size(), 1u);
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("票据打印 - B转账支票"));
    EXPECT_FALSE(stub.opened[0].modal);
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据打印 - B转账支票"));
    EXPECT_TRUE(r.script.calls().empty());

    // a template under bill management never opens from its tile
    m.ShowFolderTemplates(QStringLiteral("进账单"), QStringLiteral("支票单"));
    m.openSelectedTile();
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("模板\"支票单\"已设置了票据管理！")});
    EXPECT_EQ(stub.opened.size(), 1u);

    // an invoice template: the notice, then it opens
    r.script.clear();
    m.ShowFolderTemplates(QStringLiteral("进账单"), QStringLiteral("增值税发票"));
    m.openSelectedTile();
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_TRUE(r.script.texts()[0].startsWith(QStringLiteral("根据法规，使用本软件开具发票的")));
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Information);
    EXPECT_EQ(stub.opened.back().caption, QStringLiteral("票据打印 - 增值税发票"));

    // an invoice template with a bill account: the notice, then the refusal
    r.script.clear();
    m.ShowFolderTemplates(QStringLiteral("进账单"), QStringLiteral("发票管理"));
    m.openSelectedTile();
    EXPECT_EQ(r.script.texts().size(), 2);
    EXPECT_EQ(r.script.lastText(), QStringLiteral("模板\"发票管理\"已设置了票据管理！"));
    EXPECT_EQ(stub.opened.size(), 2u);

    // a user without 票据打印: refused before anything else
    db().exec(QStringLiteral("UPDATE 系统登录表 SET 票据打印=0 WHERE 用户名称=?"), {kAdmin});
    r.script.clear();
    m.ShowFolderTemplates(QStringLiteral("进账单"), QStringLiteral("增值税发票"));
    m.openSelectedTile();
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"票据打印\"权限！")});
    EXPECT_EQ(stub.opened.size(), 2u);
}

TEST_F(MainWindowTest, TilePicturesMarksAndUndecodablePictures)
{
    // The copy mark lies in Bin beside the program; a cut mark only in the
    // working folder is not found.
    const QColor magenta(200, 0, 200);
    {
        QFile f(program + QStringLiteral("/Bin/复制.ico"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mw::pictureBytes(QSize(16, 16), magenta, "ICO"));
    }
    QDir().mkpath(QStringLiteral("Bin"));
    {
        QFile f(QStringLiteral("Bin/剪切.ico"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mw::pictureBytes(QSize(16, 16), magenta, "ICO"));
    }
    MainFrm &m = open();
    const tiles::Geometry g = m.TileGeometry();
    const QColor white = m.DrawPic()->backgroundColor();
    auto centreOf = [&](int i) {
        const tiles::Edges b = g.pictureBox(i % 4, i / 4);
        return m.DrawPic()->drawing().pixelColor((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    };
    auto markPixel = [&](int i) {
        const tiles::Edges b = g.markBox(i % 4, i / 4);
        return m.DrawPic()->drawing().pixelColor(b.left + 8, b.top + 8);
    };
    auto nameInk = [&](int i) {
        const tiles::Edges b = g.nameBand(i % 4, i / 4);
        int dark = 0;
        for (int y = b.bottom - 20; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (qGray(m.DrawPic()->drawing().pixel(x, y)) < 128)
                    ++dark;
        return dark;
    };

    m.ClipMark = QStringLiteral("复制|A现金支票");
    m.ShowFolderTemplates(QStringLiteral("支票"));
    ASSERT_EQ(m.TileCount, 6); // the undecodable picture did not stop the grid
    EXPECT_EQ(centreOf(0), mw::kEmbedded);
    EXPECT_EQ(centreOf(1), mw::kFile);
    EXPECT_EQ(centreOf(2), mw::kIcon);
    // the icon of a blank page is never enlarged: 32 x 32 in the middle
    {
        const tiles::Edges b = g.pictureBox(2, 0);
        EXPECT_EQ(m.DrawPic()->drawing().pixelColor(b.left + 10, b.top + 10), white);
    }
    for (int i : {3, 4, 5})
        EXPECT_EQ(centreOf(i), white) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(nameInk(i), 10) << "name of tile " << i;
    EXPECT_EQ(markPixel(0), magenta);
    EXPECT_NE(markPixel(1), magenta);

    m.ClipMark = QStringLiteral("剪切|A现金支票");
    m.ShowFolderTemplates(QStringLiteral("支票"));
    EXPECT_NE(markPixel(0), magenta);
    EXPECT_EQ(centreOf(0), mw::kEmbedded);
}

TEST_F(MainWindowTest, NarrowWindowNeverDividesByZero)
{
    MainFrm &m = open(QSize(400, 400));
    // a window whose tile surface has no width at all
    m.resize(170, 400);
    QApplication::processEvents();
    EXPECT_TRUE(m.FoldersLoaded);
    EXPECT_EQ(m.DrawPic()->width(), 0);
    EXPECT_EQ(m.TileCount, 6);
    m.selectTileAt(0, 0);
    m.hoverTileAt(0, 0);
    m.selectTileAt(5, 5);
    EXPECT_EQ(m.SelRow, -1);
    m.VScroll1()->setValue(1);
    m.tileKeyDown(40);

    // too small to lay out: nothing moves; the next larger size lays out again
    m.resize(150, 100);
    QApplication::processEvents();
    EXPECT_EQ(m.DrawPic()->width(), 0);
    m.resize(1024, 700);
    QApplication::processEvents();
    EXPECT_EQ(m.DrawPic()->width(), 654);
    EXPECT_EQ(m.TileCount, 6);
    EXPECT_TRUE(m.FoldersLoaded);
}

TEST_F(MainWindowTest, TemplateSearchScopes)
{
    MainFrm &m = open();
    TemplateSearchBox *box = m.searchBox();
    ui::ScopedResponder r;
    EXPECT_EQ(box->scope(), search::Scope::Local); // 本地 at start

    // candidates are read when the box gains the focus
    m.loadSearchCandidates();
    EXPECT_EQ(box->itemData().split(QStringLiteral("\r\n")).size(), 32);
    box->setScope(search::Scope::Folder);
    m.TabControl1()->setCurrentIndex(1); // 进账单
    m.loadSearchCandidates();
    db::Connection c = db();
    const QStringList inFolder = search::candidates(c, search::Scope::Folder, QStringLiteral("进账单"));
    EXPECT_EQ(box->itemData(), inFolder.join(QStringLiteral("\r\n")));
    // typing 单 suggests the names that contain it, in candidate order
    box->setText(QStringLiteral("单"));
    m.listSearchSuggestions();
    EXPECT_EQ(box->items(), search::suggestions(box->itemData(), QStringLiteral("单")));
    EXPECT_EQ(box->items().size(), 2);
    box->setText(QStringLiteral("无此"));
    m.listSearchSuggestions();
    EXPECT_TRUE(box->items().isEmpty());

    // folder scope: the database's comparison finds ABC for abc
    box->setText(QStringLiteral("abc"));
    m.findTemplate();
    EXPECT_EQ(m.CurTemplate, QStringLiteral("ABC"));
    EXPECT_TRUE(m.DrawPic()->selectionVisible());
    EXPECT_TRUE(r.script.calls().empty());
    // another folder's template is not found in the folder scope
    box->setText(QStringLiteral("A现金支票"));
    m.findTemplate();
    EXPECT_EQ(r.script.lastText(), QStringLiteral("找不到模板\"A现金支票\"！"));

    // local scope: the other folder's tab, its tiles, the framed tile in view
    box->setScope(search::Scope::Local);
    EXPECT_TRUE(box->AutoFilter);
    box->setText(QStringLiteral("汇款13"));
    r.script.clear();
    m.findTemplate();
    EXPECT_EQ(m.currentFolder(), QStringLiteral("汇款单"));
    EXPECT_EQ(m.TileCount, 22);
    EXPECT_EQ(m.SelRow, 3);
    EXPECT_EQ(m.SelCol, 1);
    EXPECT_EQ(m.VScroll1()->value(), 2);
    EXPECT_TRUE(r.script.calls().empty());
    // part of a name: not found, the tiles stay
    box->setText(QStringLiteral("汇款"));
    m.findTemplate();
    EXPECT_EQ(r.script.lastText(), QStringLiteral("找不到模板\"汇款\"！"));
    EXPECT_EQ(m.TileCount, 22);
    // an empty text: nothing, no message
    r.script.clear();
    box->setText(QString());
    m.findTemplate();
    EXPECT_TRUE(r.script.calls().empty());

    // online: no suggestions, the library window with the text (even empty)
    mw::RegistryStub online(session.windows(), {QStringLiteral("Frm票据打印_在线模板")});
    box->setScope(search::Scope::Online);
    EXPECT_FALSE(box->AutoFilter);
    m.loadSearchCandidates();
    EXPECT_TRUE(box->itemData().isEmpty());
    m.findTemplate();
    ASSERT_EQ(online.opened.size(), 1u);
    EXPECT_TRUE(online.opened[0].modal);
    EXPECT_EQ(online.opened[0].members.at(QStringLiteral("FindText")), QString());
    box->setText(QStringLiteral("支票"));
    m.findTemplate();
    EXPECT_EQ(online.opened[1].members.at(QStringLiteral("FindText")), QStringLiteral("支票"));
    EXPECT_EQ(online.opened[1].members.at(QStringLiteral("票据种类")), m.currentFolder());
    EXPECT_EQ(m.currentFolder(), QStringLiteral("汇款单"));

    // the right 模板搜索 is checked first
    c.exec(QStringLiteral("UPDATE 系统登录表 SET 模板搜索=0"));
    m.findTemplate();
    EXPECT_EQ(r.script.lastText(), QStringLiteral("用户\"系统管理员\"没有\"模板搜索\"权限！"));
    EXPECT_EQ(online.opened.size(), 2u);

    // no folders at all
    c.exec(QStringLiteral("DELETE FROM 票据种类表"));
    m.LoadFolders();
    m.findTemplate();
    EXPECT_EQ(r.script.lastText(), QStringLiteral("不存在票夹,请先创建票夹后再操作。"));
}

TEST_F(MainWindowTest, EnterInTheSearchBoxSearchesAlsoWhenItTakesASuggestion)
{
    MainFrm &m = open();
    TemplateSearchBox *box = m.searchBox();
    ui::ScopedResponder r;
    m.activateWindow();
    box->FindEdit()->setFocus();
    QApplication::processEvents();
    // Keys go where the window system sends them: the open list, else the box.
    const auto key = [&](int k) {
        QWidget *to = QApplication::activePopupWidget();
        QTest::keyClick(to ? to : box->FindEdit(), Qt::Key(k));
        QApplication::processEvents();
    };
    const auto type = [&](const QString &text) {
        for (const QChar ch : text) {
            QWidget *to = QApplication::activePopupWidget();
            test::deliverKey(to ? to : box->FindEdit(), 0, Qt::NoModifier, QString(ch));
        }
    };

    type(QStringLiteral("汇款13"));
    QApplication::processEvents();
    if (QApplication::activePopupWidget())
        key(Qt::Key_Escape);
    key(Qt::Key_Return);
    EXPECT_EQ(m.currentFolder(), QStringLiteral("汇款单"));
    EXPECT_EQ(m.CurTemplate, QStringLiteral("汇款13"));
    EXPECT_TRUE(r.script.calls().empty());

    // The list open on what was typed: Down takes the first suggestion and
    // Enter searches for it.
    box->setText(QString());
    type(QStringLiteral("支票"));
    QApplication::processEvents();
    ASSERT_TRUE(box->listVisible());
    const QString first = box->items().front();
    ASSERT_NE(first, QStringLiteral("支票"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(box->text(), first);
    EXPECT_EQ(m.CurTemplate, first);
    EXPECT_TRUE(r.script.calls().empty());
}

namespace {
// A work window holding unsaved rows: it closes only when allowed.
struct PendingWork : QWidget {
    bool allow = false;
    void closeEvent(QCloseEvent *e) override { allow ? e->accept() : e->ignore(); }
};
} // namespace

TEST_F(MainWindowTest, ExitClosesWorkWindowsAndStopsAtOneThatStaysOpen)
{
    MainFrm *m = openInFrame(QSize(1024, 700));
    auto *work = new PendingWork;
    QPointer<QMdiSubWindow> sub = frame->mdiArea()->addSubWindow(work);
    sub->show();
    {
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::OK);
        EXPECT_FALSE(m->QueryExit());
        EXPECT_TRUE(sub && sub->isVisible());
    }
    work->allow = true;
    {
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::OK);
        EXPECT_TRUE(m->QueryExit());
        EXPECT_FALSE(sub && sub->isVisible());
    }
}

TEST_F(MainWindowTest, ExitReminderAndExitQuestion)
{
    MainFrm &m = open();
    mw::RegistryStub backup(session.windows(), {QStringLiteral("BackUpAcc")});
    dates::setClockForTests(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));

    {   // no reminder switched on: only the question
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::OK);
        EXPECT_TRUE(m.QueryExit());
        EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("确定退出CorvaneTallisk2013吗？")});
        EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::OKCancel);
        EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);
    }
    db::Connection c = db();
    c.exec(QStringLiteral("UPDATE 账套设置 SET 退出提醒备份=1, 最后备份日期='2026-05-17', 备份周期=1"));
    {   // Yes backs up, Cancel keeps the program running
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::Yes).answer(ui::Answer::Cancel);
        m.close();
        EXPECT_EQ(r.script.texts(), (QStringList{QStringLiteral("您已超过2天未备份，是否现在备份？"),
                                                 QStringLiteral("确定退出CorvaneTallisk2013吗？")}));
        EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(backup.openedNames(), QStringList{QStringLiteral("BackUpAcc")});
        EXPECT_TRUE(m.isVisible());
        EXPECT_EQ(ended, 0);
    }
    {   // due today: 0 days; No goes on to the question
        c.exec(QStringLiteral("UPDATE 账套设置 SET 最后备份日期='2026-05-13', 备份周期=7"));
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::No).answer(ui::Answer::Cancel);
        EXPECT_FALSE(m.QueryExit());
        EXPECT_EQ(r.script.texts().first(), QStringLiteral("您已超过0天未备份，是否现在备份？"));
        EXPECT_EQ(backup.opened.size(), 1u);
    }
    {   // due tomorrow, or switched off: no reminder
        c.exec(QStringLiteral("UPDATE 账套设置 SET 最后备份日期='2026-05-14'"));
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::Cancel);
        EXPECT_FALSE(m.QueryExit());
        EXPECT_EQ(r.script.texts().size(), 1);
        c.exec(QStringLiteral("UPDATE 账套设置 SET 最后备份日期='2026-01-01', 退出提醒备份=0"));
        r.script.answer(ui::Answer::Cancel);
        EXPECT_FALSE(m.QueryExit());
        EXPECT_EQ(r.script.texts().size(), 2);
    }
    {   // closing the frame asks as well; 退出 closes the frame
        frame->show();
        ui::ScopedResponder r;
        r.script.answer(ui::Answer::Cancel);
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
        r.script.answer(ui::Answer::Cancel);
        EXPECT_TRUE(m.RunCommand(QStringLiteral("退出")));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(r.script.texts().size(), 2);
        EXPECT_EQ(ended, 0);
        r.script.answer(ui::Answer::OK);
        EXPECT_TRUE(m.RunCommand(QStringLiteral("退出")));
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(frame->isVisible());
        // once ending, no further question
        EXPECT_TRUE(m.close());
        EXPECT_EQ(r.script.texts().size(), 3);
    }
}

// The menu bar as the cashier sees it, its menus in the small font, each
// item carrying its id.
TEST_F(MainWindowTest, MenuBarAsShown)
{
    MainFrm &m = open();
    EXPECT_EQ(test::barText(m.menuBar()).toStdString(),
              "文件(&F)(打开账套 | 退出) 帮助(&H)(帮助手册 | Corvane软件官网 | 关于CorvaneTallisk)");
    QStringList ids;
    for (QAction *menuAction : m.menuBar()->actions()) {
        EXPECT_EQ(menuAction->menu()->font().pointSize(), 9);
        for (QAction *a : menuAction->menu()->actions())
            if (!a->isSeparator())
                ids << QString::number(a->data().toInt());
    }
    EXPECT_EQ(ids.join(QLatin1Char(' ')), QStringLiteral("101 103 201 202 204"));
}

TEST_F(MainWindowTest, MenuCommands)
{
    MainFrm &m = open();
    ui::ScopedResponder r;

    // 打开账套 without a login window: said plainly, and the tabs are still
    // reloaded from the account set that is open afterwards
    db().exec(QStringLiteral("INSERT INTO 票据种类表 VALUES ('新票夹', 0)"));
    m.ClipMark = QStringLiteral("复制|A现金支票");
    m.RunCommand(QStringLiteral("打开账套"));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("该功能窗口尚未提供：FrmLogin"));
    EXPECT_EQ(m.TabControl1()->count(), 5);
    EXPECT_EQ(m.currentFolder(), QStringLiteral("新票夹"));
    EXPECT_TRUE(m.ClipMark.isEmpty());
    {
        mw::RegistryStub login(session.windows(), {QStringLiteral("FrmLogin")}, false);
        m.RunCommand(QStringLiteral("打开账套"));
        ASSERT_EQ(login.opened.size(), 1u);
        EXPECT_TRUE(login.opened[0].modal);
        EXPECT_EQ(login.opened[0].owner, frame.get());
        EXPECT_EQ(login.opened[0].members.at(QStringLiteral("AccName.Enabled")), QStringLiteral("True"));
    }

    // help and web site through the desktop; the address is a setting
    QList<QUrl> opened;
    m.openUrl = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    r.script.clear();
    m.RunCommand(QStringLiteral("帮助手册"));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("无法打开\"") + program + QStringLiteral("/帮助.chm\"！"));
    QFile(program + QStringLiteral("/帮助.chm")).open(QIODevice::WriteOnly);
    m.RunCommand(QStringLiteral("帮助手册"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(program + QStringLiteral("/帮助.chm")));
    m.RunCommand(QStringLiteral("Corvane软件官网"));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("未设置软件官网地址。"));
    settings::setValue(QStringLiteral("Web/HomePage"), QStringLiteral("file:///etc/passwd"));
    m.RunCommand(QStringLiteral("Corvane软件官网"));
    EXPECT_EQ(opened.size(), 1);
    settings::setValue(QStringLiteral("Web/HomePage"), QStringLiteral("https://www.example.com/"));
    m.RunCommand(QStringLiteral("Corvane软件官网"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://www.example.com/")));
    settings::remove(QStringLiteral("Web/HomePage"));

    // the menu items dispatch by caption
    mw::RegistryStub about(session.windows(), {QStringLiteral("FrmAbout")});
    for (QAction *menuAction : m.menuBar()->actions())
        for (QAction *item : menuAction->menu()->actions())
            if (item->text() == QStringLiteral("关于CorvaneTallisk"))
                item->trigger();
    EXPECT_EQ(about.openedNames(), QStringList{QStringLiteral("FrmAbout")});

    // the about box itself
    FrmAbout box;
    EXPECT_EQ(box.size(), QSize(449, 261));
    auto *button = box.findChild<QPushButton *>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("退出"));
    EXPECT_EQ(button->geometry(), QRect(360, 224, 73, 25));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(MainWindowTest, SectionLinksAndTheirWindows)
{
    MainFrm &m = open();
    ui::ScopedResponder r;

    // Each link whose window comes later says so, with the window's name.
    struct Case {
        const char *caption;
        const char *window;
    };
    const Case later[] = {
        {"现金盘点", "Frm出纳管理_现金盘点"}, {"出纳结账", "Frm出纳管理_出纳结账"}, {"打印方案", "Frm系统管理_打印方案"},
        {"账套设置", "Frm系统管理_账套设置"}, {"账套备份", "BackUpAcc"},          {"账套恢复", "RestoreAcc"},
        {"账套整理", "CompactAcc"},           {"新建账套", "Frm系统管理_新建账套"},
        {"现金日记账", "Frm出纳管理_账簿过滤"}, {"银行对账", "Frm出纳管理_对账过滤"},
    };
    for (const Case &c : later) {
        r.script.clear();
        EXPECT_TRUE(m.RunCommand(QString::fromUtf8(c.caption))) << c.caption;
        EXPECT_EQ(r.script.lastText(), QStringLiteral("该功能窗口尚未提供：") + QString::fromUtf8(c.window)) << c.caption;
    }

    // book links: the filter first, the book view only after OK
    {
        mw::RegistryStub books(session.windows(), {QStringLiteral("Frm出纳管理_账簿过滤"), QStringLiteral("Frm出纳管理_账表")}, false);
        m.RunCommand(QStringLiteral("银行日记账"));
        EXPECT_EQ(books.openedNames(), QStringList{QStringLiteral("Frm出纳管理_账簿过滤")});
        EXPECT_EQ(books.opened[0].caption, QStringLiteral("银行日记账"));
        books.accepted = true;
        m.runSectionLink(11); // 银行对账单
        ASSERT_EQ(books.opened.size(), 3u);
        EXPECT_EQ(books.opened[2].name, QStringLiteral("Frm出纳管理_账表"));
        EXPECT_EQ(books.opened[2].caption, QStringLiteral("银行对账单"));
        EXPECT_FALSE(books.opened[2].modal);
        EXPECT_EQ(session.loadCaption(), QStringLiteral("银行对账单"));
    }
    {
        mw::RegistryStub rec(session.windows(), {QStringLiteral("Frm出纳管理_对账过滤"), QStringLiteral("Frm出纳管理_银行对账")});
        m.RunCommand(QStringLiteral("银行对账"));
        EXPECT_EQ(rec.openedNames(), (QStringList{QStringLiteral("Frm出纳管理_对账过滤"), QStringLiteral("Frm出纳管理_银行对账")}));
        EXPECT_FALSE(rec.opened[1].modal);
    }

    // the icon beside a link runs the link
    {
        mw::RegistryStub schemes(session.windows(), {QStringLiteral("Frm系统管理_打印方案")});
        sendMouse(m.SubIcon(0), QEvent::MouseButtonRelease, QPoint(5, 5));
        sendMouse(m.SubLabel(0), QEvent::MouseButtonRelease, QPoint(5, 5));
        EXPECT_EQ(schemes.opened.size(), 2u);
        EXPECT_TRUE(schemes.opened[0].modal);
    }

    // rights: a refused right shows the warning only
    db().exec(QStringLiteral("UPDATE 系统登录表 SET 现金盘点=0, Kestrun=0 WHERE 用户名称=?"), {kAdmin});
    r.script.clear();
    m.RunCommand(QStringLiteral("现金盘点"));
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"现金盘点\"权限！")});
    QStringList started;
    m.startProgram = [&](const QString &p) {
        started << p;
        return true;
    };
    m.RunCommand(QStringLiteral("Kestrun"));
    EXPECT_TRUE(started.isEmpty());

    // the updater is found in the program's folder, not the working folder
    db().exec(QStringLiteral("UPDATE 系统登录表 SET Kestrun=1"));
    m.runSectionLink(8);
    EXPECT_EQ(started, QStringList{program + QStringLiteral("/Kestrun")});
    m.startProgram = [](const QString &) { return false; };
    m.RunCommand(QStringLiteral("Kestrun"));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("无法打开\"") + program + QStringLiteral("/Kestrun\"！"));

    // user management only for 系统管理员; the password change for anyone
    {
        mw::RegistryStub users(session.windows(), {QStringLiteral("Frm系统管理_用户管理")});
        m.runSectionLink(1);
        ASSERT_EQ(users.opened.size(), 1u);
        EXPECT_EQ(users.opened[0].owner, frame.get());
        EXPECT_TRUE(users.opened[0].modal);
    }
    session.setUser(QStringLiteral("出纳"));
    m.RunCommand(QStringLiteral("用户管理"));
    EXPECT_EQ(r.script.lastText(), QStringLiteral("【用户管理】权限只限于\"系统管理员\"拥有！"));
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);
    {
        mw::RegistryStub editor(session.windows(), {QStringLiteral("Frm系统管理_用户管理_子项")});
        m.runSectionLink(2);
        ASSERT_EQ(editor.opened.size(), 1u);
        EXPECT_EQ(editor.opened[0].caption, QStringLiteral("修改密码 - 出纳"));
        EXPECT_EQ(editor.opened[0].members.at(QStringLiteral("LblName")), QStringLiteral("旧 密 码："));
        EXPECT_EQ(editor.opened[0].members.at(QStringLiteral("UseName.PasswordChar")), QStringLiteral("*"));
        EXPECT_TRUE(editor.opened[0].modal);
        EXPECT_EQ(editor.opened[0].owner, frame.get());
    }

    // a new account set: the login only after OK; the tabs are not rebuilt
    session.setUser(kAdmin);
    {
        mw::RegistryStub created(session.windows(), {QStringLiteral("Frm系统管理_新建账套"), QStringLiteral("FrmLogin")}, false);
        m.RunCommand(QStringLiteral("新建账套"));
        EXPECT_EQ(created.openedNames(), QStringList{QStringLiteral("Frm系统管理_新建账套")});
        created.accepted = true;
        db().exec(QStringLiteral("INSERT INTO 票据种类表 VALUES ('新票夹', 9)"));
        db().exec(QStringLiteral("INSERT INTO 票据模板表 (票据种类, 票据模板名称) VALUES ('支票', 'G新')"));
        m.RunCommand(QStringLiteral("新建账套"));
        EXPECT_EQ(created.openedNames().last(), QStringLiteral("FrmLogin"));
        EXPECT_EQ(m.TabControl1()->count(), 4);
        EXPECT_EQ(m.TileCount, 7);
    }
}

TEST_F(MainWindowTest, SectionBarAndLinkHover)
{
    MainFrm &m = open();
    int refreshed = 0;
    m.onAddManager = [&] { ++refreshed; };

    // over the open section's heading: no mark
    m.showSectionHover(50, 40);
    EXPECT_FALSE(m.MoveImage()->isVisible());
    sendMouse(m.LeftImage(), QEvent::MouseMove, QPoint(50, 100));
    EXPECT_TRUE(m.MoveImage()->isVisible());
    EXPECT_EQ(m.MoveImage()->geometry(), QRect(0, 308, 161, 65));

    // a click on the mark opens section 1 and refreshes the overview
    sendMouse(m.MoveImage(), QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(m.OpenSection(), 1);
    EXPECT_FALSE(m.MoveImage()->isVisible());
    EXPECT_TRUE(m.sectionFrame(1)->isVisible());
    EXPECT_FALSE(m.sectionFrame(0)->isVisible());
    EXPECT_EQ(refreshed, 1);
    m.showSectionHover(50, 100);
    EXPECT_FALSE(m.MoveImage()->isVisible());

    // the system section, then back to bill printing, which reloads the tabs
    m.showSectionHover(50, 300);
    EXPECT_EQ(m.MoveImage()->y(), 483);
    m.openHoveredSection();
    EXPECT_TRUE(m.sectionFrame(3)->isVisible());
    EXPECT_TRUE(m.SubLabel(8)->isVisible());
    m.ClipMark = QStringLiteral("复制|A现金支票");
    m.showSectionHover(50, 10);
    EXPECT_EQ(m.MoveImage()->y(), 222);
    m.openHoveredSection();
    EXPECT_EQ(m.OpenSection(), 0);
    EXPECT_TRUE(m.ClipMark.isEmpty());
    EXPECT_EQ(m.TileCount, 6);
    EXPECT_EQ(refreshed, 1);

    // link hover: orange and underlined; the next link's icon leaves the
    // first one orange until the frame background is crossed
    m.showSectionHover(50, 300);
    m.openHoveredSection();
    auto orange = [](QLabel *l) {
        return l->palette().color(QPalette::WindowText) == QColor(255, 128, 0) && l->font().underline();
    };
    sendMouse(m.SubLabel(3), QEvent::MouseMove, QPoint(3, 3));
    EXPECT_TRUE(orange(m.SubLabel(3)));
    sendMouse(m.SubIcon(4), QEvent::MouseMove, QPoint(3, 3));
    EXPECT_TRUE(orange(m.SubLabel(4)));
    EXPECT_TRUE(orange(m.SubLabel(3)));
    sendMouse(m.sectionFrame(3), QEvent::MouseMove, QPoint(3, 3));
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(orange(m.SubLabel(i))) << i;
    EXPECT_EQ(m.SubLabel(3)->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The running program's main window inside its frame, grabbed offscreen:
// the tiles of the first folder are painted where the geometry says.
TEST_F(MainWindowTest, GrabbedMainWindowShowsTheTilesWhereTheGeometrySays)
{
    MainFrm *window = openInFrame(QSize(1280, 900));
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(frame->mdiArea()->subWindowList()[0]->isMaximized());
    ASSERT_TRUE(window->FoldersLoaded);
    ASSERT_EQ(window->currentFolder(), QStringLiteral("支票"));
    ASSERT_EQ(window->TileCount, 6);

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = shot.devicePixelRatio();
    const tiles::Geometry g = window->TileGeometry();
    ASSERT_GT(g.pitchTwips(), 0);
    auto at = [&](QPoint onSurface) {
        const QPoint p = window->DrawPic()->mapTo(window, onSurface);
        return shot.pixelColor(int(p.x() * dpr), int(p.y() * dpr));
    };
    const QColor background = window->DrawPic()->backgroundColor();
    const QColor expected[6] = {mw::kEmbedded, mw::kFile, mw::kIcon, background, background, background};
    for (int i = 0; i < 6; ++i) {
        const tiles::Edges b = g.pictureBox(i % 4, i / 4);
        EXPECT_EQ(at(QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2)), expected[i]) << "tile " << i;
        // the names are written on the inner bottom
        const tiles::Edges n = g.nameBand(i % 4, i / 4);
        int dark = 0;
        for (int y = n.bottom - 18; y < n.bottom; ++y)
            for (int x = n.left; x < n.right; x += 2)
                if (qGray(at(QPoint(x, y)).rgb()) < 128)
                    ++dark;
        EXPECT_GT(dark, 5) << "name of tile " << i;
    }
    // the cells after the last tile stay empty
    const tiles::Edges empty = g.cell(3, 1);
    EXPECT_EQ(at(QPoint((empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2)), background);

    // the zoomed red picture keeps its proportions: background above it
    const tiles::Edges a = g.pictureBox(0, 0);
    EXPECT_EQ(at(QPoint((a.left + a.right) / 2, a.top + 3)), background);

    // a selected tile shows its orange frame in the grab
    window->selectTileAt(tileCentreTwips(g, 1, 0).x(), tileCentreTwips(g, 1, 0).y());
    const QImage framed = window->grab().toImage();
    const tiles::FrameTwips f = g.selectionFrame(1, 0);
    const QPoint edge = window->DrawPic()->mapTo(window, QPoint(f.left / 15 + 1, (f.top + f.size / 2) / 15));
    EXPECT_EQ(framed.pixelColor(int(edge.x() * dpr), int(edge.y() * dpr)), tiles::TileSurface::selectionColor());
}

TEST_F(MainWindowTest, MainWindowInTheFrameStaysMaximised)
{
    MainFrm *window = openInFrame(QSize(1024, 768));
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *sub = frame->mdiArea()->subWindowList()[0];
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // whatever restores or minimises it, it comes back maximised over the whole area
    for (auto change : {&QWidget::showNormal, &QWidget::showMinimized}) {
        (sub->*change)();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(sub->isMaximized());
        EXPECT_EQ(sub->size(), frame->mdiArea()->viewport()->size());
        EXPECT_GT(window->height(), 400);
    }
    EXPECT_EQ(ended, 0);
}

TEST_F(MainWindowTest, SectionLinksShowTheirWholeCaption)
{
    // a desktop with a larger font than the design was measured in
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPixelSize(17);
    QApplication::setFont(larger);
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    MainFrm &m = open();
    int links = 0;
    for (QLabel *label : m.findChildren<QLabel *>()) {
        if (!label->objectName().startsWith(QLatin1String("SubLabel")))
            continue;
        ++links;
        QFont underlined = label->font();
        underlined.setUnderline(true);
        const int needed = std::max(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                                    QFontMetrics(underlined).horizontalAdvance(label->text()));
        EXPECT_GE(label->contentsRect().width(), needed) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_GE(label->contentsRect().height(), QFontMetrics(label->font()).height()) << label->text().toStdString();
    }
    EXPECT_EQ(links, 15);
}

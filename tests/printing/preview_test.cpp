/*
 * Drives the print preview as a user would: pages are drawn on the surface from VSPrinter1(), the
 * template, PrtStyle and PrtBack are set, showPreview opens the window, and toolbar commands run
 * by their captions. Results are read back from command states, status panes, the shown surface,
 * the fake bill's draw count, the stored switch and the recorded print jobs. The order matters,
 * since showPreview works from what was drawn and set before it. Previews within one test share
 * one link and one database, so a later one meets what an earlier one stored.
 */
#include "fakebillwindow.h"
#include "printsetup_fixture.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/preview_core.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace tw;
using namespace tw::printing;

namespace {

using FakeBill = test::FakeBillWindow;

TEST(PreviewRules, PageAndZoomStatus)
{
    struct Case {
        int page, count;
        std::array<bool, 4> buttons;
    };
    // The flags stand for 最前, 上一, 下一, 最后 in that order. The first two need a page before the
    // current one, the last two a page after it: page 1 of 3 gives {false, false, true, true}. An
    // empty document, passed as page 1 of 0, enables nothing.
    const Case cases[] = {
        {1, 0, {false, false, false, false}}, {1, 1, {false, false, false, false}},
        {1, 3, {false, false, true, true}},   {2, 3, {true, true, true, true}},
        {3, 3, {true, true, false, false}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.page << "/" << k.count);
        EXPECT_EQ(pageButtons(k.page, k.count), k.buttons);
    }
    EXPECT_EQ(pageStatusText(2, 13), QStringLiteral("  打印预览:  第  2  页   共  13  页"));
    // The fraction is cut off, not rounded: 87.9 shows as 87%.
    EXPECT_EQ(zoomStatusText(87.9), QStringLiteral("显示比例: 87%"));
    EXPECT_EQ(clickedZoom(50, false), 25);
    EXPECT_EQ(clickedZoom(50, true), 75);
}

class Preview : public test::PrintSetupFixture {
protected:
    // A derived destructor runs before the base fixture's, so the window is unloaded while the
    // printers and the database set up there still exist.
    ~Preview() override { link.unloadPreview(); }

    // Asked from link at each use instead of kept in a variable, because a test can unload the
    // window midway, as 打印 does with a bill preview.
    FrmPreview &preview() { return link.preview(); }

    // Leaves a finished document whose pages each carry only their own number. startDoc already
    // provides the first page, so newPage runs one time less than there are pages: twice for
    // three.
    void drawPages(print::PrintSurface &s, int pages)
    {
        s.setDevice(QStringLiteral("DISPLAY"));
        s.startDoc();
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                s.newPage();
            s.textBox(QString::number(i), 567, 567, 2000, 500);
        }
        s.endDoc();
    }

    // Opens a modeless bill preview of one page. The page is drawn anew on each call because
    // closing a bill preview can reset the surface, and the properties are set before showPreview
    // because the toolbar it builds depends on them. With a null bill the preview has no window to
    // redraw through.
    void openBill(const QString &templateName, int style = 0, bool back = false, BillRenderHost *bill = nullptr)
    {
        drawPages(preview().VSPrinter1(), 1);
        preview().setBillTemplate(templateName);
        preview().PrtStyle = style;
        preview().PrtBack = back;
        preview().showPreview(false, nullptr, bill);
    }

    // Reads the switch through a connection of its own rather than from the window, so the check
    // passes only if the value reached the database.
    bool showBackgroundStored()
    {
        db::Connection c = connect();
        return db::toBool(c.scalar(QStringLiteral("SELECT 显示背景 FROM 账套设置")));
    }
};

TEST_F(Preview, PagingKeepsButtonsAndStatusRight)
{
    drawPages(preview().VSPrinter1(), 3);
    preview().PrtStyle = 2;
    preview().showPreview(false);
    // Collects the states in the order pageButtons uses, so they compare directly with the cases
    // of the first test.
    auto enabled = [&] {
        std::array<bool, 4> out;
        const char *names[] = {"最前", "上一", "下一", "最后"};
        for (int i = 0; i < 4; ++i)
            out[std::size_t(i)] = preview().command(QString::fromUtf8(names[i]))->isEnabled();
        return out;
    };
    EXPECT_EQ(preview().paneText(1), pageStatusText(1, 3));
    EXPECT_EQ(enabled(), (std::array<bool, 4>{false, false, true, true}));
    preview().RunPreviewCommand(QStringLiteral("最后"));
    EXPECT_EQ(preview().paneText(1), pageStatusText(3, 3));
    EXPECT_EQ(enabled(), (std::array<bool, 4>{true, true, false, false}));
    preview().shownSurface()->setPreviewPage(2); // paging by the surface's own means
    // The pane and the buttons have to follow the surface's own page. If they were refreshed only
    // by the paging commands, they would still describe page 3 here.
    EXPECT_EQ(preview().paneText(1), pageStatusText(2, 3));
    EXPECT_EQ(enabled(), (std::array<bool, 4>{true, true, true, true}));

    // A report preview hides the bill's commands.
    for (const char *c : {"背景", "移动", "显示比例"})
        EXPECT_FALSE(preview().command(QString::fromUtf8(c))->isVisible()) << c;
    EXPECT_TRUE(preview().command(QStringLiteral("打印"))->isVisible());
}

TEST_F(Preview, EveryToolbarCommandHasItsPicture)
{
    openBill(QStringLiteral("支票"));
    for (const char *c : {"打印", "放大", "缩小", "最前", "上一", "下一", "最后", "保存", "取消", "背景", "移动", "拖动",
                          "微调", "显示比例", "退出", "返回"}) {
        QAction *a = preview().command(QString::fromUtf8(c));
        ASSERT_TRUE(a) << c;
        QIcon icon = a->icon();
        // A command shown through a widget carries its picture on that widget, not on the action.
        // The cast relies on such a default widget being a QToolButton.
        if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
            icon = static_cast<QToolButton *>(w->defaultWidget())->icon();
        EXPECT_FALSE(icon.isNull()) << c;
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << c;
    }
    // Non-null icons alone would also pass if both zoom commands had been given the same picture,
    // so the pixels are compared.
    EXPECT_NE(preview().command(QStringLiteral("放大"))->icon().pixmap(16, 16).toImage(),
              preview().command(QStringLiteral("缩小"))->icon().pixmap(16, 16).toImage());
}

// The toolbar as each kind of preview shows it: a report's, a bill's (its
// background toggle disabled when the template prints the background), the
// move mode's, and the bill's again after it.
TEST_F(Preview, ToolbarOfEachKindOfPreview)
{
    // The pointer is used across the 退出 commands below, so the test relies on the window and its
    // bar outliving each exit.
    QToolBar *bar = preview().findChild<QToolBar *>();
    ASSERT_TRUE(bar);
    // In the expected texts - precedes a disabled command, * follows a ticked one and ~ one that
    // can be ticked but is not. The paging commands are disabled throughout because each document
    // has a single page.
    auto text = [&] { return test::barText(bar).toStdString(); };
    drawPages(preview().VSPrinter1(), 1);
    preview().PrtStyle = 2;
    preview().showPreview(false);
    EXPECT_EQ(text(), "打印@ | 放大*@ 缩小~@ | -最前@ -上一@ -下一@ -最后@ | 退出@");
    preview().RunPreviewCommand(QStringLiteral("退出"));

    openBill(QStringLiteral("支票"), 0, true);
    EXPECT_EQ(text(), "打印@ | 放大*@ 缩小~@ | -最前@ -上一@ -下一@ -最后@ | -背景~@ 移动@ | 显示比例@#70(页宽~ 整页~ 实际* | 200%~ 100%~ 75%~ 50%~ 25%~) | 退出@");
    preview().RunPreviewCommand(QStringLiteral("退出"));

    openBill(QStringLiteral("支票"));
    EXPECT_EQ(text(), "打印@ | 放大*@ 缩小~@ | -最前@ -上一@ -下一@ -最后@ | 背景~@ 移动@ | 显示比例@#70(页宽~ 整页~ 实际* | 200%~ 100%~ 75%~ 50%~ 25%~) | 退出@");
    // Both zoom choices are moved off their opening values before the move mode starts. The later
    // texts then show that 75% stays ticked in that mode and that 缩小 and 75% survive 返回, rather
    // than being reset to 放大 and 实际.
    preview().RunPreviewCommand(QStringLiteral("缩小"));
    preview().RunPreviewCommand(QStringLiteral("75%"));
    preview().RunPreviewCommand(QStringLiteral("移动"));
    EXPECT_EQ(text(), "| 保存@ 取消@ | 背景~@ | 拖动~@ 微调*@ | 显示比例@#70(页宽~ 整页~ 实际~ | 200%~ 100%~ 75%* 50%~ 25%~) | 返回@");
    preview().RunPreviewCommand(QStringLiteral("拖动"));
    preview().RunPreviewCommand(QStringLiteral("返回"));
    EXPECT_EQ(text(), "打印@ | 放大~@ 缩小*@ | -最前@ -上一@ -下一@ -最后@ | 背景~@ 移动@ | 显示比例@#70(页宽~ 整页~ 实际~ | 200%~ 100%~ 75%* 50%~ 25%~) | 退出@");
}

TEST_F(Preview, ZoomListTicksOneEntryAndClicksStepByTwentyFive)
{
    openBill(QStringLiteral("支票"));
    // 实际 and 100% are separate entries that give the same status text, and opening a preview ticks
    // 实际.
    EXPECT_TRUE(preview().zoomEntry(3)->isChecked()); // 实际
    EXPECT_EQ(preview().paneText(4), QStringLiteral("显示比例: 100%"));
    preview().RunPreviewCommand(QStringLiteral("25%"));
    preview().RunPreviewCommand(QStringLiteral("页宽"));
    // Entries count from 1 in menu order, 页宽 first and 25% last. The 25% chosen just before has to
    // lose its tick.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(preview().zoomEntry(n)->isChecked(), n == 1) << n;
    EXPECT_EQ(preview().shownSurface()->zoomMode(), 4);

    preview().RunPreviewCommand(QStringLiteral("50%"));
    EXPECT_EQ(preview().paneText(4), QStringLiteral("显示比例: 50%"));
    preview().RunPreviewCommand(QStringLiteral("缩小"));
    EXPECT_TRUE(preview().command(QStringLiteral("缩小"))->isChecked());
    EXPECT_FALSE(preview().command(QStringLiteral("放大"))->isChecked());
    // Emitting the signal stands in for a mouse click on the page. With 缩小 active it takes 50 to
    // 25.
    emit preview().shownSurface()->clicked();
    EXPECT_EQ(preview().paneText(4), QStringLiteral("显示比例: 25%"));
    // The list has a 25% entry, yet reaching 25 by a click ticks nothing: a tick records the entry
    // that was chosen, not the current percentage.
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(preview().zoomEntry(n)->isChecked()) << n;
    emit preview().shownSurface()->clicked(); // the surface keeps 10 % at least
    EXPECT_EQ(preview().paneText(4), QStringLiteral("显示比例: 10%"));
    preview().RunPreviewCommand(QStringLiteral("放大"));
    emit preview().shownSurface()->clicked();
    // The step starts from the limited value: 10 + 25 = 35, where an unlimited 25 - 25 = 0 would
    // have led back to 25.
    EXPECT_EQ(preview().paneText(4), QStringLiteral("显示比例: 35%"));
}

TEST_F(Preview, BackgroundToggleIsStoredSharedAndRedrawsTheBill)
{
    FakeBill bill;
    openBill(QStringLiteral("支票"), 0, false, &bill);
    EXPECT_EQ(bill.draws, 1); // building the bars draws the bill
    EXPECT_FALSE(preview().command(QStringLiteral("背景"))->isChecked());
    EXPECT_TRUE(preview().command(QStringLiteral("移动"))->isVisible());

    preview().RunPreviewCommand(QStringLiteral("背景"));
    EXPECT_TRUE(showBackgroundStored());
    EXPECT_TRUE(bill.backPic);
    EXPECT_EQ(bill.draws, 2);
    // std::get throws unless the last operation on the page is a line, so this checks both its
    // kind and its end point on the surface being shown.
    EXPECT_EQ(std::get<print::LineOp>(preview().shownSurface()->pages().front().ops.back()).to.x(), 100);

    // The next bill preview, of another template, starts with it on.
    preview().RunPreviewCommand(QStringLiteral("退出"));
    EXPECT_FALSE(preview().isVisible());
    EXPECT_FALSE(preview().PrtClick);
    FakeBill draft;
    openBill(QStringLiteral("汇票"), 0, false, &draft);
    EXPECT_TRUE(preview().command(QStringLiteral("背景"))->isChecked());
    EXPECT_TRUE(draft.backPic);
    EXPECT_EQ(draft.draws, 1);

    preview().RunPreviewCommand(QStringLiteral("背景"));
    EXPECT_FALSE(showBackgroundStored());
    EXPECT_FALSE(draft.backPic);

    // Without its bill window the toggle is still stored.
    preview().RunPreviewCommand(QStringLiteral("退出"));
    openBill(QStringLiteral("本票"));
    preview().RunPreviewCommand(QStringLiteral("背景"));
    EXPECT_TRUE(showBackgroundStored());
    // Each fake was drawn twice, once on opening and once by the toggle. The third preview has no
    // bill and adds nothing.
    EXPECT_EQ(bill.draws + draft.draws, 4);
}

TEST_F(Preview, DrawsThroughTheBillItWasOpenedWithUntilThatWindowGoes)
{
    // Two windows of one template: the preview is of the second.
    FakeBill first, second;
    openBill(QStringLiteral("支票"), 0, false, &second);
    EXPECT_EQ(preview().bill(), &second);
    preview().RunPreviewCommand(QStringLiteral("背景"));
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(second.draws, 2);
    EXPECT_TRUE(second.backPic);

    // Its window closes while the preview is open: the switch is still stored.
    {
        // The inner scope destroys this fake while its preview is still open. bill() has to be
        // null afterwards, because 背景 would otherwise draw through a destroyed object.
        FakeBill gone;
        preview().RunPreviewCommand(QStringLiteral("退出"));
        openBill(QStringLiteral("支票"), 0, false, &gone);
    }
    EXPECT_EQ(preview().bill(), nullptr);
    preview().RunPreviewCommand(QStringLiteral("背景"));
    // The switch was still on from the second bill, so this toggle turns it off.
    EXPECT_FALSE(showBackgroundStored());

    // A report preview draws through no bill.
    preview().RunPreviewCommand(QStringLiteral("退出"));
    openBill(QStringLiteral("支票"), 0, false, &first);
    preview().RunPreviewCommand(QStringLiteral("退出"));
    EXPECT_EQ(preview().bill(), nullptr);
    EXPECT_EQ(first.draws, 1);
}

TEST_F(Preview, TemplatesPrintingTheirBackgroundDisableTheToggle)
{
    openBill(QStringLiteral("支票"), 0, true);
    EXPECT_FALSE(preview().command(QStringLiteral("背景"))->isEnabled());
    EXPECT_FALSE(preview().command(QStringLiteral("保存"))->isVisible());
    EXPECT_FALSE(preview().paneVisible(2));
}

TEST_F(Preview, PrintClosesABillPreviewAndPrintsAReportItself)
{
    openBill(QStringLiteral("支票"), 0);
    preview().RunPreviewCommand(QStringLiteral("打印"));
    // PrtClick is checked before the title and the surface, since the same flag reads false once
    // the window has been loaded again below.
    EXPECT_TRUE(preview().PrtClick);
    EXPECT_FALSE(preview().isVisible());
    // A bill preview sends no job itself. It closes and leaves PrtClick set as the sign that
    // printing was chosen.
    EXPECT_TRUE(printers_->jobs().empty());
    EXPECT_EQ(preview().windowTitle(), kPreviewCaption); // unloaded
    EXPECT_EQ(preview().VSPrinter1().pageCount(), 0);  // and its surface reset
    EXPECT_FALSE(preview().PrtClick);                 // a new load

    drawPages(preview().VSPrinter1(), 3);
    preview().PrtStyle = 2;
    preview().showPreview(false);
    // The dialog's answers are set first because the command asks for them while it runs.
    printers_->dialogPrinter = QStringLiteral("Dot Matrix");
    printers_->dialogFromPage = 2;
    printers_->dialogToPage = 3;
    preview().RunPreviewCommand(QStringLiteral("打印"));
    EXPECT_TRUE(preview().isVisible());
    EXPECT_FALSE(preview().PrtClick);
    // An assertion that stops the test, because front() on an empty list would be undefined.
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->jobs().front().job.printer, QStringLiteral("Dot Matrix"));
    EXPECT_EQ(printers_->jobs().front().job.fromPage, 2);
    EXPECT_EQ(printers_->jobs().front().job.toPage, 3);
    // A cancelled dialog prints nothing and the preview stays.
    printers_->acceptPrintDialog = false;
    preview().RunPreviewCommand(QStringLiteral("打印"));
    EXPECT_TRUE(preview().isVisible());
    EXPECT_EQ(printers_->jobs().size(), 1);
}

TEST_F(Preview, AModalBillPreviewReturnsTheChoiceOfPrint)
{
    drawPages(preview().VSPrinter1(), 1);
    preview().setBillTemplate(QStringLiteral("支票"));
    preview().PrtStyle = 0;
    // The timer has to be set before showPreview(true), which returns only when the window closes.
    // Its event loop then runs the command from inside; set afterwards, the timer would never get
    // its turn.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(preview().isModal());
        preview().RunPreviewCommand(QStringLiteral("打印"));
    });
    EXPECT_TRUE(preview().showPreview(true));

    drawPages(preview().VSPrinter1(), 1);
    preview().PrtStyle = 1;
    QTimer::singleShot(0, [&] { preview().RunPreviewCommand(QStringLiteral("退出")); });
    EXPECT_FALSE(preview().showPreview(true));
}

TEST_F(Preview, AModelessPreviewKeepsItsDocumentWhileOtherJobsDraw)
{
    drawPages(preview().VSPrinter1(), 3);
    preview().PrtStyle = 2;
    preview().showPreview(false);
    print::PrintSurface *report = preview().shownSurface();

    // A bill print job meanwhile draws on a surface of its own.
    print::PrintSurface &job = preview().VSPrinter1();
    // While a report is on show, VSPrinter1() hands out a different surface. Drawing on the shown
    // one would replace the three pages the user is looking at.
    EXPECT_NE(&job, report);
    drawPages(job, 1);
    EXPECT_EQ(report->pageCount(), 3);
    EXPECT_EQ(preview().shownSurface(), report);

    // Previewing that job shows its document.
    preview().setBillTemplate(QStringLiteral("支票"));
    preview().PrtStyle = 0;
    preview().showPreview(false);
    EXPECT_EQ(preview().shownSurface()->pageCount(), 1);
    EXPECT_EQ(preview().paneText(1), pageStatusText(1, 1));
}

} // namespace

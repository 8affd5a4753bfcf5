/*
 * Drives the print preview's field-moving mode from simulated toolbar commands and mouse events,
 * and checks that each layer follows: the records held by the preview, the status panes, the
 * overlay box, the bill window and the database table. A fixture seeds two templates, and a second
 * one on top of it opens a preview of a one-page document with a fake bill window attached.
 * Positions are in millimetres in the records and the table, and are turned into control twips for
 * the mouse. A move goes first to the records and the bill and reaches the table on a save, so
 * many tests compare the pending place with the stored one. The fine-tuning dialog is also tested
 * by itself with a hand-driven timer.
 */
#include "fakebillwindow.h"
#include "printsetup_fixture.h"
#include "platform/print/preview_widget.h"
#include "platform/print/surface.h"
#include "printing/fine_move_dialog.h"
#include "printing/preview_window.h"
#include "printing/preview_move.h"
#include "core/modal.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tw;
using namespace tw::printing;

namespace {

// At two decimals a tie goes to the even digit, so 0.125 gives 0.12 where rounding away from zero
// would give 0.13. Trailing zeros are dropped (2.50 shows as 2.5), and -0.001 must show as 0
// without a minus sign.
TEST(MoveStatus, TextsRoundHalvesToEvenInTheShortestForm)
{
    // The sign picks the word: positive dx is right and positive dy is down, and the number is
    // shown without its sign. An axis with a shift of exactly zero adds no text, so two zeros give
    // an empty string.
    const struct {
        double dx, dy;
        const char *text;
    } shifts[] = {
        {3.456, -1, " 右移:3.46 mm 上移:1 mm"},
        {-0.125, 0, " 左移:0.12 mm"},
        {0, 2.5, " 下移:2.5 mm"},
        {0, 0, ""},
        {0.004, 0, " 右移:0 mm"}, // a move below the shown precision still counts
    };
    for (const auto &k : shifts)
        EXPECT_EQ(shiftStatus(k.dx, k.dy), QString::fromUtf8(k.text)) << k.dx << " " << k.dy;
    EXPECT_EQ(pointerStatus(QPointF(30.125, 40.5)), QStringLiteral("鼠标位置(mm): 30.12 × 40.5"));
    EXPECT_EQ(pointerStatus(QPointF(-0.001, 7.135)), QStringLiteral("鼠标位置(mm): 0 × 7.14"));
}

// A template with overlapping fields, a line over everything, a field not
// printed and a button.
class MoveFixture : public test::PrintSetupFixture {
protected:
    MoveFixture()
    {
        // The page is 100 × 80 mm. The last argument of addField is the TAB, which decides between
        // overlapping fields, so the insertion order here does not matter.
        addTemplate(QStringLiteral("支票"), 100, 80);
        // 20.125 is exact in binary, so rounding it to two decimals is a true tie. The later tests
        // rely on this to tell 20.12 from 20.13 and a rounded position from an untouched one.
        addField(QStringLiteral("金额"), QStringLiteral("编辑框"), "1", 20.125, 10, 40, 8, 2);
        addField(QStringLiteral("收款人"), QStringLiteral("标签"), "1", 10, 5, 40, 20, 1);
        // With TAB 0 the line comes first in tab order and covers the whole page. A pick that did
        // not skip it by type would return it at every point.
        addField(QStringLiteral("线"), QStringLiteral("直线"), "1", 0, 0, 100, 100, 0);
        addField(QStringLiteral("备注"), QStringLiteral("编辑框"), "0", 60, 40, 20, 10, 3);
        addField(QStringLiteral("按钮"), QStringLiteral("按钮"), "1", 60, 40, 20, 10, 4);
        addField(QStringLiteral("日期"), QStringLiteral("日期"), "1", 60, 50, 20, 10, 5);
        addTemplate(QStringLiteral("汇票"));
        // The second template repeats the name 金额, so a query or a save that filtered by the
        // control name alone would touch the wrong row.
        addField(QStringLiteral("金额"), QStringLiteral("编辑框"), "1", 0, 0, 100, 80, 1, QStringLiteral("汇票"));
    }

    void addField(const QString &name, const QString &type, const char *print, double left, double top,
                  double width, double height, int tab, const QString &templ = QStringLiteral("支票"))
    {
        // The font column gets the marker 'stays'. A save that wrote more than the two position
        // columns could disturb it, and stored() would show that.
        db::Connection c = connect();
        c.exec(QStringLiteral("INSERT INTO 模板明细表 (票据模板名称, 控件名称, M控件类型, p是否打印, p左边距, p顶边距, "
                              "p宽度, p高度, TAB, M字体) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'stays')"),
               {templ, name, type, QString::fromLatin1(print), left, top, width, height, tab});
    }

    // p左边距, p顶边距 and an untouched column as stored.
    QVariantList stored(const QString &name)
    {
        // This reads the table and not the preview's records, so a pending move does not appear
        // here. The row must exist, since front() is taken without a check.
        db::Connection c = connect();
        return c.query(QStringLiteral("SELECT p左边距, p顶边距, M字体 FROM 模板明细表 "
                                      "WHERE 票据模板名称='支票' AND 控件名称=?"),
                       {name})
            .rows.front();
    }
};

TEST_F(MoveFixture, PickIsTheFirstMovableFieldInTabOrderEdgesIncluded)
{
    db::Connection c = connect();
    MoveRecords records;
    records.open(c, QStringLiteral("支票"));
    // The count takes in the line, the unprinted field and the button as well: they are loaded as
    // records and passed over when picking.
    ASSERT_EQ(records.count(), 6);
    const struct {
        QPointF at;
        const char *field; // empty: none
    } cases[] = {
        {{25, 12}, "收款人"},  // overlap: TAB 1 before TAB 2
        {{55, 12}, "金额"},
        {{60.125, 18}, "金额"}, // right and bottom edge
        {{10, 5}, "收款人"},    // top-left corner
        {{50, 25}, "收款人"},   // bottom-right corner
        {{80, 60}, "日期"},
        {{80.01, 60}, ""},
        {{70, 45}, ""}, // not printed, and a button
        {{5, 60}, ""},  // only the line
    };
    // A negative row means that nothing was hit. It is mapped to an empty name so that hits and
    // misses share one comparison.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.field);
        const int row = records.pick(k.at);
        EXPECT_EQ(row < 0 ? QString() : records.name(row), QString::fromUtf8(k.field))
            << k.at.x() << "," << k.at.y();
    }
}

// A page position (mm) as the preview's mouse signals give it: twips from
// the preview's top-left corner.
QPointF previewControl(FrmPreview &preview, const QPointF &mm)
{
    // Millimetres times 56.7 are page twips, and pixelsPerTwip brings them to pixels at the
    // current zoom. The page's offset in the viewport and the viewport's offset in the widget are
    // added in pixels, and 15 twips a pixel turns the sum into control twips. At a scale of 1/15
    // and no offsets, 10 mm is 567 twips, 37.8 pixels and 567 twips again; at other zooms the two
    // scales do not cancel.
    print::PreviewWidget *v = preview.view();
    return (mm * 56.7 * v->pixelsPerTwip() + v->pageRect().topLeft() + QPointF(v->viewport()->pos())) * 15;
}

// Opens the preview on 支票 for each test. The destructor body unloads it while the member bill is
// still alive, which matters because the preview was given that bill's address.
class MoveMode : public MoveFixture {
protected:
    MoveMode() { open(); }
    ~MoveMode() override { link.unloadPreview(); }

    FrmPreview &preview() { return link.preview(); }
    print::PrintSurface &surface() { return *preview().shownSurface(); }

    // Makes a document of one empty page, 100 × 80 mm like the template, and shows it for the
    // bill. A test may call it again after closing the preview, to see what outlives a showing.
    void open()
    {
        print::PrintSurface &s = preview().VSPrinter1();
        s.setDevice(QStringLiteral("DISPLAY"));
        s.setPaperSize(print::UserPaperSize);
        s.setPaperWidth(100 * 56.7);
        s.setPaperHeight(80 * 56.7);
        s.startDoc();
        s.endDoc();
        preview().setBillTemplate(QStringLiteral("支票"));
        preview().PrtStyle = 0;
        preview().showPreview(false, nullptr, &bill);
    }

    void run(const char *caption) { preview().RunPreviewCommand(QString::fromUtf8(caption)); }
    bool shown(const char *caption) { return preview().command(QString::fromUtf8(caption))->isVisible(); }
    bool ticked(const char *caption) { return preview().command(QString::fromUtf8(caption))->isChecked(); }

    // Kind 0 is a press, 1 a move, 2 a release and 4 a double-click. The position is converted on
    // each call, so it follows the current zoom and scroll.
    void mouse(int kind, const QPointF &mm) { surface().emitMouse(kind, 1, 0, previewControl(preview(), mm)); }
    // The release repeats the last move's point, as a real mouse would. With from equal to to it
    // is a press and release without a shift, which still counts as a move.
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(0, from);
        mouse(1, to);
        mouse(2, to);
    }
    // Gives the pending place from the preview's records, as opposed to stored(). An unknown name
    // gives (-1, -1), which no field in these tests has, so a comparison with it fails.
    QPointF box(const QString &name)
    {
        MoveRecords &r = preview().moveRecords();
        for (int row = 0; row < r.count(); ++row)
            if (r.name(row) == name)
                return r.box(row).topLeft();
        return {-1, -1};
    }
    // Keeps the drawing order, so index 0 is the rectangle underneath and index 1 the one over it.
    // It reads the first page, which open() guarantees to exist.
    std::vector<print::RectOp> overlay()
    {
        std::vector<print::RectOp> out;
        for (const print::Op &op : surface().pages().front().overlay)
            if (const auto *r = std::get_if<print::RectOp>(&op))
                out.push_back(*r);
        return out;
    }
    // The tolerance is far below the two-decimal rounding, so 13.456 in place of 13.46 is a
    // failure and not noise.
    static void expectNear(const QPointF &got, const QPointF &want)
    {
        EXPECT_NEAR(got.x(), want.x(), 1e-9);
        EXPECT_NEAR(got.y(), want.y(), 1e-9);
    }

    // Stands in for the window the preview was opened from. It keeps the last place sent for each
    // field, counts the redraws and notes whether the move boxes are on.
    test::FakeBillWindow bill;
};

TEST_F(MoveMode, EnteringSwitchingAndReturningSetToolbarPointerAndBill)
{
    EXPECT_TRUE(shown("移动"));
    EXPECT_TRUE(preview().command(QStringLiteral("移动"))->isEnabled());
    EXPECT_FALSE(shown("拖动"));

    // Later counts are relative to this one, because showing the preview may already have drawn
    // the bill. Entering the mode adds one redraw and leaving it another.
    const int draws = bill.draws;
    run("移动");
    for (const char *c : {"返回", "拖动", "微调", "保存", "取消", "背景", "显示比例"})
        EXPECT_TRUE(shown(c)) << c;
    for (const char *c : {"退出", "移动", "打印", "放大", "缩小", "最前", "上一", "下一", "最后"})
        EXPECT_FALSE(shown(c)) << c;
    EXPECT_TRUE(preview().paneVisible(2));
    EXPECT_TRUE(preview().paneVisible(3));
    EXPECT_TRUE(ticked("微调"));
    EXPECT_FALSE(ticked("拖动"));
    EXPECT_EQ(surface().mousePointer(), print::Pointer::Arrow);
    EXPECT_TRUE(bill.moveSet);
    EXPECT_EQ(bill.draws, draws + 1);

    run("拖动");
    EXPECT_TRUE(ticked("拖动"));
    EXPECT_FALSE(ticked("微调"));
    EXPECT_EQ(surface().mousePointer(), print::Pointer::SizeAll);
    run("微调");
    EXPECT_EQ(surface().mousePointer(), print::Pointer::Arrow);

    // Nothing moved: 返回 asks nothing.
    run("返回");
    EXPECT_TRUE(messages.script.calls().empty());
    for (const char *c : {"打印", "放大", "最后", "移动", "退出"})
        EXPECT_TRUE(shown(c)) << c;
    for (const char *c : {"返回", "拖动", "微调", "保存", "取消"})
        EXPECT_FALSE(shown(c)) << c;
    EXPECT_FALSE(preview().paneVisible(2));
    EXPECT_EQ(surface().mousePointer(), print::Pointer::Custom);
    EXPECT_FALSE(bill.moveSet);
    EXPECT_EQ(bill.draws, draws + 2);

    // While the mode is off a press picks nothing.
    mouse(0, {25, 12});
    EXPECT_FALSE(preview().FieldPicked);
}

TEST_F(MoveMode, DragShowsTheShiftsAndKeepsTheRoundedMovePendingUntilSaved)
{
    run("移动");
    run("拖动");
    // With no field picked, a mouse move reports the pointer's place. Once a field is held the
    // same pane shows the shift instead.
    mouse(1, {30.125, 40.5});
    EXPECT_EQ(preview().paneText(2), QStringLiteral("鼠标位置(mm): 30.12 × 40.5"));

    mouse(0, {25, 12});
    EXPECT_TRUE(preview().FieldPicked);
    EXPECT_EQ(preview().paneText(1), QStringLiteral("当前移动控件: 收款人"));
    // The box: red dots over a white line, each one screen pixel at any zoom.
    ASSERT_EQ(overlay().size(), 2u);
    EXPECT_EQ(overlay()[0].pen.color, QColor(Qt::white));
    EXPECT_EQ(overlay()[0].pen.style, 0);
    EXPECT_EQ(overlay()[1].pen.color, QColor(Qt::red));
    EXPECT_EQ(overlay()[1].pen.style, 2);
    for (const print::RectOp &r : overlay()) {
        EXPECT_EQ(r.pen.width, 0) << "cosmetic";
        EXPECT_EQ(r.brush.style, 1);
        EXPECT_EQ(r.rect, overlay().front().rect);
    }
    EXPECT_NEAR(overlay().front().rect.left(), 10 * 56.7, 1e-6);

    // The shift is measured from the press point: 28.456 - 25 = 3.456 and 11 - 12 = -1. The pane
    // rounds it, but the box is drawn at the unrounded 10 + 3.456 = 13.456 mm.
    mouse(1, {28.456, 11});
    EXPECT_EQ(preview().paneText(2), QStringLiteral(" 右移:3.46 mm 上移:1 mm"));
    ASSERT_EQ(overlay().size(), 2u); // the box follows: one overlay replaces the last
    EXPECT_NEAR(overlay().front().rect.left(), 13.456 * 56.7, 1e-6);

    const int draws = bill.draws;
    // Rounding happens on release and applies to the resulting position, not to the shift: 13.456
    // becomes 13.46. Records and bill get the same value, while the table keeps 10 until the save.
    mouse(2, {28.456, 11});
    expectNear(box(QStringLiteral("收款人")), {13.46, 4});
    expectNear(bill.positions.value(QStringLiteral("收款人")), {13.46, 4});
    EXPECT_EQ(bill.draws, draws + 1);
    EXPECT_FALSE(preview().FieldPicked);
    EXPECT_TRUE(preview().FieldsMoved);
    EXPECT_EQ(preview().paneText(1), pageStatusText(1, 1));
    EXPECT_TRUE(overlay().empty());
    EXPECT_EQ(stored(QStringLiteral("收款人")), (QVariantList{10.0, 5.0, QStringLiteral("stays")})); // pending

    // A release without movement rounds the position and counts as a move.
    run("保存");
    EXPECT_EQ(messages.script.lastText(), kMsgMovesSaved);
    EXPECT_FALSE(preview().FieldsMoved);
    // 收款人 now ends at 13.46 + 40 = 53.46 mm, so a press at 55 reaches 金额.
    drag({55, 12}, {55, 12});
    EXPECT_TRUE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("金额")), {20.12, 10});

    messages.script.clear();
    run("保存");
    EXPECT_EQ(messages.script.texts(), QStringList{kMsgMovesSaved});
    EXPECT_EQ(stored(QStringLiteral("收款人")), (QVariantList{13.46, 4.0, QStringLiteral("stays")}));
    EXPECT_EQ(stored(QStringLiteral("金额")), (QVariantList{20.12, 10.0, QStringLiteral("stays")}));
    EXPECT_FALSE(preview().FieldsMoved);

    // Nothing pending: still reported saved.
    messages.script.clear();
    run("保存");
    EXPECT_EQ(messages.script.texts(), QStringList{kMsgMovesSaved});
}

TEST_F(MoveMode, CancelAndReturnFollowTheAnswers)
{
    run("移动");
    run("拖动");
    drag({25, 12}, {30, 12});
    const int draws = bill.draws;

    // Cancel here declines the question, so the move stays pending in the records.
    messages.script.answer(ui::Answer::Cancel);
    run("取消");
    EXPECT_EQ(messages.script.lastText(), kMsgCancelMoves);
    EXPECT_TRUE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("收款人")), {15, 5});
    EXPECT_EQ(bill.draws, draws + 1); // redrawn on either answer

    drag({55, 12}, {57, 14});
    messages.script.answer(ui::Answer::OK);
    run("取消");
    EXPECT_FALSE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("收款人")), {10, 5});
    // Every movable field back at its stored place; the others untouched.
    expectNear(bill.positions.value(QStringLiteral("收款人")), {10, 5});
    expectNear(bill.positions.value(QStringLiteral("金额")), {20.125, 10});
    expectNear(bill.positions.value(QStringLiteral("日期")), {60, 50});
    EXPECT_FALSE(bill.positions.contains(QStringLiteral("线")));
    EXPECT_FALSE(bill.positions.contains(QStringLiteral("备注")));

    // Not moved: 取消 asks nothing.
    messages.script.clear();
    run("取消");
    EXPECT_TRUE(messages.script.calls().empty());

    // 返回, No: every field back, the bill without boxes, nothing stored.
    drag({25, 12}, {30, 12});
    drag({55, 12}, {57, 14});
    messages.script.answer(ui::Answer::No);
    run("返回");
    EXPECT_EQ(messages.script.lastText(), kMsgSaveMoves);
    EXPECT_FALSE(preview().FieldsMoved);
    expectNear(bill.positions.value(QStringLiteral("金额")), {20.125, 10});
    EXPECT_FALSE(bill.moveSet);
    EXPECT_EQ(stored(QStringLiteral("收款人")).front(), 10.0);

    // 返回, Yes: every drag stored at once, without the saved message.
    run("移动");
    run("拖动");
    drag({25, 12}, {30, 12});
    // 收款人 now spans 15 to 55 mm with its edges included, so 57 is clear of it and reaches 金额. Its
    // left goes from 20.125 to 22.125, which rounds to 22.12.
    drag({57, 12}, {59, 14});
    messages.script.clear();
    messages.script.answer(ui::Answer::Yes);
    run("返回");
    EXPECT_EQ(messages.script.texts(), QStringList{kMsgSaveMoves});
    EXPECT_EQ(stored(QStringLiteral("收款人")), (QVariantList{15.0, 5.0, QStringLiteral("stays")}));
    EXPECT_EQ(stored(QStringLiteral("金额")), (QVariantList{22.12, 12.0, QStringLiteral("stays")}));
}

TEST_F(MoveMode, MovesOutliveTheShowingButNotTheRecords)
{
    run("移动");
    run("拖动");
    drag({25, 12}, {30, 12});
    preview().close(); // the close box in the move mode asks nothing
    EXPECT_TRUE(messages.script.calls().empty());
    EXPECT_FALSE(bill.moveSet);
    expectNear(bill.positions.value(QStringLiteral("收款人")), {15, 5}); // the bill keeps it
    EXPECT_EQ(stored(QStringLiteral("收款人")).front(), 10.0);

    open();
    // The flag survives the closing although the records are read afresh and no longer hold the
    // move. 返回 therefore still asks, and the answer No is what clears it.
    EXPECT_TRUE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("收款人")), {10, 5}); // reloaded
    run("移动");
    messages.script.answer(ui::Answer::No);
    run("返回");
    EXPECT_EQ(messages.script.lastText(), kMsgSaveMoves);
    EXPECT_FALSE(preview().FieldsMoved);
}

TEST_F(MoveMode, FineTuningThroughTheDialogOnADoubleClick)
{
    run("移动");
    int shown = 0;
    std::function<void(FrmPreviewMove &)> work;
    // Takes the place of the dialog's modal loop: it counts the openings, runs the current work on
    // the dialog and returns a result. work has to be set before a double-click that opens the
    // dialog, because calling an empty std::function throws.
    core::setModalRunner([&](QDialog &d) {
        ++shown;
        auto &dialog = dynamic_cast<FrmPreviewMove &>(d);
        EXPECT_EQ(dialog.objectName(), kFineMoveWindow);
        EXPECT_FALSE(dialog.ResultDlg);
        work(dialog);
        return dialog.ResultDlg ? 1 : 0;
    });

    // The press makes the pick, and the double-click further down opens the dialog for it. The
    // release between them must not drop the pick, as it does in 拖动.
    mouse(0, {55, 12});
    EXPECT_TRUE(preview().FieldPicked);
    EXPECT_EQ(preview().paneText(1), QStringLiteral("当前移动控件: 金额"));
    EXPECT_TRUE(overlay().empty()); // no box while fine-tuning
    mouse(2, {55, 12});
    EXPECT_TRUE(preview().FieldPicked); // a fine-tuning release leaves the pick

    work = [](FrmPreviewMove &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("金额"));
        EXPECT_EQ(d.TopEdit->text(), QStringLiteral("10"));
        EXPECT_EQ(d.LeftEdit->text(), QStringLiteral("20.125"));
        d.LeftEdit->setText(QStringLiteral("22.333"));
        d.BtnOK->click();
    };
    mouse(4, {55, 12});
    EXPECT_EQ(shown, 1);
    expectNear(box(QStringLiteral("金额")), {22.333, 10}); // as typed, not rounded
    expectNear(bill.positions.value(QStringLiteral("金额")), {22.333, 10});
    EXPECT_TRUE(preview().FieldsMoved);
    EXPECT_FALSE(preview().FieldPicked);

    // A box that is not a number is refused; cancelling changes nothing.
    run("保存");
    // Drops the saved message, so the list checked below holds the dialog's refusal alone.
    messages.script.clear();
    work = [](FrmPreviewMove &d) {
        d.TopEdit->setText(QStringLiteral("abc"));
        d.BtnOK->click();
        EXPECT_FALSE(d.ResultDlg);
        d.BtnCancel->click();
    };
    mouse(0, {25, 12});
    mouse(4, {25, 12});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(messages.script.texts(), QStringList{kMsgPositionNotNumber});
    EXPECT_FALSE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("收款人")), {10, 5});

    // A double-click on empty paper opens nothing; in 拖动 nothing at all.
    mouse(0, {90, 75});
    mouse(4, {90, 75});
    run("拖动");
    mouse(0, {25, 12});
    mouse(4, {25, 12});
    EXPECT_EQ(shown, 2);
}

// In 微调 a release keeps the pick, so a press on empty paper has to clear it. If it stayed, the
// next move and release in 拖动 would drag a field that was not pressed there.
TEST_F(MoveMode, AFineTuningPickDroppedByAPressOnPaperLeavesOnlyThePointerShown)
{
    run("移动");
    mouse(0, {25, 12});
    mouse(0, {90, 75});
    EXPECT_FALSE(preview().FieldPicked);
    run("拖动");
    mouse(1, {92, 76});
    EXPECT_EQ(preview().paneText(2), QStringLiteral("鼠标位置(mm): 92 × 76"));
    mouse(2, {92, 76});
    EXPECT_TRUE(overlay().empty());
    EXPECT_FALSE(preview().FieldsMoved);
    EXPECT_TRUE(bill.positions.isEmpty());
}

TEST_F(MoveMode, ASaveTheDatabaseRefusesWritesNothingAndKeepsTheMoves)
{
    run("移动");
    run("拖动");
    drag({25, 12}, {30, 12}); // TAB 1: written first
    drag({57, 12}, {59, 14});
    {
        db::Connection c = connect();
        // SQLite's ABORT undoes the failing statement but leaves earlier ones in the transaction.
        // 收款人 is updated before 金额 fails, so finding its old 10 in the table shows that the whole
        // save was rolled back.
        c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 模板明细表 WHEN NEW.控件名称 = '金额' "
                              "BEGIN SELECT RAISE(ABORT, 'locked by another user'); END"));
    }
    run("保存");
    EXPECT_TRUE(messages.script.lastText().contains(QStringLiteral("locked by another user")))
        << messages.script.lastText().toStdString();
    EXPECT_EQ(stored(QStringLiteral("收款人")).front(), 10.0);
    EXPECT_EQ(stored(QStringLiteral("金额")).front(), 20.125);
    EXPECT_TRUE(preview().FieldsMoved);
    expectNear(box(QStringLiteral("收款人")), {15, 5});

    // 返回 with Yes refused the same way: the mode stays on.
    messages.script.answer(ui::Answer::Yes);
    run("返回");
    EXPECT_TRUE(shown("拖动"));
    EXPECT_TRUE(preview().FieldsMoved);

    connect().exec(QStringLiteral("DROP TRIGGER refuse"));
    run("保存");
    EXPECT_EQ(messages.script.lastText(), kMsgMovesSaved);
    EXPECT_EQ(stored(QStringLiteral("收款人")).front(), 15.0);
    EXPECT_EQ(stored(QStringLiteral("金额")).front(), 22.12); // 22.125, halves to even
}

TEST_F(MoveFixture, FineDialogNudgesHalfMillimetresOnAClickAndOnTheTicks)
{
    auto timer = std::make_unique<test::ManualTimer>();
    // The dialog takes over the pointer, so this reference is kept to fire the ticks by hand. It
    // is valid while the dialog keeps the timer.
    test::ManualTimer &t = *timer;
    FrmPreviewMove d(std::move(timer));
    d.TopValue = 10;
    d.LeftValue = 5;
    // A result left from an earlier use must not count as an OK, so activate() has to reset it.
    d.ResultDlg = true;
    d.activate();
    EXPECT_FALSE(d.ResultDlg);

    // The values carry over from row to row. The press itself is one step of 0.5 and each tick
    // adds another: nine ticks make ten steps, 5 to 10, and 25 ticks make 26 steps, 10.5 - 13 =
    // -2.5.
    const struct {
        int arrow, ticks;
        const char *top, *left;
    } holds[] = {
        {1, 9, "10", "10"},    // held: the press and nine repeats, right
        {1, 0, "10", "10.5"},  // a click shorter than the pause: one step
        {0, 2, "8.5", "10.5"}, // up
        {2, 0, "9", "10.5"},   // down
        {3, 25, "9", "-2.5"},  // left, past 0: no bound
    };
    for (const auto &k : holds) {
        SCOPED_TRACE(k.arrow);
        emit d.Move1[k.arrow]->pressed();
        // The first wait is the longer pause that tells a click from a hold. After the first tick
        // the timer goes over to the repeat interval, and each new press starts with the pause
        // again.
        EXPECT_EQ(t.interval, printing::kNudgeDelayMs);
        t.tick(k.ticks);
        if (k.ticks > 0)
            EXPECT_EQ(t.interval, printing::kNudgeRepeatMs);
        emit d.Move1[k.arrow]->released();
        EXPECT_FALSE(t.active);
        EXPECT_EQ(d.TopEdit->text(), QString::fromUtf8(k.top));
        EXPECT_EQ(d.LeftEdit->text(), QString::fromUtf8(k.left));
    }

    // A box that is not a number stops the nudge and stays as it is.
    d.LeftEdit->setText(QStringLiteral("x1"));
    emit d.Move1[1]->pressed();
    t.tick();
    EXPECT_FALSE(t.active);
    EXPECT_EQ(d.LeftEdit->text(), QStringLiteral("x1"));
    // The press and the tick together give one message, so a held arrow does not repeat the
    // refusal.
    EXPECT_EQ(messages.script.texts(), QStringList{kMsgPositionNotNumber});

    d.LeftEdit->setText(QStringLiteral("-2.5"));
    // OK takes the values from the text boxes, so the nudges and the typed text arrive the same
    // way.
    d.BtnOK->click();
    EXPECT_TRUE(d.ResultDlg);
    EXPECT_EQ(d.TopValue, 9);
    EXPECT_EQ(d.LeftValue, -2.5);
}

} // namespace

namespace {

// showPreview gets no bill here. Another open bill window must not be taken for the missing one,
// and the moves must still reach the records and the table.
TEST_F(MoveFixture, WithoutItsBillWindowTheMovesStillCountAndSave)
{
    FrmPreview &preview = link.preview();
    print::PrintSurface &s = preview.VSPrinter1();
    s.startDoc();
    s.endDoc();
    preview.setBillTemplate(QStringLiteral("汇票"));
    preview.PrtStyle = 0;
    preview.showPreview(false);
    test::FakeBillWindow other; // a bill window the preview was not opened from
    preview.RunPreviewCommand(QStringLiteral("移动"));
    EXPECT_FALSE(other.moveSet);
    preview.RunPreviewCommand(QStringLiteral("拖动"));
    print::PrintSurface &shown = *preview.shownSurface();
    shown.emitMouse(0, 1, 0, previewControl(preview, {10, 10}));
    // No move event comes between press and release, so the shift is taken from the release point
    // itself: 12 - 10 = 2 and 13 - 10 = 3.
    shown.emitMouse(2, 1, 0, previewControl(preview, {12, 13}));
    EXPECT_TRUE(preview.FieldsMoved);
    EXPECT_TRUE(other.positions.isEmpty());
    preview.RunPreviewCommand(QStringLiteral("保存"));
    EXPECT_EQ(messages.script.lastText(), kMsgMovesSaved);
    db::Connection c = connect();
    EXPECT_EQ(c.query(QStringLiteral("SELECT p左边距, p顶边距 FROM 模板明细表 WHERE 票据模板名称='汇票'")).rows.front(),
              (QVariantList{2.0, 3.0}));
    // The plain fixture's part shown above does not unload the preview, so the test does it, while
    // the preview's surfaces and the local objects are still in scope.
    link.unloadPreview();
}

} // namespace

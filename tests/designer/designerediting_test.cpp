/*
 * Exercises a real DesignerWindow on a scratch copy of an account set and checks that its views of
 * a field agree. Input goes in through runCommand, the canvasMouse handlers in canvas pixels, or
 * Qt events aimed at the widgets. The checks then compare the field rows, layout model, controls,
 * property sheet and, after a save, the database. The Editing fixture opens a fresh window for
 * each test and reads the stored fields through its own connection. A test queues its reply in
 * r.script before the command that raises the question, and clears the script where old messages
 * would blur the next check.
 */
#include "designer/command_bars.h"
#include "designer/designer_window.h"
#include "designer/format_commands.h"
#include "templates/register_tables.h"
#include "designerfixture.h"
#include "designersession.h"
#include "fields/scombobox.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/property_grid/property_sheet.h"
#include "templates/field_record.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace tw;
using namespace tw::designer;
using namespace designertest;
using templates::FieldRecord;

namespace {

// Names the template under test, both for loading its fields and for finding its register table.
const QString kCash = QStringLiteral("现金支票");

// The supplied cash cheque open in the designer.
struct Editing : ::testing::Test {
    // Declared first and so destroyed last: the scratch directory outlives the session and the
    // connection working on files inside it.
    test::Scratch scratch;
    DesignerSession host;
    db::Connection c;
    // Answers the designer's message boxes from a script and records their text and buttons, so no
    // test waits for a person.
    ui::ScopedResponder r;
    std::unique_ptr<DesignerWindow> w;
    // Number of fields the template has in the database before the test touches it, the baseline
    // for later counts.
    int stored = 0;

    void SetUp() override
    {
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        host.start(scratch.copyAccountSet());
        // host.path is filled in by start(), so the connection can be opened only after it.
        c = db::Connection(host.path);
        stored = int(storedNames().size());
        w = std::make_unique<DesignerWindow>(host.session, kCash);
        // The unique_ptr owns the window. If closing also deleted it, w.reset() would free it a
        // second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1200, 700);
        w->show();
        // Lets the show and layout events run, so geometry and focus have settled before a test
        // reads them.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Tests may end with pending changes; clearing the flag leaves nothing to ask about when
        // the window goes away. The window is destroyed before the program directory is reset, so
        // it never sees the empty one.
        w->setModified(false);
        w.reset();
        paths::setProgramDir(QString());
    }

    // Reads the database rather than the window's rows, so a drawn field appears here only once it
    // has been saved.
    QStringList storedNames()
    {
        QStringList out;
        for (const FieldRecord &f : templates::loadFields(c, kCash))
            out << f.name;
        return out;
    }
    // The first move has no button held and lets the window work out what lies under the pointer
    // before the press; the later move passes 1 for the held left button. With from equal to to,
    // this is a plain click.
    void drag(QPoint from, QPoint to)
    {
        w->canvasMouseMove(0, 0, from.x(), from.y());
        w->canvasMouseDown(1, 0, from.x(), from.y());
        w->canvasMouseMove(1, 0, to.x(), to.y());
        w->canvasMouseUp(1, 0, to.x(), to.y());
    }
    // Returns a pointer into the window's own rows, or null if no field has the name. Look the row
    // up again after a command that adds or removes fields, since that can move the rows in
    // memory.
    const FieldRecord *rowOf(const QString &name)
    {
        for (const FieldRecord &f : w->fieldRows())
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // Collects every checked caption, so comparing with a one-element list also proves that the
    // other actions are unchecked.
    QStringList ticked(const QList<QAction *> &actions)
    {
        QStringList out;
        for (QAction *a : actions)
            if (a->isChecked())
                out << commandCaption(a);
        return out;
    }
};


TEST_F(Editing, DrawPasteAlignDeleteAndSave)
{
    // Draw a text box from bottom right to top left on an empty spot.
    w->runCommand(QStringLiteral("编辑框"));
    EXPECT_EQ(w->pointerMode(), QStringLiteral("Cross"));
    EXPECT_EQ(ticked(w->toolMenu()->actions()), QStringList{QStringLiteral("编辑框")});
    drag({400, 300}, {300, 260});
    const FieldRecord *drawn = rowOf(QStringLiteral("编辑框0"));
    ASSERT_TRUE(drawn);
    // The corners are put in order whichever way the drag ran: left is min(400, 300) = 300, top is
    // min(300, 260) = 260, and the size is 100 by 40.
    EXPECT_EQ(geo(*drawn), (std::vector<int>{300, 260, 100, 40}));
    EXPECT_GT(drawn->printWidth, 0); // smart positioned
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("编辑框0"));
    // A tool serves for one field; after the draw the pointer is current again in the window and
    // on the tool bar.
    EXPECT_EQ(w->tool(), QString());
    EXPECT_EQ(ticked(w->toolBar()->actions()), QStringList{kPointerTool});
    EXPECT_TRUE(w->isModified());
    EXPECT_TRUE(w->controls().find(QStringLiteral("编辑框0_Name")));
    EXPECT_TRUE(w->gestures().outlines().empty());

    // Copy, paste twice: each paste copies the fields selected then.
    // The sheet follows the selection to each copy.
    const auto sheetName = [&] {
        // The lookup gives null when the sheet has no name row, which then reads as an empty name
        // and fails the comparison.
        const propgrid::PropertyItem *name = w->propertyFrame()->item(kDisplayCategory, kNameCaption);
        return name ? name->value.toString() : QString();
    };
    w->runCommand(QStringLiteral("复制"));
    w->runCommand(QStringLiteral("粘贴"));
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("编辑框1"));
    EXPECT_EQ(sheetName(), QStringLiteral("编辑框1"));
    w->runCommand(QStringLiteral("粘贴"));
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("编辑框2"));
    EXPECT_EQ(sheetName(), QStringLiteral("编辑框2"));
    ASSERT_TRUE(rowOf(QStringLiteral("编辑框2")));
    // A paste lands 8 pixels right of and below its source. The second paste copies the first
    // copy, so left runs 300, 308, 316 rather than 300, 308, 308.
    EXPECT_EQ(geo(*rowOf(QStringLiteral("编辑框1"))), (std::vector<int>{308, 268, 100, 40}));
    EXPECT_EQ(geo(*rowOf(QStringLiteral("编辑框2"))), (std::vector<int>{316, 276, 100, 40}));
    // Pasting does not use up the copy, so a further paste stays possible.
    EXPECT_TRUE(w->copyPending());

    // Select the three by a band and align them left on the anchor.
    drag({290, 250}, {430, 330});
    // The three boxes together span 300 to 416 across and 260 to 316 down, all inside the band
    // from (290, 250) to (430, 330).
    EXPECT_EQ(w->layoutModel().selectedCount(), 3);
    EXPECT_FALSE(w->formatPanel()->isHidden());
    w->formatPanelItemClick(QStringLiteral("左对齐"));
    EXPECT_EQ(rowOf(QStringLiteral("编辑框1"))->left, 300);
    EXPECT_EQ(rowOf(QStringLiteral("编辑框2"))->left, 300);
    // The control must follow its row: the layout change is checked on the widget as well as in
    // the data.
    EXPECT_EQ(w->controls().find(QStringLiteral("编辑框2_Name"))->x(), 300);

    // Delete the middle one (Ctrl-click it alone out of the band first).
    drag({500, 400}, {500, 400}); // a click on empty canvas clears the selection
    // After the alignment this point lies in 编辑框0 (260 to 300 down) as well as in 编辑框1 (268 to
    // 308), so the click also shows that the later field wins where two overlap.
    w->canvasMouseMove(0, 0, 350, 272);
    w->canvasMouseDown(1, 0, 350, 272); // 编辑框1's body, above 编辑框2
    w->canvasMouseUp(1, 0, 350, 272);
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("编辑框1"));
    r.script.answer(ui::Answer::OK);
    w->runCommand(QStringLiteral("删除"));
    EXPECT_EQ(r.script.texts().last(), QStringLiteral("确定删除选中的控件吗？"));
    EXPECT_FALSE(rowOf(QStringLiteral("编辑框1")));
    EXPECT_FALSE(w->controls().find(QStringLiteral("编辑框1_Name")));
    EXPECT_EQ(w->fieldList()->FindItem(0, QStringLiteral("编辑框1"), true), -1);
    EXPECT_EQ(w->fieldList()->text(), kNoField);

    // Drops the delete question, so the list compared below holds only what saving says.
    r.script.clear();
    w->runCommand(QStringLiteral("保存"));
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_FALSE(w->isModified());
    const QStringList names = storedNames();
    // One field drawn and two pasted, less the one deleted, leaves two more than at the start.
    EXPECT_EQ(names.size(), stored + 2);
    EXPECT_TRUE(names.contains(QStringLiteral("编辑框0")) && names.contains(QStringLiteral("编辑框2")));
    // Saving also gives the register table a column per new register field. The field deleted
    // before the save must leave no column behind.
    EXPECT_TRUE(c.hasColumn(templates::billRegisterTable(kCash), QStringLiteral("编辑框2")));
    EXPECT_FALSE(c.hasColumn(templates::billRegisterTable(kCash), QStringLiteral("编辑框1")));
}

TEST_F(Editing, FieldsTakeTheTabOrderInWhichTheyWereDrawn)
{
    // Both numbers are read before anything is drawn. This local is the next tab number and hides
    // the fixture's member of the same name, which is a field count.
    const int stored = templates::nextTabNumber(c, kCash);
    const int storedOrder = templates::nextRegisterOrder(c, kCash);
    // three fields drawn before any save, then two of them copied at once
    for (const auto &[kind, from, to] : {std::tuple{"编辑框", QPoint{400, 300}, QPoint{300, 260}},
                                         std::tuple{"日期", QPoint{420, 340}, QPoint{560, 370}},
                                         std::tuple{"编辑框", QPoint{600, 300}, QPoint{700, 330}}}) {
        w->runCommand(QString::fromUtf8(kind));
        drag(from, to);
    }
    // The boxes span (300, 260) to (400, 300) and (420, 340) to (560, 370), inside the band; the
    // third starts at x = 600 and stays out.
    drag({290, 250}, {570, 380}); // band over the first two
    ASSERT_EQ(w->layoutModel().selectedCount(), 2);
    w->runCommand(QStringLiteral("复制"));
    w->runCommand(QStringLiteral("粘贴"));
    // A copy takes the next free number of its kind: 编辑框1 already belongs to the third field
    // drawn, so the copied text box becomes 编辑框2, while the copied date becomes 日期1.
    const QStringList names = {QStringLiteral("编辑框0"), QStringLiteral("日期0"), QStringLiteral("编辑框1"),
                               QStringLiteral("编辑框2"), QStringLiteral("日期1")};
    for (int i = 0; i < names.size(); ++i) {
        const FieldRecord *r = rowOf(names[i]);
        ASSERT_TRUE(r) << names[i].toStdString();
        // None of these fields is in the database yet, so numbering must count the unsaved rows
        // too. Otherwise all five would get the same stored number instead of stored to stored +
        // 4.
        EXPECT_EQ(r->tab, stored + i) << names[i].toStdString();
        EXPECT_EQ(r->registerOrder, storedOrder + i) << names[i].toStdString();
    }
}

TEST_F(Editing, MoreThan254RegisterFieldsAskBeforeSaving)
{
    // Counts only fields that take part in the register, because the limit applies to those and
    // not to every row of the template.
    auto registerFields = [this] {
        return std::count_if(w->fieldRows().begin(), w->fieldRows().end(),
                             [](const FieldRecord &f) { return templates::isRegisterField(f); });
    };
    // Fills the rows up to 255 register fields, one past the limit, however many the template
    // starts with.
    for (int i = 0; registerFields() < 255; ++i)
        w->fieldRows().push_back(
            templates::newField(templates::FieldType::TextBox, kCash, QStringLiteral("x%1").arg(i), 0, 0));
    // The rows were changed behind the window's back, so the flag has to be set by hand.
    w->setModified(true);
    // A design written tells the template's open bill windows; one that is
    // not written tells nobody.
    QStringList told;
    QObject::connect(&host.session, &core::Session::templateChanged, [&told](const QString &name, core::TemplateChange c) {
        told << name + (c == core::TemplateChange::Design ? QStringLiteral(":design") : QStringLiteral(":deleted"));
    });
    r.script.answer(ui::Answer::No);
    w->runCommand(QStringLiteral("保存"));
    // Must be fatal: the checks below index the first call.
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_TRUE(r.script.calls()[0].text.startsWith(QStringLiteral("参与票据查询的控件数目已超过系统最大支持的254个，")));
    EXPECT_TRUE(r.script.calls()[0].text.endsWith(QStringLiteral("是否继续保存?")));
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNo);
    // Answering No stops the save before anything is written.
    EXPECT_EQ(storedNames().size(), stored);
    EXPECT_TRUE(w->isModified()); // closing still asks about the pending fields

    // At exactly 254 nothing is asked.
    while (registerFields() > 254)
        w->fieldRows().pop_back();
    // Checked before the second save, so it covers the refused one: that must not have sent the
    // signal.
    EXPECT_TRUE(told.isEmpty());
    r.script.clear();
    w->runCommand(QStringLiteral("保存"));
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(told, QStringList{kCash + QStringLiteral(":design")});
}

TEST_F(Editing, ToolRightsAreBothAskedAndADenialKeepsTheTool)
{
    // Placing a picture needs the right for the tool and the right to add fields. Both are checked
    // even when the first fails, hence two warnings when both are denied.
    struct Case {
        QStringList denied;
        int warnings;
    } cases[] = {{{QStringLiteral("图片")}, 1}, {{QStringLiteral("图片"), QStringLiteral("新增")}, 2}};
    for (const Case &k : cases) {
        // deny() rewrites every designer right, so each call replaces the previous list instead of
        // adding to it. The window is already open, so the rights must be read when the command
        // runs.
        host.deny(k.denied);
        r.script.clear();
        w->runCommand(QStringLiteral("图片"));
        EXPECT_EQ(int(r.script.calls().size()), k.warnings);
        EXPECT_EQ(w->tool(), QString());
        EXPECT_EQ(w->pointerMode(), QStringLiteral("Arrow"));
        EXPECT_EQ(ticked(w->toolMenu()->actions()), QStringList{kPointerTool});
        EXPECT_EQ(ticked(w->toolBar()->actions()), QStringList{kPointerTool});
    }
    // A denied 删除 deletes nothing, by command and by key.
    host.deny({QStringLiteral("删除")});
    // Selects a field, so that a delete slipping past the check would have something to remove.
    w->layoutModel().selectOnly(0);
    r.script.clear();
    w->runCommand(QStringLiteral("删除"));
    w->deleteKey();
    // One warning for the command and one for the key.
    EXPECT_EQ(r.script.calls().size(), 2u);
    EXPECT_EQ(int(w->fieldRows().size()), stored);
}

TEST_F(Editing, CancelRestoresAndZOrderMarksChanged)
{
    const std::vector<int> before = geo(w->fieldRows()[0]);
    w->layoutModel().selectOnly(0);
    w->runCommand(caption::AlignLeft); // one field: the panel is hidden, nothing moves
    // Grabs the field 5 pixels inside its corner, clear of the edge, and drags it by 20 across and
    // 10 down.
    w->canvasMouseMove(0, 0, before[0] + 5, before[1] + 5);
    w->canvasMouseDown(1, 0, before[0] + 5, before[1] + 5);
    w->canvasMouseMove(1, 0, before[0] + 25, before[1] + 15);
    w->canvasMouseUp(1, 0, before[0] + 25, before[1] + 15);
    EXPECT_EQ(w->fieldRows()[0].left, before[0] + 20);
    EXPECT_TRUE(w->isModified());

    w->runCommand(QStringLiteral("取消"));
    // 取消 discards the changes without asking, then brings back the stored geometry, one control
    // per stored field and an empty selection.
    EXPECT_TRUE(r.script.calls().empty());
    EXPECT_FALSE(w->isModified());
    EXPECT_EQ(geo(w->fieldRows()[0]), before);
    EXPECT_EQ(w->controls().count(), stored);
    EXPECT_EQ(w->fieldList()->text(), kNoField);

    // 置于底层 with only a locked field selected: nothing moves, still changed.
    w->fieldRows()[0].locked = true;
    // The lock was set directly on the row; the layout model learns of it only when rebuilt from
    // the rows.
    w->layoutModel().rebuild(w->fieldRows());
    w->layoutModel().selectOnly(0);
    w->runCommand(QStringLiteral("置于底层"));
    EXPECT_EQ(w->fieldRows()[0].zOrder, -1);
    EXPECT_TRUE(w->isModified());
    w->layoutModel().selectOnly(1);
    w->runCommand(QStringLiteral("置于底层"));
    // The unlocked field does take a new place, in contrast to the locked one, which kept -1.
    EXPECT_EQ(w->fieldRows()[1].zOrder, 1);
}

TEST_F(Editing, TemplateDialogsAndSmartPositioning)
{
    w->runCommand(QStringLiteral("模板代码"));
    w->runCommand(QStringLiteral("模板属性"));
    // The lines come from the session's recorder as name, caption and members. The formula window
    // gets the template name as the member Tname, the property window only inside its caption.
    EXPECT_EQ(host.opened, (QStringList{QStringLiteral("Frm票据打印_模板公式 模板代码 Tname=现金支票"),
                                        QStringLiteral("Frm票据打印_模板属性 模板属性 - 现金支票")}));
    EXPECT_EQ(w->canvas()->size(), QSize(960, 320));

    // Zeroes the print positions, so a later value above zero can only come from the positioning.
    for (FieldRecord &f : w->fieldRows())
        f.printLeft = 0;
    r.script.answer(ui::Answer::Cancel);
    w->runCommand(QStringLiteral("定位"));
    EXPECT_EQ(w->fieldRows()[0].printLeft, 0);
    r.script.answer(ui::Answer::OK);
    w->runCommand(QStringLiteral("定位"));
    // The script was not cleared between the runs, so the question appears twice: once cancelled,
    // once accepted and followed by the success message.
    EXPECT_EQ(r.script.texts(), (QStringList{QStringLiteral("确定对所有控件进行智能定位吗?"),
                                             QStringLiteral("确定对所有控件进行智能定位吗?"),
                                             QStringLiteral("全部智能定位成功！")}));
    EXPECT_GT(w->fieldRows()[1].printLeft, 0);
}

TEST_F(Editing, TheDeleteKeyAsksUnlessTextIsBeingEdited)
{
    // Keyboard focus takes effect only in the active window, so without this setFocus() would not
    // move it.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(w->isActiveWindow());
    auto pressDelete = [](QWidget *target) {
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    // On the canvas: the question, also with nothing selected.
    r.script.answer(ui::Answer::Cancel);
    pressDelete(w->canvas());
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("确定删除选中的控件吗？")});
    EXPECT_EQ(int(w->fieldRows().size()), stored);

    // In the sheet's open editor the key edits the text.
    w->fieldList()->setListIndex(1);
    propgrid::PropertyItem *name = w->propertyFrame()->itemAt(1, 1);
    ASSERT_TRUE(name);
    QWidget *editor = w->propertySheet()->openEditor(name);
    ASSERT_TRUE(editor);
    r.script.clear();
    // The editor has the focus now, so the key belongs to its text and must not reach the delete
    // question.
    pressDelete(editor);
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(Editing, WideningSelectedDatesAtTheRightHandleWritesEveryPartWidth)
{
    // Both date fields of the cheque selected, 出票日期 the anchor.
    std::vector<int> dates;
    for (int i = 0; i < w->layoutModel().entryCount(); ++i)
        if (w->layoutModel().entry(i).kind == kDate)
            dates.push_back(i);
    ASSERT_EQ(dates.size(), 2u);
    w->layoutModel().setSelection(dates);
    // setSelection changes only the model; the marks have to be refreshed before the handles are
    // probed.
    w->refreshSelectionMarks();
    const int anchor = w->layoutModel().anchorIndex();
    const LayoutEntry a = w->layoutModel().entry(anchor);
    const int midY = a.top + a.height / 2;
    int handleX = -1;
    // Finds the handle by probing instead of assuming its offset: with a right edge at 200 it
    // tries x = 194 to 206 and keeps the first position that shows the resize pointer. If none
    // does, handleX stays -1 and the test stops.
    for (int x = a.left + a.width - 6; x <= a.left + a.width + 6 && handleX < 0; ++x) {
        w->canvasMouseMove(0, 0, x, midY);
        if (w->pointerMode() == QStringLiteral("MouseSizeRight"))
            handleX = x;
    }
    ASSERT_GE(handleX, 0);
    std::vector<QString> before;
    // Parameter 5 holds the part widths of a date field as text; they are kept from before the
    // drag for comparison.
    for (int i : dates)
        before.push_back(rowOf(w->layoutModel().entry(i).fieldName())->param(5));
    w->canvasMouseDown(1, 0, handleX, midY);
    w->canvasMouseMove(1, 0, handleX + 10, midY);
    w->canvasMouseUp(1, 0, handleX + 10, midY);
    EXPECT_TRUE(w->gestures().outlines().empty());
    for (size_t k = 0; k < dates.size(); ++k) {
        const FieldRecord *row = rowOf(w->layoutModel().entry(dates[k]).fieldName());
        // Only the last part takes up the extra width, in every selected date and not just the one
        // dragged: 60,60,60 would become 60,60,70.
        std::vector<int> was = splitWidths(before[k]);
        was.back() += 10;
        EXPECT_EQ(row->param(5), joinWidths(was)) << row->name.toStdString();
        // The control carries its own copy of the widths and must agree with the row.
        EXPECT_EQ(w->controls().find(templates::controlName(row->name))->property("CtlSplit").toString(), row->param(5));
    }
}

TEST_F(Editing, MouseOnAFieldControlReachesTheCanvasInCanvasPixels)
{
    QWidget *payee = w->controls().find(QStringLiteral("收款人_Name"));
    ASSERT_TRUE(payee);
    const QPointF inside(20, 10);
    QMouseEvent move(QEvent::MouseMove, inside, payee->mapToGlobal(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(payee, &move);
    EXPECT_EQ(w->pointerMode(), QStringLiteral("MouseDrag"));
    // The guide counts from the start of the ruler: for a control at x = 100 and a unit of 4, it
    // stands at 100 + 20 + 20 - 1 = 139.
    EXPECT_EQ(w->rulerAcross()->guidePosition(), payee->x() + 20 + 5 * w->rulerUnit() - 1); // the canvas margin
    QMouseEvent press(QEvent::MouseButtonPress, inside, payee->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(payee, &press);
    // For a release, Qt names the button that changed and then the buttons still held, which is
    // why the second is NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, payee->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(payee, &release);
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("收款人"));
    EXPECT_EQ(w->currentControl(), payee);
    // A click without movement selects the field but is no change to the design.
    EXPECT_FALSE(w->isModified());

    // A right press opens the context menu and leaves the selection.
    QMouseEvent right(QEvent::MouseButtonPress, inside, payee->mapToGlobal(inside), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(payee, &right);
    EXPECT_EQ(w->contextMenuRequests(), 1);
    EXPECT_EQ(w->fieldList()->text(), QStringLiteral("收款人"));
    // Closes the popup so it does not stay open and take later mouse input.
    w->contextMenu()->hide();
}

// The pointer as the window system delivers it: presses, moves and releases
// go to whichever widget holds the pointer, as on a desktop.
struct SystemPointer {
    QWidget *window;
    QWidget *canvas;
    QPoint at(int x, int y) const { return canvas->mapTo(window, QPoint(x, y)); }
    // Sending to the native window leaves it to Qt to choose the receiving widget, including one
    // that has grabbed the mouse. sendEvent to a chosen widget would skip that step.
    void move(int x, int y) { QTest::mouseMove(window->windowHandle(), at(x, y)); }
    void press(int x, int y) { QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(x, y)); }
};

TEST_F(Editing, AHandleDraggedThroughTheWindowSystemResizesAndTheReleaseEndsTheDrag)
{
    QWidget *payee = w->controls().find(QStringLiteral("收款人_Name"));
    ASSERT_TRUE(payee);
    // The events use window coordinates, so the field must be scrolled into view or they would
    // miss it.
    w->resizer()->ensureWidgetVisible(payee, 80, 80);
    QApplication::processEvents();
    SystemPointer pointer{w.get(), w->canvas()};
    const QRect box = payee->geometry();
    // A click selects the field: its marks and handles show on the overlay.
    pointer.move(box.left() + 20, box.top() + 10);
    pointer.press(box.left() + 20, box.top() + 10);
    pointer.release(box.left() + 20, box.top() + 10);
    ASSERT_EQ(w->fieldList()->text(), QStringLiteral("收款人"));
    const int entry = w->layoutModel().anchorIndex();
    ASSERT_GE(entry, 0);
    const LayoutEntry before = w->layoutModel().entry(entry);
    ASSERT_FALSE(w->isModified());

    // The bottom-right handle, 2 pixels beyond the field's corner.
    const int hx = before.left + before.width + 2, hy = before.top + before.height + 2;
    pointer.move(hx, hy);
    ASSERT_EQ(w->pointerMode(), QStringLiteral("MouseSizeBottomRight"));
    QWidget *overlay = w->findChild<QWidget *>(QStringLiteral("SFrame1"));
    ASSERT_EQ(w->canvas()->parentWidget()->childAt(w->canvas()->mapToParent(QPoint(hx, hy))), overlay)
        << "the handle lies on the overlay";
    pointer.press(hx, hy);
    // Four steps of (10, 3) add up to the (40, 12) by which the field must grow.
    for (int step = 1; step <= 4; ++step)
        pointer.move(hx + 10 * step, hy + 3 * step);
    EXPECT_FALSE(w->gestures().outlines().empty()) << "the outline follows the pointer";
    pointer.release(hx + 40, hy + 12);

    const LayoutEntry after = w->layoutModel().entry(entry);
    EXPECT_EQ(after.width, before.width + 40);
    EXPECT_EQ(after.height, before.height + 12);
    // Model, control and row each hold the size, and all must show the result.
    EXPECT_EQ(payee->size(), QSize(after.width, after.height));
    EXPECT_EQ(rowOf(QStringLiteral("收款人"))->width, after.width);
    EXPECT_TRUE(w->isModified());
    EXPECT_FALSE(w->gestures().buttonDown);
    EXPECT_TRUE(w->gestures().outlines().empty());
    EXPECT_FALSE(overlay->isHidden()) << "the marks are back";

    // Moving on with no button held draws nothing and changes nothing.
    pointer.move(hx + 80, hy + 40);
    EXPECT_TRUE(w->gestures().outlines().empty());
    EXPECT_EQ(w->layoutModel().entry(entry).width, after.width);
    // A grab left behind would keep sending the mouse to one widget after the drag.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(Editing, AMoveWithoutTheButtonEndsAGestureWhoseReleaseWentElsewhere)
{
    QWidget *payee = w->controls().find(QStringLiteral("收款人_Name"));
    ASSERT_TRUE(payee);
    const QRect box = payee->geometry();
    w->canvasMouseMove(0, 0, box.left() + 20, box.top() + 10);
    w->canvasMouseDown(1, 0, box.left() + 20, box.top() + 10);
    w->canvasMouseMove(1, 0, box.left() + 30, box.top() + 15);
    // The release never arrives; the next move comes with no button held.
    w->canvasMouseMove(0, 0, box.left() + 200, box.top() + 100);
    EXPECT_FALSE(w->gestures().buttonDown);
    EXPECT_TRUE(w->gestures().outlines().empty());
    // The press was at (20, 10) inside the field and the last held move at (30, 15), so the shift
    // is (10, 5); the later jump to (200, 100) must not count.
    EXPECT_EQ(payee->geometry(), box.translated(10, 5)) << "the drag ends where the button was last seen held";
    w->canvasMouseMove(0, 0, box.left() + 300, box.top() + 150);
    EXPECT_EQ(payee->geometry(), box.translated(10, 5));
}

} // namespace

namespace {

// Every in-place widget of the sheet stands on its own row.
void expectWidgetsOnTheirRows(propgrid::PropertySheet *sheet)
{
    auto *tree = sheet->findChild<QTreeWidget *>();
    // A fatal assertion in a helper ends only the helper, not the test that called it.
    ASSERT_TRUE(tree);
    int checks = 0;
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem *category = tree->topLevelItem(c);
        EXPECT_EQ(tree->itemWidget(category, 1), nullptr) << category->text(0).toStdString();
        for (int i = 0; i < category->childCount(); ++i) {
            QTreeWidgetItem *row = category->child(i);
            if (QWidget *w = tree->itemWidget(row, 1)) {
                ++checks;
                // Both rectangles are relative to the tree's viewport, so their tops compare
                // directly.
                const QRect cell = tree->visualItemRect(row);
                EXPECT_EQ(w->geometry().top(), cell.top()) << row->text(0).toStdString();
            }
        }
    }
    // Keeps the check from passing emptily: at least three widgets must have been compared.
    EXPECT_GT(checks, 2);
}

TEST_F(Editing, CheckBoxesOfTheSheetKeepTheirRowsWhenAListIsTyped)
{
    w->fieldList()->setListIndex(w->fieldList()->FindItem(0, QStringLiteral("用途"), true));
    QApplication::processEvents();
    propgrid::PropertySheet *sheet = w->propertySheet();
    // Confirms the starting state, so a failure at the end is due to the edit.
    expectWidgetsOnTheirRows(sheet);
    propgrid::PropertyItem *list = nullptr;
    for (const auto &cat : sheet->categories())
        for (const auto &item : cat->items())
            if (item->caption.trimmed() == QStringLiteral("列表项"))
                list = item.get();
    ASSERT_TRUE(list);
    auto *editor = qobject_cast<QPlainTextEdit *>(sheet->openEditor(list));
    ASSERT_TRUE(editor);
    QApplication::processEvents(); // the row grows to the editor
    editor->setPlainText(QStringLiteral("甲\n乙\n丙"));
    // Plain Enter would add a line to the text; Ctrl+Enter commits it.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    // Parameter 8 keeps the list entries, one to a line.
    ASSERT_EQ(rowOf(QStringLiteral("用途"))->param(8), QStringLiteral("甲\n乙\n丙"));
    expectWidgetsOnTheirRows(sheet);
}

} // namespace

namespace {

TEST_F(Editing, TheFieldListStaysClosedWhenTheDesignerOpens)
{
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(w->fieldList()->listShown());
    // Also holds when no widget has the focus, because isAncestorOf() is false for null.
    EXPECT_FALSE(w->fieldList()->isAncestorOf(QApplication::focusWidget()));
}

} // namespace

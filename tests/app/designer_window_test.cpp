/*
 * Tests the designer window as opened from the main window's command, and what saving a design
 * does to other windows working on the same template. The first tests cover opening, switching
 * between templates and the rights check. The parameterised test opens the register, the bill
 * window and the designer on one template, leaves unsaved work in one of the first two, changes
 * the design and saves it. Message answers are scripted beforehand, and the outcome is checked in
 * the messages shown, the database and the windows still open.
 */
#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/task_commands.h"
#include "core/session.h"
#include "designer/designer_window.h"
#include "designer/registration.h"
#include "fields/scombobox.h"
#include "fillin/bill_save.h"
#include "fillin/fillin_window.h"
#include "fillin/register_window.h"
#include "registers/register_window.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace tw;

namespace {

using namespace tw::test::supplied;

// The frame and main window on a copy of the supplied account set, the
// administrator logged in and the designer registered.
struct DesignerFromMainWindow : ::testing::Test {
    test::Scratch scratch;
    QString path;
    core::Session session;
    std::unique_ptr<app::MDIFrm> frame;
    std::unique_ptr<app::MainFrm> main;
    db::Connection c;
    ui::ScopedResponder r;

    // Session data, user and the designer's registration are in place before the main window is
    // built and loaded, so the command 票据设计 finds a window to open. The events are run once so
    // that the tests start on windows already shown.
    void SetUp() override
    {
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        QDir().mkpath(scratch.path(QStringLiteral("prog/Bin")));
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        frame = std::make_unique<app::MDIFrm>(session);
        session.setDataSource(path);
        frame->AddAccount();
        session.setUser(kAdmin);
        designer::registerDesignerWindow(session);
        main = std::make_unique<app::MainFrm>(frame.get());
        main->taskPanelBuilder = app::BuildTaskPanel;
        main->endProgram = [] {};
        main->load();
        main->resize(1024, 700);
        main->show();
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The list is returned by value, so deleting its windows does not upset the loop. They go
        // first, while the main window and the frame still exist.
        for (QMdiSubWindow *s : frame->mdiArea()->subWindowList())
            delete s;
        main.reset();
        frame.reset();
        paths::setProgramDir(QString());
    }

    // The folder is fixed, so the name must be a template in 支票. A failed ASSERT leaves only this
    // helper and the test runs on, which is why callers check designers() before using its first
    // element.
    void openFor(const QString &name)
    {
        main->ShowFolderTemplates(QStringLiteral("支票"), name);
        ASSERT_TRUE(main->RunCommand(QStringLiteral("票据设计")));
        QApplication::processEvents();
    }
    // The cast passes over the frame's other windows, such as registers and bill windows, so the
    // size counts designers alone.
    QList<designer::DesignerWindow *> designers() const
    {
        QList<designer::DesignerWindow *> out;
        for (QMdiSubWindow *s : frame->mdiArea()->subWindowList())
            if (auto *d = qobject_cast<designer::DesignerWindow *>(s->widget()))
                out << d;
        return out;
    }
};

} // namespace

TEST_F(DesignerFromMainWindow, TheCommandOpensTheSuppliedChequeInTheFrame)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    designer::DesignerWindow *d = designers()[0];
    EXPECT_EQ(d->templateName(), kCash);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("票据设计 - 现金支票"));
    // The canvas has 4 pixels to the millimetre: 240 × 4 = 960 and 80 × 4 = 320.
    EXPECT_EQ(d->canvas()->size(), QSize(960, 320)); // 240 × 80 mm
    EXPECT_EQ(d->rulerUnit(), 5); // a picture page
    // The expected number is read from the field table, so the test holds for however many fields
    // the supplied template has; the check for more than 0 keeps the comparisons from passing on
    // an empty design.
    const qint64 rows = db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 模板明细表 WHERE 票据模板名称=?"), {kCash}));
    ASSERT_GT(rows, 0);
    EXPECT_EQ(d->controls().count(), rows);
    EXPECT_EQ(d->layoutModel().entryCount(), rows);
    // The list holds one line more than there are fields.
    EXPECT_EQ(d->fieldList()->listCount(), rows + 1);
    EXPECT_TRUE(r.script.calls().empty());

    // The same template again brings the window forward; nothing new opens.
    openFor(kCash);
    EXPECT_EQ(designers().size(), 1);
}

TEST_F(DesignerFromMainWindow, AnotherTemplateClosesTheOpenOneFirst)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    // Without the flag the designer would have nothing to ask about and the scripted answers would
    // not be used.
    designers()[0]->setModified(true);

    r.script.answer(ui::Answer::Cancel); // the save question: stay
    openFor(kTransfer);
    ASSERT_EQ(designers().size(), 1);
    EXPECT_EQ(designers()[0]->templateName(), kCash);

    // With 否 the changes are dropped, the first designer closes and the other template takes its
    // place; the count must be 1 again, not 2.
    r.script.answer(ui::Answer::No);
    openFor(kTransfer);
    QApplication::processEvents();
    ASSERT_EQ(designers().size(), 1);
    EXPECT_EQ(designers()[0]->templateName(), kTransfer);
}

TEST_F(DesignerFromMainWindow, TheRightsCheckReadsTheDesignerColumnOfTheUser)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    // The right is taken away while the designer is already open, so the check must read the table
    // at the time of the call. The column name joins the window and the action: 票据设计_删除.
    c.exec(QStringLiteral("UPDATE 系统登录表 SET 票据设计_删除=0 WHERE 用户名称=?"), {kAdmin});
    EXPECT_TRUE(designers()[0]->rightDenied(QStringLiteral("删除")));
    EXPECT_FALSE(designers()[0]->rightDenied(QStringLiteral("新增")));
    // One message in all: the refused action reports itself, the permitted one stays silent.
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"删除\"权限！")});
}

namespace {

// The designer saves a design that drops a field (付款行名称) and renames
// another (出票人账号 → 付款账号) while the template's bill window holds a
// typed bill, or its register a changed row.
enum class Pending { Bill, RegisterRow };
// Closing brings one question more, whether to save the design, ahead of those about the open
// work, and ends without the success message that the command shows.
enum class Way { SaveCommand, ClosingWithSave };
struct RedesignCase {
    const char *label;
    Pending pending;
    Way way;
    std::vector<ui::Answer> answers; // what is asked, in order
    QStringList texts;               // the messages shown, in order
    bool designWritten;
    bool workSaved;                  // the bill's row, or the row's change, is in the register table
};

// GoogleTest calls this to print the parameter; otherwise a failing case would be shown as raw
// bytes.
void PrintTo(const RedesignCase &k, std::ostream *os) { *os << k.label; }

// The cases below copy these strings when they are initialised. Within one file that happens in
// order of definition, so the constants must stay above the table.
const QString kDropped = QStringLiteral("付款行名称");
const QString kRenamed = QStringLiteral("出票人账号");
const QString kNewName = QStringLiteral("付款账号");
const QString kSaved = QStringLiteral("保存成功！");

// Each case lists one answer per question. A successful save by command shows one text more than
// it has answers, the closing success message: 是 and 是 give two questions and then that message.
// 取消 at any stage must leave both the design and the register table unwritten.
const RedesignCase kRedesignCases[] = {
    {"是 saves the bill on the layout it was typed on, then the design", Pending::Bill, Way::SaveCommand,
     {ui::Answer::Yes, ui::Answer::Yes}, {fillin::kAskSaveBill, fillin::kSaveChoiceQuestion, kSaved}, true, true},
    {"否 drops the typed bill, the design is written", Pending::Bill, Way::SaveCommand,
     {ui::Answer::No}, {fillin::kAskSaveBill, kSaved}, true, false},
    {"取消 calls the design's save off", Pending::Bill, Way::SaveCommand,
     {ui::Answer::Cancel}, {fillin::kAskSaveBill}, false, false},
    {"a bill save called off (退出) calls the design's save off", Pending::Bill, Way::SaveCommand,
     {ui::Answer::Yes, ui::Answer::Cancel}, {fillin::kAskSaveBill, fillin::kSaveChoiceQuestion}, false, false},
    {"closing the designer: 是 to the design, 是 to the bill", Pending::Bill, Way::ClosingWithSave,
     {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes},
     {designer::kSaveQuestion, fillin::kAskSaveBill, fillin::kSaveChoiceQuestion}, true, true},
    {"closing the designer: 是 to the design, 取消 to the bill keeps the designer", Pending::Bill,
     Way::ClosingWithSave, {ui::Answer::Yes, ui::Answer::Cancel}, {designer::kSaveQuestion, fillin::kAskSaveBill},
     false, false},
    {"the register's changed row: 是 writes it before its column is renamed", Pending::RegisterRow,
     Way::SaveCommand, {ui::Answer::Yes}, {registers::kAskSaveChanges, kSaved}, true, true},
    {"the register's changed row: 否 drops it, asked once", Pending::RegisterRow, Way::SaveCommand,
     {ui::Answer::No}, {registers::kAskSaveChanges, kSaved}, true, false},
    {"the register's changed row: 取消 calls the design's save off", Pending::RegisterRow, Way::SaveCommand,
     {ui::Answer::Cancel}, {registers::kAskSaveChanges}, false, false},
};

struct DesignOverOpenWork : DesignerFromMainWindow, ::testing::WithParamInterface<RedesignCase> {
    // The base set-up registers the designer alone; this test also needs the bill and register
    // windows, and the session has to be ready before they are added.
    void SetUp() override
    {
        DesignerFromMainWindow::SetUp();
        fillin::registerFillInWindows(session);
        registers::registerRegisterWindows(session);
    }
    QString table() const { return QStringLiteral("票据查询_") + kCash; }
    // Reads the stored design, not the designer's rows, so it tells whether the save reached the
    // database.
    QStringList storedFields()
    {
        QStringList names;
        for (const QVariantList &row :
             c.query(QStringLiteral("SELECT 控件名称 FROM 模板明细表 WHERE 票据模板名称=?"), {kCash}).rows)
            names << row.at(0).toString();
        return names;
    }
    // The condition becomes part of the SQL text because the column it names changes with the
    // design.
    qint64 count(const QString &where, const QVariantList &params)
    {
        return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(table(), where), params));
    }
};

} // namespace

TEST_P(DesignOverOpenWork, TheTemplatesWindowsSettleTheirWorkBeforeTheDesignIsWritten)
{
    const RedesignCase &k = GetParam();
    // Inserted before the register opens, so that it has a row to edit.
    c.exec(QStringLiteral("INSERT INTO [%1] (收款人, 出票人账号) VALUES ('甲', '111')").arg(table()));
    main->ShowFolderTemplates(kCheques, kCash);
    ASSERT_TRUE(main->RunCommand(QStringLiteral("票据查询")));
    QApplication::processEvents();
    auto *reg = dynamic_cast<registers::RegisterForm *>(fillin::registerWindows(session).first());
    ASSERT_TRUE(reg);
    // A QPointer turns null if the window is destroyed, so the checks at the end can tell a lost
    // window from a live one.
    QPointer<fillin::FillInWindow> bill = fillin::FillInWindow::open(session, kCash);
    ASSERT_TRUE(bill);
    QApplication::processEvents();

    if (k.pending == Pending::Bill) {
        // A new bill typed in.
        bill->execute(QStringLiteral("新开票"));
        QWidget *payee = bill->fieldControl(QStringLiteral("收款人"));
        ASSERT_TRUE(payee);
        payee->setProperty("Value", QStringLiteral("Typed"));
        // The value was set by program, not typed, so the edit is reported by hand; the next line
        // confirms that the window now counts as changed.
        bill->noteEdit();
        ASSERT_TRUE(bill->dataChanged());
    } else {
        const int column = reg->recordSet().columnIndex(kRenamed);
        // The edit goes through the proxy, as the grid's would, and row 0 is the first row in its
        // order. It stays pending in the register until that asks to save.
        ASSERT_TRUE(reg->proxy()->setData(reg->proxy()->index(0, column), QStringLiteral("222")));
        ASSERT_TRUE(reg->IsChanged);
    }

    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    QPointer<designer::DesignerWindow> d = designers()[0];
    // A reference to the designer's own rows, so the two edits below change the open design
    // directly. Both fields must exist in the supplied template: neither search result is checked
    // before use. The second search starts afresh because erase() invalidates iterators.
    std::vector<templates::FieldRecord> &rows = d->fieldRows();
    rows.erase(std::find_if(rows.begin(), rows.end(), [](const auto &f) { return f.name == kDropped; }));
    std::find_if(rows.begin(), rows.end(), [](const auto &f) { return f.name == kRenamed; })->name = kNewName;
    // Changing the rows through the reference sets no flag, so it is set here.
    d->setModified(true);

    // Drops what opening the windows may have recorded, so the texts compared later belong to the
    // save alone.
    r.script.clear();
    for (ui::Answer a : k.answers)
        r.script.answer(a);
    if (k.way == Way::SaveCommand)
        d->runCommand(QStringLiteral("保存"));
    else
        core::closeWorkWindow(d);
    // Several rounds, so that work queued by one round of events is done in a later one.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();

    // Asked once each, before anything was written; no error.
    EXPECT_EQ(r.script.texts(), k.texts) << k.label;
    EXPECT_EQ(r.script.pending(), 0) << k.label;
    // The success message has no scripted answer and is the one call allowed to go without; any
    // other unexpected question would raise the count.
    EXPECT_EQ(r.script.unscripted(), k.texts.endsWith(kSaved) ? 1 : 0) << k.label;

    const QStringList stored = storedFields();
    // Two checks, so that a half-written design fails. If the field were dropped but the other not
    // renamed, both conditions would be false and one of the two would miss its expected value.
    EXPECT_EQ(!stored.contains(kDropped) && stored.contains(kNewName), k.designWritten) << k.label;
    EXPECT_EQ(stored.contains(kDropped) && stored.contains(kRenamed), !k.designWritten) << k.label;
    // Closing may destroy the designer, so the pointer is tested before it is used; after a
    // refused close it must still be visible.
    if (k.way == Way::ClosingWithSave)
        EXPECT_EQ(d.isNull() || !d->isVisible(), k.designWritten) << k.label;
    else
        EXPECT_EQ(d->isModified(), !k.designWritten) << k.label;

    // Once the design is written the register column carries the new name, so a saved 222 must be
    // found under 付款账号, and otherwise the old name still applies.
    const QString account = k.designWritten ? kNewName : kRenamed;
    if (k.pending == Pending::Bill) {
        EXPECT_EQ(count(QStringLiteral("收款人='Typed'"), {}), k.workSaved ? 1 : 0) << k.label;
        ASSERT_TRUE(bill) << k.label;
        // The window shows the design now stored: the typed bill went (saved
        // or dropped) when the design was written, and stays when it was not.
        EXPECT_EQ(bill->fieldControl(kDropped) == nullptr, k.designWritten) << k.label;
        EXPECT_EQ(bill->fieldControl(kNewName) != nullptr, k.designWritten) << k.label;
        EXPECT_EQ(bill->dataChanged(), !k.designWritten && !k.workSaved) << k.label;
        if (!k.designWritten)
            EXPECT_EQ(bill->fieldControl(QStringLiteral("收款人"))->property("Value").toString(),
                      QStringLiteral("Typed"))
                << k.label;
    } else {
        EXPECT_EQ(count(account + QStringLiteral("='222'"), {}), k.workSaved ? 1 : 0) << k.label;
        // A cancelled save leaves the changed row pending in the register; saving or dropping it
        // clears the flag.
        EXPECT_EQ(reg->IsChanged, !k.designWritten) << k.label;
        EXPECT_EQ(reg->columnNames().contains(kNewName), k.designWritten) << k.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesignOverOpenWork, ::testing::ValuesIn(kRedesignCases));

// The fill-in window's life around the bill it shows: the changed-data flag
// and what asks about a typed bill (the navigation commands, closing), the
// design saved while the bill is open, the template deleted under it.
#include "billfixture.h"
#include "fields/field_edit.h"
#include "fields/sdatebox.h"
#include "fields/stextbox.h"
#include "fillin/bill_save.h"

#include <QKeyEvent>
#include <QPointer>

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using test::fillin::TableRegister;

namespace {

void pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

} // namespace

class BillLifecycle : public test::fillin::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        makeTemplate(kName, {field(FieldType::TextBox, QStringLiteral("客户")),
                             field(FieldType::Date, QStringLiteral("日期"), {{1, "3"}})});
        for (const char *customer : {"甲", "乙", "丙"})
            conn->exec(QStringLiteral("INSERT INTO [票据查询_流程票] (客户, 日期) VALUES (?, '2026-05-01')"),
                       {QString::fromUtf8(customer)});
        reg = std::make_unique<TableRegister>(session, core::WorkMode{QStringLiteral("票据查询"), kName}, conn.get(), kTable);
        w = FillInWindow::open(session, kName);
        ASSERT_TRUE(w);
        pump();
    }
    void TearDown() override
    {
        reg.reset();
        BillFixture::TearDown();
    }

    // Types into the text field as the keyboard does; the text stays in the
    // field's edit until it is left.
    void type(const QString &text)
    {
        auto *box = qobject_cast<fields::STextBox *>(w->fieldControl(QStringLiteral("客户")));
        box->editor()->setFocus(Qt::MouseFocusReason);
        pump();
        for (QChar c : text)
            press(QApplication::focusWidget(), c.toUpper().unicode(), QString(c));
    }
    QStringList customers() { return rowsOf(kTable, {QStringLiteral("客户")}); }

    const QString kName = QStringLiteral("流程票");
    const QString kTable = QStringLiteral("票据查询_流程票");
    std::unique_ptr<TableRegister> reg;
    FillInWindow *w = nullptr;
};

TEST_F(BillLifecycle, OnlyAnEditOfAFieldMarksTheBillChanged)
{
    // What the window fills in itself: a register row, a new bill, another
    // row, values a script or formula sets.
    EXPECT_EQ(value(w, "客户"), QStringLiteral("甲"));
    EXPECT_FALSE(w->dataChanged());
    w->execute(QStringLiteral("新开票"));
    EXPECT_FALSE(w->dataChanged());
    w->execute(QStringLiteral("下一"));
    EXPECT_EQ(value(w, "客户"), QStringLiteral("乙"));
    ASSERT_TRUE(w->engine().addCode(QStringLiteral("My.Controls(\"客户_Name\").Value = \"脚本\"")));
    EXPECT_FALSE(w->dataChanged());
    EXPECT_TRUE(responder.script.calls().empty());

    // Typing, once the field is left.
    type(QStringLiteral("ab"));
    w->SendKeyStroke();
    EXPECT_TRUE(w->dataChanged());
    // A successful save clears it.
    responder.script.answer(ui::Answer::No); // 覆盖
    EXPECT_TRUE(w->Save());
    EXPECT_FALSE(w->dataChanged());

    // A date stepped with the arrow keys raises no Change, and is an edit.
    auto *date = qobject_cast<fields::SDateBox *>(w->fieldControl(QStringLiteral("日期")));
    date->surface()->setFocus(Qt::MouseFocusReason);
    pump();
    press(date->surface(), Qt::Key_Left);
    w->SendKeyStroke();
    EXPECT_TRUE(w->dataChanged());
}

TEST_F(BillLifecycle, NavigationAsksBeforeLeavingATypedBillAndMovesOnlyWhenSettled)
{
    struct Case {
        const char *label;
        std::vector<ui::Answer> answers; // the question, then the save's 新增/覆盖/退出
        int row;                         // the register's row afterwards (0 first)
        QStringList stored;
        bool changed;
    };
    const Case cases[] = {
        {"No drops the typing", {ui::Answer::No}, 1, {"甲", "乙", "丙"}, false},
        {"Yes saves over the row, then moves", {ui::Answer::Yes, ui::Answer::No}, 1, {"甲X", "乙", "丙"}, false},
        {"a save called off stays", {ui::Answer::Yes, ui::Answer::Cancel}, 0, {"甲X", "乙", "丙"}, true},
    };
    for (const Case &c : cases) {
        reg->setCurrentRow(0);
        w->ShowBillStatus();
        w->markUnchanged();
        responder.script.clear();
        type(QStringLiteral("X"));
        for (ui::Answer a : c.answers)
            responder.script.answer(a);
        w->execute(QStringLiteral("下一"));
        ASSERT_GE(responder.script.calls().size(), 1u) << c.label;
        EXPECT_EQ(responder.script.calls()[0].text, kAskSaveBill) << c.label;
        EXPECT_EQ(responder.script.calls()[0].buttons, ui::Buttons::YesNo) << c.label;
        EXPECT_EQ(responder.script.calls()[0].icon, ui::Icon::Question) << c.label;
        EXPECT_EQ(reg->currentRow(), c.row) << c.label;
        EXPECT_EQ(customers(), c.stored) << c.label;
        EXPECT_EQ(w->dataChanged(), c.changed) << c.label;
        EXPECT_EQ(responder.script.pending(), 0) << c.label;
        // the typed text stays where the bill stays (over the row saved before)
        if (c.changed)
            EXPECT_EQ(value(w, "客户"), QStringLiteral("甲XX")) << c.label;
    }
    // A bill typed after 新开票 is asked about as well.
    w->markUnchanged();
    w->execute(QStringLiteral("新开票"));
    type(QStringLiteral("N"));
    responder.script.clear();
    responder.script.answer(ui::Answer::No);
    w->execute(QStringLiteral("上一"));
    EXPECT_EQ(responder.script.texts(), QStringList{kAskSaveBill});
}

TEST_F(BillLifecycle, ClosingATypedBillAsksWithCancel)
{
    struct Case {
        const char *label;
        std::vector<ui::Answer> answers;
        bool closed;
        int rows;
    };
    const Case cases[] = {
        {"Cancel keeps the window and the typing", {ui::Answer::Cancel}, false, 3},
        {"No closes without saving", {ui::Answer::No}, true, 3},
        {"Yes saves (新增), then closes", {ui::Answer::Yes, ui::Answer::Yes}, true, 4},
    };
    for (const Case &c : cases) {
        if (!w)
            w = FillInWindow::open(session, kName);
        ASSERT_TRUE(w) << c.label;
        QPointer<FillInWindow> window = w;
        responder.script.clear();
        type(QStringLiteral("Q"));
        for (ui::Answer a : c.answers)
            responder.script.answer(a);
        w->execute(QStringLiteral("退出"));
        pump();
        EXPECT_EQ(responder.script.calls().at(0).text, kAskSaveBill) << c.label;
        EXPECT_EQ(responder.script.calls().at(0).buttons, ui::Buttons::YesNoCancel) << c.label;
        EXPECT_EQ(!window || !window->isLoaded(), c.closed) << c.label;
        EXPECT_EQ(customers().size(), c.rows) << c.label;
        if (!c.closed) {
            EXPECT_TRUE(window->isVisible()) << c.label;
            EXPECT_EQ(value(w, "客户"), QStringLiteral("甲Q")) << c.label;
        }
        if (c.closed)
            w = nullptr;
    }
    // An untouched bill closes without a word.
    w = FillInWindow::open(session, kName);
    responder.script.clear();
    w->execute(QStringLiteral("退出"));
    EXPECT_FALSE(session.windows().isLoaded(kFillInWindowName));
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(BillLifecycle, ASavedDesignRebuildsTheOpenBillAskingAboutATypedOne)
{
    auto redesign = [this](const char *extra) {
        std::vector<templates::FieldRecord> fields = templates::loadFields(*conn, kName);
        fields.push_back(field(FieldType::TextBox, QString::fromUtf8(extra)));
        templates::saveFields(*conn, kName, fields);
        session.notifyTemplateChanged(kName, core::TemplateChange::Design);
        pump();
    };
    // An untouched bill is built anew on the register's row, without a word.
    reg->setCurrentRow(1);
    redesign("备注");
    EXPECT_TRUE(w->fieldControl(QStringLiteral("备注")));
    EXPECT_EQ(value(w, "客户"), QStringLiteral("乙"));
    EXPECT_TRUE(responder.script.calls().empty());

    // A typed one is asked about first; No drops the typing.
    type(QStringLiteral("Z"));
    responder.script.answer(ui::Answer::No);
    redesign("附言");
    EXPECT_EQ(responder.script.texts(), QStringList{kAskSaveBill});
    EXPECT_TRUE(w->fieldControl(QStringLiteral("附言")));
    EXPECT_EQ(value(w, "客户"), QStringLiteral("乙"));
    EXPECT_FALSE(w->dataChanged());

    // Another template's design leaves it alone.
    const QWidget *control = w->fieldControl(QStringLiteral("客户"));
    session.notifyTemplateChanged(QStringLiteral("别的票"), core::TemplateChange::Design);
    EXPECT_EQ(w->fieldControl(QStringLiteral("客户")), control);
}

// The template's windows closing together (a rename, an import over it):
// the bill is asked about once, and a designer that saves on its way out
// does not ask it again.
TEST_F(BillLifecycle, ClosingWithTheTemplatesWindowsAsksAboutTheBillOnce)
{
    // A designer of the template with changes it saves when asked.
    struct Designer : QWidget, core::CloseQuestion {
        core::Session *session;
        QString name;
        bool askToClose() override
        {
            session->notifyTemplateChanged(name, core::TemplateChange::Design);
            return true;
        }
        void keepAfterAll() override {}
    } designer;
    designer.session = &session;
    designer.name = kName;
    QObject::connect(&session, &core::Session::templateWindowsWanted, &designer,
                     [&designer](const QString &name, QList<QPointer<QWidget>> *windows) {
                         if (name == designer.name)
                             windows->append(&designer);
                     });
    QPointer<FillInWindow> window = w;
    type(QStringLiteral("Q"));
    responder.script.answer(ui::Answer::No);
    EXPECT_TRUE(session.closeTemplateWindows(kName));
    pump();
    EXPECT_EQ(responder.script.texts(), QStringList{kAskSaveBill});
    EXPECT_TRUE(!window || !window->isLoaded());
    EXPECT_EQ(customers().size(), 3);
    w = nullptr;
}

TEST_F(BillLifecycle, ADeletedTemplateClosesItsBillWindowsWithoutAsking)
{
    FillInWindow *linked = FillInWindow::open(session, kName, true, true);
    ASSERT_TRUE(linked);
    type(QStringLiteral("T"));
    session.notifyTemplateChanged(QStringLiteral("别的票"), core::TemplateChange::Deleted);
    EXPECT_EQ(FillInWindow::loadedWindows(session).size(), 2);
    session.notifyTemplateChanged(kName, core::TemplateChange::Deleted);
    pump();
    EXPECT_FALSE(session.windows().isLoaded(kFillInWindowName));
    EXPECT_TRUE(responder.script.calls().empty());
    w = nullptr;
}

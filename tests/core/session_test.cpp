// The session and the window registry: what windows of different folders
// rely on when they meet through core.
#include "core/commands.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

namespace {

class FakePanes : public StatusPanes {
public:
    // A position that was never set reads as an empty text, because QMap::value returns a default.
    QString paneText(int position) const override { return texts.value(position); }
    void setPaneText(int position, const QString &text) override { texts[position] = text; }
    QMap<int, QString> texts;
};

// A window standing in for a real one: records its requests and answers
// with the given members.
struct FakeWindow {
    std::vector<OpenRequest> opened;
    std::map<QString, QString> answer;
    bool accepted = true;
    // The opener keeps a pointer to this object, so the window must stay in place for as long as
    // it may be opened. The answer is read at each call, which lets a test change it after
    // registering.
    WindowOpener opener()
    {
        return [this](const OpenRequest &r) {
            opened.push_back(r);
            // The first value marks the window as available, the second is whether the request was
            // accepted, and the last holds the members handed back.
            return OpenResult{true, accepted, answer};
        };
    }
};

OpenRequest request(const QString &name, std::map<QString, QString> members = {})
{
    OpenRequest r;
    r.name = name;
    r.members = std::move(members);
    return r;
}

} // namespace

TEST(WindowRegistry, RefusesMembersTheWindowDoesNotDeclare)
{
    ui::ScopedResponder responder;
    Session session;
    FakeWindow window;
    // Declares the members along with the opener. The registry checks names against this list in
    // both directions, for the request and for the result.
    session.windows().add(WindowSpec{QStringLiteral("Frm测试"), {QStringLiteral("Tname"), QStringLiteral("ResultDlg")}},
                          window.opener());
    struct Case {
        const char *what;
        std::map<QString, QString> request;
        std::map<QString, QString> result;
        bool refused;
    };
    const Case cases[] = {
        {"declared members both ways", {{"Tname", "支票"}}, {{"ResultDlg", "-1"}}, false},
        {"no members at all", {}, {}, false},
        {"a misspelt request member", {{"TName", "支票"}}, {}, true},
        {"a result member the window does not declare", {}, {{"Result", "1"}}, true},
    };
    for (const Case &c : cases) {
        // Set before the call because the opener copies it into its result.
        window.answer = c.result;
        if (c.refused)
            EXPECT_THROW(session.open(request(QStringLiteral("Frm测试"), c.request)), UnknownMember) << c.what;
        else
            EXPECT_TRUE(session.open(request(QStringLiteral("Frm测试"), c.request)).available) << c.what;
    }
    // A refused request never reaches the window.
    EXPECT_EQ(window.opened.size(), 3u);
    // An undeclared member is a mistake in the calling code, so it is thrown to the caller and the
    // user sees no message.
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST(WindowRegistry, ADeclarationOutlivesItsOpenerAndAMissingWindowIsReported)
{
    ui::ScopedResponder responder;
    WindowRegistry registry;
    // Windows of folders not in this build are declared from the start.
    EXPECT_EQ(registry.members(windows::kDataTablesName),
              (QStringList{windows::kSelTab, windows::kRowNoEdit, windows::kResultDlg}));
    // The request is well formed but has no window to go to: that gives a message and an
    // unavailable result, not an exception.
    const OpenResult missing = registry.open(request(windows::kDataTablesName, {{windows::kSelTab, QStringLiteral("银行")}}));
    EXPECT_FALSE(missing.available);
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("该功能窗口尚未提供：Frm票据打印_资料表")});
    // ... and still refuses a typo although no window is registered.
    EXPECT_THROW(registry.open(request(windows::kDataTablesName, {{QStringLiteral("SelTable"), {}}})), UnknownMember);

    FakeWindow window;
    // Registers an opener by name alone; the members are those already declared.
    registry.add(windows::kDataTablesName, window.opener());
    registry.remove(windows::kDataTablesName);
    EXPECT_FALSE(registry.has(windows::kDataTablesName));
    // remove takes away only the opener. The three declared members stay, so later requests can
    // still be checked.
    EXPECT_EQ(registry.members(windows::kDataTablesName).size(), 3);
}

TEST(WindowRegistry, LoadedWindowsAreCountedPerInstance)
{
    WindowRegistry registry;
    EXPECT_FALSE(registry.isLoaded(windows::kRegisterName));
    registry.enterLoaded(windows::kRegisterName);
    registry.enterLoaded(windows::kRegisterName); // a second register window
    // Two entered and one left: the count is 1, so the name still counts as loaded.
    registry.leaveLoaded(windows::kRegisterName);
    EXPECT_TRUE(registry.isLoaded(windows::kRegisterName));
    registry.leaveLoaded(windows::kRegisterName);
    registry.leaveLoaded(windows::kRegisterName); // once too often: no harm
    EXPECT_FALSE(registry.isLoaded(windows::kRegisterName));
    // Shows that the extra leave did not push the count below zero. At -1 this enter would only
    // bring it back to 0, and the check below would fail.
    registry.enterLoaded(windows::kRegisterName);
    EXPECT_TRUE(registry.isLoaded(windows::kRegisterName));
    EXPECT_FALSE(registry.isLoaded(windows::kDataTablesName));
}

// The helpers hide member names and text values from their callers. Each part sets the fake
// window's answer, calls a helper, then looks at the request that arrived last and at the value
// returned.
TEST(WindowRequests, TypedHelpersFillAndReadTheMembers)
{
    ui::ScopedResponder responder;
    Session session;
    FakeWindow tables, formula, reg;
    session.windows().add(windows::kDataTablesName, tables.opener());
    session.windows().add(windows::kFormulaEditorName, formula.opener());
    session.windows().add(windows::kRegisterName, reg.opener());

    // pick a data-table row: the picked ID, none for 0 or an empty answer
    tables.answer = {{windows::kResultDlg, QStringLiteral("42")}};
    EXPECT_EQ(windows::pickDataTableRow(session, QStringLiteral("银行")), 42);
    EXPECT_EQ(tables.opened.back().members.at(windows::kSelTab), QStringLiteral("银行"));
    EXPECT_EQ(tables.opened.back().members.at(windows::kRowNoEdit), QStringLiteral("-1"));
    EXPECT_TRUE(tables.opened.back().modal);
    // Both the text 0 and an empty text mean that no row was picked, so the helper must give
    // nullopt and not the ID 0.
    for (const char *none : {"0", ""}) {
        tables.answer = {{windows::kResultDlg, QString::fromUtf8(none)}};
        EXPECT_EQ(windows::pickDataTableRow(session, QStringLiteral("银行")), std::nullopt) << none;
    }

    // edit a formula: the text only after OK
    formula.answer = {{windows::kDialogResult, QStringLiteral("-1")}, {windows::kResultDlg, QStringLiteral("a+b")}};
    EXPECT_EQ(windows::editFormula(session, QStringLiteral("支票"), QStringLiteral("模板公式")), QStringLiteral("a+b"));
    EXPECT_EQ(formula.opened.back().members.at(windows::kTname), QStringLiteral("支票"));
    EXPECT_EQ(formula.opened.back().caption, QStringLiteral("模板公式"));
    formula.answer = {{windows::kDialogResult, QStringLiteral("0")}, {windows::kResultDlg, QString()}};
    // Cancel gives nullopt and not an empty string, so the caller can see that there is no new
    // text to store.
    EXPECT_EQ(windows::editFormula(session, QStringLiteral("支票"), QStringLiteral("模板公式")), std::nullopt);

    // open a register on a row: caption and mode text, the filter, not modal
    windows::openRegister(session, QStringLiteral("票据查询"), QStringLiteral("支票"), QStringLiteral("ID=7"));
    EXPECT_EQ(reg.opened.back().caption, QStringLiteral("票据查询 - 支票"));
    // The session keeps the same caption that went into the request.
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据查询 - 支票"));
    EXPECT_EQ(reg.opened.back().members.at(windows::kFilterStr), QStringLiteral("ID=7"));
    EXPECT_FALSE(reg.opened.back().modal);
    EXPECT_TRUE(responder.script.calls().empty());

    // the batch window asks 批量套打 itself: no account set, no right
    const size_t opened = reg.opened.size();
    // The helper checks the right before opening. It is denied here because the session has no
    // account set, so the window's request count must not change.
    EXPECT_FALSE(windows::openRegister(session, QStringLiteral("批量套打"), QStringLiteral("支票")).accepted);
    EXPECT_EQ(reg.opened.size(), opened);
    // The quotes around the user are empty because setUser was never called on this session.
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("用户\"\"没有\"批量套打\"权限！")});
}

TEST(Session, UserPanesOwnerAndChangeSignal)
{
    ui::ScopedResponder responder;
    Session session;
    FakePanes panes;
    // setUser has to work without panes, as this call comes before setPanes.
    session.setUser(QStringLiteral("出纳")); // no frame yet: kept, shown later
    session.setPanes(&panes);
    session.setUser(QStringLiteral("系统管理员"));
    EXPECT_EQ(session.user(), QStringLiteral("系统管理员"));
    EXPECT_EQ(panes.paneText(StatusPanes::User), QStringLiteral("系统管理员"));

    QWidget frame, other;
    // Owners are chosen in this order: the window passed in, else the main window, else none.
    EXPECT_EQ(session.ownerFor(nullptr), nullptr);
    session.setMainWindow(&frame);
    EXPECT_EQ(session.ownerFor(nullptr), &frame);
    EXPECT_EQ(session.ownerFor(&other), &other);

    QStringList changed;
    // A lambda connected without a context object is called directly, so the list is filled by the
    // time notifyChanged returns.
    QObject::connect(&session, &Session::changed, [&](const QString &table) { changed << table; });
    session.notifyChanged(QStringLiteral("票据账户"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("票据账户")});

    // Without an account set every right is denied, with the warning.
    session.setConStr(db::buildConStr(QStringLiteral("/no/such/账套.KVB")));
    EXPECT_TRUE(session.rightDenied(QStringLiteral("票据设计")));
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"票据设计\"权限！")});
}

TEST(Session, RightsOfTheLoggedInUserFromTheAccountSet)
{
    ui::ScopedResponder responder;
    test::Scratch scratch;
    Session session;
    // Works on a copy, since the test changes a right in the login table further down.
    session.setConStr(db::buildConStr(scratch.copyAccountSet()));
    session.setUser(QStringLiteral("系统管理员"));
    EXPECT_FALSE(session.rightDenied(QStringLiteral("票据设计")));
    {
        // The inner block closes this connection before the right is asked again.
        db::Connection c = session.openConnection();
        // The same session must see the change at once, so the right has to come from the table at
        // each question and not from the answer given before.
        c.exec(QStringLiteral("UPDATE 系统登录表 SET 票据设计=0 WHERE 用户名称=?"), {session.user()});
    }
    EXPECT_TRUE(session.rightDenied(QStringLiteral("票据设计")));
    // A name that is no right key never becomes a column name.
    EXPECT_TRUE(session.rightDenied(QStringLiteral("票据设计 FROM VER --")));
    // The two denials each gave a warning; the granted question at the start gave none.
    EXPECT_EQ(responder.script.texts().size(), 2);
}

// Each step writes to one log, so the expected list proves the order as well as what was left out.
TEST(Dispatcher, RightThenPreconditionThenHandler)
{
    ui::ScopedResponder responder;
    Dispatcher d;
    QStringList log;
    QStringList denied{QStringLiteral("删除票据")};
    // The callback returns true when the right is denied, not when it is granted.
    d.setRightsCheck([&](const QString &right) {
        log << QStringLiteral("right:") + right;
        return denied.contains(right);
    });
    bool ready = false;
    // The fields are id, caption, right, precondition and handler. The last two commands have
    // neither right nor precondition and go straight to a handler that throws.
    d.add(std::vector<Command>{
        {1305, QStringLiteral("删除票据"), QStringLiteral("删除票据"), [&] { log << "pre"; return true; }, [&] { log << "del"; }},
        {1301, QStringLiteral("新建票据"), QStringLiteral("新建票据"), [&] { log << "pre"; return ready; }, [&] { log << "new"; }},
        {0, QStringLiteral("坏命令"), {}, {}, [] { throw db::DbError(QStringLiteral("磁盘已满")); }},
        {0, QStringLiteral("缺表"), {}, {}, [] { throw db::DbError(QStringLiteral("no such table: 票据查询_")); }},
    });
    struct Case {
        const char *caption;
        bool readyBefore;
        QStringList expected;
    };
    const Case cases[] = {
        {"删除票据", false, {"right:删除票据"}},              // denied: nothing else runs
        {"新建票据", false, {"right:新建票据", "pre"}},        // precondition not met
        {"新建票据", true, {"right:新建票据", "pre", "new"}},
    };
    for (const Case &c : cases) {
        log.clear();
        ready = c.readyBefore;
        // run returns true even if the right or the precondition stops the command. It tells only
        // that the caption is known; an unknown one gives false below.
        EXPECT_TRUE(d.run(QString::fromUtf8(c.caption)));
        EXPECT_EQ(log, c.expected) << c.caption;
    }
    EXPECT_FALSE(d.run(QStringLiteral("没有的命令")));
    EXPECT_EQ(d.find(QStringLiteral("删除票据"))->id, 1305);

    // A failing command ends with its message; the dispatcher goes on.
    EXPECT_TRUE(d.run(QStringLiteral("坏命令")));
    // This is the only message so far, so the dispatcher added none of its own when the right was
    // denied or the precondition failed.
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("磁盘已满")});
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Critical);
    // The engine's own text never reaches the user as it is.
    EXPECT_TRUE(d.run(QStringLiteral("缺表")));
    // The table name is taken out of the engine's message and put into a sentence for the user,
    // whereas the text of the command before was shown unchanged.
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("数据表“票据查询_”不存在，不能执行此操作！"));
}

// A window's text in the message pane goes with the window (closed, or
// deleted), unless another text took its place; a tab or parent hidden
// around it leaves it.
TEST(Session, AWindowsMessageGoesWhenTheWindowCloses)
{
    enum class Then { Closed, Deleted, ParentHidden, Overwritten, AnotherWindowCloses };
    struct Case {
        const char *label;
        Then then;
        QString left;
    } cases[] = {
        {"closed", Then::Closed, StatusPanes::kReady},
        {"deleted", Then::Deleted, StatusPanes::kReady},
        {"its tab hidden", Then::ParentHidden, QStringLiteral("收款人")},
        {"another text took its place", Then::Overwritten, QStringLiteral("别的")},
        {"another window's text, that window closed", Then::AnotherWindowCloses, StatusPanes::kReady},
    };
    for (const Case &c : cases) {
        // A new session and new panes for each case, so no message or owner carries over.
        Session session;
        FakePanes panes;
        session.setPanes(&panes);
        QWidget tab;
        // A child of tab, which deletes it at the end of the case. In the Deleted case it has
        // already removed itself from its parent, so it is not deleted twice.
        auto *window = new QWidget(&tab);
        QWidget other;
        tab.show();
        other.show();
        // Ties the text to the window; this tie decides later whether the end of the window resets
        // the pane.
        session.showMessage(QStringLiteral("收款人"), window);
        EXPECT_EQ(panes.paneText(StatusPanes::Message), QStringLiteral("收款人")) << c.label;
        switch (c.then) {
        case Then::Closed: window->close(); break;
        // Deleting is not the same as close(), so the message has to be dropped when the object
        // goes as well.
        case Then::Deleted: delete window; break;
        // Hiding the parent hides the child too but does not close it, so the text must stay.
        case Then::ParentHidden: tab.hide(); break;
        case Then::Overwritten:
            // Writes to the pane without naming a window. The close that follows must see that its
            // own text is gone and leave the new one alone.
            session.setPaneText(StatusPanes::Message, QStringLiteral("别的"));
            window->close();
            break;
        case Then::AnotherWindowCloses:
            // The pane now belongs to other: closing window changes nothing, and only closing
            // other brings back the ready text.
            session.showMessage(QStringLiteral("出错了"), &other);
            window->close(); // no longer its text
            EXPECT_EQ(panes.paneText(StatusPanes::Message), QStringLiteral("出错了")) << c.label;
            other.close();
            break;
        }
        EXPECT_EQ(panes.paneText(StatusPanes::Message), c.left) << c.label;
    }
}

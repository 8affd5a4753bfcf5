// The register window's commands: the bars of each mode, rights, status
// marks and colours, the dispatch of 保存, 取消, the row copies, batch
// printing and the summary window, find and replace, import and export,
// frozen columns, page setup and printing, and the status colours dialog.
#include "fake_report_preview.h"
#include "core/modal.h"
#include "core/register_rows.h"
#include "core/report_runner.h"
#include "core/rights.h"
#include "core/windows.h"
#include "datatables/import_wizard.h"
#include "fillin/fillin_commands.h"
#include "platform/settings.h"
#include "platform/grid/frozen_columns.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "platform/xls/workbook.h"
#include "register_fixture.h"
#include "registers/register_dispatch.h"
#include "registers/register_exchange.h"
#include "registers/register_window.h"
#include "registers/summary_dialog.h"
#include "registers/status_colours.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace tw::test::registers {

using namespace tw::registers;
namespace w = core::windows;

namespace {

using tw::test::FakePreview;

// Takes just the titles of menus marked visible; a hidden menu is still part of the plan and keeps
// its items.
QStringList visibleTitles(const tw::core::BarPlan &plan)
{
    QStringList out;
    for (const tw::core::BarMenu &m : plan.menus)
        if (m.visible)
            out << m.title;
    return out;
}

} // namespace

// Common ground for the command tests: two templates, five rows in both tables of 发票, a fake
// preview, printers that write to a scratch folder, and a modal runner that works dialogs without
// a user. A test usually prepares the database, calls open() for a mode, runs commands by caption,
// and then checks the grid with column(), the database with stored() and the messages in
// responder.script.
class RegisterCommandsTest : public RegisterFixture {
    // The runner installed in SetUp captures this fixture and must not be called after it is gone.
    // This member's scope is the fixture's own lifetime.
    core::ScopedModalRunner modalRunner_;

protected:
    void SetUp() override
    {
        // Goes first, because the lines below already use what the base fixture prepares, such as
        // the connection and the session.
        RegisterFixture::SetUp();
        // The one field of 发票 that is not shown. Each row stores "12" in it, the same text as the
        // first customer, so a search that looked into hidden columns would give itself away.
        FieldRecord hidden = field(FieldType::TextBox, QStringLiteral("备注"));
        hidden.shown = false;
        makeTemplate(QStringLiteral("发票"),
                     {field(FieldType::TextBox, QStringLiteral("客户")),
                      field(FieldType::TextBox, QStringLiteral("单价"), {{1, "11"}, {2, "0.00"}}),
                      field(FieldType::TextBox, QStringLiteral("数量"), {{1, "11"}}), hidden});
        makeTemplate(QStringLiteral("收据"), {field(FieldType::TextBox, QStringLiteral("客户"))});
        // Picked to tell matches apart: "12" is a whole cell and also the start of "123", "AB"
        // tests the case of letters, and "1-1" holds the same character twice.
        const char *names[] = {"12", "123", "AB", "1-1", "丁"};
        // Row i gets 单价 i + 1 and 数量 10 - i, so 单价 rises from 1 to 5 while 数量 falls from 10 to 6.
        // Sorting by 数量 therefore reverses the rows, which the transfer test relies on.
        for (int i = 0; i < 5; ++i)
            for (const QString &t : {QStringLiteral("票据查询_发票"), QStringLiteral("批量套打_发票")})
                insertRow(t, {{QStringLiteral("客户"), QString::fromUtf8(names[i])},
                              {QStringLiteral("单价"), i + 1},
                              {QStringLiteral("数量"), 10 - i},
                              {QStringLiteral("备注"), QStringLiteral("12")}});
        core::setReportPreview(session, &preview);
        // Stands in for running a dialog. The import wizard is handed to drive, or left untouched
        // when no test has set it, and a progress dialog is ticked to its end. For other dialogs
        // the runner does nothing.
        core::setModalRunner([this](QDialog &d) {
            if (auto *wizard = dynamic_cast<datatables::FrmImport *>(&d)) {
                if (drive)
                    drive(*wizard);
                return;
            }
            if (auto *p = dynamic_cast<core::ReportProgressDialog *>(&d)) {
                // Kept because the dialog may be gone by the time a test asks which command, 打印 or
                // 预览, started it.
                progressTitle = p->windowTitle();
                // There is no waiting on a real timer: the ticks are made by hand until the dialog
                // switches its timer off.
                while (p->timerOn())
                    p->tick();
            }
        });
    }
    void TearDown() override
    {
        // The session was given the address of preview, a member of this class, which is destroyed
        // before the base class. The pointer is withdrawn while both still exist.
        core::setReportPreview(session, nullptr);
    }

    // Gives the 票据查询 table of 发票 the columns that the 票据管理 query selects by name. Tests call it
    // before opening that mode. 票据号码 is 255 wide, and each mark has room for a single character.
    void addManagementColumns()
    {
        for (const QString &m : managementColumns())
            conn->addColumn(QStringLiteral("票据查询_发票"),
                            db::ColumnDef{m, db::ColumnType::Text, m == QStringLiteral("票据号码") ? 255 : 1});
    }

    // The work mode is set on the session before the form is built and loaded, because the form
    // takes its mode and template from there. The caller owns the window.
    std::unique_ptr<RegisterForm> open(const core::WorkMode &work)
    {
        session.setLoadMode(work);
        auto f = std::make_unique<RegisterForm>(session);
        f->load();
        return f;
    }

    // The result says whether the caption names a command, not whether the command did its work:
    // one that is refused in the present mode still returns true.
    static bool run(RegisterForm &f, const QString &caption) { return f.commands()->RunRegisterCommand(caption); }

    // Reads the displayed texts through the proxy, row by row in grid order, so edits not yet
    // saved are included.
    static QStringList column(RegisterForm &f, const QString &name)
    {
        QStringList out;
        const int col = f.recordSet().columnIndex(name);
        for (int r = 0; r < f.proxy()->rowCount(); ++r)
            out << f.proxy()->index(r, col).data().toString();
        return out;
    }

    // Returns the first column of each result row as text. It asks the database, so it shows what
    // has been saved, in contrast to column().
    QStringList stored(const QString &sql)
    {
        QStringList out;
        for (const auto &row : conn->query(sql).rows)
            out << db::toText(row.at(0));
        return out;
    }

    // The status commands' states: toolbar 出票 报销 核销 作废, then the
    // 管理 items 出票 … 作废 and 反出票 … 反作废, "1" for enabled.
    static QString statusStates(RegisterCommands &c)
    {
        QString s;
        // On a row without marks the result is "1001 10010000": 出票 and 作废 can be chosen on the
        // toolbar and in the menu, and none of the reverse commands can.
        for (int id : {141, 142, 143, 144})
            s += c.toolAction(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        s += QLatin1Char(' ');
        for (int id : {141, 142, 143, 144, 151, 152, 153, 154})
            s += c.menuAction(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    // Column 6 is 客户 in 票据管理, the first one after ID and the five management columns. Making a
    // cell current does not send clicked() in Qt, so the signal is emitted by hand to act like a
    // real click.
    static void click(RegisterForm &f, int row)
    {
        const QModelIndex i = f.proxy()->index(row, 6);
        f.view()->setCurrentIndex(i);
        emit f.view()->clicked(i);
    }

    // A window of the registry answered by a fake: the request is kept,
    // the result given.
    void fakeWindow(const QString &name, core::OpenResult result, core::OpenRequest *seen = nullptr,
                    std::function<void()> also = {})
    {
        // The result, the callback and the pointer are copied into the handler, so the arguments
        // may be temporaries, but the request behind seen must live as long as the window can be
        // opened. The request is stored before the callback runs.
        session.windows().add(name, [result, seen, also](const core::OpenRequest &r) {
            if (seen)
                *seen = r;
            if (also)
                also();
            return result;
        });
    }

    // Clears the old selection first and then adds rows one at a time, which allows gaps such as 0
    // and 2. The Rows flag widens the single index in column 1 to its whole row.
    void selectRows(RegisterForm &f, std::initializer_list<int> rows)
    {
        f.view()->clearSelection();
        for (int r : rows)
            f.view()->selectionModel()->select(f.proxy()->index(r, 1),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    print::PdfPrinters printers{scratch_.path(QString())};
    // Declared after printers, whose address it holds, so it is destroyed first.
    print::ScopedPrinters scope{&printers};
    FakePreview preview;
    QString progressTitle;
    // Set by the import test to work through the wizard. It may capture locals of that test by
    // reference, so it must be called while the test is running.
    std::function<void(datatables::FrmImport &)> drive;
};

// ---- bars --------------------------------------------------------------------------------

TEST(RegisterBars, EachModeShowsItsMenusItemsAndButtons)
{
    const QStringList fileAll{"打印", "预览", "|", "页面设置", "|", "导入", "导出", "|", "退出"};
    const QStringList fileResults{"打印", "预览", "|", "页面设置", "|", "导出", "|", "退出"};
    const QStringList edit{"查找", "|", "替换", "排序", "过滤", "列属性", "|", "冻结列", "行高"};
    const QStringList operateQuery{"保存", "取消", "|", "连续套打", "|", "删除行", "|", "数据转入套打表",
                                   "|", "票据汇总", "|", "计算器"};
    const QStringList operateBatch{"保存", "取消", "|", "连续套打", "|", "新增行", "删除行", "|", "数据转入查询表",
                                   "|", "票据汇总", "|", "计算器"};
    // Expected in every mode, because the 管理 menu is hidden as a whole and its items are left as
    // they are.
    const QStringList manage{"号码登记", "|", "出票", "报销", "核销", "作废", "|", "反出票", "反报销", "反核销", "反作废"};
    // The toolbar is made of parts: the management buttons, then head, then one of the two tails,
    // which differ in 新增行 for the batch mode.
    const QStringList tail{"|", "打印", "预览", "|", "删除行", "|", "导入", "导出", "|", "排序", "过滤", "列属性", "|", "退出"};
    const QStringList head{"保存", "取消", "|", "替换", "|", "票据汇总", "|", "连续套打"};
    const QStringList batchTail{"|", "打印", "预览", "|", "新增行", "删除行", "|", "导入", "导出", "|",
                                "排序", "过滤", "列属性", "|", "退出"};
    struct Case {
        RegisterMode mode;
        QStringList menus, file, operate, toolbar;
    } cases[] = {
        {RegisterMode::Query, {"文件(&F)", "编辑(&E)", "操作(&O)"}, fileAll, operateQuery, head + tail},
        {RegisterMode::Batch, {"文件(&F)", "编辑(&E)", "操作(&O)"}, fileAll, operateBatch, head + batchTail},
        {RegisterMode::Management,
         {"文件(&F)", "编辑(&E)", "操作(&O)", "管理(&M)"},
         fileAll,
         operateQuery,
         QStringList{"号码登记", "|", "出票", "报销", "核销", "作废", "|"} + head + tail},
        {RegisterMode::SingleSummary, {"文件(&F)"}, fileResults, {}, {"打印", "预览", "|", "导出", "|", "退出"}},
        {RegisterMode::MultiSummary, {"文件(&F)"}, fileResults, {}, {"打印", "预览", "|", "导出", "|", "退出"}},
        {RegisterMode::Linked, {"文件(&F)"}, fileResults, {}, {"打印", "预览", "|", "导出", "|", "退出"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(modeName(c.mode).toStdString());
        const tw::core::BarPlan plan = planRegisterBars(c.mode);
        EXPECT_EQ(visibleTitles(plan), c.menus);
        EXPECT_EQ(tw::core::shownItems(plan.menus[0].items), c.file);
        // The summary and linked modes show nothing but the file menu and leave this list empty,
        // so their edit and operate menus are not compared.
        if (!c.operate.isEmpty()) {
            EXPECT_EQ(tw::core::shownItems(plan.menus[1].items), edit);
            EXPECT_EQ(tw::core::shownItems(plan.menus[2].items), c.operate);
        }
        EXPECT_EQ(tw::core::shownItems(plan.menus[3].items), manage); // items stay, the menu hides
        EXPECT_EQ(tw::core::shownItems(plan.toolbar), c.toolbar);
        // The plan keeps the full row of buttons for each mode and hides those that do not apply:
        // 5 for management, 5 in the head and 10 in the tail. It is an ASSERT because the loop
        // below indexes up to 19.
        ASSERT_EQ(plan.toolbar.size(), 20u);
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(plan.toolbar[i].enabled, i < 1 || i > 4) << i; // 出票 … 作废 start disabled
    }
    // Any other mode text trims nothing.
    const tw::core::BarPlan other = planRegisterBars(RegisterMode::Other);
    // A mode that is not recognised keeps all four menus, 管理 included.
    EXPECT_EQ(visibleTitles(other).size(), 4);
    // Each command counts once, however many bars show it: 6 in the file menu, 7 in edit, 9 in
    // operate with both transfers and 新增行, and 9 in 管理.
    EXPECT_EQ(registerCommandTable().size(), 31u);
}

TEST_F(RegisterCommandsTest, TheWindowCarriesTheBarsOfItsMode)
{
    addManagementColumns();
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    // The commands belong to the window, so this reference may be used as long as f exists.
    RegisterCommands &c = *f->commands();
    EXPECT_EQ(c.toolBar()->objectName(), "Standard");
    EXPECT_EQ(c.toolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The button widget is made by the toolbar for the action; it has to exist before its size can
    // be read.
    QWidget *button = c.toolBar()->widgetForAction(c.toolAction(101));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size(), QSize(56, 42));
    // No row has been clicked yet, so there is no bill whose status could enable 出票.
    EXPECT_FALSE(c.toolAction(141)->isEnabled());
    EXPECT_TRUE(c.toolAction(140)->isEnabled());
    EXPECT_TRUE(c.menu(RegisterMenu::Manage)->menuAction()->isVisible());
    EXPECT_FALSE(c.toolAction(141)->icon().isNull());
    EXPECT_EQ(c.menuBar()->font().pointSize(), 9);
    // A caption of no command does nothing.
    EXPECT_FALSE(run(*f, QStringLiteral("不存在")));
}

// Every mode hides items of its own: the bars keep one separator between
// shown groups, none doubled, none at an end.
TEST_F(RegisterCommandsTest, BarsShowSeparatorsOnlyBetweenShownItems)
{
    addManagementColumns();
    for (const char *mode : {"票据查询", "批量套打", "票据管理"}) {
        auto f = open({QString::fromUtf8(mode), QStringLiteral("发票")});
        std::vector<QWidget *> bars = {f->commands()->toolBar()};
        for (RegisterMenu m : {RegisterMenu::File, RegisterMenu::Edit, RegisterMenu::Operate, RegisterMenu::Manage})
            bars.push_back(f->commands()->menu(m));
        for (QWidget *bar : bars) {
            // Writes a bar as a short text, x for a command and a bar character for a separator.
            // "xx|x" passes, while "x||x", "|x" and "x|" each fail one of the conditions.
            QString shown;
            for (QAction *a : bar->actions())
                if (a->isVisible())
                    shown += a->isSeparator() ? QLatin1Char('|') : QLatin1Char('x');
            EXPECT_FALSE(shown.contains(QStringLiteral("||")) || shown.startsWith(QLatin1Char('|'))
                         || shown.endsWith(QLatin1Char('|')))
                << mode << " " << bar->metaObject()->className() << " " << shown.toStdString();
        }
    }
}

// The window's bars are built from the rows: each menu and the toolbar show
// what the mode's plan lists, in its order, with its lines.
TEST_F(RegisterCommandsTest, BuiltBarsShowThePlanOfTheirMode)
{
    addManagementColumns();
    // Lists a bar in the same form as shownItems gives for the plan, captions with a bar character
    // for separators, so the two lists can be compared directly.
    auto shown = [](const QWidget *bar) {
        QStringList out;
        for (QAction *a : bar->actions())
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    for (const char *mode : {"票据查询", "批量套打", "票据管理"}) {
        SCOPED_TRACE(mode);
        auto f = open({QString::fromUtf8(mode), QStringLiteral("发票")});
        const tw::core::BarPlan plan = planRegisterBars(f->mode());
        const RegisterMenu menus[] = {RegisterMenu::File, RegisterMenu::Edit, RegisterMenu::Operate,
                                      RegisterMenu::Manage};
        for (RegisterMenu m : menus) {
            // The menu's enum value is used as its position in the plan, so the order of
            // RegisterMenu and the order of the planned menus must stay the same.
            const tw::core::BarMenu &planned = plan.menus[size_t(m)];
            QMenu *built = f->commands()->menu(m);
            EXPECT_EQ(built->title(), planned.title);
            EXPECT_EQ(built->menuAction()->isVisible(), planned.visible);
            EXPECT_EQ(shown(built), tw::core::shownItems(planned.items)) << planned.title.toStdString();
            // Goes through hidden items as well: an item the mode does not show still has its
            // action, with the planned caption.
            for (const tw::core::BarItem &item : planned.items)
                EXPECT_EQ(f->commands()->menuAction(item.id)->text(), item.caption);
        }
        EXPECT_EQ(shown(f->commands()->toolBar()), tw::core::shownItems(plan.toolbar));
    }
}

// The one window shown again in another mode takes that mode's bars and
// commands: 批量套打 over 票据管理 has 新增行 and no 管理 menu, and the
// management commands no longer run; 票据管理 again brings them back.
TEST_F(RegisterCommandsTest, AWindowTakingAnotherModeTakesItsBars)
{
    addManagementColumns();
    auto shown = [](const QWidget *bar) {
        QStringList out;
        for (QAction *a : bar->actions())
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    int registrations = 0;
    // The fake is cancelled each time, so opening it counts a registration but brings no result
    // back to the register.
    fakeWindow(w::kNumberRegistrationName, {true, false, {}}, nullptr, [&] { ++registrations; });
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    // Starts from 票据管理, goes back to it and ends in 批量套打, so the management bars are both taken
    // away and restored. The final mode also matters for 新增行 after the loop.
    for (const char *mode : {"批量套打", "票据管理", "票据查询", "批量套打"}) {
        SCOPED_TRACE(mode);
        // The same form is used again instead of a new one. ASSERT stops here if the change is
        // refused, because the checks below would then compare the wrong mode.
        ASSERT_TRUE(f->showFor({QString::fromUtf8(mode), QStringLiteral("发票")}));
        const tw::core::BarPlan plan = planRegisterBars(f->mode());
        RegisterCommands &c = *f->commands();
        EXPECT_EQ(shown(c.toolBar()), tw::core::shownItems(plan.toolbar));
        EXPECT_EQ(c.menu(RegisterMenu::Manage)->menuAction()->isVisible(), f->mode() == RegisterMode::Management);
        EXPECT_EQ(shown(c.menu(RegisterMenu::Operate)), tw::core::shownItems(plan.menus[2].items));
        // A second toolbar would mean that the bars of the former mode were left in the window.
        EXPECT_EQ(f->findChildren<QToolBar *>().size(), 1);
        // Messages and counts from the previous round are dropped, so the checks below see this
        // mode's answer alone.
        responder.script.clear();
        registrations = 0;
        run(*f, QStringLiteral("号码登记"));
        if (f->mode() == RegisterMode::Management) {
            EXPECT_EQ(registrations, 1);
        } else {
            EXPECT_EQ(registrations, 0);
            EXPECT_EQ(responder.script.texts(), QStringList{commandNotOffered("号码登记", modeName(f->mode()))});
        }
    }
    const int rows = f->proxy()->rowCount();
    // Runs in 批量套打, the last mode of the loop and the one whose bars offer this command.
    run(*f, QStringLiteral("新增行"));
    EXPECT_EQ(f->proxy()->rowCount(), rows + 1);
}

// A linked query's result offers printing and exporting only: a command
// of the tables says it does not apply, in Chinese, and runs nothing.
TEST_F(RegisterCommandsTest, ALinkedResultOffersOnlyWhatAppliesToIt)
{
    int registrations = 0;
    fakeWindow(w::kNumberRegistrationName, {true, true, {}}, nullptr, [&] { ++registrations; });
    session.setLoadMode({QStringLiteral("多票联查"), QString()});
    RegisterForm f(session);
    // Set between construction and load(), because load() runs this statement. That is why the
    // test does not use open(), which loads at once.
    f.MySum = QStringLiteral("SELECT '发票' AS 票据模板名称, 客户 FROM 票据查询_发票");
    f.load();
    // The rows must really be there; otherwise the unchanged count at the end would prove nothing.
    ASSERT_EQ(f.recordSet().rowCount(), 5);
    for (const char *caption : {"号码登记", "出票", "新增行", "导入", "保存", "数据转入套打表", "列属性"}) {
        responder.script.clear();
        // The refusal still counts as handled: the caption is known, and the message names the
        // command and the mode.
        EXPECT_TRUE(run(f, QString::fromUtf8(caption)));
        EXPECT_EQ(responder.script.texts(), QStringList{commandNotOffered(QString::fromUtf8(caption), "多票联查")})
            << caption;
    }
    // The fake would have counted an opened window, and 新增行 would have changed the row count
    // below.
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(f.recordSet().rowCount(), 5);
    EXPECT_EQ(tw::core::shownItems(planRegisterBars(RegisterMode::Linked).toolbar),
              (QStringList{"打印", "预览", "|", "导出", "|", "退出"}));
}

// ---- rights --------------------------------------------------------------------------------

TEST(RegisterRights, GuardedCommandsAskTheModesRightMapped)
{
    // The right that is read and the right that is named in the refusal can differ: exporting a
    // 单票汇总 reads 票据查询_汇总 but is reported as 单票汇总_导出. 票据管理 uses the rights of 票据查询, and a reverse
    // command asks the same right as its forward one.
    struct Case {
        const char *caption;
        const char *mode;
        const char *column; // read
        const char *shown;  // named when denied
    } cases[] = {
        {"导出", "票据查询", "票据查询_导出", "票据查询_导出"},
        {"导出", "票据管理", "票据查询_导出", "票据查询_导出"},
        {"导出", "单票汇总", "票据查询_汇总", "单票汇总_导出"},
        {"导出", "多票联查", "多票联查", "多票联查"},
        {"导出", "多票汇总", "多票联查", "多票联查"},
        {"导入", "批量套打", "批量套打_导入", "批量套打_导入"},
        {"删除行", "票据管理", "票据查询_删除", "票据查询_删除"},
        {"票据汇总", "票据管理", "票据查询_汇总", "票据查询_汇总"},
        {"连续套打", "批量套打", "批量套打_连续套打", "批量套打_连续套打"},
        {"新增行", "票据查询", "批量套打_新增", "批量套打_新增"},
        {"号码登记", "票据管理", "票据登记", "票据登记"},
        {"出票", "票据管理", "领用票据", "领用票据"},
        {"报销", "票据管理", "报销票据", "报销票据"},
        {"核销", "票据管理", "核销票据", "核销票据"},
        {"作废", "票据管理", "作废票据", "作废票据"},
        {"反出票", "票据管理", "领用票据", "领用票据"},
        {"反作废", "票据管理", "作废票据", "作废票据"},
    };
    for (const Case &c : cases) {
        const tw::core::Command *cmd = registerCommand(QString::fromUtf8(c.caption));
        // ASSERT guards the pointer, which is dereferenced in the next lines.
        ASSERT_TRUE(cmd);
        // Two steps: the command and the mode give the name of a right, and resolveRight then maps
        // that name to the column to read and the name to show, depending on which window asks.
        const QString right = tw::core::commandRight(*cmd, QString::fromUtf8(c.mode));
        const core::RightLookup l = core::resolveRight(
            cmd->rightKind == tw::core::RightKind::MainWindow ? core::RightsCaller::MainWindow : core::RightsCaller::Register, right);
        EXPECT_EQ(l.column, QString::fromUtf8(c.column)) << c.caption << " " << c.mode;
        EXPECT_EQ(l.shownName, QString::fromUtf8(c.shown)) << c.caption << " " << c.mode;
    }
    // Commands without a right give an empty name, so there is nothing to look up for them.
    for (const char *free : {"保存", "取消", "打印", "排序", "数据转入套打表", "冻结列"})
        EXPECT_TRUE(tw::core::commandRight(*registerCommand(QString::fromUtf8(free)), QStringLiteral("票据查询")).isEmpty());
}

TEST_F(RegisterCommandsTest, ADeniedRightWarnsAndStopsTheCommand)
{
    addManagementColumns();
    // Withdraws three rights from the fixture's own user, before the window is opened.
    conn->exec(QStringLiteral("UPDATE 系统登录表 SET 票据查询_导出=0, 票据查询_删除=0, 领用票据=0 WHERE 用户名称=?"),
               {session.user()});
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    // Drops what opening the window may have reported, so the list holds the refusal alone.
    responder.script.clear();
    run(*f, QStringLiteral("导出"));
    EXPECT_EQ(responder.script.texts(), QStringList{core::deniedMessage(session.user(), "票据查询_导出")});
    // A row is selected so that 删除行 has something to delete. The unchanged row count is then due
    // to the missing right, not to an empty selection.
    selectRows(*f, {0});
    run(*f, QStringLiteral("删除行"));
    EXPECT_EQ(responder.script.lastText(), core::deniedMessage(session.user(), "票据查询_删除"));
    EXPECT_EQ(f->proxy()->rowCount(), 5);
    EXPECT_FALSE(f->IsChanged);
    // 出票 asks 领用票据: refused, the row keeps no mark.
    run(*f, QStringLiteral("出票"));
    EXPECT_EQ(responder.script.lastText(), core::deniedMessage(session.user(), "领用票据"));
    EXPECT_FALSE(f->IsChanged);
}

// ---- status marks ----------------------------------------------------------------------------

TEST(StatusMarks, TheFirstMarkEnablesTheLastColours)
{
    using S = StatusCommandStates;
    // The states list the four toolbar buttons first, then the eight menu items, forward commands
    // before reverse ones. The colour is a position counted from 1, so an unmarked row has 1 and a
    // voided one 5, which is StatusColor[0] and [4] in the window.
    struct Case {
        Marks marks;
        BillStatus status;
        int colour;
        S states;
    } cases[] = {
        {{false, false, false, false}, BillStatus::None, 1, S{{true, false, false, true}, {true, false, false, true, false, false, false, false}}},
        {{true, false, false, false}, BillStatus::Issued, 2, S{{false, true, false, true}, {false, true, false, true, true, false, false, false}}},
        {{false, true, false, false}, BillStatus::Reimbursed, 3, S{{false, false, true, true}, {false, false, true, true, false, true, false, false}}},
        {{false, false, true, false}, BillStatus::WrittenOff, 4, S{{false, false, false, true}, {false, false, false, true, false, false, true, false}}},
        {{false, false, false, true}, BillStatus::Voided, 5, S{{false, false, false, false}, {false, false, false, false, false, false, false, true}}},
        // Two marks (an imported row): states of the first, colour of the last.
        {{true, false, true, false}, BillStatus::Issued, 4, S{{false, true, false, true}, {false, true, false, true, true, false, false, false}}},
    };
    for (const Case &c : cases) {
        // For 出票 and 核销 together the first mark makes the status Issued, while the last one gives
        // colour 4.
        EXPECT_EQ(statusOf(c.marks), c.status);
        EXPECT_EQ(colourPosition(c.marks), c.colour);
        EXPECT_EQ(statusCommandStates(c.status), c.states) << int(c.status);
    }
    // Only the tick itself counts as a mark. Null, an empty text and another character such as "x"
    // all read as not marked.
    EXPECT_EQ(marksOf({QVariant(), QVariant(QString()), QVariant(QStringLiteral("√")), QVariant(QStringLiteral("x"))}),
              (Marks{false, false, true, false}));
}

TEST_F(RegisterCommandsTest, StatusCommandsMarkTheCurrentRowAndTheViewFollows)
{
    addManagementColumns();
    // Gives the last row two marks at once, which the status commands never leave behind because
    // each clears the other marks.
    conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 出票='√', 核销='√' WHERE 客户='丁'"));
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    RegisterCommands &c = *f->commands();
    auto toolbarStates = [&] { return statusStates(c); };
    // Column 8 is 数量, an ordinary field column, so the check shows that the status colours the row
    // beyond its mark columns.
    auto background = [&](int row) { return f->proxy()->index(row, 8).data(Qt::BackgroundRole).value<QColor>(); };
    const std::vector<QColor> &colours = f->StatusColor;
    // Before the first click the four toolbar buttons are off, while the eight menu items are
    // still on.
    EXPECT_EQ(toolbarStates(), "0000 11111111"); // as built until a cell is clicked
    EXPECT_EQ(background(0), colours[0]);
    EXPECT_EQ(background(4), colours[3]); // 出票 and 核销: the last mark colours

    click(*f, 4);
    EXPECT_EQ(toolbarStates(), "0101 01011000"); // the first mark (出票) enables

    // Adds up the rows named in each dataChanged signal, from first to last inclusive, so a
    // repaint of the whole grid would count 5 instead of 1.
    int changedRows = 0;
    QObject::connect(f->proxy(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) { changedRows += b.row() - a.row() + 1; });
    click(*f, 0);
    EXPECT_EQ(toolbarStates(), "1001 10010000");
    // From here row 0 goes through 出票, 报销, 反报销 and 作废 in turn, and each step starts from the mark
    // the previous one left.
    run(*f, QStringLiteral("出票"));
    EXPECT_EQ(changedRows, 1); // only the row changed is repainted
    EXPECT_TRUE(f->IsChanged);
    EXPECT_EQ(column(*f, QStringLiteral("出票"))[0], "√");
    EXPECT_EQ(background(0), colours[1]);
    EXPECT_EQ(toolbarStates(), "0101 01011000");
    run(*f, QStringLiteral("报销"));
    EXPECT_EQ(column(*f, QStringLiteral("出票"))[0], ""); // exclusive
    EXPECT_EQ(column(*f, QStringLiteral("报销"))[0], "√");
    run(*f, QStringLiteral("反报销"));
    // Taking back 报销 leaves the row without a mark; it does not return to the earlier 出票.
    EXPECT_EQ(toolbarStates(), "1001 10010000");
    EXPECT_EQ(background(0), colours[0]);

    // A header click recolours but leaves the states.
    run(*f, QStringLiteral("作废"));
    EXPECT_EQ(toolbarStates(), "0000 00000001");
    // Emitting the signal acts as a click on the header of column 2. The current row stays voided,
    // so both the states and the colour must survive it.
    emit f->view()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(toolbarStates(), "0000 00000001");
    EXPECT_EQ(background(0), colours[4]);

    // 取消 brings back the stored marks, unasked.
    responder.script.clear();
    // None of the marks above was saved, so the reload returns row 0 to having no mark.
    run(*f, QStringLiteral("取消"));
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_FALSE(f->IsChanged);
    EXPECT_EQ(column(*f, QStringLiteral("作废"))[0], "");
    EXPECT_EQ(background(0), colours[0]);
}

// A mark cleared by a status command or its reverse is stored as Null,
// never as an empty text: the summaries group by the marks.
TEST_F(RegisterCommandsTest, ClearedMarksAreStoredAsNull)
{
    addManagementColumns();
    // Each row starts out voided, so the commands below have a mark to clear.
    conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 作废='√'"));
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    click(*f, 0);
    run(*f, QStringLiteral("反作废"));
    click(*f, 1);
    // The row is voided and its 出票 button is disabled, but a command run by its caption is still
    // carried out.
    run(*f, QStringLiteral("出票")); // clears 作废
    run(*f, QStringLiteral("报销")); // clears 出票
    // Has to come before the queries, which read the database and not the pending rows.
    run(*f, QStringLiteral("保存"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM 票据查询_发票 WHERE 出票='' OR 报销='' OR 核销='' OR 作废=''")),
              QStringList{"0"});
    // Two rows have lost 作废: row 0 through the reverse command, and row 1 when 出票 replaced it. The
    // other three keep their tick.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM 票据查询_发票 WHERE 作废 IS NULL")), QStringList{"2"});
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM 票据查询_发票 WHERE 出票 IS NULL AND 报销='√'")),
              QStringList{"1"});
}

// Clicks on the frozen columns and keyboard moves change the current row as
// much as clicks on the grid: the status commands follow each of them.
TEST_F(RegisterCommandsTest, StatusCommandsFollowEveryClickAndKeyMove)
{
    addManagementColumns();
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    f->resize(900, 600);
    // The window must be shown and laid out before visualRect gives usable positions and the
    // frozen part counts as visible.
    f->show();
    QApplication::processEvents();
    RegisterCommands &c = *f->commands();
    auto states = [&] { return statusStates(c); };
    QTableView *frozen = f->frozen()->view();
    ASSERT_TRUE(frozen->isVisible());
    // Sends a real press and release to the centre of the cell, through the viewport, where a
    // table view receives its mouse events. Unlike click() it emits no signal itself, so the view
    // has to react on its own.
    auto press = [](QTableView *v, int row, int column) {
        const QPoint at = v->visualRect(v->model()->index(row, column)).center();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(at), QPointF(v->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &e);
        }
    };
    // Keys go to the main view even after a click in the frozen part, which works only if both
    // share the current row.
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(f->view(), &e);
    };
    // 票据号码 lies among the frozen columns, so a press on it is handled by the frozen view.
    const int number = f->recordSet().columnIndex(QStringLiteral("票据号码"));
    // The expected patterns, toolbar first and menu after the blank. For issued, "0101 01011000"
    // allows 报销 and 作废, and in the menu also 反出票.
    const QString none = "1001 10010000", issued = "0101 01011000", reimbursed = "0011 00110100",
                  voided = "0000 00000001";

    press(frozen, 0, number);
    run(*f, QStringLiteral("出票"));
    EXPECT_EQ(states(), issued);
    press(frozen, 1, number);
    EXPECT_EQ(states(), none);
    run(*f, QStringLiteral("出票"));
    run(*f, QStringLiteral("报销"));
    EXPECT_EQ(states(), reimbursed);
    press(frozen, 2, number);
    EXPECT_EQ(states(), none);
    run(*f, QStringLiteral("作废"));
    EXPECT_EQ(states(), voided);
    // The three rows now carry different marks: row 0 出票, row 1 报销, row 2 作废. The moves below can
    // therefore be told apart by the states alone.
    EXPECT_EQ(column(*f, QStringLiteral("作废")), (QStringList{"", "", "√", "", ""}));

    press(frozen, 0, number); // back on the first row, in the frozen columns
    EXPECT_EQ(states(), issued);
    key(Qt::Key_Down);
    EXPECT_EQ(states(), reimbursed);
    key(Qt::Key_Down);
    EXPECT_EQ(states(), voided);
    key(Qt::Key_Down);
    EXPECT_EQ(states(), none);
    // 客户 is in the scrolling part, so this press reaches the main view instead of the frozen one.
    press(f->view(), 1, f->recordSet().columnIndex(QStringLiteral("客户"))); // and in the scrolling part
    EXPECT_EQ(states(), reimbursed);
    key(Qt::Key_Up);
    EXPECT_EQ(states(), issued);
}

TEST_F(RegisterCommandsTest, StatusCommandsOnAnEmptyRegisterDoNothing)
{
    addManagementColumns();
    // Emptied before opening, so the window loads without a row and no current row exists for 出票
    // to mark.
    conn->exec(QStringLiteral("DELETE FROM 票据查询_发票"));
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    run(*f, QStringLiteral("出票"));
    EXPECT_FALSE(f->IsChanged);
    EXPECT_FALSE(f->commands()->toolAction(141)->isEnabled());
}

TEST_F(RegisterCommandsTest, RefreshStatusViewOnAHundredThousandRows)
{
    addManagementColumns();
    {
        // One transaction around the inserts, because committing each of them separately would be
        // far slower. The block ends it before the window reads the table.
        db::Transaction t(*conn);
        // Marks a row unless its number divides by 3. From 0 to 99,999 there are 33,334 such
        // numbers, which leaves 66,666 marked rows.
        for (int i = 0; i < 100000; ++i)
            conn->exec(QStringLiteral("INSERT INTO 票据查询_发票 (客户, 出票) VALUES (?, ?)"),
                       {QString::number(i), i % 3 ? QStringLiteral("√") : QString()});
        t.commit();
    }
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    f->resize(900, 600);
    f->show();
    // A row in the middle becomes current, so the refresh below also has a status to show.
    click(*f, 50000);
    f->commands()->RefreshStatusView();
    f->view()->viewport()->repaint();
    // Every row's colour as the painting asks it (the recolouring of all rows).
    int issued = 0;
    for (int r = 0; r < f->proxy()->rowCount(); ++r)
        issued += f->proxy()->index(r, 8).data(Qt::BackgroundRole).value<QColor>() == f->StatusColor[1];
    EXPECT_EQ(issued, 66666); // i % 3 != 0 of 100,000; the fixture rows carry no mark
}

// ---- 保存, 取消, row copies, batch printing, summary -----------------------------------------

TEST_F(RegisterCommandsTest, SaveWritesAndSaysSoCancelDropsUnasked)
{
    auto f = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    // Writes to the record directly instead of through a cell editor, so the changed flag is set
    // by hand in the next line. recordAt translates the grid row into the record's own number.
    f->recordSet().setValue(f->proxy()->recordAt(0), QStringLiteral("客户"), QStringLiteral("新"));
    f->IsChanged = true;
    responder.script.clear();
    run(*f, QStringLiteral("保存"));
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgSaved});
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Information);
    EXPECT_FALSE(f->IsChanged);
    // Read from the database, which shows that 保存 wrote the value and did not merely clear the
    // flag.
    EXPECT_EQ(stored(QStringLiteral("SELECT 客户 FROM 批量套打_发票 ORDER BY ID")).front(), "新");

    selectRows(*f, {0, 1});
    // The rows leave the grid at once, but the deletion is still pending, which is why 取消 can
    // bring the count back to 5.
    run(*f, QStringLiteral("删除行"));
    EXPECT_TRUE(f->IsChanged);
    EXPECT_EQ(f->proxy()->rowCount(), 3);
    responder.script.clear();
    run(*f, QStringLiteral("取消"));
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_FALSE(f->IsChanged);
    EXPECT_EQ(f->proxy()->rowCount(), 5);
    // 保存 with nothing pending still says so.
    run(*f, QStringLiteral("保存"));
    EXPECT_EQ(responder.script.lastText(), kMsgSaved);
}

TEST_F(RegisterCommandsTest, TransfersAppendTheFilteredRowsInOrderEveryTime)
{
    addManagementColumns();
    conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 票据号码='N1', 出票='√'"));
    // The target starts empty, so the expected list below holds transferred rows alone.
    conn->exec(QStringLiteral("DELETE FROM 批量套打_发票"));
    // Stored before the window is opened, so that its query is already sorted when the rows are
    // transferred.
    addSortKey(QStringLiteral("发票"), QStringLiteral("数量"), QStringLiteral("ASC"));
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    // Leaves the rows with 单价 3, 4 and 5. Their 数量 is 8, 7 and 6, so ascending order gives 丁, 1-1,
    // AB.
    f->applyFilter(QStringLiteral(" WHERE \"单价\" >= ?"), {3});
    responder.script.clear();
    run(*f, QStringLiteral("数据转入套打表"));
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgToBatch});
    run(*f, QStringLiteral("数据转入套打表"));
    // Rows 单价 3..5 in the order 数量 ascending, twice; the hidden 备注 comes along.
    EXPECT_EQ(stored(QStringLiteral("SELECT 客户 || ':' || 备注 FROM 批量套打_发票 ORDER BY ID")),
              (QStringList{"丁:12", "1-1:12", "AB:12", "丁:12", "1-1:12", "AB:12"}));
    // Six rows with six different IDs: the copies get numbers of their own, and the second
    // transfer does not replace the first.
    EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM 批量套打_发票"))), 6);

    // From the batch table into the bill register: new IDs, marks left empty.
    auto b = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    run(*b, QStringLiteral("数据转入查询表"));
    EXPECT_EQ(responder.script.lastText(), kMsgToQuery);
    // The first five rows are the original ones. The six behind them came from the batch table,
    // which has no mark columns, so their 出票 is Null and printed as "-".
    EXPECT_EQ(stored(QStringLiteral("SELECT ifnull(出票,'-') FROM 票据查询_发票 ORDER BY ID")).mid(5),
              QStringList(6, QStringLiteral("-")));
}

TEST_F(RegisterCommandsTest, BatchPrintingGetsTheGridAndSelectedRowsWithMoreThanOne)
{
    core::OpenRequest seen;
    int opened = 0;
    // The window is declared before the fake is registered under its name.
    session.windows().declare(core::kBatchPrintWindow);
    fakeWindow(core::kBatchPrintName, {true, true, {}}, &seen, [&opened] { ++opened; });
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    selectRows(*f, {1});
    run(*f, QStringLiteral("连续套打"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.caption, "连续套打 - 发票");
    EXPECT_TRUE(seen.modal);
    // With a single selected row the option is left out, so the print window opens without a
    // preset range.
    EXPECT_EQ(seen.members.count(core::kBatchRangeOption), 0u);
    selectRows(*f, {0, 2});
    run(*f, QStringLiteral("连续套打"));
    EXPECT_EQ(seen.members.at(core::kBatchRangeOption), "2");
    // Removes the rows in the database; 取消 in the next line reloads the window, which then has
    // none.
    conn->exec(QStringLiteral("DELETE FROM 票据查询_发票"));
    run(*f, QStringLiteral("取消"));
    run(*f, QStringLiteral("连续套打"));
    EXPECT_EQ(opened, 2); // no rows: nothing opens
}

TEST_F(RegisterCommandsTest, SummaryOpensASecondWindowInTheResultMode)
{
    // Filled when the summary dialog is opened, to check the caption it was given.
    core::OpenRequest seen;
    fakeWindow(w::kSummaryDialogName,
               // The summary's source filter travels as a parameter: unbound, no row would match.
               {true, true, {{w::kMySum, QStringLiteral("SELECT 客户, SUM(数量) AS 数量_合计 FROM 批量套打_发票 "
                                                        "WHERE 客户 <> ? GROUP BY 客户")},
                             {w::kMySumParams, encodeSqlParams({QStringLiteral("无此客户")})},
                             {w::kMyGroup, QStringLiteral("客户")}}},
               &seen);
    // The summary opens another register through the session, so the real register window must be
    // registered there first.
    registerRegisterWindows(session);
    // Opened through the session instead of open(), so that the window becomes the shared
    // register, which sharedRegister() then finds.
    const core::OpenResult shared =
        session.open({.name = w::kRegisterName,
                      .caption = {},
                      .owner = nullptr,
                      .modal = false,
                      .members = {},
                      .work = {QStringLiteral("批量套打"), QStringLiteral("发票")}});
    ASSERT_TRUE(shared.available);
    RegisterForm *first = sharedRegister(session);
    ASSERT_TRUE(first);
    run(*first, QStringLiteral("票据汇总"));
    EXPECT_EQ(seen.caption, "单票汇总");
    // The command does not return the new window, so it is looked up among the top-level widgets
    // as the register that is not the first one.
    RegisterForm *second = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RegisterForm *>(t); r && r != first)
            second = r;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->modeText(), "单票汇总 - 发票");
    EXPECT_EQ(second->mode(), RegisterMode::SingleSummary);
    // The excluded customer does not exist, so the five different customers remain and form five
    // groups.
    EXPECT_EQ(second->proxy()->rowCount(), 5);
    // The first window keeps its own mode and rows, although the second was opened through the
    // same session.
    EXPECT_EQ(first->modeText(), "批量套打 - 发票");
    EXPECT_EQ(first->proxy()->rowCount(), 5);
    // No owning pointer of this test holds these two windows, so they are closed here.
    second->close();
    first->close();
    // A cancelled summary dialog opens nothing.
    fakeWindow(w::kSummaryDialogName, {true, false, {}});
}

TEST_F(RegisterCommandsTest, ReQueriesAfterColumnPropertiesAskAboutPendingEdits)
{
    addManagementColumns();
    // Both fakes report acceptance, which is what makes the register query its rows again. A
    // cancelled dialog would leave nothing to ask about.
    fakeWindow(w::kColumnPropsName, {true, true, {}});
    fakeWindow(w::kNumberRegistrationName, {true, true, {}}, nullptr,
               [this] { conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 票据号码='A1'")); });
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    // An edit that exists only in the window, so a new query would lose it.
    f->recordSet().setValue(f->proxy()->recordAt(0), QStringLiteral("客户"), QStringLiteral("改"));
    f->IsChanged = true;
    responder.script.clear();
    // Cancel stops the new query: the question appears once and the edited value stays. The answer
    // No further down drops the edit and reads the rows again.
    responder.script.answer(ui::Answer::Cancel);
    run(*f, QStringLiteral("列属性"));
    EXPECT_EQ(responder.script.texts(), QStringList{kAskSaveChanges});
    EXPECT_EQ(column(*f, QStringLiteral("客户"))[0], "改"); // kept
    responder.script.answer(ui::Answer::No);
    run(*f, QStringLiteral("号码登记"));
    // The old value is back because the edit was dropped, and A1, written to the database while
    // the fake was open, shows that the rows were really read anew.
    EXPECT_EQ(column(*f, QStringLiteral("客户"))[0], "12");
    EXPECT_EQ(column(*f, QStringLiteral("票据号码"))[0], "A1");
    EXPECT_EQ(session.loadCaption(), "票据管理 - 发票");
}

TEST_F(RegisterCommandsTest, SortOffersTheFieldColumnsAndFilterTheirTypes)
{
    addManagementColumns();
    core::OpenRequest sortSeen, filterSeen;
    // Both dialogs are cancelled at first, since only the request they receive matters here.
    fakeWindow(w::kSortDialogName, {true, false, {}}, &sortSeen);
    fakeWindow(w::kFilterDialogName, {true, false, {}}, &filterSeen);
    auto f = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    run(*f, QStringLiteral("排序"));
    EXPECT_EQ(sortSeen.caption, "票据管理 - 发票");
    EXPECT_EQ(sortSeen.work, (core::WorkMode{"票据管理", "发票"}));
    // Names are joined with line breaks. Sorting offers the shown fields alone, without ID, the
    // management columns and the hidden 备注.
    EXPECT_EQ(sortSeen.members.at(w::kColumns), "客户\n单价\n数量");
    run(*f, QStringLiteral("过滤"));
    EXPECT_EQ(filterSeen.members.at(w::kColumns), "票据号码\n出票\n报销\n核销\n作废\n客户\n单价\n数量");
    // One type for each name in the list above, in the same order. 单价 and 数量 are numbers by their
    // field options, and the marks are texts.
    EXPECT_EQ(filterSeen.members.at(w::kCmbType), "文本\n文本\n文本\n文本\n文本\n文本\n数字\n数字");
    EXPECT_EQ(filterSeen.work, (core::WorkMode{"票据管理", "发票"}));

    // Confirmed with an empty condition: the filter goes, every row shows.
    f->applyFilter(QStringLiteral(" WHERE \"单价\" >= ?"), {4});
    ASSERT_EQ(f->proxy()->rowCount(), 2);
    // Registers the dialog under the same name again, this time accepted, with an empty condition
    // as its result.
    fakeWindow(w::kFilterDialogName, {true, true, {{w::kSqlResult, QString()}, {w::kFilterRows, QString()}}});
    run(*f, QStringLiteral("过滤"));
    EXPECT_TRUE(f->FilterStr.isEmpty());
    EXPECT_EQ(f->proxy()->rowCount(), 5);
}

TEST_F(RegisterCommandsTest, CalculatorStartsTheFillInSettingsProgram)
{
    QStringList started;
    // The starter is global and outlives this test, so the original is kept and put back at the
    // end. The checks in between are EXPECTs, which do not leave the function early.
    auto saved = tw::fillin::programStarter();
    // Records the program instead of starting it and reports success.
    tw::fillin::programStarter() = [&started](const QString &p) {
        started << p;
        return true;
    };
    settings::setValue(tw::fillin::kCalculatorSetting, QStringLiteral("/usr/bin/计算"));
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    run(*f, QStringLiteral("计算器"));
    EXPECT_EQ(started, QStringList{"/usr/bin/计算"});
    settings::remove(tw::fillin::kCalculatorSetting);
    responder.script.clear();
    {
        // No setting and no calculator on the PATH: the warning names them.
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        // PATH points to an empty folder while the command runs, so no calculator installed on the
        // machine can be found. The old value is restored directly afterwards.
        qputenv("PATH", QFile::encodeName(empty.path()));
        run(*f, QStringLiteral("计算器"));
        qputenv("PATH", path);
    }
    // Still the single entry from the first run: without a program the starter is not called.
    EXPECT_EQ(started, QStringList{"/usr/bin/计算"});
    EXPECT_EQ(responder.script.lastText(),
              tw::fillin::cannotStart(tw::fillin::kCalculatorPrograms.join(QStringLiteral("、"))));
    tw::fillin::programStarter() = saved;
}

// ---- find and replace ----------------------------------------------------------------------

TEST_F(RegisterCommandsTest, FindMarksAndReplaceWritesPendingValues)
{
    std::map<QString, QString> answer;
    core::OpenRequest seen;
    // Registered directly instead of through fakeWindow, which copies its result. Here the handler
    // reads answer by reference, so each step can change what the dialog returns.
    session.windows().add(w::kReplaceDialogName, [&](const core::OpenRequest &r) {
        seen = r;
        return core::OpenResult{true, true, answer};
    });
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const int cust = f->recordSet().columnIndex(QStringLiteral("客户"));
    const int memo = f->recordSet().columnIndex(QStringLiteral("备注"));
    // One character per row in grid order, R where the cell is marked red, so a whole column can
    // be compared as a short text.
    auto red = [&](int col) {
        QString s;
        for (int r = 0; r < f->proxy()->rowCount(); ++r)
            s += f->model()->isRed(f->proxy()->recordAt(r), col) ? QLatin1Char('R') : QLatin1Char('.');
        return s;
    };
    // With exact set, the cell must equal the text: "12" marks one row instead of two. The search
    // respects case, so "ab" finds nothing and "AB" finds its row.
    struct Find {
        const char *text;
        bool exact;
        const char *marks; // 客户: 12, 123, AB, 1-1, 丁
    } finds[] = {{"12", true, "R...."}, {"12", false, "RR..."}, {"ab", false, "....."}, {"AB", false, "..R.."}};
    for (const Find &c : finds) {
        // The dialog's switches travel as texts, "-1" for on and "0" for off.
        answer = {{w::kFindTxt, QString::fromUtf8(c.text)}, {w::kMatchStr, c.exact ? "-1" : "0"}};
        run(*f, QStringLiteral("查找"));
        EXPECT_EQ(seen.caption, "查找");
        EXPECT_EQ(red(cust), QString::fromUtf8(c.marks)) << c.text;
        EXPECT_EQ(red(memo), ".....") << "hidden columns are not searched";
    }
    // Finding only marks cells, so nothing is pending after the four searches.
    EXPECT_FALSE(f->IsChanged);

    // Replaces part of a text, at each place it occurs: "1-1" becomes "2-2" and "123" becomes
    // "223". These results stay pending and are the starting point for the steps below.
    answer = {{w::kFindTxt, "1"}, {w::kReplaceTxt, "2"}, {w::kMatchStr, "0"}, {w::kColReplace, "0"}, {w::kColStr, ""}};
    run(*f, QStringLiteral("替换"));
    EXPECT_EQ(seen.caption, "替换");
    EXPECT_EQ(seen.members.at(w::kColumns), "客户\n单价\n数量");
    EXPECT_EQ(column(*f, QStringLiteral("客户")), (QStringList{"22", "223", "AB", "2-2", "丁"}));
    EXPECT_TRUE(f->IsChanged);

    // Whole column: every row, empty cells too, the find text plays no part.
    answer = {{w::kFindTxt, "zzz"}, {w::kReplaceTxt, "9"}, {w::kColReplace, "-1"}, {w::kColStr, "数量"}};
    run(*f, QStringLiteral("替换"));
    // "zzz" occurs nowhere, yet all five cells are set, so the search text was not consulted.
    EXPECT_EQ(column(*f, QStringLiteral("数量")), QStringList(5, QStringLiteral("9")));

    // 全列替换 without a chosen column: the ordinary replacement.
    answer = {{w::kFindTxt, "2-2"}, {w::kReplaceTxt, "3"}, {w::kMatchStr, "-1"}, {w::kColReplace, "-1"}, {w::kColStr, ""}};
    run(*f, QStringLiteral("替换"));
    EXPECT_EQ(column(*f, QStringLiteral("客户")), (QStringList{"22", "223", "AB", "3", "丁"}));

    // Letters refused by a number column: reported, those cells unchanged.
    responder.script.clear();
    // A 2 now occurs in 客户 and in 单价. The text column takes the letters, "22" becoming "xx", while
    // the number column refuses them and keeps its 2.
    answer = {{w::kFindTxt, "2"}, {w::kReplaceTxt, "x"}, {w::kMatchStr, "0"}, {w::kColReplace, "0"}};
    run(*f, QStringLiteral("替换"));
    EXPECT_EQ(column(*f, QStringLiteral("单价"))[1], "2");
    EXPECT_EQ(column(*f, QStringLiteral("客户"))[0], "xx");
    // One message, even when more than one cell was refused. The ASSERT also makes sure there is a
    // text to look into.
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_TRUE(responder.script.lastText().contains("单价"));

    // None of the replacements was saved, so one 取消 undoes them all, back to the stored names.
    run(*f, QStringLiteral("取消"));
    EXPECT_EQ(column(*f, QStringLiteral("客户")), (QStringList{"12", "123", "AB", "1-1", "丁"}));
}

// ---- import, export, frozen columns ----------------------------------------------------------

TEST_F(RegisterCommandsTest, ImportFillsTheBatchRowsOfTheShownColumns)
{
    xls::SheetData sheet;
    // The titles stand in another order than the grid's columns and include the hidden 备注, so the
    // columns have to be matched by name.
    sheet.rows = {{"数量", "客户", "备注"}, {"5", "新甲", "x"}, {"6", "新乙", "y"}};
    const QString file = scratch_.path("in.xls");
    ASSERT_TRUE(xls::writeWorkbook(file, sheet));
    auto f = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    QStringList mapped;
    // Takes the steps of a user: choose the file, say that the first row holds titles, move on,
    // match the columns, choose against replacing, and finish with two more steps. The order
    // matters, because titles can be matched only after the file is known.
    drive = [&](datatables::FrmImport &d) {
        EXPECT_EQ(d.ActForm, "票据查询");
        d.setFilePath(file);
        d.setTitleRow(true);
        d.next();
        d.matchColumns();
        mapped = d.sources();
        d.chooseReplace(false);
        d.next();
        d.next();
    };
    run(*f, QStringLiteral("导入"));
    // One entry for each column offered, holding the matching title of the sheet. 单价 has none and
    // stays empty.
    EXPECT_EQ(mapped, (QStringList{"客户", "", "数量"})); // 客户, 单价, 数量: 备注 and ID hidden
    EXPECT_TRUE(f->IsChanged);
    EXPECT_EQ(f->proxy()->rowCount(), 7);
    EXPECT_EQ(column(*f, QStringLiteral("客户")).mid(5), (QStringList{"新甲", "新乙"}));
    EXPECT_EQ(column(*f, QStringLiteral("备注")).mid(5), (QStringList{"", ""}));
    // The two new rows are pending in the window. The table grows from 5 to 7 only with 保存.
    EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM 批量套打_发票"))), 5);
    run(*f, QStringLiteral("保存"));
    EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM 批量套打_发票"))), 7);
}

TEST_F(RegisterCommandsTest, ExportWritesTheShownColumnsUnderTheCaption)
{
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const QString out = scratch_.path("out.xls");
    responder.script.clear();
    // Queued as the answer to the file dialog, which the command opens to ask for the target.
    responder.script.answerText(out);
    run(*f, QStringLiteral("导出"));
    EXPECT_EQ(responder.script.calls().front().file.fileName, "票据查询 - 发票");
    EXPECT_EQ(responder.script.lastText(), "导出\"" + out + "\"成功！");
    const auto book = xls::readWorkbook(out);
    ASSERT_TRUE(book);
    const xls::Sheet &s = book->sheets[0];
    EXPECT_EQ(s.rows[0], (QStringList{"客户", "单价", "数量"}));
    // Row 0 holds the titles, so row 4 is the fourth record: 单价 3 + 1 = 4 and 数量 10 - 3 = 7.
    EXPECT_EQ(s.rows[4], (QStringList{"1-1", "4", "7"}));

    // A write that fails is reported, never as success.
    responder.script.clear();
    // The folder does not exist, so the file cannot be created.
    responder.script.answerText(scratch_.path("missing/dir/out.xls"));
    run(*f, QStringLiteral("导出"));
    EXPECT_TRUE(responder.script.lastText().startsWith("导出失败："));
}

TEST_F(RegisterCommandsTest, FrozenColumnsAreAskedAppliedAndStoredAtOnce)
{
    addManagementColumns();
    // The cases share one database and build on each other: "abc" is no number and leaves the 2
    // stored by the case before it. 99 ends as 3, the number of fields 发票 shows, and -4 as 0.
    struct Case {
        const char *mode; // on 发票
        const char *answer;
        int frozen;
        int stored;
    } cases[] = {
        {"票据查询", "2", 3, 2},  {"票据管理", "2", 8, 2},  {"票据管理", "abc", 8, 2},
        {"票据查询", "99", 4, 3}, {"票据查询", "-4", 1, 0},
    };
    for (const Case &c : cases) {
        auto f = open({QString::fromUtf8(c.mode), QStringLiteral("发票")});
        // Taken before the command, because for "abc" the count must stay what it was.
        const int before = f->frozen()->count();
        responder.script.clear();
        responder.script.answerText(QString::fromUtf8(c.answer));
        run(*f, QStringLiteral("冻结列"));
        EXPECT_EQ(responder.script.calls().front().text, kFrozenPrompt);
        // The grid's count includes ID, and in 票据管理 also the five management columns, so a stored
        // 2 freezes 3 or 8 columns.
        EXPECT_EQ(f->frozen()->count(), QString::fromUtf8(c.answer) == "abc" ? before : c.frozen) << c.answer;
        EXPECT_EQ(tw::templates::readFrozenColumns(*conn, QStringLiteral("发票")), c.stored) << c.answer;
    }
}

// ---- page setup and printing --------------------------------------------------------------

TEST_F(RegisterCommandsTest, PageSetupIsSharedByTheTemplatesOfAModeAndPrintingUsesIt)
{
    // The page setup dialog is answered by the fake printers: accepted, with the values below.
    printers.acceptPageSetup = true;
    print::PageSetup answer;
    answer.orientation = 1;
    answer.paperSize = print::UserPaperSize;
    answer.paper = QSizeF(16838, 11906);
    printers.pageSetupAnswer = answer;
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    run(*f, QStringLiteral("页面设置"));
    // The row is filed under the mode's name without the template, which is why 收据 finds the setup
    // made for 发票.
    EXPECT_EQ(stored(QStringLiteral("SELECT 所属窗体 FROM 页面设置")), QStringList{"票据查询"});
    f->close();

    auto other = open({QStringLiteral("票据查询"), QStringLiteral("收据")});
    // Put to the other orientation first, so the 1 seen after the preview must come from the
    // stored setup.
    preview.surface_.setOrientation(0);
    run(*other, QStringLiteral("预览"));
    EXPECT_EQ(progressTitle, "预览");
    EXPECT_EQ(preview.shown, 1);
    EXPECT_EQ(preview.surface_.orientation(), 1);

    // A mode without a row prints on the surface as it is and creates none.
    auto batch = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    run(*batch, QStringLiteral("打印"));
    EXPECT_EQ(progressTitle, "打印");
    // An ASSERT, because the next line takes the first job.
    ASSERT_EQ(printers.jobs().size(), 1);
    QFile pdf(printers.jobs().front().path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, which shows that a document was really
    // written.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(stored(QStringLiteral("SELECT 所属窗体 FROM 页面设置")), QStringList{"票据查询"});
}

// The printed register shows its cells as the grid does: amounts with their
// decimals and separators, at the right of their cells.
TEST_F(RegisterCommandsTest, PrintedCellsAreTheGridsTexts)
{
    // A value with one decimal and more than three digits before it, so both the second decimal
    // and the separator must be added: 1,200.10.
    conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 单价 = 1200.1 WHERE 客户 = '12'"));
    auto f = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    run(*f, QStringLiteral("预览"));
    QStringList texts;
    // Points into the pages held by the preview, so it is valid as long as those pages are not
    // printed anew. The loop takes each operation by reference; a copy would leave the pointer
    // dangling.
    const print::TextOp *amount = nullptr;
    for (const print::Op &op : preview.surface_.pages().at(0).ops) {
        if (const auto *t = std::get_if<print::TextOp>(&op)) {
            texts << t->text;
            if (t->text == QStringLiteral("1,200.10"))
                amount = t;
        }
    }
    ASSERT_NE(amount, nullptr) << texts.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(amount->align, print::Align::RightBottom);
    EXPECT_TRUE(texts.contains(QStringLiteral("2.00")));
    // The raw number must not reach the paper beside its formatted text.
    EXPECT_FALSE(texts.contains(QStringLiteral("1200.1")));
}

// ---- status colours dialog ---------------------------------------------------------------------

TEST_F(RegisterCommandsTest, StatusColoursDialogRestoresChoosesAndSavesByName)
{
    // The colours the database starts with. They are kept because restoring in the dialog is
    // expected to lead back to them.
    const QStringList before = stored(QStringLiteral("SELECT 状态颜色 FROM 状态属性 ORDER BY ID"));
    // 255 is pure red, because red is the lowest byte. The same wrong value in each row makes the
    // restoring visible.
    conn->exec(QStringLiteral("UPDATE 状态属性 SET 状态颜色=255"));
    {
        FrmStatusColours d(session);
        ASSERT_EQ(d.grid()->rowCount(), 6);
        EXPECT_EQ(d.grid()->item(1, 0)->text(), "出票");
        EXPECT_EQ(d.colourAt(0), QColor(255, 0, 0));
        // Changes the dialog alone; the query after this block still finds 255 everywhere.
        d.RestoreStatusColours();
        EXPECT_EQ(d.colourAt(2), QColor(255, 255, 218));
        d.reject(); // 取  消 writes nothing
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT DISTINCT 状态颜色 FROM 状态属性")), QStringList{"255"});
    {
        FrmStatusColours d(session);
        d.RestoreStatusColours();
        int askedRow = -1;
        // Replaces the colour dialog. It receives the colour the row has now, which serves here to
        // tell that the double click reached row 2.
        d.setChooser([&](const QColor &start, QWidget *) -> std::optional<QColor> {
            askedRow = start == QColor(255, 255, 218) ? 2 : -1;
            return QColor(1, 2, 3);
        });
        // The name cell is used on purpose: a double click there must open the choice just as one
        // on the colour would.
        emit d.grid()->cellDoubleClicked(2, 0); // the name cell of row 3
        EXPECT_EQ(askedRow, 2);
        // No colour returned means the choice was cancelled, so row 3 has to keep its restored
        // colour.
        d.setChooser([](const QColor &, QWidget *) { return std::nullopt; });
        d.chooseColour(3); // cancelled: unchanged
        responder.script.clear();
        d.SaveStatusColours();
        EXPECT_TRUE(responder.script.calls().empty());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    QStringList expected = before;
    // The chosen colour 1, 2, 3 is stored as 1 + 512 + 196608 = 197121. The other five rows are
    // back at the values read at the start.
    expected[2] = QString::number(1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(stored(QStringLiteral("SELECT 状态颜色 FROM 状态属性 ORDER BY ID")), expected);

    // Registered for the main window's 设置状态属性.
    registerStatusColoursWindow(session);
    EXPECT_TRUE(session.windows().has(kStatusColoursName));
}

} // namespace tw::test::registers

// Command rows with their places on the bars: the plan a mode gives, the Qt
// bars built from it, and the dispatcher's mode and rights rules.
#include "core/command_bars.h"
#include "core/commands.h"
#include "platform/messages.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

namespace {

constexpr ModeMask A = 1, B = 2;

Command row(int id, const char *caption, BarPlace menu, BarPlace toolbar = {}, ModeMask unavailableIn = 0)
{
    Command c;
    c.id = id;
    c.caption = QString::fromUtf8(caption);
    c.menu = menu;
    c.toolbar = toolbar;
    c.unavailableIn = unavailableIn;
    c.handler = [] {};
    return c;
}

// A place on a bar; an item of a popup ticks.
BarPlace place(int position, bool group, ModeMask hiddenIn = 0, BarKind kind = BarKind::Action, int popup = 0)
{
    return {.position = position, .groupStart = group, .hiddenIn = hiddenIn, .kind = kind, .popup = popup,
            .checkable = popup != 0};
}

// Listed out of order on purpose: the plan orders by position and slot.
std::vector<Command> fixtureRows()
{
    return {
        row(3, "丙", {0, 3, true}, {0, 1}),
        row(1, "甲", {0, 1}, {0, 3, true, 0, 0, kEveryMode}),
        row(2, "乙", {0, 2, false, A}, {0, 2, true, B}),
        row(4, "丁", {1, 1, false, 0, B}, {}, B),
        row(5, "戊", {1, 2, true}),
        row(6, "己", {}), // dispatched only
    };
}

const std::vector<MenuTitle> kTitles{{QStringLiteral("一(&1)")}, {QStringLiteral("二(&2)"), A}};

// A built bar as text: "|" for a shown line, "-" before a disabled item.
QString shownText(const QWidget *bar)
{
    QStringList out;
    for (QAction *a : bar->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("|") : (a->isEnabled() ? QString() : QStringLiteral("-")) + a->text());
    return out.join(QLatin1Char(' '));
}

// A plan as the same text.
QString plannedText(const std::vector<BarItem> &items)
{
    QStringList out;
    for (const BarItem &i : items) {
        if (!i.visible)
            continue;
        if (i.separator)
            out << QStringLiteral("|");
        out << (i.enabled ? QString() : QStringLiteral("-")) + i.caption;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(CommandBars, EachModePlansItsItemsLinesAndEnabling)
{
    struct Case {
        ModeMask mode;
        bool secondMenu;
        const char *first, *second, *toolbar;
    } cases[] = {
        {0, true, "甲 乙 | 丙", "丁 | 戊", "丙 | 乙 | 甲"},  // no mode: no mask matches, not even every mode
        {A, false, "甲 | 丙", "丁 | 戊", "丙 | 乙 | -甲"},   // 乙 hidden: its group line goes with it
        {B, true, "甲 乙 | 丙", "-丁 | 戊", "丙 | -甲"},     // 丁 unavailable, 乙 off the toolbar
        {A | B, false, "甲 | 丙", "-丁 | 戊", "丙 | -甲"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const BarPlan plan = planBars(fixtureRows(), kTitles, c.mode);
        ASSERT_EQ(plan.menus.size(), 2u);
        EXPECT_EQ(plan.menus[0].title, "一(&1)");
        EXPECT_TRUE(plan.menus[0].visible);
        EXPECT_EQ(plan.menus[1].visible, c.secondMenu);
        EXPECT_EQ(plannedText(plan.menus[0].items), QString::fromUtf8(c.first));
        EXPECT_EQ(plannedText(plan.menus[1].items), QString::fromUtf8(c.second));
        EXPECT_EQ(plannedText(plan.toolbar), QString::fromUtf8(c.toolbar));
    }
    // A group marked only in some modes.
    std::vector<Command> rows = fixtureRows();
    rows[1].menu.groupIn = B; // 甲 starts a group in B, but nothing shows before it
    rows[2].menu.groupIn = B; // 乙 does, after 甲
    EXPECT_EQ(shownItems(planBars(rows, kTitles, B).menus[0].items), (QStringList{"甲", "|", "乙", "|", "丙"}));
    EXPECT_EQ(shownItems(planBars(rows, kTitles, A).menus[0].items), (QStringList{"甲", "|", "丙"}));
}

// The Qt bars carry what the rows plan: captions in order, lines, hidden
// and disabled items; every item is handed to the hook once.
TEST(CommandBars, BuiltBarsMatchTheRows)
{
    for (ModeMask mode : {ModeMask(0), A, B}) {
        SCOPED_TRACE(mode);
        const BarPlan plan = planBars(fixtureRows(), kTitles, mode);
        QWidget window;
        QMenuBar menuBar(&window);
        QToolBar toolBar(&window);
        QStringList hooked;
        auto hook = [&](QAction *a, const BarItem &item) {
            hooked << QStringLiteral("%1 %2").arg(item.caption).arg(item.id);
            EXPECT_EQ(a->text(), item.caption);
        };
        const std::vector<QMenu *> menus = fillMenuBar(&menuBar, plan.menus, hook);
        fillToolBar(&toolBar, plan.toolbar, hook, QSize(56, 42));
        ASSERT_EQ(menus.size(), 2u);
        for (size_t m = 0; m < menus.size(); ++m) {
            EXPECT_EQ(menus[m]->title(), plan.menus[m].title);
            EXPECT_EQ(menus[m]->menuAction()->isVisible(), plan.menus[m].visible);
            EXPECT_EQ(shownText(menus[m]), plannedText(plan.menus[m].items));
        }
        EXPECT_EQ(shownText(&toolBar), plannedText(plan.toolbar));
        for (QAction *a : toolBar.actions())
            if (!a->isSeparator() && a->isVisible())
                EXPECT_EQ(toolBar.widgetForAction(a)->size(), QSize(56, 42));
        // 甲 乙 丙 丁 戊 in the menus, 丙 乙 甲 on the toolbar; 己 nowhere.
        EXPECT_EQ(hooked, (QStringList{"甲 1", "乙 2", "丙 3", "丁 4", "戊 5", "丙 3", "乙 2", "甲 1"}));

        // Built again: the menu bar starts afresh.
        fillMenuBar(&menuBar, plan.menus, {});
        EXPECT_EQ(menuBar.actions().size(), 2);
    }
}

TEST(CommandBars, PopupsTakeTheirItemsAndLines)
{
    BarItem popup;
    popup.caption = QStringLiteral("对齐");
    for (const char *c : {"左", "右"}) {
        BarItem item;
        item.caption = QString::fromUtf8(c);
        item.groupStart = true;
        popup.children.push_back(item);
    }
    BarItem after;
    after.caption = QStringLiteral("锁定");
    after.groupStart = true;
    after.checkable = true;
    std::vector<BarItem> items{popup, after};
    placeSeparators(items);
    QMenu menu;
    QStringList hooked;
    fillMenu(&menu, items, [&](QAction *a, const BarItem &item) { hooked << item.caption + (a->menu() ? "*" : ""); });
    EXPECT_EQ(shownText(&menu), "对齐 | 锁定");
    EXPECT_TRUE(menu.actions().last()->isCheckable());
    ASSERT_TRUE(menu.actions().first()->menu());
    EXPECT_EQ(shownText(menu.actions().first()->menu()), "左 | 右");
    EXPECT_EQ(hooked, (QStringList{"对齐*", "左", "右", "锁定"}));
}

// Rows placed in a popup stand among its items: in a menu a sub-menu, on
// the toolbar a split button whose face runs its own row and whose
// drop-down holds the popup's items; a widget item is the window's.
TEST(CommandBars, PopupRowsBuildSubMenusSplitButtonsAndWidgets)
{
    std::vector<Command> rows{
        row(12, "实际", {}, place(2, false, 0, BarKind::Action, 10)),
        row(10, "比例", place(2, true, 0, BarKind::Popup), place(2, true, 0, BarKind::Popup)),
        row(1, "打印", place(1, false), place(1, false)),
        row(11, "页宽", {}, place(1, false, 0, BarKind::Action, 10)),
        row(13, "200%", {}, place(3, true, A, BarKind::Action, 10)),
        row(20, "限额", {}, place(3, true, 0, BarKind::Widget)),
        row(21, "没有", {}, place(4, false, 0, BarKind::Widget)),
    };
    for (ModeMask mode : {B, A}) {
        SCOPED_TRACE(mode);
        const BarPlan plan = planBars(rows, {{QStringLiteral("一")}}, mode);
        ASSERT_EQ(plan.toolbar.size(), 4u);
        const BarItem &zoom = plan.toolbar[1];
        EXPECT_TRUE(zoom.isPopup());
        EXPECT_EQ(plannedText(zoom.children), mode == B ? "页宽 实际 | 200%" : "页宽 实际");
        EXPECT_TRUE(zoom.children[0].checkable);
        ASSERT_EQ(plan.menus[0].items.size(), 2u);
        EXPECT_TRUE(plan.menus[0].items[1].isPopup()); // a popup with no row placed in it yet
        EXPECT_TRUE(plan.menus[0].items[1].children.empty());
    }

    const BarPlan plan = planBars(rows, {{QStringLiteral("一")}}, B);
    QWidget window;
    QMenuBar menuBar(&window);
    fillMenuBar(&menuBar, plan.menus, {});
    QMenu *menu = menuBar.actions().first()->menu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[2]->menu()); // 比例, after its line
    EXPECT_TRUE(menu->actions()[2]->menu()->actions().isEmpty());

    QToolBar toolBar(&window);
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStringList ran, made;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    auto hook = [&](QAction *a, const BarItem &item) {
        a->setIcon(QIcon(red));
        QObject::connect(a, &QAction::triggered, [&ran, c = item.caption] { ran << c; });
    };
    auto maker = [&](QToolBar *bar, const BarItem &item) -> QWidget * {
        made << item.caption;
        return item.id == 20 ? new QLabel(item.caption, bar) : nullptr;
    };
    fillToolBar(&toolBar, plan.toolbar, hook, QSize(56, 42), maker);
    EXPECT_EQ(made, (QStringList{"限额", "没有"}));
    EXPECT_EQ(shownText(&toolBar), "打印 | 比例 | 限额"); // 没有 left out
    ASSERT_EQ(toolBar.actions().size(), 5);
    auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(toolBar.actions()[2]));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "比例");
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull()); // the icon the hook gave
    EXPECT_NE(button->size(), QSize(56, 42)); // the fixed size is the plain buttons'
    ASSERT_TRUE(button->menu());
    EXPECT_EQ(shownText(button->menu()), "页宽 实际 | 200%");
    EXPECT_TRUE(button->menu()->actions().first()->isCheckable());
    button->click();
    button->menu()->actions()[1]->trigger();
    EXPECT_EQ(ran, (QStringList{"比例", "实际"}));
    EXPECT_TRUE(qobject_cast<QLabel *>(toolBar.widgetForAction(toolBar.actions()[4])));
}

// A bar built in one mode shows another mode's plan of the same rows: the
// items and the popup's items shown or hidden, the lines drawn afresh
// between shown groups, the enabling the window set kept.
TEST(CommandBars, AnOpenBarShowsAnotherModesPlan)
{
    std::vector<Command> rows{
        row(1, "打印", {}, place(1, false, B)),
        row(2, "放大", {}, place(2, true, B)),
        row(3, "保存", {}, place(3, true, A)),
        row(4, "背景", {}, place(4, true)),
        row(5, "比例", {}, place(5, true, 0, BarKind::Popup)),
        row(6, "页宽", {}, place(1, false, 0, BarKind::Action, 5)),
        row(7, "200%", {}, place(2, true, B, BarKind::Action, 5)),
        row(8, "返回", {}, place(6, true, A)),
    };
    QWidget window;
    QToolBar toolBar(&window);
    fillToolBar(&toolBar, planBars(rows, {}, A).toolbar, {});
    QToolButton *button = nullptr;
    for (QAction *a : toolBar.actions())
        if (auto *w = qobject_cast<QWidgetAction *>(a))
            button = qobject_cast<QToolButton *>(w->defaultWidget());
    ASSERT_TRUE(button && button->menu());
    EXPECT_EQ(shownText(&toolBar), "打印 | 放大 | 背景 | 比例");
    toolBar.actions()[2]->setEnabled(false); // 放大, by the window
    for (int round = 0; round < 2; ++round) {
        showPlanned(&toolBar, planBars(rows, {}, B).toolbar);
        EXPECT_EQ(shownText(&toolBar), "保存 | 背景 | 比例 | 返回"); // no line before the first shown item
        EXPECT_EQ(shownText(button->menu()), "页宽");
        showPlanned(&toolBar, planBars(rows, {}, A).toolbar);
        EXPECT_EQ(shownText(&toolBar), "打印 | -放大 | 背景 | 比例");
        EXPECT_EQ(shownText(button->menu()), "页宽 | 200%");
    }
    // The preview's lines: before every group an item of which shows, at
    // the start of the bar too.
    std::vector<BarItem> items = planBars(rows, {}, B).toolbar;
    placeGroupLines(items);
    showPlanned(&toolBar, items);
    EXPECT_EQ(shownText(&toolBar), "| 保存 | 背景 | 比例 | 返回");
}

// The context menu is planned from the rows' own places there; a popup of
// it that repeats a menu holds that menu's items as the mode plans them
// (its popups and lines too), and a row may stand in both.
TEST(CommandBars, AContextMenuRepeatsAMenu)
{
    auto alsoInContext = [](Command c, BarPlace p) {
        c.context = p;
        return c;
    };
    std::vector<Command> rows{
        alsoInContext(row(1, "复制", place(1, false)), place(2, false)),
        row(2, "对齐", place(2, true, 0, BarKind::Popup)),
        row(3, "左", place(1, false, 0, BarKind::Action, 2)),
        row(4, "锁定", place(3, true, A)),
        alsoInContext(row(5, "格式", {}), {.position = 3, .groupStart = true, .kind = BarKind::Popup, .repeatsMenu = 0}),
        alsoInContext(row(6, "粘贴", {}), place(1, false)),
    };
    for (ModeMask mode : {A, B}) {
        SCOPED_TRACE(mode);
        const BarPlan plan = planBars(rows, {{QStringLiteral("格式")}}, mode);
        EXPECT_EQ(plannedText(plan.menus[0].items), mode == A ? "复制 | 对齐" : "复制 | 对齐 | 锁定");
        EXPECT_EQ(plannedText(plan.context), "粘贴 复制 | 格式");
        ASSERT_EQ(plan.context.size(), 3u);
        const BarItem &repeated = plan.context[2];
        EXPECT_TRUE(repeated.isPopup());
        EXPECT_EQ(plannedText(repeated.children), plannedText(plan.menus[0].items));
        ASSERT_GE(repeated.children.size(), 2u);
        EXPECT_EQ(plannedText(repeated.children[1].children), "左");
    }

    const BarPlan plan = planBars(rows, {{QStringLiteral("格式")}}, B);
    QWidget window;
    QMenuBar menuBar(&window);
    fillMenuBar(&menuBar, plan.menus, {});
    QMenu context(&window);
    fillMenu(&context, plan.context, {});
    EXPECT_EQ(shownText(&context), "粘贴 复制 | 格式");
    QMenu *sub = context.actions().last()->menu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(shownText(sub), shownText(menuBar.actions()[0]->menu()));
    ASSERT_TRUE(sub->actions()[2]->menu());
    EXPECT_EQ(shownText(sub->actions()[2]->menu()), "左");
}

TEST(CommandRows, ModeAndRightsDecideWhetherARowRuns)
{
    ui::ScopedResponder responder;
    QStringList log;
    Dispatcher d;
    d.setRightsCheck(
        [&](const QString &right) {
            log << QStringLiteral("window:") + right;
            return right.endsWith(QStringLiteral("_删除"));
        },
        [&](const QString &right) {
            log << QStringLiteral("main:") + right;
            return false;
        });
    auto command = [&](const char *caption, RightKind kind, const char *right, ModeMask unavailableIn) {
        Command c;
        c.caption = QString::fromUtf8(caption);
        c.right = QString::fromUtf8(right);
        c.rightKind = kind;
        c.unavailableIn = unavailableIn;
        c.handler = [&log, caption] { log << QString::fromUtf8(caption); };
        return c;
    };
    d.add(std::vector<Command>{
        command("导出", RightKind::ModeSuffix, "_导出", 0),
        command("删除行", RightKind::ModeSuffix, "_删除", 0),
        command("新增行", RightKind::Fixed, "批量套打_新增", B),
        command("号码登记", RightKind::MainWindow, "票据登记", 0),
        command("保存", RightKind::ModeSuffix, "", 0),
    });
    struct Case {
        ModeMask mode;
        const char *modeName, *caption;
        QStringList expected;
    } cases[] = {
        {A, "票据查询", "导出", {"window:票据查询_导出", "导出"}},
        {A, "", "导出", {"window:_导出", "导出"}}, // a mode without a name: the suffix alone
        {A, "批量套打", "删除行", {"window:批量套打_删除"}},
        {A, "票据查询", "新增行", {"window:批量套打_新增", "新增行"}},
        {B, "票据查询", "新增行", {}}, // unavailable: not even the right is asked
        {A, "票据管理", "号码登记", {"main:票据登记", "号码登记"}},
        {A, "票据管理", "保存", {"保存"}}, // no right, whatever its kind
    };
    for (const Case &c : cases) {
        log.clear();
        d.setMode(c.mode, QString::fromUtf8(c.modeName));
        EXPECT_TRUE(d.run(QString::fromUtf8(c.caption)));
        EXPECT_EQ(log, c.expected) << c.caption << " " << c.modeName;
    }

    // Rows keep the order they were added in; a caption added again replaces its row.
    d.add(command("导出", RightKind::Fixed, "", 0));
    QStringList order;
    for (const Command &c : d.rows())
        order << c.caption;
    EXPECT_EQ(order, (QStringList{"导出", "删除行", "新增行", "号码登记", "保存"}));
    d.remove(QStringLiteral("删除行"));
    EXPECT_EQ(d.find(QStringLiteral("号码登记"))->rightKind, RightKind::MainWindow);
    EXPECT_EQ(d.rows().size(), 4u);
    log.clear();
    d.run(QStringLiteral("导出"));
    EXPECT_EQ(log, QStringList{"导出"});
}

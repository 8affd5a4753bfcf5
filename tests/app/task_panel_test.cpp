/*
 * Checks the tables behind the task panel, then the widget built from them. The first two tests
 * read the definitions as plain data: the groups and items of a panel, then the right and the
 * precondition that a caption dispatches to. The last test builds real panels, clicks their items
 * and records the signal. Captions hold the parts together: commands are looked up by caption, and
 * a click reports the caption along with the id.
 */
#include "core/rights.h"
#include "app/task_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tw::app;
using namespace tw::core;

namespace {

// "id caption icon" of every item of a panel, group by group.
QStringList layoutOf(int panel)
{
    // A group becomes one string, its items joined by "; ", so a moved or renumbered item shows up
    // as a readable text difference.
    QStringList out;
    for (const TaskGroupDef &g : taskPanelGroups(panel)) {
        QStringList items;
        for (const TaskItemDef &i : g.items)
            items << QStringLiteral("%1 %2 %3").arg(i.id).arg(i.caption).arg(i.icon);
        out << QStringLiteral("%1 %2: ").arg(g.id).arg(g.caption) + items.join(QStringLiteral("; "));
    }
    return out;
}

TEST(TaskPanelLayout, GroupsAndItemsOfTheThreePanels)
{
    EXPECT_EQ(layoutOf(0),
              (QStringList{
                  QStringLiteral("11 常用任务: 1101 票据查询 1; 1102 票据设计 2; 1103 批量套打 3; 1104 多票联查 4; 1106 资料表 5"),
                  QStringLiteral("12 管理任务: 1201 新建票夹 6; 1202 删除票夹 7; 1203 重排票夹 8; 1204 导入模板 9; 1205 导出模板 10"),
                  QStringLiteral("13 操作任务: 1301 新建票据 11; 1302 剪切票据 12; 1303 复制票据 13; 1304 粘贴票据 14; "
                                 "1305 删除票据 15; 1306 重命名票夹 16"),
                  QStringLiteral("14 模板搜索: 8 搜索内容 8"),
              }));
    // All four items share the id 2101, so on this panel only the caption tells them apart.
    EXPECT_EQ(layoutOf(1), (QStringList{QStringLiteral(
                               "21 管理任务: 2101 新建票据账户 17; 2101 修改票据账户 19; 2101 删除票据账户 20; 2101 设置状态属性 18")}));
    EXPECT_EQ(layoutOf(2),
              (QStringList{
                  QStringLiteral("31 账户: 3101 账户管理 37"),
                  QStringLiteral("32 基础资料: 3201 凭证字 30; 3202 结算方式 28"),
                  QStringLiteral("33 账表: 3301 现金日报表 31; 3302 银行存款日报表 32; 3303 银行对账日报表 34; 3304 资金月报表 38; "
                                 "3305 银行存款余额调节表 33; 3306 长期未达账 24"),
              }));
    EXPECT_TRUE(taskPanelGroups(0).back().items.front().control);
}

TEST(TaskPanelLayout, DispatchTableRightsAndPreconditions)
{
    struct Row {
        const char *caption;
        // An empty right marks a command tied to no right, as with 重排票夹. Commands may share one:
        // the six reports at the end all use 出纳账表.
        const char *right;
        TaskNeed need;
    };
    const Row rows[] = {
        {"票据设计", "票据设计", TaskNeed::Tile},     {"票据查询", "票据查询", TaskNeed::Tile},
        {"批量套打", "批量套打", TaskNeed::Tile},     {"多票联查", "多票联查", TaskNeed::Nothing},
        {"资料表", "资料表", TaskNeed::Nothing},      {"新建票夹", "新建票夹", TaskNeed::Nothing},
        {"删除票夹", "删除票夹", TaskNeed::Folder},   {"重排票夹", "", TaskNeed::Folder},
        {"重命名票夹", "重命名", TaskNeed::Folder},   {"导入模板", "导入模板", TaskNeed::Nothing},
        {"导出模板", "导出模板", TaskNeed::Tile},     {"新建票据", "新建票据", TaskNeed::Folder},
        {"剪切票据", "剪切票据", TaskNeed::Tile},     {"复制票据", "复制票据", TaskNeed::Tile},
        {"粘贴票据", "粘贴票据", TaskNeed::Nothing},  {"删除票据", "删除票据", TaskNeed::Tile},
        {"重命名票据", "重命名", TaskNeed::Tile},     {"新建票据账户", "新建票据账户", TaskNeed::Nothing},
        {"修改票据账户", "修改票据账户", TaskNeed::Nothing}, {"删除票据账户", "删除票据账户", TaskNeed::Nothing},
        {"设置状态属性", "设置状态属性", TaskNeed::Nothing}, {"账户管理", "账户管理", TaskNeed::Nothing},
        {"凭证字", "基础资料", TaskNeed::Nothing},    {"结算方式", "基础资料", TaskNeed::Nothing},
        {"现金日报表", "出纳账表", TaskNeed::Nothing}, {"银行存款日报表", "出纳账表", TaskNeed::Nothing},
        {"银行对账日报表", "出纳账表", TaskNeed::Nothing}, {"资金月报表", "出纳账表", TaskNeed::Nothing},
        {"银行存款余额调节表", "出纳账表", TaskNeed::Nothing}, {"长期未达账", "出纳账表", TaskNeed::Nothing},
    };
    QStringList captions;
    for (const Row &r : rows) {
        const QString caption = QString::fromUtf8(r.caption);
        captions << caption;
        const std::optional<TaskCommandDef> c = taskCommand(caption);
        // Must stop the test on failure, since the lines below dereference the optional.
        ASSERT_TRUE(c) << r.caption;
        EXPECT_EQ(c->right, QString::fromUtf8(r.right)) << r.caption;
        EXPECT_EQ(c->need, r.need) << r.caption;
        // A misspelt right could match its own row here, so the name is also checked against the
        // keys known to the rights tree.
        if (!c->right.isEmpty())
            EXPECT_TRUE(isRightKey(c->right)) << r.right;
    }
    // The search item appears in the panel but is no command, so the lookup has to come back
    // empty.
    EXPECT_FALSE(taskCommand(kSearchItemCaption));
    // Both lists are sorted and compared whole, so a command added to the table without a row
    // above fails here.
    QStringList all = taskCommandCaptions();
    all.sort();
    captions.sort();
    EXPECT_EQ(all, captions);
}

TEST(TaskPanelWidget, ItemsClickByCaptionAndTheRenameItemFollowsItsCaption)
{
    TaskPanel p(0);
    EXPECT_EQ(p.groupCaptions(), (QStringList{QStringLiteral("常用任务"), QStringLiteral("管理任务"),
                                              QStringLiteral("操作任务"), QStringLiteral("模板搜索")}));
    EXPECT_EQ(p.itemCaptions(14), QStringList{QStringLiteral("搜索内容")});
    std::vector<std::pair<int, QString>> spy;
    QObject::connect(&p, &TaskPanel::itemClicked, [&](int id, const QString &c) { spy.emplace_back(id, c); });
    ASSERT_TRUE(p.item(kRenameItemId));
    EXPECT_EQ(p.item(kRenameItemId)->text(), QStringLiteral("重命名票夹"));
    // The id stays 1306 while the caption changes, and the click must report the new caption. That
    // decides the command: 重命名票夹 needs a folder, 重命名票据 a tile.
    p.setItemCaption(kRenameItemId, kRenameTemplateCaption);
    p.item(kRenameItemId)->click();
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].first, 1306);
    EXPECT_EQ(spy[0].second, QStringLiteral("重命名票据"));

    auto *search = new QLineEdit;
    p.setControl(14, search);
    EXPECT_EQ(p.control(14), search);
    // The line edit sits two parents below the panel, so Qt's parent ownership deletes it with p.
    EXPECT_EQ(search->parentWidget()->parentWidget(), &p);

    TaskPanel bills(1);
    std::vector<std::pair<int, QString>> billSpy;
    QObject::connect(&bills, &TaskPanel::itemClicked, [&](int id, const QString &c) { billSpy.emplace_back(id, c); });
    bills.itemByCaption(QStringLiteral("删除票据账户"))->click();
    ASSERT_EQ(billSpy.size(), 1u);
    EXPECT_EQ(billSpy[0].first, 2101);
    EXPECT_EQ(billSpy[0].second, QStringLiteral("删除票据账户"));
}

} // namespace

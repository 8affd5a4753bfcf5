#include "registers/register_commands.h"

#include "registers/register_dispatch.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace tw::registers {

unsigned modeBit(RegisterMode mode)
{
    switch (mode) {
    case RegisterMode::Query: return InQuery;
    case RegisterMode::Batch: return InBatch;
    case RegisterMode::Management: return InManagement;
    case RegisterMode::SingleSummary:
    case RegisterMode::MultiSummary:
    case RegisterMode::Linked: return InResults;
    case RegisterMode::Other: break;
    }
    return 0;
}

namespace {

using RC = RegisterCommands;
using M = RegisterMenu;
using R = RightKind;
constexpr unsigned Q = InQuery, B = InBatch, MG = InManagement, RS = InResults;

RegisterCommand cmd(int id, const char *caption, M menu, int pos, bool group, unsigned hidden, unsigned groupIn,
                    int slot, bool toolGroup, unsigned toolHidden, unsigned toolGroupIn, R rightKind,
                    const char *right, void (RC::*handler)())
{
    return {id,        QString::fromUtf8(caption), menu,      pos,        group,     hidden,
            groupIn,   slot,                       toolGroup, toolHidden, toolGroupIn, rightKind,
            QString::fromUtf8(right), handler};
}

} // namespace

const std::vector<RegisterCommand> &registerCommandTable()
{
    // id, caption, menu, pos, group, menu hidden in, menu group in,
    // toolbar slot, toolbar group, toolbar hidden in, toolbar group in,
    // right, handler
    static const std::vector<RegisterCommand> table{
        cmd(128, "打印", M::File, 1, false, 0, 0, 11, true, 0, 0, R::None, "", &RC::print),
        cmd(127, "预览", M::File, 2, false, 0, 0, 12, false, 0, 0, R::None, "", &RC::preview),
        cmd(129, "页面设置", M::File, 3, true, 0, 0, 0, false, 0, 0, R::None, "", &RC::pageSetup),
        cmd(112, "导入", M::File, 4, true, RS, 0, 15, true, RS, Q | MG, R::ModeSuffix, "_导入", &RC::importRows),
        cmd(113, "导出", M::File, 5, false, 0, RS, 16, false, 0, RS, R::ModeSuffix, "_导出", &RC::exportRows),
        cmd(121, "退出", M::File, 6, true, 0, 0, 20, true, 0, 0, R::None, "", &RC::exit),

        cmd(103, "查找", M::Edit, 1, false, 0, 0, 0, false, 0, 0, R::None, "", &RC::find),
        cmd(124, "替换", M::Edit, 2, true, 0, 0, 8, true, RS, 0, R::None, "", &RC::replace),
        cmd(114, "排序", M::Edit, 3, false, 0, 0, 17, true, RS, 0, R::None, "", &RC::sort),
        cmd(115, "过滤", M::Edit, 4, false, 0, 0, 18, false, RS, 0, R::None, "", &RC::filter),
        cmd(126, "列属性", M::Edit, 5, false, 0, 0, 19, false, RS, 0, R::None, "", &RC::columnProperties),
        cmd(131, "冻结列", M::Edit, 6, true, 0, 0, 0, false, 0, 0, R::None, "", &RC::frozenColumns),
        cmd(125, "行高", M::Edit, 7, false, 0, 0, 0, false, 0, 0, R::None, "", &RC::rowHeight),

        cmd(101, "保存", M::Operate, 1, false, 0, 0, 6, true, RS, 0, R::None, "", &RC::save),
        cmd(102, "取消", M::Operate, 2, false, 0, 0, 7, false, RS, 0, R::None, "", &RC::cancel),
        cmd(132, "连续套打", M::Operate, 3, true, 0, 0, 10, true, RS, 0, R::ModeSuffix, "_连续套打", &RC::batchPrint),
        cmd(110, "新增行", M::Operate, 4, true, Q | MG, 0, 13, true, Q | MG | RS, 0, R::Fixed, "批量套打_新增",
            &RC::addRow),
        cmd(111, "删除行", M::Operate, 5, false, 0, Q | MG, 14, false, RS, Q | MG, R::ModeSuffix, "_删除",
            &RC::deleteRow),
        cmd(135, "数据转入查询表", M::Operate, 6, true, Q | MG, 0, 0, false, 0, 0, R::None, "", &RC::toQueryTable),
        cmd(136, "数据转入套打表", M::Operate, 7, false, B, Q | B | MG, 0, false, 0, 0, R::None, "",
            &RC::toBatchTable),
        cmd(130, "票据汇总", M::Operate, 8, true, 0, 0, 9, true, RS, 0, R::ModeSuffix, "_汇总", &RC::summary),
        cmd(134, "计算器", M::Operate, 9, true, 0, 0, 0, false, 0, 0, R::None, "", &RC::calculator),

        cmd(140, "号码登记", M::Manage, 1, false, 0, 0, 1, false, Q | B | RS, 0, R::MainWindow, "票据登记",
            &RC::numberRegistration),
        cmd(141, "出票", M::Manage, 2, true, 0, 0, 2, true, Q | B | RS, 0, R::None, "", &RC::statusCommand),
        cmd(142, "报销", M::Manage, 3, false, 0, 0, 3, false, Q | B | RS, 0, R::None, "", &RC::statusCommand),
        cmd(143, "核销", M::Manage, 4, false, 0, 0, 4, false, Q | B | RS, 0, R::None, "", &RC::statusCommand),
        cmd(144, "作废", M::Manage, 5, false, 0, 0, 5, false, Q | B | RS, 0, R::None, "", &RC::statusCommand),
        cmd(151, "反出票", M::Manage, 6, true, 0, 0, 0, false, 0, 0, R::None, "", &RC::statusCommand),
        cmd(152, "反报销", M::Manage, 7, false, 0, 0, 0, false, 0, 0, R::None, "", &RC::statusCommand),
        cmd(153, "反核销", M::Manage, 8, false, 0, 0, 0, false, 0, 0, R::None, "", &RC::statusCommand),
        cmd(154, "反作废", M::Manage, 9, false, 0, 0, 0, false, 0, 0, R::None, "", &RC::statusCommand),
    };
    return table;
}

const RegisterCommand *registerCommand(const QString &caption)
{
    for (const RegisterCommand &c : registerCommandTable())
        if (c.caption == caption)
            return &c;
    return nullptr;
}

const RegisterCommand *registerCommandById(int id)
{
    for (const RegisterCommand &c : registerCommandTable())
        if (c.id == id)
            return &c;
    return nullptr;
}

QString commandRight(const RegisterCommand &c, const QString &modeName)
{
    switch (c.rightKind) {
    case RightKind::None: return {};
    case RightKind::ModeSuffix: return modeName + c.right;
    case RightKind::Fixed:
    case RightKind::MainWindow: return c.right;
    }
    return {};
}

namespace {

// Lines: a group start draws one only after a shown item of the bar.
void placeSeparators(std::vector<BarItem> &items)
{
    bool shownBefore = false;
    for (BarItem &i : items) {
        i.separator = i.visible && i.groupStart && shownBefore;
        shownBefore = shownBefore || i.visible;
    }
}

} // namespace

BarPlan planRegisterBars(RegisterMode mode)
{
    const unsigned bit = modeBit(mode);
    static const QString titles[] = {QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                                     QStringLiteral("操作(&O)"), QStringLiteral("管理(&M)")};
    BarPlan plan;
    for (int m = 0; m < 4; ++m)
        plan.menus.push_back({titles[m], true, {}});
    // The menus each mode hides.
    if (bit & (Q | B | RS))
        plan.menus[3].visible = false;
    if (bit & RS)
        plan.menus[1].visible = plan.menus[2].visible = false;

    std::vector<const RegisterCommand *> bar;
    for (const RegisterCommand &c : registerCommandTable()) {
        BarItem item{c.id, c.caption, !(c.menuHidden & bit), c.menuGroup || (c.menuGroupIn & bit), false, true};
        plan.menus[int(c.menu)].items.push_back(item);
        if (c.toolbarSlot > 0)
            bar.push_back(&c);
    }
    std::sort(bar.begin(), bar.end(),
              [](const RegisterCommand *a, const RegisterCommand *b) { return a->toolbarSlot < b->toolbarSlot; });
    for (const RegisterCommand *c : bar) {
        const bool statusButton = c->toolbarSlot >= 2 && c->toolbarSlot <= 5;
        plan.toolbar.push_back({c->id, c->caption, !(c->toolHidden & bit), c->toolGroup || (c->toolGroupIn & bit),
                                false, !statusButton});
    }
    for (BarMenu &m : plan.menus)
        placeSeparators(m.items);
    placeSeparators(plan.toolbar);
    return plan;
}

QStringList shownItems(const std::vector<BarItem> &items)
{
    QStringList out;
    for (const BarItem &i : items) {
        if (!i.visible)
            continue;
        if (i.separator)
            out << QStringLiteral("|");
        out << i.caption;
    }
    return out;
}

QIcon commandIcon(int id)
{
    // A tile coloured by the command's menu with its first character.
    const RegisterCommand *c = registerCommandById(id);
    static const QColor tiles[] = {QColor(70, 120, 190), QColor(60, 150, 90), QColor(200, 120, 40),
                                   QColor(170, 60, 60)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tile = c ? tiles[int(c->menu)] : QColor(Qt::gray);
    p.setBrush(id >= 151 ? tile.lighter(140) : tile);
    p.setPen(tile.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    if (c) {
        QFont f;
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        const QString glyph = id >= 151 ? c->caption.mid(1, 1) : c->caption.left(1);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
    }
    return QIcon(pm);
}

} // namespace tw::registers

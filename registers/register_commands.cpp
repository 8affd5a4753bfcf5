/*
 * Keeps the register window's commands in one constant table and derives the rest from it: the
 * lookups, the bars of a mode, the icons and the rows a window can run. The shared table carries
 * no handlers and is built once; registerCommandRows makes a fresh copy with handlers bound to one
 * window's commands. Whether a command may run in a mode is not stored: unavailableModes plans
 * that mode's bars and looks for the command there. Changing a row's hidden masks therefore
 * changes both what is shown and what runs.
 */
#include "registers/register_commands.h"

#include "registers/register_dispatch.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace tw::registers {

// The three result modes share one bit, so a mask cannot tell them apart. Other leaves the switch
// and ends at InOther, a bit that the table's hidden and group masks do not use.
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
    return InOther;
}

namespace {

using RC = RegisterCommands;
using M = RegisterMenu;
using R = core::RightKind;
constexpr unsigned Q = InQuery, B = InBatch, MG = InManagement, RS = InResults;
constexpr unsigned None = 0, Every = core::kEveryMode;

using Handler = void (RC::*)();

// Rows are filled by position, so the order of these fields must match the initialisers of kRows.
// The masks are sums of ModeBit values: Q | MG is 1 + 4 = 5.
struct Row {
    int id;
    const char *caption;
    M menu;
    int pos;
    bool group;
    unsigned hidden, groupIn;
    int slot;
    bool toolGroup;
    unsigned toolHidden, toolGroupIn, toolDisabled;
    R rightKind;
    const char *right;
    // A member pointer without an object keeps the table constant; rows() joins it to a window's
    // commands later.
    Handler handler;
};

// id, caption, menu, pos, group, menu hidden in, menu group in,
// toolbar slot, toolbar group, toolbar hidden in, toolbar group in,
// toolbar disabled in (the status buttons follow the current row),
// right, handler. A status command and its reversal ask the same right.
const Row kRows[] = {
    {128, "打印", M::File, 1, false, 0, 0, 11, true, 0, 0, None, R::Fixed, "", &RC::print},
    {127, "预览", M::File, 2, false, 0, 0, 12, false, 0, 0, None, R::Fixed, "", &RC::preview},
    {129, "页面设置", M::File, 3, true, 0, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::pageSetup},
    {112, "导入", M::File, 4, true, RS, 0, 15, true, RS, Q | MG, None, R::ModeSuffix, "_导入", &RC::importRows},
    {113, "导出", M::File, 5, false, 0, RS, 16, false, 0, RS, None, R::ModeSuffix, "_导出", &RC::exportRows},
    {121, "退出", M::File, 6, true, 0, 0, 20, true, 0, 0, None, R::Fixed, "", &RC::exit},

    {103, "查找", M::Edit, 1, false, 0, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::find},
    {124, "替换", M::Edit, 2, true, 0, 0, 8, true, RS, 0, None, R::Fixed, "", &RC::replace},
    {114, "排序", M::Edit, 3, false, 0, 0, 17, true, RS, 0, None, R::Fixed, "", &RC::sort},
    {115, "过滤", M::Edit, 4, false, 0, 0, 18, false, RS, 0, None, R::Fixed, "", &RC::filter},
    {126, "列属性", M::Edit, 5, false, 0, 0, 19, false, RS, 0, None, R::Fixed, "", &RC::columnProperties},
    {131, "冻结列", M::Edit, 6, true, 0, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::frozenColumns},
    {125, "行高", M::Edit, 7, false, 0, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::rowHeight},

    {101, "保存", M::Operate, 1, false, 0, 0, 6, true, RS, 0, None, R::Fixed, "", &RC::save},
    {102, "取消", M::Operate, 2, false, 0, 0, 7, false, RS, 0, None, R::Fixed, "", &RC::cancel},
    {132, "连续套打", M::Operate, 3, true, 0, 0, 10, true, RS, 0, None, R::ModeSuffix, "_连续套打", &RC::batchPrint},
    {110, "新增行", M::Operate, 4, true, Q | MG, 0, 13, true, Q | MG | RS, 0, None, R::Fixed, "批量套打_新增",
     &RC::addRow},
    {111, "删除行", M::Operate, 5, false, 0, Q | MG, 14, false, RS, Q | MG, None, R::ModeSuffix, "_删除",
     &RC::deleteRow},
    {135, "数据转入查询表", M::Operate, 6, true, Q | MG, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::toQueryTable},
    {136, "数据转入套打表", M::Operate, 7, false, B, Q | B | MG, 0, false, 0, 0, None, R::Fixed, "",
     &RC::toBatchTable},
    {130, "票据汇总", M::Operate, 8, true, 0, 0, 9, true, RS, 0, None, R::ModeSuffix, "_汇总", &RC::summary},
    {134, "计算器", M::Operate, 9, true, 0, 0, 0, false, 0, 0, None, R::Fixed, "", &RC::calculator},

    {140, "号码登记", M::Manage, 1, false, 0, 0, 1, false, Q | B | RS, 0, None, R::MainWindow, "票据登记",
     &RC::numberRegistration},
    {141, "出票", M::Manage, 2, true, 0, 0, 2, true, Q | B | RS, 0, Every, R::MainWindow, "领用票据", &RC::statusCommand},
    {142, "报销", M::Manage, 3, false, 0, 0, 3, false, Q | B | RS, 0, Every, R::MainWindow, "报销票据", &RC::statusCommand},
    {143, "核销", M::Manage, 4, false, 0, 0, 4, false, Q | B | RS, 0, Every, R::MainWindow, "核销票据", &RC::statusCommand},
    {144, "作废", M::Manage, 5, false, 0, 0, 5, false, Q | B | RS, 0, Every, R::MainWindow, "作废票据", &RC::statusCommand},
    {151, "反出票", M::Manage, 6, true, 0, 0, 0, false, 0, 0, None, R::MainWindow, "领用票据", &RC::statusCommand},
    {152, "反报销", M::Manage, 7, false, 0, 0, 0, false, 0, 0, None, R::MainWindow, "报销票据", &RC::statusCommand},
    {153, "反核销", M::Manage, 8, false, 0, 0, 0, false, 0, 0, None, R::MainWindow, "核销票据", &RC::statusCommand},
    {154, "反作废", M::Manage, 9, false, 0, 0, 0, false, 0, 0, None, R::MainWindow, "作废票据", &RC::statusCommand},
};

// With a null target the handlers stay empty, which is enough for planning and lookups. Otherwise
// each handler keeps the raw pointer, so the target must outlive the returned commands.
std::vector<core::Command> rows(RegisterCommands *target)
{
    std::vector<core::Command> out;
    for (const Row &r : kRows) {
        core::Command c;
        c.id = r.id;
        c.caption = QString::fromUtf8(r.caption);
        c.right = QString::fromUtf8(r.right);
        c.rightKind = r.rightKind;
        // The menu goes in as its number, File being 0. The titles in planRegisterBars and the
        // tiles in commandIcon are listed in the same order.
        c.menu = {int(r.menu), r.pos, r.group, r.hidden, r.groupIn, 0};
        c.toolbar = {0, r.slot, r.toolGroup, r.toolHidden, r.toolGroupIn, r.toolDisabled};
        if (target)
            c.handler = [target, h = r.handler] { (target->*h)(); };
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

const std::vector<core::Command> &registerCommandTable()
{
    // Built on first use and not changed afterwards, so the pointers returned by the two lookups
    // stay valid while the program runs.
    static const std::vector<core::Command> table = rows(nullptr);
    return table;
}

std::vector<core::Command> registerCommandRows(RegisterCommands &target)
{
    std::vector<core::Command> out = rows(&target);
    for (core::Command &c : out)
        c.unavailableIn = unavailableModes(c.id);
    return out;
}

QString commandNotOffered(const QString &caption, const QString &modeName)
{
    return QStringLiteral("“%1”不能用于%2，请在相应的窗口中操作！").arg(caption, modeName);
}

// A command counts as shown when the toolbar or a visible menu holds it visibly. 号码登记 (140) is
// hidden on the toolbar in Q, B and RS, and its menu is hidden in the same modes, so its mask is 1
// + 2 + 8 = 11.
core::ModeMask unavailableModes(int id)
{
    // The lambda gets itself as an argument because it cannot name itself inside its own body.
    // Children of an invisible item do not count, even when they are marked visible.
    const auto shownIn = [id](const std::vector<core::BarItem> &items, const auto &self) -> bool {
        for (const core::BarItem &item : items)
            if (item.visible && (item.id == id || self(item.children, self)))
                return true;
        return false;
    };
    core::ModeMask out = 0;
    // Linked stands for the three result modes, which share a bit. Other is not tested, so its bit
    // is never set in the mask.
    for (RegisterMode mode : {RegisterMode::Query, RegisterMode::Batch, RegisterMode::Management, RegisterMode::Linked}) {
        const core::BarPlan plan = planRegisterBars(mode);
        bool shown = shownIn(plan.toolbar, shownIn);
        for (const core::BarMenu &m : plan.menus)
            shown = shown || (m.visible && shownIn(m.items, shownIn));
        if (!shown)
            out |= modeBit(mode);
    }
    return out;
}

const core::Command *registerCommand(const QString &caption)
{
    // The first match wins, so a new row needs a caption of its own to be reachable; an unknown
    // caption gives null.
    for (const core::Command &c : registerCommandTable())
        if (c.caption == caption)
            return &c;
    return nullptr;
}

const core::Command *registerCommandById(int id)
{
    for (const core::Command &c : registerCommandTable())
        if (c.id == id)
            return &c;
    return nullptr;
}

// The titles must stay in the order of RegisterMenu. Result modes keep the file menu alone, Query
// and Batch lose the last menu, and Management keeps all four.
core::BarPlan planRegisterBars(RegisterMode mode)
{
    // The menus each mode hides.
    static const std::vector<core::MenuTitle> menus{{QStringLiteral("文件(&F)"), 0},
                                                    {QStringLiteral("编辑(&E)"), RS},
                                                    {QStringLiteral("操作(&O)"), RS},
                                                    {QStringLiteral("管理(&M)"), Q | B | RS}};
    return core::planBars(registerCommandTable(), menus, modeBit(mode));
}

QIcon commandIcon(int id)
{
    // A tile coloured by the command's menu with its first character.
    const core::Command *c = registerCommandById(id);
    // Indexed by the command's menu number, so a further menu needs a further colour here.
    static const QColor tiles[] = {QColor(70, 120, 190), QColor(60, 150, 90), QColor(200, 120, 40),
                                   QColor(170, 60, 60)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tile = c ? tiles[c->menu.menu] : QColor(Qt::gray);
    // Ids from 151 up are the reversals, whose captions all begin with 反. They take a lighter tile
    // and their second character: 反出票 (151) shows 出 like 出票 (141), but paler.
    p.setBrush(id >= 151 ? tile.lighter(140) : tile);
    p.setPen(tile.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // An unknown id gets a plain grey tile without a character.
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

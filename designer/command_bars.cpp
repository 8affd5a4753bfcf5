/*
 * Defines where the designer's commands appear on the menu bar, the toolbar and the context menu,
 * and builds those bars. One table of places is merged into the command rows by placeOnBars();
 * fillBars() then plans the bars from the rows and fills them, so the merge has to come first.
 * Each action carries its caption and id as data, which commandCaption() and commandId() read
 * back. Icons are drawn on demand from a caption's first character and cached.
 */
#include "designer/command_bars.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace tw::designer {

namespace {

// These positions must agree with the list that designerAction() and fillBars() store as action
// data.
struct Role {
    static constexpr int Caption = 0; // index in the data list
    static constexpr int Id = 1;
};

// The popups: ids of our own, above the commands'.
enum PopupId : int { AlignPopup = 901, SameSizePopup, SpacingPopup, CentrePopup, OrderPopup, FormatPopup };
// The values index menuTitles(), so both have to keep the same order.
enum MenuIndex : int { EditMenu, ToolMenu, FormatMenu = kFormatMenu };

// An item's places: its menu, position there, a line before and the popup
// it stands in; its toolbar slot and line; its context-menu position and
// line. A position of 0: not on that bar.
struct Place {
    // Also the key by which placeOnBars() finds the command's row, so it must match that row's
    // caption exactly.
    const char *caption;
    int id;
    int menu, position;
    bool group = false;
    int popup = 0;
    int slot = 0;
    bool slotGroup = false;
    int context = 0;
    bool contextGroup = false;
};

// The tools in menu order; on the toolbar from slot 7, after a line.
const char *const kTools[] = {"指针", "直线", "矩形", "按钮", "标签", "编辑框", "日期",
                              "下拉框", "金额明细", "间隔框", "检查框", "条形码", "图片"};
// Runs parallel to kTools: "按钮" at index 3 has id 120. A new tool needs an entry at the same index
// in both.
const int kToolIds[] = {107, 108, 109, 120, 110, 111, 112, 113, 114, 115, 116, 117, 118};
// The 13 tools fill slots 7 to 19, right up to "退出" at slot 20; another tool would need that one
// moved.
constexpr int kFirstToolSlot = 7;

// Built once, on first use. Positions inside a popup start again at 1. Id 502 appears twice on
// purpose of place: "全部智能定位" stands in the menu without a toolbar slot, "定位" on the toolbar with
// menu position 0.
const std::vector<Place> &places()
{
    static const std::vector<Place> all = [] {
        std::vector<Place> out = {
            {"模板属性", 101, EditMenu, 1, false, 0, 1},
            {"保存", 102, EditMenu, 2, true, 0, 2, true, 5, true},
            {"取消", 103, EditMenu, 3, false, 0, 3, false, 6},
            {"删除", 104, EditMenu, 4, true, 0, 4, true, 3, true},
            {"复制", 401, EditMenu, 5, true, 0, 0, false, 1},
            {"粘贴", 403, EditMenu, 6, false, 0, 0, false, 2},
            {"模板公式", 105, EditMenu, 7, true, 0, 5, true},
            {"模板代码", 503, EditMenu, 8},
            {"智能定位", 501, EditMenu, 9, true, 0, 0, false, 7, true},
            {"全部智能定位", 502, EditMenu, 10},
            {"定位", 502, EditMenu, 0, false, 0, 6},
            {"退出", 119, EditMenu, 11, true, 0, 20, true},

            {"对齐", AlignPopup, FormatMenu, 1},
            {"左对齐", 301, FormatMenu, 1, false, AlignPopup},
            {"居中对齐", 302, FormatMenu, 2, false, AlignPopup},
            {"右对齐", 303, FormatMenu, 3, false, AlignPopup},
            {"顶端对齐", 304, FormatMenu, 4, true, AlignPopup},
            {"中间对齐", 305, FormatMenu, 5, false, AlignPopup},
            {"底部对齐", 306, FormatMenu, 6, false, AlignPopup},
            {"使大小相同", SameSizePopup, FormatMenu, 2},
            {"宽度", 307, FormatMenu, 1, false, SameSizePopup},
            {"高度", 308, FormatMenu, 2, false, SameSizePopup},
            {"两者", 309, FormatMenu, 3, false, SameSizePopup},
            {"平均间距", SpacingPopup, FormatMenu, 3},
            {"水平间距", 310, FormatMenu, 1, false, SpacingPopup},
            {"垂直间距", 311, FormatMenu, 2, false, SpacingPopup},
            {"在模板中居中", CentrePopup, FormatMenu, 4, true},
            {"水平对齐", 312, FormatMenu, 1, false, CentrePopup},
            {"垂直对齐", 313, FormatMenu, 2, false, CentrePopup},
            {"顺序", OrderPopup, FormatMenu, 5},
            {"置于顶层", 316, FormatMenu, 1, false, OrderPopup},
            {"置于底层", 317, FormatMenu, 2, false, OrderPopup},
            {"锁定控件", 315, FormatMenu, 6, false, 0, 0, false, 4, true},
            {"格式(&O)", FormatPopup, FormatMenu, 0, false, 0, 0, false, 8},
        };
        // Index 2, "矩形", gets menu position 3 and slot 9. Just the first tool has a line before it
        // on the toolbar.
        for (size_t i = 0; i < std::size(kTools); ++i)
            out.push_back({kTools[i], kToolIds[i], ToolMenu, int(i) + 1, false, 0, kFirstToolSlot + int(i), i == 0});
        return out;
    }();
    return all;
}

QPixmap glyph(const QString &caption, const QColor &colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(colour.darker(140));
    g.setBrush(colour.lighter(170));
    // The half-pixel inset centres the one-pixel outline on the pixel grid, which keeps it sharp
    // under antialiasing.
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = g.font();
    f.setPixelSize(11);
    g.setFont(f);
    g.setPen(colour.darker(200));
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, caption.left(1));
    return p;
}

} // namespace

const std::vector<core::MenuTitle> &menuTitles()
{
    static const std::vector<core::MenuTitle> titles{
        {QStringLiteral("编辑(&E)")}, {QStringLiteral("控件(&C)")}, {QStringLiteral("格式(&O)")}};
    return titles;
}

// Rows are matched by caption. A match keeps its other fields but has its id and its places on all
// three bars overwritten; a caption without a row gets a new one at the end. Rows the table does
// not mention are left untouched.
void placeOnBars(std::vector<core::Command> &rows)
{
    for (const Place &p : places()) {
        const QString caption = QString::fromUtf8(p.caption);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const core::Command &c) { return c.caption == caption; });
        if (row == rows.end()) {
            rows.push_back(core::Command{p.id, caption, {}, {}, {}});
            // push_back may reallocate and invalidate the iterator, so it is taken anew.
            row = rows.end() - 1;
        }
        // Popups are told apart by id alone, so command ids have to stay below 901.
        const core::BarKind kind = p.id >= AlignPopup ? core::BarKind::Popup : core::BarKind::Action;
        const bool tool = p.menu == ToolMenu;
        row->id = p.id;
        row->menu = {.menu = p.menu, .position = p.position, .groupStart = p.group, .kind = kind, .popup = p.popup,
                     .checkable = tool};
        row->toolbar = {.position = p.slot, .groupStart = p.slotGroup, .checkable = tool};
        // The "格式" entry of the context menu repeats the whole format menu instead of listing its
        // items again; -1 means no menu is repeated.
        row->context = {.position = p.context, .groupStart = p.contextGroup, .kind = kind,
                        .repeatsMenu = p.id == FormatPopup ? int(FormatMenu) : -1};
    }
}

const std::vector<QString> &toolCaptions()
{
    static const std::vector<QString> captions = [] {
        std::vector<QString> out;
        for (const char *c : kTools)
            out.push_back(QString::fromUtf8(c));
        return out;
    }();
    return captions;
}

// The panel numbers its items separately from the menus: "左对齐" is 1101 here but 301 in the places
// table. The last number of an item is its icon index, not its position.
const std::vector<PanelGroup> &formatPanelGroups()
{
    auto item = [](const char *c, int id, int icon) { return PanelItem{QString::fromUtf8(c), id, icon}; };
    static const std::vector<PanelGroup> groups = {
        {11, QStringLiteral("对齐"),
         {item("左对齐", 1101, 1), item("居中对齐", 1102, 2), item("右对齐", 1103, 3), item("顶端对齐", 1104, 4),
          item("中间对齐", 1105, 5), item("底部对齐", 1105, 6)}},
        {12, QStringLiteral("使大小相同"), {item("宽度", 1201, 7), item("高度", 1202, 8), item("两者", 1203, 9)}},
        {13, QStringLiteral("平均间距"), {item("水平间距", 1301, 10), item("垂直间距", 1302, 11)}},
        {14, QStringLiteral("在模板中居中"), {item("水平对齐", 1401, 12), item("垂直对齐", 1402, 13)}},
        {15, QStringLiteral("杂项"), {item("锁定控件", 1502, 15), item("复制", 1503, 17), item("粘贴", 1504, 16)}},
    };
    return groups;
}

QString commandCaption(const QAction *action)
{
    // A null action, or one without the data list, gives an empty caption; commandId() gives 0 in
    // the same cases.
    return action ? action->data().toList().value(Role::Caption).toString() : QString();
}

int commandId(const QAction *action)
{
    // Popups also give 0. A top-level menu's action gives its index instead of a command id, so 0
    // to 2 can come from there.
    return action ? action->data().toList().value(Role::Id).toInt() : 0;
}

namespace {

// One cached icon per (set, key); a hue per key keeps neighbours apart.
QIcon cachedIcon(int set, int key, const QString &caption, int step, int saturation, int value)
{
    static QHash<qint64, QIcon> cache;
    // The set goes into the upper 32 bits, so a command and a panel item with the same number get
    // separate icons. The caption is not part of the key: the first one drawn for a number stays.
    const qint64 k = (qint64(set) << 32) | quint32(key);
    auto it = cache.find(k);
    if (it != cache.end())
        return *it;
    // The hue is taken modulo 360: command 101 with step 47 gives 4747, hence 67, and command 102
    // gives 114.
    return *cache.insert(k, QIcon(glyph(caption, QColor::fromHsv((key * step) % 360, saturation, value))));
}

} // namespace

QIcon IconSource::forCommand(int id, const QString &caption) { return cachedIcon(0, id, caption, 47, 140, 200); }
QIcon IconSource::forPanel(int index, const QString &caption) { return cachedIcon(1, index, caption, 29, 120, 210); }

namespace {

// Every action carries its caption and id; a command's has its icon and
// is named after it.
void designerAction(QAction *a, const core::BarItem &item)
{
    // A popup is stored with id 0, so its internal number from 901 up never passes for a command.
    a->setData(QVariantList{item.caption, item.isPopup() ? 0 : item.id});
    if (item.isPopup())
        return;
    a->setIcon(IconSource::forCommand(item.id, item.caption));
    // The caption as object name allows an action to be looked up by it.
    a->setObjectName(item.caption);
}

} // namespace

void fillBars(QMenuBar *menuBar, QToolBar *toolBar, QMenu *contextMenu, const std::vector<core::Command> &rows)
{
    const core::BarPlan plan = core::planBars(rows, menuTitles(), core::kEveryMode);
    const std::vector<QMenu *> menus = core::fillMenuBar(menuBar, plan.menus, designerAction);
    // Relies on the menus coming back in the order of plan.menus. Their title actions get the same
    // caption-and-number list as the commands, so the two readers work on them too.
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->menuAction()->setData(QVariantList{plan.menus[i].title, int(i)});

    toolBar->setObjectName(kToolBarName);
    toolBar->setWindowTitle(kToolBarName);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setMovable(false);
    // Toolbar and context menu pass through the same designerAction() as the menus, so a command
    // has the same data, icon and name on each bar.
    core::fillToolBar(toolBar, plan.toolbar, designerAction, QSize(kToolButtonWidth, kToolButtonHeight));

    core::fillMenu(contextMenu, plan.context, designerAction);
}

} // namespace tw::designer

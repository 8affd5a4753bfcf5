/*
 * Describes the designer's commands as lists of BarCommand rows and turns them into Qt menus and
 * toolbar buttons. A popup keeps its items in its children, and the fill functions walk the rows,
 * creating one QAction per plain command through makeAction. The action's data holds caption and
 * id, which commandCaption and commandId read back. Lists returned by reference are static and
 * built on first use; icons are drawn once per id and shared.
 */
#include "designer/commandbars.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace tw::designer {

namespace {

// The setData calls below write the caption first and the id second, so these positions and those
// calls must change together.
struct Role {
    static constexpr int Caption = 0; // index in the data list
    static constexpr int Id = 1;
};

BarCommand cmd(const char *caption, int id, bool separator = false)
{
    return {QString::fromUtf8(caption), id, separator, {}};
}

// Returned by value, so the 格式 menu and the context menu's popup each hold a copy of the same
// items. The five popups have id 0; 锁定控件 is a plain command after them.
std::vector<BarCommand> formatPopups()
{
    return {
        {QStringLiteral("对齐"), 0, false,
         {cmd("左对齐", 301), cmd("居中对齐", 302), cmd("右对齐", 303), cmd("顶端对齐", 304, true),
          cmd("中间对齐", 305), cmd("底部对齐", 306)}},
        {QStringLiteral("使大小相同"), 0, false, {cmd("宽度", 307), cmd("高度", 308), cmd("两者", 309)}},
        {QStringLiteral("平均间距"), 0, false, {cmd("水平间距", 310), cmd("垂直间距", 311)}},
        {QStringLiteral("在模板中居中"), 0, true, {cmd("水平对齐", 312), cmd("垂直对齐", 313)}},
        {QStringLiteral("顺序"), 0, false, {cmd("置于顶层", 316), cmd("置于底层", 317)}},
        cmd("锁定控件", 315),
    };
}

// The flag only decides whether the pointer starts a group: true on the toolbar, where other
// commands precede it, false in the 控件 menu, where it comes first.
std::vector<BarCommand> toolCommands(bool firstSeparated)
{
    std::vector<BarCommand> out = {cmd("指针", 107, firstSeparated), cmd("直线", 108), cmd("矩形", 109),
                                   cmd("按钮", 120),  cmd("标签", 110), cmd("编辑框", 111),
                                   cmd("日期", 112),  cmd("下拉框", 113), cmd("金额明细", 114),
                                   cmd("间隔框", 115), cmd("检查框", 116), cmd("条形码", 117),
                                   cmd("图片", 118)};
    return out;
}

QPixmap glyph(const QString &caption, const QColor &colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(colour.darker(140));
    g.setBrush(colour.lighter(170));
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = g.font();
    f.setPixelSize(11);
    g.setFont(f);
    g.setPen(colour.darker(200));
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, caption.left(1));
    return p;
}

} // namespace

const std::vector<BarCommand> &menuBarCommands()
{
    static const std::vector<BarCommand> menus = {
        {QStringLiteral("编辑(&E)"), 0, false,
         {cmd("模板属性", 101), cmd("保存", 102, true), cmd("取消", 103), cmd("删除", 104, true),
          cmd("复制", 401, true), cmd("粘贴", 403), cmd("模板公式", 105, true), cmd("模板代码", 503),
          cmd("智能定位", 501, true), cmd("全部智能定位", 502), cmd("退出", 119, true)}},
        {QStringLiteral("控件(&C)"), 1, false, toolCommands(false)},
        {QStringLiteral("格式(&O)"), 2, false, formatPopups()},
    };
    return menus;
}

const std::vector<BarCommand> &contextMenuCommands()
{
    static const std::vector<BarCommand> items = {
        cmd("复制", 401),        cmd("粘贴", 403),        cmd("删除", 104, true),
        cmd("锁定控件", 315, true), cmd("保存", 102, true), cmd("取消", 103),
        cmd("智能定位", 501, true), {QStringLiteral("格式(&O)"), 0, false, formatPopups()},
    };
    return items;
}

const std::vector<BarCommand> &toolBarCommands()
{
    // Six commands, thirteen tools and 退出 give the twenty buttons and put 指针 seventh. The tools
    // come from toolCommands, so the toolbar and the 控件 menu stay in the same order.
    static const std::vector<BarCommand> items = [] {
        std::vector<BarCommand> out = {cmd("模板属性", 101), cmd("保存", 102, true), cmd("取消", 103),
                                       cmd("删除", 104, true), cmd("模板公式", 105, true), cmd("定位", 502)};
        for (BarCommand &c : toolCommands(true))
            out.push_back(c);
        out.push_back(cmd("退出", 119, true));
        return out;
    }();
    return items;
}

const std::vector<QString> &toolCaptions()
{
    static const std::vector<QString> captions = [] {
        std::vector<QString> out;
        for (const BarCommand &c : toolCommands(false))
            out.push_back(c.caption);
        return out;
    }();
    return captions;
}

bool isToolCaption(const QString &caption)
{
    for (const QString &c : toolCaptions())
        if (c == caption)
            return true;
    return false;
}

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
    // value() gives an empty QVariant for a missing index, so an action without data, such as a
    // separator, yields an empty caption here and id 0 in commandId.
    return action ? action->data().toList().value(Role::Caption).toString() : QString();
}

int commandId(const QAction *action)
{
    return action ? action->data().toList().value(Role::Id).toInt() : 0;
}

namespace {

// One cached icon per (set, key); a hue per key keeps neighbours apart.
QIcon cachedIcon(int set, int key, const QString &caption, int step, int saturation, int value)
{
    static QHash<qint64, QIcon> cache;
    // The set fills the upper 32 bits and the key the lower, so command 1 and panel icon 1 stay
    // apart. The quint32 cast keeps a negative key's sign bits out of the set.
    const qint64 k = (qint64(set) << 32) | quint32(key);
    auto it = cache.find(k);
    if (it != cache.end())
        return *it;
    // For command 101 the hue is 101 * 47 = 4747, or 67 modulo 360; command 102 gets 114. The
    // caption is not in the key, so the first one seen for an id supplies the character.
    return *cache.insert(k, QIcon(glyph(caption, QColor::fromHsv((key * step) % 360, saturation, value))));
}

} // namespace

QIcon IconSource::forCommand(int id, const QString &caption) { return cachedIcon(0, id, caption, 47, 140, 200); }
QIcon IconSource::forPanel(int index, const QString &caption) { return cachedIcon(1, index, caption, 29, 120, 210); }

namespace {

// The owner is the action's parent and deletes it. A command in a menu and on the toolbar is
// therefore two actions, and ticking one leaves the other as it was.
QAction *makeAction(QObject *owner, const BarCommand &c)
{
    auto *a = new QAction(c.caption, owner);
    a->setData(QVariantList{c.caption, c.id});
    if (!c.isPopup())
        a->setIcon(IconSource::forCommand(c.id, c.caption));
    if (isToolCaption(c.caption))
        a->setCheckable(true);
    a->setObjectName(c.caption);
    return a;
}

} // namespace

// Appends to what the menu already holds, so clear a menu before refilling it. Popups recurse;
// their data goes on the submenu's menuAction, which addMenu creates without makeAction.
void fillMenu(QMenu *menu, const std::vector<BarCommand> &commands)
{
    for (const BarCommand &c : commands) {
        if (c.separatorBefore)
            menu->addSeparator();
        if (c.isPopup()) {
            QMenu *sub = menu->addMenu(c.caption);
            sub->menuAction()->setData(QVariantList{c.caption, c.id});
            fillMenu(sub, c.children);
        } else {
            menu->addAction(makeAction(menu, c));
        }
    }
}

void fillMenuBar(QMenuBar *bar, const std::vector<BarCommand> &menus)
{
    // Clearing first lets the bar be filled again without doubling its menus; fillToolBar only
    // appends.
    bar->clear();
    for (const BarCommand &m : menus) {
        QMenu *menu = bar->addMenu(m.caption);
        menu->menuAction()->setData(QVariantList{m.caption, m.id});
        fillMenu(menu, m.children);
    }
}

void fillToolBar(QToolBar *bar, const std::vector<BarCommand> &commands)
{
    bar->setObjectName(kToolBarName);
    bar->setWindowTitle(kToolBarName);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    for (const BarCommand &c : commands) {
        if (c.separatorBefore)
            bar->addSeparator();
        QAction *a = makeAction(bar, c);
        bar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
    }
}

} // namespace tw::designer

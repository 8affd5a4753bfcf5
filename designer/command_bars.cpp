#include "designer/command_bars.h"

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

struct Role {
    static constexpr int Caption = 0; // index in the data list
    static constexpr int Id = 1;
};

BarCommand cmd(const char *caption, int id, bool groupStart = false)
{
    BarCommand c;
    c.id = id;
    c.caption = QString::fromUtf8(caption);
    c.groupStart = groupStart;
    c.checkable = isToolCaption(c.caption);
    return c;
}

BarCommand popup(const char *caption, bool groupStart, std::vector<BarCommand> children)
{
    BarCommand c = cmd(caption, 0, groupStart);
    c.children = std::move(children);
    return c;
}

// The lines of a laid-out bar: every item is shown.
std::vector<BarCommand> laidOut(std::vector<BarCommand> items)
{
    core::placeSeparators(items);
    return items;
}

std::vector<BarCommand> formatPopups()
{
    return {
        popup("对齐", false,
              {cmd("左对齐", 301), cmd("居中对齐", 302), cmd("右对齐", 303), cmd("顶端对齐", 304, true),
               cmd("中间对齐", 305), cmd("底部对齐", 306)}),
        popup("使大小相同", false, {cmd("宽度", 307), cmd("高度", 308), cmd("两者", 309)}),
        popup("平均间距", false, {cmd("水平间距", 310), cmd("垂直间距", 311)}),
        popup("在模板中居中", true, {cmd("水平对齐", 312), cmd("垂直对齐", 313)}),
        popup("顺序", false, {cmd("置于顶层", 316), cmd("置于底层", 317)}),
        cmd("锁定控件", 315),
    };
}

// The tools in menu order.
const char *const kTools[] = {"指针", "直线", "矩形", "按钮", "标签", "编辑框", "日期",
                              "下拉框", "金额明细", "间隔框", "检查框", "条形码", "图片"};
const int kToolIds[] = {107, 108, 109, 120, 110, 111, 112, 113, 114, 115, 116, 117, 118};

std::vector<BarCommand> toolCommands(bool firstSeparated)
{
    std::vector<BarCommand> out;
    for (size_t i = 0; i < std::size(kTools); ++i)
        out.push_back(cmd(kTools[i], kToolIds[i], i == 0 && firstSeparated));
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

const std::vector<BarMenuCommand> &menuBarCommands()
{
    static const std::vector<BarMenuCommand> menus = {
        {QStringLiteral("编辑(&E)"), 0,
         laidOut({cmd("模板属性", 101), cmd("保存", 102, true), cmd("取消", 103), cmd("删除", 104, true),
                  cmd("复制", 401, true), cmd("粘贴", 403), cmd("模板公式", 105, true), cmd("模板代码", 503),
                  cmd("智能定位", 501, true), cmd("全部智能定位", 502), cmd("退出", 119, true)})},
        {QStringLiteral("控件(&C)"), 1, laidOut(toolCommands(false))},
        {QStringLiteral("格式(&O)"), 2, laidOut(formatPopups())},
    };
    return menus;
}

const std::vector<BarCommand> &contextMenuCommands()
{
    static const std::vector<BarCommand> items = laidOut({
        cmd("复制", 401),
        cmd("粘贴", 403),
        cmd("删除", 104, true),
        cmd("锁定控件", 315, true),
        cmd("保存", 102, true),
        cmd("取消", 103),
        cmd("智能定位", 501, true),
        popup("格式(&O)", false, formatPopups()),
    });
    return items;
}

const std::vector<BarCommand> &toolBarCommands()
{
    static const std::vector<BarCommand> items = [] {
        std::vector<BarCommand> out = {cmd("模板属性", 101), cmd("保存", 102, true), cmd("取消", 103),
                                       cmd("删除", 104, true), cmd("模板公式", 105, true), cmd("定位", 502)};
        for (BarCommand &c : toolCommands(true))
            out.push_back(c);
        out.push_back(cmd("退出", 119, true));
        return laidOut(std::move(out));
    }();
    return items;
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
    const qint64 k = (qint64(set) << 32) | quint32(key);
    auto it = cache.find(k);
    if (it != cache.end())
        return *it;
    return *cache.insert(k, QIcon(glyph(caption, QColor::fromHsv((key * step) % 360, saturation, value))));
}

} // namespace

QIcon IconSource::forCommand(int id, const QString &caption) { return cachedIcon(0, id, caption, 47, 140, 200); }
QIcon IconSource::forPanel(int index, const QString &caption) { return cachedIcon(1, index, caption, 29, 120, 210); }

namespace {

// Every action carries its caption and id; a command's has its icon and
// is named after it.
void designerAction(QAction *a, const BarCommand &c)
{
    a->setData(QVariantList{c.caption, c.id});
    if (c.isPopup())
        return;
    a->setIcon(IconSource::forCommand(c.id, c.caption));
    a->setObjectName(c.caption);
}

} // namespace

void fillMenu(QMenu *menu, const std::vector<BarCommand> &commands)
{
    core::fillMenu(menu, commands, designerAction);
}

void fillMenuBar(QMenuBar *bar, const std::vector<BarMenuCommand> &menus)
{
    std::vector<core::BarMenu> plan;
    for (const BarMenuCommand &m : menus)
        plan.push_back({m.caption, true, m.children});
    const std::vector<QMenu *> built = core::fillMenuBar(bar, plan, designerAction);
    for (size_t i = 0; i < built.size(); ++i)
        built[i]->menuAction()->setData(QVariantList{menus[i].caption, menus[i].id});
}

void fillToolBar(QToolBar *bar, const std::vector<BarCommand> &commands)
{
    bar->setObjectName(kToolBarName);
    bar->setWindowTitle(kToolBarName);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    core::fillToolBar(bar, commands, designerAction, QSize(kToolButtonWidth, kToolButtonHeight));
}

} // namespace tw::designer

/*
 * Keeps the menus and toolbar of the book window as one fixed table and works out which entries a
 * view shows. shownItems chooses by the kind of view and returns a set of keys made by itemKey;
 * menuShown walks the table against that set. Keys include the bar, so an item can show in one bar
 * and hide in another. runBookCommand recognises commands by these same captions, so a renamed
 * caption has to change there and in shownItems too.
 */
#include "cashier/book_commands.h"
#include "cashier/book_views.h"

namespace tw::cashier {

const std::vector<BarItem> &bookBarItems()
{
    using P = BarPlace;
    // Built on the first call and shared by reference afterwards. A caption has the same id in a
    // menu and on the toolbar, 新增 being 104 in both, but its group mark belongs to the bar: 过账
    // starts a group in the menu and not on the toolbar.
    static const std::vector<BarItem> items = {
        {P::FileMenu, QStringLiteral("打印"), 107},
        {P::FileMenu, QStringLiteral("预览"), 108},
        {P::FileMenu, QStringLiteral("页面设置"), 3, true},
        {P::FileMenu, QStringLiteral("导出"), 113, true},
        {P::FileMenu, QStringLiteral("退出"), 117, true},
        {P::EditMenu, QStringLiteral("过滤"), 115},
        {P::EditMenu, QStringLiteral("列属性"), 116},
        {P::OperateMenu, QStringLiteral("新增"), 104},
        {P::OperateMenu, QStringLiteral("修改"), 105},
        {P::OperateMenu, QStringLiteral("删除"), 106},
        {P::OperateMenu, QStringLiteral("启用"), 201, true},
        {P::OperateMenu, QStringLiteral("停用"), 202},
        {P::OperateMenu, QStringLiteral("企业未达"), 109, true},
        {P::OperateMenu, QStringLiteral("银行未达"), 110},
        {P::OperateMenu, QStringLiteral("审核"), 203, true},
        {P::OperateMenu, QStringLiteral("全部审核"), 39},
        {P::OperateMenu, QStringLiteral("过账"), 204, true},
        {P::OperateMenu, QStringLiteral("全部过账"), 41},
        {P::OperateMenu, QStringLiteral("反审核"), 42, true},
        {P::OperateMenu, QStringLiteral("全部反审核"), 43},
        {P::OperateMenu, QStringLiteral("反过账"), 44, true},
        {P::OperateMenu, QStringLiteral("全部反过账"), 45},
        {P::Toolbar, QStringLiteral("新增"), 104},
        {P::Toolbar, QStringLiteral("修改"), 105},
        {P::Toolbar, QStringLiteral("删除"), 106},
        {P::Toolbar, QStringLiteral("启用"), 201, true},
        {P::Toolbar, QStringLiteral("停用"), 202},
        {P::Toolbar, QStringLiteral("审核"), 203, true},
        {P::Toolbar, QStringLiteral("过账"), 204},
        {P::Toolbar, QStringLiteral("企业未达"), 109, true},
        {P::Toolbar, QStringLiteral("银行未达"), 110},
        {P::Toolbar, QStringLiteral("打印"), 107, true},
        {P::Toolbar, QStringLiteral("预览"), 108},
        {P::Toolbar, QStringLiteral("导出"), 113, true},
        {P::Toolbar, QStringLiteral("过滤"), 115, true},
        {P::Toolbar, QStringLiteral("列属性"), 116},
        {P::Toolbar, QStringLiteral("退出"), 117, true},
        {P::Toolbar, ClassLabelCaption, 123, true},
        {P::Toolbar, ClassBoxCaption, 124},
    };
    return items;
}

// The prefix is the enum's number: 审核 gives "2:审核" in the operate menu and "3:审核" on the toolbar.
// Reordering BarPlace changes the keys, so they suit comparison at run time, not storage.
QString itemKey(BarPlace place, const QString &caption)
{
    return QString::number(int(place)) + QLatin1Char(':') + caption;
}

namespace {

// Captions are not checked against the table; one that matches no item adds a key nobody looks up,
// and the item meant stays hidden.
void add(std::set<QString> &s, BarPlace place, std::initializer_list<const char *> captions)
{
    for (const char *c : captions)
        s.insert(itemKey(place, QString::fromUtf8(c)));
}

// Takes whatever the table holds for the bar, so an item added there later shows up in these views
// without a change here.
void addAll(std::set<QString> &s, BarPlace place)
{
    for (const BarItem &i : bookBarItems())
        if (i.place == place)
            s.insert(itemKey(place, i.caption));
}

} // namespace

std::set<QString> shownItems(const QString &caption, bool bankClass)
{
    using P = BarPlace;
    std::set<QString> s;
    if (caption == QStringLiteral("出纳初始数据")) {
        add(s, P::Toolbar, {"新增", "修改", "删除", "启用", "停用", "打印", "预览", "导出", "列属性", "退出",
                            "账户类别：", "类别"});
        addAll(s, P::FileMenu);
        add(s, P::OperateMenu, {"新增", "修改", "删除", "启用", "停用"});
        // The class matters in the account list alone; the other branches ignore it.
        if (bankClass) {
            add(s, P::Toolbar, {"企业未达", "银行未达"});
            add(s, P::OperateMenu, {"企业未达", "银行未达"});
        }
    } else if (isOpeningItemsCaption(caption)) {
        add(s, P::Toolbar, {"新增", "修改", "删除", "打印", "预览", "导出", "过滤", "列属性", "退出"});
        addAll(s, P::FileMenu);
        add(s, P::EditMenu, {"过滤"});
        add(s, P::OperateMenu, {"新增", "修改", "删除"});
    } else if (isJournalCaption(caption)) {
        add(s, P::Toolbar, {"新增", "修改", "删除", "审核", "过账", "打印", "预览", "导出", "过滤", "列属性", "退出"});
        addAll(s, P::FileMenu);
        addAll(s, P::EditMenu);
        add(s, P::OperateMenu, {"新增", "修改", "删除", "审核", "全部审核", "过账", "全部过账", "反审核",
                                "全部反审核", "反过账", "全部反过账"});
    } else if (isReportCaption(caption)) {
        add(s, P::Toolbar, {"打印", "预览", "导出", "过滤", "列属性", "退出"});
        addAll(s, P::FileMenu);
        addAll(s, P::EditMenu);
    } else {
        // An unknown view can still be closed.
        add(s, P::Toolbar, {"退出"});
        add(s, P::FileMenu, {"退出"});
    }
    return s;
}

bool menuShown(const QString &caption, BarPlace menu)
{
    // Passing true is harmless: the bank class only adds items to the toolbar and to the operate
    // menu, which the account list shows anyway. The edit menu gets no key in that list, so the
    // result there is false.
    const auto items = shownItems(caption, true);
    for (const BarItem &i : bookBarItems())
        if (i.place == menu && items.count(itemKey(menu, i.caption)))
            return true;
    return false;
}

bool columnsItemStartsGroup(const QString &caption)
{
    return caption == QStringLiteral("出纳初始数据");
}

} // namespace tw::cashier

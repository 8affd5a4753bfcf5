/*
 * Builds the menu bar and the toolbar from two constant tables and turns a picked item into the
 * signal executed. The constructor walks both tables once, makes an action or widget per entry and
 * files the action by command id, one hash per bar; setEnabled, isEnabled and trigger work through
 * these hashes. The receiver gets captions, not ids, so a menu item and its toolbar twin report
 * alike. The limit label and box are built hidden with the rest, and show reveals and fills them.
 */
#include "fillin/commandbars.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tw::fillin {

// The table is built on the first call and kept, so the returned reference stays valid. The flags
// after id and caption mean a separator before the item, disabled at the start, and a sub-menu: 最前
// sets the first two, the three items after it only the second.
const std::vector<MenuDef> &menuBarItems()
{
    static const std::vector<MenuDef> menus{
        {QStringLiteral("编辑(&E)"),
         {{cmd::Save, QStringLiteral("保存")},
          {cmd::Print, QStringLiteral("打印"), true},
          {cmd::Preview, QStringLiteral("预览")},
          {cmd::Query, QStringLiteral("票据查询"), true},
          {cmd::DataTables, QStringLiteral("资料表"), true},
          {cmd::SaveData, QStringLiteral("保存资料")},
          {cmd::Exit, QStringLiteral("退出"), true}}},
        {QStringLiteral("操作(&O)"),
         {{cmd::NewBill, QStringLiteral("新开票")},
          {cmd::First, QStringLiteral("最前"), true, true},
          {cmd::Previous, QStringLiteral("上一"), false, true},
          {cmd::Next, QStringLiteral("下一"), false, true},
          {cmd::Last, QStringLiteral("最后"), false, true},
          {cmd::Calculator, QStringLiteral("计算器"), true}}},
        {QStringLiteral("智能生成(&R)"),
         {{cmd::LinkPlans, QStringLiteral("设置关联方案")}, {cmd::Generate, kGenerateCaption, false, false, true}}},
    };
    return menus;
}

// After the caption come kind, separator, width, disabled and hidden. 计算器 and 设置关联方案 have no entry
// here, so their ids are found in the menu hash alone.
const std::vector<ToolItemDef> &toolBarItems()
{
    using K = ToolKind;
    static const std::vector<ToolItemDef> items{
        {cmd::Save, QStringLiteral("保存")},
        {cmd::Print, QStringLiteral("打印"), K::Button, true},
        {cmd::Preview, QStringLiteral("预览")},
        {cmd::NewBill, QStringLiteral("新开票"), K::Button, true},
        {cmd::First, QStringLiteral("最前"), K::Button, true, 58, true},
        {cmd::Previous, QStringLiteral("上一"), K::Button, false, 58, true},
        {cmd::Next, QStringLiteral("下一"), K::Button, false, 58, true},
        {cmd::Last, QStringLiteral("最后"), K::Button, false, 58, true},
        {cmd::Query, QStringLiteral("票据查询"), K::Button, true},
        {cmd::DataTables, QStringLiteral("资料表"), K::Button, true},
        {cmd::SaveData, QStringLiteral("保存资料")},
        {cmd::Generate, kGenerateCaption, K::SplitButton, true, 68},
        {cmd::Exit, QStringLiteral("退出"), K::Button, true},
        {cmd::LimitLabel, kLimitLabelCaption, K::Label, true, 36, false, true},
        {cmd::LimitBox, kLimitBoxCaption, K::ComboBox, false, 46, false, true},
    };
    return items;
}

QIcon CommandBars::iconFor(int id) const
{
    QStyle::StandardPixmap p;
    switch (id) {
    case cmd::Save: p = QStyle::SP_DialogSaveButton; break;
    case cmd::Print: p = QStyle::SP_FileIcon; break;
    case cmd::Preview: p = QStyle::SP_FileDialogContentsView; break;
    case cmd::NewBill: p = QStyle::SP_FileDialogNewFolder; break;
    case cmd::First: p = QStyle::SP_MediaSkipBackward; break;
    case cmd::Previous: p = QStyle::SP_MediaSeekBackward; break;
    case cmd::Next: p = QStyle::SP_MediaSeekForward; break;
    case cmd::Last: p = QStyle::SP_MediaSkipForward; break;
    case cmd::Query: p = QStyle::SP_FileDialogDetailedView; break;
    case cmd::DataTables: p = QStyle::SP_FileDialogListView; break;
    case cmd::SaveData: p = QStyle::SP_DriveHDIcon; break;
    case cmd::Exit: p = QStyle::SP_DialogCloseButton; break;
    case cmd::Calculator: p = QStyle::SP_ComputerIcon; break;
    case cmd::LinkPlans: p = QStyle::SP_FileLinkIcon; break;
    case cmd::Generate: p = QStyle::SP_ArrowRight; break;
    // An id without a case gets a null icon. This branch has to return, because p is still unset
    // here.
    default: return {};
    }
    return window_->style()->standardIcon(p);
}

CommandBars::CommandBars(QWidget *window) : QObject(window), window_(window)
{
    QFont font = window->font();
    font.setPointSizeF(9);

    menuBar_ = new QMenuBar(window);
    menuBar_->setFont(font);
    for (const MenuDef &m : menuBarItems()) {
        QMenu *menu = menuBar_->addMenu(m.caption);
        for (const MenuItemDef &item : m.items) {
            if (item.groupBefore)
                menu->addSeparator();
            QAction *a = nullptr;
            // The sub-menu's action is not connected to executed: picking it just opens the
            // sub-menu, whose entries report themselves. It still goes into the hash, so disabling
            // the id reaches it too.
            if (item.subMenu) {
                generateSubMenu_ = menu->addMenu(iconFor(item.id), item.caption);
                a = generateSubMenu_->menuAction();
            } else {
                a = menu->addAction(iconFor(item.id), item.caption);
                const QString caption = item.caption;
                connect(a, &QAction::triggered, this, [this, caption] { emit executed(caption, -1); });
            }
            a->setData(item.id);
            a->setEnabled(!item.disabled);
            menuActions_.insert(item.id, a);
        }
    }

    toolBar_ = new QToolBar(QStringLiteral("Standard"), window);
    toolBar_->setFont(font);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setMovable(false);
    for (const ToolItemDef &item : toolBarItems()) {
        if (item.groupBefore)
            toolBar_->addSeparator();
        QAction *a = nullptr;
        QWidget *w = nullptr;
        switch (item.kind) {
        case ToolKind::Button: {
            a = toolBar_->addAction(iconFor(item.id), item.caption);
            const QString caption = item.caption;
            connect(a, &QAction::triggered, this, [this, caption] { emit executed(caption, -1); });
            // An action has no size of its own; the button the toolbar made for it takes the fixed
            // size below.
            w = toolBar_->widgetForAction(a);
            break;
        }
        case ToolKind::SplitButton: {
            generateButton_ = new QToolButton(toolBar_);
            generateButton_->setText(item.caption);
            generateButton_->setIcon(iconFor(item.id));
            generateButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            // The button is split: its face emits clicked and reports 生成票据, its arrow opens the
            // drop-down filled by setLinkedTemplates.
            generateButton_->setPopupMode(QToolButton::MenuButtonPopup);
            generateMenu_ = new QMenu(generateButton_);
            generateButton_->setMenu(generateMenu_);
            const QString caption = item.caption;
            connect(generateButton_, &QToolButton::clicked, this, [this, caption] { emit executed(caption, -1); });
            a = toolBar_->addWidget(generateButton_);
            w = generateButton_;
            break;
        }
        case ToolKind::Label:
            limitLabel_ = new QLabel(item.caption, toolBar_);
            limitLabel_->setAlignment(Qt::AlignCenter);
            a = toolBar_->addWidget(limitLabel_);
            w = limitLabel_;
            break;
        case ToolKind::ComboBox: {
            limitCombo_ = new QComboBox(toolBar_);
            limitCombo_->setFocusPolicy(Qt::NoFocus);
            limitCombo_->setToolTip(item.caption);
            // activated fires when the user picks an entry, not when code changes the index, so
            // filling the list in show reports nothing.
            connect(limitCombo_, &QComboBox::activated, this, [this](int index) { emit executed(kLimitBoxCaption, index); });
            a = toolBar_->addWidget(limitCombo_);
            w = limitCombo_;
            break;
        }
        }
        a->setData(item.id);
        a->setEnabled(!item.disabled);
        // Items added with addWidget must be hidden through their action; hiding the widget itself
        // does not work inside a QToolBar.
        a->setVisible(!item.hidden);
        if (w) {
            // The box keeps its natural height; the other widgets share one height so that the row
            // lines up.
            if (item.kind == ToolKind::ComboBox)
                w->setFixedWidth(item.width);
            else
                w->setFixedSize(item.width, kToolItemHeight);
        }
        toolActions_.insert(item.id, a);
    }
}

// An id may live in one bar only, such as 计算器, or in neither; the missing side is skipped.
void CommandBars::setEnabled(int id, bool enabled)
{
    if (QAction *a = menuActions_.value(id))
        a->setEnabled(enabled);
    if (QAction *a = toolActions_.value(id))
        a->setEnabled(enabled);
}

bool CommandBars::isEnabled(int id) const
{
    // The toolbar item answers first and the menu item is the fallback. This relies on both being
    // switched together through setEnabled. An unknown id counts as disabled.
    QAction *a = toolActions_.value(id, menuActions_.value(id));
    return a && a->isEnabled();
}

void CommandBars::setLinkedTemplates(const QStringList &names)
{
    for (QMenu *menu : {generateMenu_, generateSubMenu_}) {
        if (!menu)
            continue;
        // clear also deletes the actions the menu owns, so a repeated call replaces the entries
        // and their connections instead of adding to them.
        menu->clear();
        for (const QString &name : names) {
            QAction *a = menu->addAction(name);
            // All entries carry the same id, so the name sent as the caption is what tells the
            // templates apart.
            a->setData(cmd::LinkedTemplate);
            connect(a, &QAction::triggered, this, [this, name] { emit executed(name, -1); });
        }
    }
}

// The label stands for the pair, since show reveals label and box together.
bool CommandBars::isShown() const { return toolActions_.value(cmd::LimitLabel)->isVisible(); }

void CommandBars::show(const QStringList &entries)
{
    toolActions_.value(cmd::LimitLabel)->setVisible(true);
    toolActions_.value(cmd::LimitBox)->setVisible(true);
    // addItems appends, so the list has to be empty beforehand for index 0 to be the first of
    // these entries.
    limitCombo_->addItems(entries);
    limitCombo_->setCurrentIndex(0);
}

void CommandBars::trigger(int id)
{
    if (id == cmd::LimitBox) {
        // Reports the entry already selected, or -1 from an empty list, without asking whether the
        // box is enabled.
        emit executed(kLimitBoxCaption, limitCombo_->currentIndex());
        return;
    }
    QAction *a = toolActions_.value(id, menuActions_.value(id));
    if (!a || !a->isEnabled())
        return;
    // The toolbar action of 生成票据 merely wraps the button and has no handler, so triggering it
    // would report nothing; the signal is sent directly.
    if (id == cmd::Generate)
        emit executed(kGenerateCaption, -1);
    else
        a->trigger();
}

} // namespace tw::fillin

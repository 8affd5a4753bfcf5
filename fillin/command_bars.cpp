/*
 * Builds the fill-in window's menu bar and toolbar from one plan of commands and reports each use
 * through the signal executed, with the command's caption and an index. The index is -1 except for
 * the limit box, which sends the chosen entry. Actions are kept by command id in one table for
 * each bar, so enabling a command reaches both places. The linked templates fill the menus of the
 * generate command, and the limit label and box stay hidden until show() is called.
 */
#include "fillin/command_bars.h"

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

namespace {

// The standard icons a style made, kept as its child: they go with it.
struct StyleIcons : QObject {
    static constexpr const char *kName = "tw_fillin_bar_icons";
    explicit StyleIcons(QObject *style) : QObject(style) { setObjectName(QLatin1String(kName)); }
    QHash<int, QIcon> icons;
};

} // namespace

const std::vector<core::MenuTitle> &menuTitles()
{
    // Static, so the returned reference stays valid for the rest of the program.
    static const std::vector<core::MenuTitle> titles{
        {QStringLiteral("编辑(&E)")}, {QStringLiteral("操作(&O)")}, {QStringLiteral("智能生成(&R)")}};
    return titles;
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
    // Commands without a picture get a null icon and never touch the kept set.
    default: return {};
    }
    // A style makes each standard icon anew, loading its files; the bars
    // of every window take theirs from one set kept with the style.
    QStyle *style = window_->style();
    // The holder is recognised by its object name alone, so no other direct child of the style may
    // use that name. The static_cast is needed because StyleIcons has no meta-object of its own
    // for qobject_cast.
    auto *kept = static_cast<StyleIcons *>(
        style->findChild<QObject *>(QLatin1String(StyleIcons::kName), Qt::FindDirectChildrenOnly));
    if (!kept)
        kept = new StyleIcons(style);
    auto it = kept->icons.constFind(p);
    if (it == kept->icons.constEnd())
        it = kept->icons.insert(p, style->standardIcon(p));
    return *it;
}

CommandBars::CommandBars(QWidget *window, const std::vector<core::Command> &rows) : QObject(window), window_(window)
{
    QFont font = window->font();
    font.setPointSizeF(9);
    const core::BarPlan plan = core::planBars(rows, menuTitles(), core::kEveryMode);
    // Makes the callback that the fill functions run for each action. The table is captured by
    // reference and must therefore be a member, while the caption is copied because the connection
    // outlives the plan.
    auto hook = [this](QHash<int, QAction *> &into) {
        return [this, &into](QAction *a, const core::BarItem &item) {
            a->setIcon(iconFor(item.id));
            a->setData(item.id);
            into.insert(item.id, a);
            if (a->menu())
                return; // a sub-menu: its entries run
            const QString caption = item.caption;
            connect(a, &QAction::triggered, this, [this, caption] { emit executed(caption, -1); });
        };
    };

    menuBar_ = new QMenuBar(window);
    menuBar_->setFont(font);
    core::fillMenuBar(menuBar_, plan.menus, hook(menuActions_));
    // The menu bar's generate entry may be absent; generateSubMenu_ then stays null and
    // setLinkedTemplates skips it.
    if (QAction *generate = menuActions_.value(cmd::Generate))
        generateSubMenu_ = generate->menu();

    toolBar_ = new QToolBar(QStringLiteral("Standard"), window);
    toolBar_->setFont(font);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setMovable(false);
    auto makeWidget = [this](QToolBar *bar, const core::BarItem &item) -> QWidget * {
        if (item.id == cmd::LimitLabel) {
            limitLabel_ = new QLabel(item.caption, bar);
            limitLabel_->setAlignment(Qt::AlignCenter);
            limitLabel_->setFixedSize(36, kToolItemHeight);
            return limitLabel_;
        }
        if (item.id == cmd::LimitBox) {
            limitCombo_ = new QComboBox(bar);
            limitCombo_->setFocusPolicy(Qt::NoFocus);
            limitCombo_->setToolTip(item.caption);
            limitCombo_->setFixedWidth(46);
            // The signal activated comes only from the user's choice, so filling the box or
            // setting its index in code does not run a command.
            connect(limitCombo_, &QComboBox::activated, this, [this](int index) { emit executed(kLimitBoxCaption, index); });
            return limitCombo_;
        }
        return nullptr;
    };
    auto toolHook = [this, hook = hook(toolActions_)](QAction *a, const core::BarItem &item) {
        hook(a, item);
        if (item.id == cmd::Generate) {
            // The button is looked up through the action, so the action must already be on the
            // toolbar when this hook runs.
            generateButton_ = qobject_cast<QToolButton *>(toolBar_->widgetForAction(a));
            generateButton_->setFixedSize(68, kToolItemHeight);
            generateMenu_ = generateButton_->menu();
        }
    };
    core::fillToolBar(toolBar_, plan.toolbar, toolHook, QSize(kToolButtonWidth, kToolItemHeight), makeWidget);
    // The line before the limit label stays drawn while the label and box
    // are hidden.
    for (int id : {cmd::LimitLabel, cmd::LimitBox})
        toolActions_.value(id)->setVisible(false);
}

void CommandBars::setEnabled(int id, bool enabled)
{
    if (QAction *a = menuActions_.value(id))
        a->setEnabled(enabled);
    if (QAction *a = toolActions_.value(id))
        a->setEnabled(enabled);
}

bool CommandBars::isEnabled(int id) const
{
    // The toolbar's action is preferred and the menu's is the fallback; an id found in neither
    // counts as disabled.
    QAction *a = toolActions_.value(id, menuActions_.value(id));
    return a && a->isEnabled();
}

void CommandBars::setLinkedTemplates(const QStringList &names)
{
    for (QMenu *menu : {generateMenu_, generateSubMenu_}) {
        if (!menu)
            continue;
        // Clearing first lets the list be set again for another bill without doubling entries. The
        // actions belong to the menu, so their connections go with them.
        menu->clear();
        for (const QString &name : names) {
            QAction *a = menu->addAction(name);
            a->setData(cmd::LinkedTemplate);
            // A linked template reports its name where a command reports its caption, so the
            // receiver has to tell the two apart.
            connect(a, &QAction::triggered, this, [this, name] { emit executed(name, -1); });
        }
    }
}

// Reads the action's own flag, so it does not depend on whether the window itself is on screen.
bool CommandBars::isShown() const { return toolActions_.value(cmd::LimitLabel)->isVisible(); }

void CommandBars::show(const QStringList &entries)
{
    toolActions_.value(cmd::LimitLabel)->setVisible(true);
    toolActions_.value(cmd::LimitBox)->setVisible(true);
    // Entries are appended, so hideLimitBox() has to empty the box before the next show(). With an
    // empty list the index stays at -1.
    limitCombo_->addItems(entries);
    limitCombo_->setCurrentIndex(0);
}

void CommandBars::hideLimitBox()
{
    toolActions_.value(cmd::LimitLabel)->setVisible(false);
    toolActions_.value(cmd::LimitBox)->setVisible(false);
    limitCombo_->clear();
}

void CommandBars::trigger(int id)
{
    // The box has no action that would carry its index, so the signal is sent directly with the
    // current entry.
    if (id == cmd::LimitBox) {
        emit executed(kLimitBoxCaption, limitCombo_->currentIndex());
        return;
    }
    QAction *a = toolActions_.value(id, menuActions_.value(id));
    if (!a || !a->isEnabled())
        return;
    // Generate opens a menu and its entries do the work, so the command itself is reported here.
    // The other commands go through their action and the connection made in the constructor.
    if (id == cmd::Generate)
        emit executed(kGenerateCaption, -1);
    else
        a->trigger();
}

} // namespace tw::fillin

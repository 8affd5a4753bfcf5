/*
 * Defines what the task panels contain and builds them as widgets. taskPanelGroups() holds the
 * groups and items, taskCommand() the right and need of a caption, and the TaskPanel constructor
 * turns the groups into headers, link buttons and control slots. The two tables are joined by
 * caption alone, so a changed text must be changed in both. Each button carries its id as a
 * property and its caption as its text; clickItem() reads both back, so setItemCaption() also
 * changes which command a click names.
 */
#include "app/task_panel.h"

#include <QApplication>
#include <algorithm>
#include <QFont>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::app {

namespace {

TaskGroupDef group(int id, const char *caption, std::vector<TaskItemDef> items)
{
    return {id, QString::fromUtf8(caption), std::move(items)};
}
TaskItemDef link(int id, const char *caption, int icon) { return {id, QString::fromUtf8(caption), icon, false}; }

const QString kRightFromCaption = QStringLiteral("\x01"); // the caption itself is the right

} // namespace

const std::vector<TaskGroupDef> &taskPanelGroups(int panel)
{
    // Built on the first call and kept, so the returned reference stays valid for callers.
    static const std::vector<TaskGroupDef> panels[kTaskPanelCount] = {
        {
            group(11, "常用任务",
                  {link(1101, "票据查询", 1), link(1102, "票据设计", 2), link(1103, "批量套打", 3),
                   link(1104, "多票联查", 4), link(1106, "资料表", 5)}),
            group(12, "管理任务",
                  {link(1201, "新建票夹", 6), link(1202, "删除票夹", 7), link(1203, "重排票夹", 8),
                   link(1204, "导入模板", 9), link(1205, "导出模板", 10)}),
            group(13, "操作任务",
                  {link(1301, "新建票据", 11), link(1302, "剪切票据", 12), link(1303, "复制票据", 13),
                   link(1304, "粘贴票据", 14), link(1305, "删除票据", 15), link(1306, "重命名票夹", 16)}),
            group(14, "模板搜索", {TaskItemDef{8, QStringLiteral("搜索内容"), 8, true}}),
        },
        {
            group(21, "管理任务",
                  {link(2101, "新建票据账户", 17), link(2101, "修改票据账户", 19), link(2101, "删除票据账户", 20),
                   link(2101, "设置状态属性", 18)}),
        },
        {
            group(31, "账户", {link(3101, "账户管理", 37)}),
            group(32, "基础资料", {link(3201, "凭证字", 30), link(3202, "结算方式", 28)}),
            group(33, "账表",
                  {link(3301, "现金日报表", 31), link(3302, "银行存款日报表", 32), link(3303, "银行对账日报表", 34),
                   link(3304, "资金月报表", 38), link(3305, "银行存款余额调节表", 33), link(3306, "长期未达账", 24)}),
        },
    };
    // An index out of range gets the nearest panel: -1 gives panel 0 and 5 gives panel 2.
    return panels[std::clamp(panel, 0, kTaskPanelCount - 1)];
}

std::optional<TaskCommandDef> taskCommand(const QString &caption)
{
    struct Row {
        const char *caption;
        const char *right; // "" none; "\x01" the caption itself
        TaskNeed need;
    };
    // The right need not equal the caption: 凭证字 and 结算方式 share 基础资料, the six cashier reports share
    // 出纳账表, and both rename commands share 重命名.
    static const Row rows[] = {
        {"票据设计", "票据设计", TaskNeed::Tile},
        {"票据查询", "票据查询", TaskNeed::Tile},
        {"批量套打", "批量套打", TaskNeed::Tile},
        {"多票联查", "多票联查", TaskNeed::Nothing},
        {"资料表", "资料表", TaskNeed::Nothing},
        {"新建票夹", "新建票夹", TaskNeed::Nothing},
        {"删除票夹", "删除票夹", TaskNeed::Folder},
        {"重排票夹", "", TaskNeed::Folder},
        {"重命名票夹", "重命名", TaskNeed::Folder},
        {"导入模板", "导入模板", TaskNeed::Nothing},
        {"导出模板", "导出模板", TaskNeed::Tile},
        {"新建票据", "新建票据", TaskNeed::Folder},
        {"剪切票据", "\x01", TaskNeed::Tile},
        {"复制票据", "\x01", TaskNeed::Tile},
        {"粘贴票据", "粘贴票据", TaskNeed::Nothing},
        {"删除票据", "删除票据", TaskNeed::Tile},
        {"重命名票据", "重命名", TaskNeed::Tile},
        {"新建票据账户", "\x01", TaskNeed::Nothing},
        {"修改票据账户", "\x01", TaskNeed::Nothing},
        {"删除票据账户", "\x01", TaskNeed::Nothing},
        {"设置状态属性", "设置状态属性", TaskNeed::Nothing},
        {"账户管理", "账户管理", TaskNeed::Nothing},
        {"凭证字", "基础资料", TaskNeed::Nothing},
        {"结算方式", "基础资料", TaskNeed::Nothing},
        {"现金日报表", "出纳账表", TaskNeed::Nothing},
        {"银行存款日报表", "出纳账表", TaskNeed::Nothing},
        {"银行对账日报表", "出纳账表", TaskNeed::Nothing},
        {"资金月报表", "出纳账表", TaskNeed::Nothing},
        {"银行存款余额调节表", "出纳账表", TaskNeed::Nothing},
        {"长期未达账", "出纳账表", TaskNeed::Nothing},
    };
    for (const Row &r : rows) {
        const QString c = QString::fromUtf8(r.caption);
        if (c != caption)
            continue;
        const QString right = QString::fromUtf8(r.right);
        // The marker is replaced by the caption: 剪切票据 gets the right 剪切票据. An empty right, as for
        // 重排票夹, passes through unchanged and means that none is tested.
        return TaskCommandDef{c, right == kRightFromCaption ? c : right, r.need};
    }
    return std::nullopt;
}

QStringList taskCommandCaptions()
{
    // taskCommand() filters out the control item 搜索内容, and contains() keeps a repeated caption
    // from being listed twice.
    QStringList out;
    for (int p = 0; p < kTaskPanelCount; ++p)
        for (const TaskGroupDef &g : taskPanelGroups(p))
            for (const TaskItemDef &i : g.items)
                if (taskCommand(i.caption) && !out.contains(i.caption))
                    out << i.caption;
    // Appended by hand because the panel groups do not contain it; without it taskCommandTable()
    // would build no row for renaming a template.
    out << kRenameTemplateCaption; // item 1306 also reads 重命名票据
    return out;
}

QIcon taskPanelIcon(int n)
{
    // Pictures of the style in use, one per icon number.
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileIcon,                 // 0 (unused)
        QStyle::SP_FileDialogContentsView,   // 1 票据查询
        QStyle::SP_FileDialogDetailedView,   // 2 票据设计
        QStyle::SP_FileDialogListView,       // 3 批量套打
        QStyle::SP_FileDialogInfoView,       // 4 多票联查
        QStyle::SP_DirIcon,                  // 5 资料表
        QStyle::SP_FileDialogNewFolder,      // 6 新建票夹
        QStyle::SP_TrashIcon,                // 7 删除票夹
        QStyle::SP_ArrowDown,                // 8 重排票夹, 搜索内容
        QStyle::SP_DialogOpenButton,         // 9 导入模板
        QStyle::SP_DialogSaveButton,         // 10 导出模板
        QStyle::SP_FileIcon,                 // 11 新建票据
        QStyle::SP_DialogDiscardButton,      // 12 剪切票据
        QStyle::SP_FileLinkIcon,             // 13 复制票据
        QStyle::SP_DialogApplyButton,        // 14 粘贴票据
        QStyle::SP_DialogCloseButton,        // 15 删除票据
        QStyle::SP_BrowserReload,            // 16 重命名
        QStyle::SP_FileDialogNewFolder,      // 17 新建票据账户
        QStyle::SP_DialogResetButton,        // 18 设置状态属性
        QStyle::SP_FileDialogDetailedView,   // 19 修改票据账户
        QStyle::SP_TrashIcon,                // 20 删除票据账户
    };
    // Counted from the array, here 21, so numbers 0 to 20 are looked up directly and higher ones
    // go to the branches below. A picture added to the array extends the range by itself.
    constexpr int known = int(sizeof(pictures) / sizeof(pictures[0]));
    // The fallback for a number that neither the array nor a branch covers, such as 24, 31 or 38.
    QStyle::StandardPixmap p = QStyle::SP_FileDialogInfoView; // the cashier's books
    if (n >= 0 && n < known)
        p = pictures[n];
    else if (n == 37)
        p = QStyle::SP_DirHomeIcon;
    else if (n == 28 || n == 30)
        p = QStyle::SP_FileDialogListView;
    return QApplication::style()->standardIcon(p);
}

// ---- the panel -------------------------------------------------------------------

TaskPanel::TaskPanel(int panel, QWidget *parent) : QWidget(parent), panel_(panel)
{
    // The index goes into the object name, so panel 0 is called TaskPanel1_0.
    setObjectName(QStringLiteral("TaskPanel1_%1").arg(panel));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    // The panel never gets smaller than its groups need, also when a
    // control is put into an item after the panel was laid out.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    for (const TaskGroupDef &g : taskPanelGroups(panel)) {
        auto *header = new QLabel(g.caption, this);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        header->setStyleSheet(QStringLiteral("QLabel { background: #dbe6f4; color: #15428b; padding: 4px 6px; }"));
        column->addWidget(header);
        // The pointers in headers_ and items_ do not own anything; the widgets are children of the
        // panel and go with it.
        headers_.emplace_back(g.id, header);
        for (const TaskItemDef &def : g.items) {
            // Button and slot start as null, and exactly one of them is set below. The lookups
            // rely on this to tell links from control items.
            Item it{g.id, def.id};
            if (def.control) {
                it.slot = new QWidget(this);
                auto *slotLayout = new QVBoxLayout(it.slot);
                slotLayout->setContentsMargins(6, 2, 6, 2);
                column->addWidget(it.slot);
            } else {
                auto *b = new QToolButton(this);
                b->setText(def.caption);
                b->setIcon(taskPanelIcon(def.icon));
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                b->setAutoRaise(true);
                b->setCursor(Qt::PointingHandCursor);
                // clickItem() reads the id back from this property.
                b->setProperty("taskItemId", def.id);
                b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                b->setStyleSheet(QStringLiteral("QToolButton { color: #1f3f7a; border: none; text-align: left; }"
                                                "QToolButton:hover { color: #e06000; text-decoration: underline; }"));
                // A user's click takes the same path as a call of clickItem() from code, so both
                // emit the same signal.
                connect(b, &QToolButton::clicked, this, [this, b] { clickItem(b); });
                column->addWidget(b);
                it.button = b;
            }
            items_.push_back(it);
        }
        column->addSpacing(6);
    }
    // Takes up the spare height below the last group, so the groups stay together at the top.
    column->addStretch();
}

// Control items are passed over, as they have no button. For 2101 this finds 新建票据账户 only; the
// other three need itemByCaption().
QToolButton *TaskPanel::item(int id) const
{
    for (const Item &i : items_)
        if (i.id == id && i.button)
            return i.button;
    return nullptr;
}

// Compares the text shown now, so after setItemCaption() an item is found under its new caption
// and no longer under the old one.
QToolButton *TaskPanel::itemByCaption(const QString &caption) const
{
    for (const Item &i : items_)
        if (i.button && i.button->text() == caption)
            return i.button;
    return nullptr;
}

QStringList TaskPanel::groupCaptions() const
{
    QStringList out;
    for (const auto &[id, label] : headers_)
        out << label->text();
    return out;
}

QStringList TaskPanel::itemCaptions(int groupId) const
{
    QStringList out;
    // A control item has no button text to read, so it is reported with the fixed search caption
    // whatever control it holds.
    for (const Item &i : items_)
        if (i.groupId == groupId)
            out << (i.button ? i.button->text() : kSearchItemCaption);
    return out;
}

void TaskPanel::setItemCaption(int id, const QString &caption)
{
    // An unknown id changes nothing; with a repeated id only the first button gets the caption.
    if (QToolButton *b = item(id))
        b->setText(caption);
}

void TaskPanel::setControl(int groupId, QWidget *control)
{
    for (const Item &i : items_) {
        if (i.groupId == groupId && i.slot) {
            // The slot becomes the parent and so the owner of the control. Reparenting hides a
            // widget in Qt, hence the show() below. If the group has no slot, the control is left
            // as it was.
            control->setParent(i.slot);
            i.slot->layout()->addWidget(control);
            control->show();
            return;
        }
    }
}

QWidget *TaskPanel::control(int groupId) const
{
    // A slot is empty until setControl() has filled it, and null is returned until then.
    for (const Item &i : items_)
        if (i.groupId == groupId && i.slot && i.slot->layout()->count() > 0)
            return i.slot->layout()->itemAt(0)->widget();
    return nullptr;
}

void TaskPanel::clickItem(QToolButton *item)
{
    // Null is accepted, so the result of item() or itemByCaption() can be passed on unchecked.
    if (!item)
        return;
    emit itemClicked(item->property("taskItemId").toInt(), item->text());
}

} // namespace tw::app

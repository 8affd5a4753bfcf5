/*
 * Runs the commands behind the captions of the task panels. taskHandlers() gives the function of a
 * caption and taskCommand() its right and need; taskCommandTable() joins the two into rows, which
 * BuildTaskPanel() adds to the window's commands. A click arrives as TaskPanel::itemClicked and
 * goes on to MainFrm::RunCommand with the caption alone. The handlers share the window's state
 * (CurTemplate, SelRow and SelCol, ClipMark, the current folder tab) and read it when the command
 * runs, not when the table is built.
 */
#include "app/task_commands.h"
#include "app/folder_ops.h"
#include "app/folder_order_dialog.h"
#include "app/main_window.h"
#include "app/search_box.h"
#include "app/task_panel.h"
#include "app/template_export.h"
#include "app/template_ops.h"
#include "core/bill_accounts.h"
#include "core/windows.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_queries.h"
#include "templates/register_tables.h"
#include "templates/template_record.h"

#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::app {

namespace {

using ui::quoted;


// The work mode goes into the session, then the window is opened on it.
core::OpenResult openWork(MainFrm &w, const QString &name, const core::WorkMode &work, bool modal,
                          std::map<QString, QString> members = {})
{
    return w.OpenWorkWindow(name, work, modal, std::move(members));
}

// The name is a parameter because newTemplate() calls this too, with the template it has just
// created. It travels as the second field of the work mode.
void openDesigner(MainFrm &w, const QString &name)
{
    openWork(w, kDesignerWindowName, {QStringLiteral("票据设计"), name}, false);
}

// Serves both 票据查询 and 批量套打; the caption is passed on so that the register window knows which of
// them was asked for. A template without fields, or one already under bill management, ends here
// with a message and no window.
void openRegister(MainFrm &w, const QString &caption)
{
    const QString name = w.CurTemplate;
    db::Connection &c = w.Cn();
    if (templates::fieldCount(c, name) == 0) {
        ui::warn(noFieldsMessage(caption), &w);
        return;
    }
    if (core::bills::isManaged(c, name)) {
        ui::inform(underManagementMessage(name), &w);
        return;
    }
    core::windows::openRegister(w.session(), caption, name, QString(), &w);
}

void linkedQuery(MainFrm &w)
{
    core::OpenResult r = w.OpenWindow(kLinkedQueryWindowName, QString(), true);
    if (!r.accepted)
        return;
    // The dialog's query goes to the shared register window with its values.
    std::map<QString, QString> members;
    // Only members the dialog returned are copied. Without the count() test, r.members[m] would
    // create a missing key and the register window would get an empty value instead of none.
    for (const QString &m : {core::windows::kMySum, core::windows::kMySumParams, core::windows::kMyGroup})
        if (r.members.count(m))
            members[m] = r.members[m];
    // The second field, which carries the template name in openDesigner(), stays empty: no single
    // template is named here.
    openWork(w, kRegisterWindowName, {QStringLiteral("多票联查"), {}}, false, members);
}

void newFolder(MainFrm &w)
{
    const std::optional<QString> name = NewFolder(w.Cn(), &w);
    if (!name)
        return;
    QTabBar *tabs = w.TabControl1();
    // addTab() returns the index of the appended tab, so with two folders present the new one gets
    // index 2 and becomes the current folder.
    tabs->setCurrentIndex(tabs->addTab(*name));
}

void deleteFolder(MainFrm &w)
{
    QTabBar *tabs = w.TabControl1();
    // Read before DeleteFolder() runs, so that the tab removed below is the one whose folder was
    // passed to it.
    const int index = tabs->currentIndex();
    if (!DeleteFolder(w.Cn(), w.currentFolder(), &w))
        return;
    tabs->removeTab(index); // the tab that becomes selected shows its tiles
    // With the last tab gone no other tab can take over the display, so the tile view is called
    // directly with an empty folder name.
    if (tabs->count() == 0)
        w.ShowFolderTemplates(QString(), QString());
}

void reorderFolders(MainFrm &w)
{
    // The dialog works from the connection string, not from w.Cn(). The window's own connection is
    // reopened before the folders and tiles are read again, and the folder the dialog returned is
    // the one shown.
    const std::optional<QString> folder = ReorderFolders(w.session().conStr(), &w);
    if (!folder)
        return;
    w.ReopenConnection();
    w.LoadFolders();
    w.ShowFolderTemplates(*folder, QString());
}

void renameFolder(MainFrm &w)
{
    const std::optional<QString> name = RenameFolder(w.Cn(), w.currentFolder(), &w);
    if (!name)
        return;
    // Only the text of the current tab changes: the folder list is not loaded again and the tiles
    // are not redrawn.
    w.TabControl1()->setTabText(w.TabControl1()->currentIndex(), *name);
}

void importTemplates(MainFrm &w)
{
    // Tested here and not through TaskNeed::Folder, because that need ends a command without a
    // word, while this one tells the user to create a folder first.
    if (w.folderCount() == 0) {
        ui::inform(kMsgCreateFolderFirst, &w);
        return;
    }
    // The target folder travels as a member; the opener in registerImportWindow() reads it back
    // under the same key.
    w.OpenWindow(kImportFileName, QStringLiteral("导入模板"), true, {{core::windows::kImportFolder, w.currentFolder()}});
}

void newTemplate(MainFrm &w)
{
    // Read once, so the tiles shown afterwards are those of the folder the template was created
    // in.
    const QString folder = w.currentFolder();
    const std::optional<QString> name = NewTemplate(w.session(), w.Cn(), folder, &w);
    if (!name)
        return;
    w.ReopenConnection();
    w.ShowFolderTemplates(folder, *name);
    // Set after ShowFolderTemplates(), so the new name stands whatever the redraw left in
    // CurTemplate.
    w.CurTemplate = *name;
    openDesigner(w, *name);
}

// Stores the cut or copy mark in the window, where pasteTemplate() finds it, and redraws the tiles
// with the same template selected.
void markTemplate(MainFrm &w, const QString &mark)
{
    w.ClipMark = mark;
    w.ShowFolderTemplates(w.currentFolder(), w.CurTemplate);
}

void pasteTemplate(MainFrm &w)
{
    // 粘贴票据 is listed with TaskNeed::Nothing, so both conditions are tested here; an empty mark or
    // a window without folders ends the command without a message.
    if (w.ClipMark.isEmpty() || w.folderCount() == 0)
        return;
    const QString folder = w.currentFolder();
    const PasteOutcome out = PasteTemplate(w.Cn(), w.ClipMark, folder, &w);
    // Cleared before either redraw below, so the tiles are drawn without the mark. When clearMark
    // is false the mark stays and the same template can be pasted again.
    if (out.clearMark)
        w.ClipMark.clear();
    // An empty select means there is no pasted template to show. The connection and CurTemplate
    // then stay as they are, and the tiles are redrawn only if the mark was dropped.
    if (out.select.isEmpty()) {
        if (out.clearMark)
            w.ShowFolderTemplates(folder, QString()); // the mark goes from the tiles
        return;
    }
    w.ReopenConnection();
    w.ShowFolderTemplates(folder, out.select);
    w.CurTemplate = out.select;
}

void deleteTemplate(MainFrm &w)
{
    // A copy, because the notifications and the redraw below may change CurTemplate while the
    // deleted name is still needed.
    const QString name = w.CurTemplate;
    if (!DeleteTemplate(w.Cn(), name, &w))
        return;
    // Its windows close; the overview loses its account.
    w.session().notifyTemplateChanged(name, core::TemplateChange::Deleted);
    w.session().notifyChanged(core::bills::kTable);
    w.ShowFolderTemplates(w.currentFolder(), QString());
    // Both at -1 is the state needMet() takes for "no tile selected", so the next tile command
    // asks for a selection instead of working on the deleted template.
    w.SelRow = -1;
    w.SelCol = -1;
}

void renameTemplate(MainFrm &w)
{
    // The old name is kept for the comparison with the mark further down: with a copy mark on A,
    // renaming A to B leaves a copy mark on B, while a mark on another template is not touched.
    const QString old = w.CurTemplate;
    // Its open windows work under the old name: they close first, each
    // asked about its unsaved work; a Cancel keeps the name.
    if (!w.session().closeTemplateWindows(old))
        return;
    // If no new name comes back, the windows closed above stay closed; nothing opens them again.
    const std::optional<QString> name = RenameTemplate(w.Cn(), old, &w);
    if (!name)
        return;
    // A cut or copy mark follows its template to the new name.
    if (clipKindOf(w.ClipMark) != ClipKind::None && clipNameOf(w.ClipMark) == old)
        w.ClipMark = clipMarkFor(clipKindOf(w.ClipMark), *name);
    w.CurTemplate = *name;
    w.ShowFolderTemplates(w.currentFolder(), *name);
}

// Three captions share this handler. 新建 and 修改 have their own branches and whatever else arrives
// falls through to deletion, so a further caption mapped to this function needs its branch before
// that point.
void billAccount(MainFrm &w, const QString &caption)
{
    if (caption == QStringLiteral("新建票据账户")) {
        if (w.OpenWindow(kBillAccountWindowName, caption, true).accepted)
            w.session().notifyChanged(core::bills::kTable);
        return;
    }
    // The selection comes from a callable that may not be set; that case and an empty selection
    // both end the command quietly.
    const QString name = w.billAccountSelection ? w.billAccountSelection() : QString();
    if (name.isEmpty())
        return;
    if (caption == QStringLiteral("修改票据账户")) {
        if (w.OpenWindow(kBillAccountWindowName, caption, true, {{core::windows::kCell1, name}}).accepted)
            w.session().notifyChanged(core::bills::kTable);
        return;
    }
    if (ui::msgBox(deleteBillAccountQuestion(name), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, &w) !=
        ui::Answer::OK)
        return;
    // On a database error the message is shown and the change notification below is skipped; it
    // goes out only after a deletion that succeeded.
    try {
        deleteBillAccount(w.Cn(), name);
    } catch (const db::DbError &e) {
        ui::error(e, &w);
        return;
    }
    w.session().notifyChanged(core::bills::kTable);
}

// Opens a filter window first and the book view only if the filter was accepted. Just the
// acceptance is used here; the members the filter returns are not handed on.
void cashierReport(MainFrm &w, const QString &caption)
{
    QString filter;
    // Stays empty for 银行存款余额调节表 and 长期未达账, whose filter windows get no caption. The book view gets
    // the report's caption in every case.
    QString filterCaption;
    if (caption == QStringLiteral("资金月报表")) {
        filter = QStringLiteral("Frm出纳管理_月报表过滤");
        filterCaption = caption;
    } else if (caption == QStringLiteral("银行存款余额调节表")) {
        filter = QStringLiteral("Frm出纳管理_余额调节表过滤");
    } else if (caption == QStringLiteral("长期未达账")) {
        filter = QStringLiteral("Frm出纳管理_长期未达账过滤");
    } else {
        // Reached by the three daily reports, 现金日报表, 银行存款日报表 and 银行对账日报表. They share one filter
        // window, and the caption tells them apart.
        filter = QStringLiteral("Frm出纳管理_账表过滤");
        filterCaption = caption;
    }
    if (!w.OpenWindow(filter, filterCaption, true).accepted)
        return;
    openWork(w, kBookViewWindowName, {caption, {}}, false);
}

using TaskHandler = void (*)(MainFrm &w, const QString &caption);

void openDataTables(MainFrm &w, const QString &)
{
    w.OpenWindow(kDataTablesWindowName, QString(), true,
                 {{core::windows::kSelTab, QString()}, {core::windows::kRowNoEdit, QStringLiteral("False")}});
}

// The handler of every task caption; the right and what the command needs
// come from taskCommand().
const std::map<QString, TaskHandler> &taskHandlers()
{
    // Built once, on the first call. The handlers are plain function pointers, so a lambda added
    // here must not capture anything; window and caption come in as arguments.
    static const std::map<QString, TaskHandler> handlers = [] {
        std::map<QString, TaskHandler> h;
        auto add = [&h](const char *caption, TaskHandler handler) { h[QString::fromUtf8(caption)] = handler; };
        add("票据设计", [](MainFrm &w, const QString &) { openDesigner(w, w.CurTemplate); });
        add("票据查询", openRegister);
        add("批量套打", openRegister);
        add("多票联查", [](MainFrm &w, const QString &) { linkedQuery(w); });
        add("资料表", openDataTables);
        add("新建票夹", [](MainFrm &w, const QString &) { newFolder(w); });
        add("删除票夹", [](MainFrm &w, const QString &) { deleteFolder(w); });
        add("重排票夹", [](MainFrm &w, const QString &) { reorderFolders(w); });
        add("重命名票夹", [](MainFrm &w, const QString &) { renameFolder(w); });
        add("导入模板", [](MainFrm &w, const QString &) { importTemplates(w); });
        add("导出模板", [](MainFrm &w, const QString &) { ExportTemplate(w.Cn(), w.CurTemplate, &w); });
        add("新建票据", [](MainFrm &w, const QString &) { newTemplate(w); });
        add("剪切票据", [](MainFrm &w, const QString &) { markTemplate(w, CutTemplate(w.CurTemplate)); });
        add("复制票据", [](MainFrm &w, const QString &) { markTemplate(w, CopyTemplate(w.CurTemplate)); });
        add("粘贴票据", [](MainFrm &w, const QString &) { pasteTemplate(w); });
        add("删除票据", [](MainFrm &w, const QString &) { deleteTemplate(w); });
        add("重命名票据", [](MainFrm &w, const QString &) { renameTemplate(w); });
        add("新建票据账户", billAccount);
        add("修改票据账户", billAccount);
        add("删除票据账户", billAccount);
        add("设置状态属性", [](MainFrm &w, const QString &) { w.OpenWindow(kStatusColoursWindowName, QString(), true); });
        add("账户管理", [](MainFrm &w, const QString &) { openWork(w, kBookViewWindowName, {QStringLiteral("出纳初始数据"), {}}, false); });
        add("凭证字", [](MainFrm &w, const QString &caption) { openWork(w, kPickListWindowName, {caption, {}}, true); });
        add("结算方式", [](MainFrm &w, const QString &caption) { openWork(w, kPickListWindowName, {caption, {}}, true); });
        for (const char *report : {"现金日报表", "银行存款日报表", "银行对账日报表", "资金月报表", "银行存款余额调节表", "长期未达账"})
            add(report, cashierReport);
        return h;
    }();
    return handlers;
}

// What a command needs, tested after its right.
bool needMet(MainFrm &w, TaskNeed need)
{
    switch (need) {
    case TaskNeed::Folder:
        return w.folderCount() > 0;
    case TaskNeed::Tile:
        // Only both values at -1 count as no selection. Unlike a missing folder, a missing tile is
        // reported to the user.
        if (w.SelRow == -1 && w.SelCol == -1) {
            ui::inform(kMsgSelectTemplate, &w);
            return false;
        }
        return true;
    case TaskNeed::Nothing:
        break;
    }
    return true;
}

// The task panel's rows of the window's command table.
std::vector<core::Command> taskCommandTable(MainFrm &w)
{
    // Captions lead to ids, not the reverse, since ids repeat: the four items of group 21 all map
    // to 2101. emplace() keeps the first id of a caption.
    std::map<QString, int> ids;
    for (int p = 0; p < kTaskPanelCount; ++p)
        for (const TaskGroupDef &g : taskPanelGroups(p))
            for (const TaskItemDef &i : g.items)
                ids.emplace(i.caption, i.id);
    // 重命名票据 appears in no panel group, as item 1306 is listed there as 重命名票夹. Without this line,
    // ids[caption] below would give it 0.
    ids.emplace(kRenameTemplateCaption, kRenameItemId);
    std::vector<core::Command> table;
    for (const QString &caption : taskCommandCaptions()) {
        const std::optional<TaskCommandDef> def = taskCommand(caption);
        const auto handler = taskHandlers().find(caption);
        // A row needs both a definition and a handler; a caption that lacks either is left out of
        // the command table.
        if (!def || handler == taskHandlers().end())
            continue;
        // Copied into locals so that the closures own their values after this loop. The window
        // itself is captured by reference and must outlive the table.
        const TaskNeed need = def->need;
        const TaskHandler run = handler->second;
        table.push_back({ids[caption], caption, def->right, [&w, need] { return needMet(w, need); },
                         [&w, run, caption] { run(w, caption); }});
    }
    return table;
}

} // namespace

QString noFieldsMessage(const QString &caption) { return caption + QStringLiteral("模板不存在控件，不能执行！"); }

QString underManagementMessage(const QString &name)
{
    return QStringLiteral("模板") + quoted(name) + QStringLiteral("已设置了票据管理！");
}

QString deleteBillAccountQuestion(const QString &name)
{
    return QStringLiteral("确定删除") + quoted(name) + QStringLiteral("账户吗？");
}

void deleteBillAccount(db::Connection &c, const QString &templateName) { core::bills::deleteAccount(c, templateName); }

void RunTaskItem(MainFrm &w, const QString &caption)
{
    if (taskCommand(caption))
        w.commands().run(caption);
}

void BuildTaskPanel(MainFrm &w)
{
    for (int p = 0; p < kTaskPanelCount; ++p) {
        // A missing host only skips its panel; the commands added after the loop still cover all
        // three panels.
        QWidget *host = w.TaskPanelHost(p);
        if (!host)
            continue;
        // The panel replaces the search group's provisional title.
        if (QWidget *title = host->findChild<QWidget *>(QStringLiteral("SearchGroupTitle")))
            title->hide();
        auto *scroll = new QScrollArea(host);
        scroll->setObjectName(QStringLiteral("TaskPanelScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The panel follows the viewport's width, and its layout keeps it at least as high as its
        // groups need, so a low window scrolls vertically.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *panel = new TaskPanel(p);
        panel->setAutoFillBackground(false);
        scroll->setWidget(panel);
        scroll->viewport()->setAutoFillBackground(false);
        // The host may already have a layout, and a widget accepts only one, so an existing layout
        // is used and just gets the scroll area added.
        if (!host->layout()) {
            auto *layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(scroll);
        // The id is dropped and the caption decides, because the bill-account items cannot be told
        // apart by id.
        QObject::connect(panel, &TaskPanel::itemClicked, &w,
                         [&w](int, const QString &caption) { w.RunCommand(caption); });
        if (p == 0) {
            if (w.searchBox())
                panel->setControl(14, w.searchBox());
            // The present caption is taken over first and the signal connected afterwards, so the
            // item is right from the start and not only after the next change.
            panel->setItemCaption(kRenameItemId, w.TaskItemCaption(kRenameItemId));
            QObject::connect(&w, &MainFrm::taskItemCaptionChanged, panel,
                             [panel](int id, const QString &caption) { panel->setItemCaption(id, caption); });
        }
    }
    w.commands().add(taskCommandTable(w));
}

TaskPanel *taskPanelOf(const MainFrm &w, int panel)
{
    QWidget *host = w.TaskPanelHost(panel);
    // findChild() searches all levels, which it must: the panel sits inside the scroll area and is
    // not a direct child of the host.
    return host ? host->findChild<TaskPanel *>() : nullptr;
}

} // namespace tw::app

/*
 * Runs the modal data-table window: one tab per table, a grid over the current table's record set,
 * and menus and a toolbar built from one command table. load opens the connection and fills the
 * tabs; ShowSelectedTable then reads a table into rs_, and ApplyDataTableColumns lays the stored
 * order, the filter and the column layout over the rows held. Edits collect in rs_ as a batch and
 * are flagged by tableChanged_; save writes them, while switching tabs, structure commands and
 * closing ask about them first. The model shows rs_ without owning it, so it is detached before
 * rs_ is closed, reopened or filled by an import.
 */
#include "datatables/datatables_window.h"
#include "platform/busy_retry.h"
#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "datatables/sort_order.h"

#include "core/command_bars.h"
#include "core/page_setup.h"
#include "core/modal.h"
#include "core/report_runner.h"
#include "datatables/import_wizard.h"
#include "platform/xls/grid_export.h"
#include "platform/messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace tw::datatables {

namespace {

// The first half of the work key given to the sort, filter and column-properties dialogs; the
// second half is the table's name.
const QString kTableMode = QStringLiteral("资料表");

// The protection mark of a tab.
QIcon protectionMark()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
    // 180 * 16 draws the upper half of the ellipse, a shackle over the filled body.
    p.drawArc(QRectF(3, 0.5, 6, 7), 0, 180 * 16);
    p.fillRect(QRectF(1.5, 5, 9, 6.5), QColor(214, 168, 40));
    return QIcon(pm);
}

} // namespace

namespace {

// An import into the grid's record set that refuses a text a 无重复 column
// holds already, in a row kept or in a row imported before.
class UniqueImportTarget : public RecordSetTarget {
public:
    // The base receives rows first, and as an lvalue, so the function is still whole when rows_
    // takes it by move. collect must run before the first setValue, which indexes held_ by the
    // position in unique_.
    UniqueImportTarget(db::RecordSet &rs, std::function<std::vector<int>()> rows, QStringList unique)
        : RecordSetTarget(rs, rows), rs_(rs), rows_(std::move(rows)), unique_(std::move(unique))
    {
        collect();
    }
    // The shown rows' record numbers no longer apply once the base has deleted them, so the row
    // source is dropped before counting again. Rows still in the record set keep their claim on
    // their texts and are numbered in record order.
    void deleteAll() override
    {
        RecordSetTarget::deleteAll();
        rows_ = {};
        collect();
    }
    void addRow() override
    {
        // From here count_ is the number of the row being filled and pending_ holds that row's
        // texts alone, which is what lets dropRow undo exactly one row.
        RecordSetTarget::addRow();
        ++count_;
        pending_.clear();
    }
    void setValue(const QString &field, const QString &text) override
    {
        const int u = indexOfUnique(field);
        // The check comes before the base writes, so a refused text does not reach the record set.
        // Empty texts are neither checked nor remembered; many rows may leave a unique column
        // empty.
        if (u >= 0 && !text.isEmpty()) {
            auto &seen = held_[size_t(u)];
            if (const auto it = seen.constFind(text); it != seen.constEnd())
                throw db::DbError(duplicateMessage(unique_[u], text, it.value()));
        }
        RecordSetTarget::setValue(field, text);
        // Remembered after the base has taken the text, so a write that throws leaves no claim
        // behind. With three rows held, the first addRow makes count_ 4; a later row bringing the
        // same text is refused with row 4 named in the message.
        if (u >= 0 && !text.isEmpty()) {
            held_[size_t(u)].insert(text, count_);
            pending_.push_back({u, text});
        }
    }
    void dropRow() override
    {
        RecordSetTarget::dropRow();
        // Gives back the texts the dropped row claimed, so a later row may use them. Texts of
        // other rows cannot be hit: a text already held throws in setValue and does not get into
        // pending_.
        for (const auto &[u, text] : pending_)
            held_[size_t(u)].remove(text);
        pending_.clear();
        --count_;
    }

private:
    // Field names are compared without regard to letter case, while the texts in held_ are hash
    // keys and must match exactly. Gives -1 for a field that need not be unique.
    int indexOfUnique(const QString &field) const
    {
        for (int i = 0; i < unique_.size(); ++i)
            if (unique_[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The texts the unique columns hold, each with the row (from 1) that
    // holds it first: the shown rows in their order, then the others.
    void collect()
    {
        held_.assign(size_t(unique_.size()), {});
        // Builds the numbering used in the refusal message. With records 0 to 4 and the view
        // showing 3 then 1, the order becomes 3, 1, 0, 2, 4, so record 3 counts as row 1 and
        // record 0 as row 3. Without a row source it is plain record order.
        std::vector<int> order = rows_ ? rows_() : std::vector<int>();
        std::vector<bool> listed(size_t(rs_.rowCount()), false);
        for (int r : order)
            if (r >= 0 && r < rs_.rowCount())
                listed[size_t(r)] = true;
        for (int r = 0; r < rs_.rowCount(); ++r)
            if (!listed[size_t(r)])
                order.push_back(r);
        count_ = 0;
        for (int r : order) {
            if (r < 0 || r >= rs_.rowCount())
                continue;
            ++count_;
            for (int u = 0; u < unique_.size(); ++u) {
                const QString text = rs_.text(r, unique_[u]);
                // The first holder wins: when existing rows already repeat a text, the message
                // names the earliest of them.
                if (!text.isEmpty() && !held_[size_t(u)].contains(text))
                    held_[size_t(u)].insert(text, count_);
            }
        }
    }

    db::RecordSet &rs_;
    std::function<std::vector<int>()> rows_;
    QStringList unique_;
    // Runs parallel to unique_: entry u maps each text held in column unique_[u] to the row number
    // that holds it first.
    std::vector<QHash<QString, int>> held_;
    std::vector<std::pair<int, QString>> pending_; // the current row's unique texts
    int count_ = 0;                                 // rows so far, the current one included
};

} // namespace

// Only wires the widgets together; no data is read until load. The model, proxy and view are
// children of the window, so Qt deletes them with it.
DataTablesWindow::DataTablesWindow(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(kDataTablesWindowName);
    setWindowTitle(QStringLiteral("资料表"));
    resize(900, 600);
    model_ = new grid::RecordSetModel(this);
    proxy_ = new grid::GridProxy(this);
    proxy_->setSourceModel(model_);
    view_ = new grid::GridView(this);
    view_->setProxy(proxy_);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    menus_ = new QMenuBar(this);
    toolbar_ = new QToolBar(QStringLiteral("Standard"), this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus_);
    layout->addWidget(toolbar_);
    layout->addWidget(tabs_);
    layout->addWidget(view_, 1);
    layout->addStretch(); // the room of a hidden grid (no data table): the bars keep their height

    // Qt reports a click beside the tabs with index -1, hence the lower bound. Listening to clicks
    // instead of index changes keeps the code's own setCurrentIndex calls from asking about
    // pending edits.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0 && tab != tabs_->currentIndex())
            selectTabByUser(tab);
    });
    connect(model_, &grid::RecordSetModel::cellEdited, this, &DataTablesWindow::onCellEdited);
    // The guard can refuse a text before it is taken into the record set; cellEdited above then
    // marks the table as changed.
    model_->setEditGuard(
        [this](int record, int column, const QString &text) { return takesCellText(record, column, text); });
    connect(view_, &grid::GridView::rowActivated, this, &DataTablesWindow::activateRow);
    // Typing on a cell edits its row as a double-click does (not in pick mode).
    view_->setTypeToEdit([this](int viewRow) {
        if (pickMode())
            return false;
        activateRow(viewRow);
        return true;
    });
    // A dragged width goes to the catalogue at once and is not part of the batch that 保存 writes or
    // 取消 drops. The view works in twips and the catalogue in pixels, so it is divided here and
    // multiplied back in ApplyDataTableColumns.
    connect(view_, &grid::GridView::columnWidthChanged, this, [this](int column, double twips) {
        if (currentTable().isEmpty() || column < 0 || column >= rs_.columnCount())
            return;
        try {
            saveColumnWidth(conn_, currentTable(), rs_.columnName(column), twips / grid::kTwipsPerPixel);
        } catch (const db::DbError &e) {
            ui::error(e, this);
        }
    });
}

// The model is a child object and outlives the window's own members, which are destroyed before
// the base class deletes its children. Detaching it here keeps it from pointing at a destroyed
// record set.
DataTablesWindow::~DataTablesWindow() { model_->setRecordSet(nullptr); }

// Resets what an earlier run left behind, so the same window object can be run again after
// tryClose closed its connection. The connection comes first because the catalogue, the rights
// check and the tabs all go through conn_. Database errors pass to the caller.
void DataTablesWindow::load()
{
    ResultDlg = 0;
    tableChanged_ = false;
    closing_ = false;
    copyFrom_ = copyTo_ = -1;
    conn_ = session_.openConnection();
    ensureCatalogue(conn_); // account sets made before the catalogue came with them
    buildCommandBars();
    LoadTableTabs();
}

// A failed load is reported over the parent, since this window is not on screen yet, and counts as
// Rejected without entering the dialog loop.
int DataTablesWindow::run()
{
    try {
        load();
    } catch (const db::DbError &e) {
        ui::error(e, parentWidget());
        return QDialog::Rejected;
    }
    core::maximiseModalWorkWindow(this);
    return exec();
}

// The tab's caption doubles as the table's name: whatever is written on the current tab is what
// the queries and catalogue calls use. Empty when there is no tab, which the loading methods take
// as no table.
QString DataTablesWindow::currentTable() const
{
    return tabs_->currentIndex() >= 0 ? tabs_->tabText(tabs_->currentIndex()) : QString();
}

QStringList DataTablesWindow::tabCaptions() const
{
    QStringList out;
    for (int i = 0; i < tabs_->count(); ++i)
        out << tabs_->tabText(i);
    return out;
}

// The flag lives in the tab's data, so it moves and disappears with the tab. A tab without data
// reads as unprotected.
bool DataTablesWindow::tabProtected(int tab) const { return tabs_->tabData(tab).toBool(); }

void DataTablesWindow::setTabProtected(int tab, bool on)
{
    tabs_->setTabData(tab, on);
    tabs_->setTabIcon(tab, on ? protectionMark() : QIcon());
}

// ---- commands -------------------------------------------------------------------

// The window's commands: 文件, 编辑, 操作 in menu order, each with its
// toolbar slot (0: not on the toolbar), the right tested first, and the
// modes it is not available in (pick mode keeps the printing, the view
// and 退出).
std::vector<core::Command> DataTablesWindow::commandTable()
{
    // The values serve twice: as the index of the menu title in buildCommandBars and as the index
    // into position below, so their order must match the titles there.
    enum { File, Edit, Operate };
    const core::ModeMask editOnly = kPickMode;
    // Commands on the grid need a table; 导入 and 导出 say so.
    auto hasTable = [this] { return tabs_->count() > 0; };
    auto hasTableOrSay = [this] {
        if (tabs_->count() > 0)
            return true;
        ui::inform(kMsgNoTable, this);
        return false;
    };
    // Changes of the tables' structure ask about pending edits first.
    auto structure = [this](Outcome (*op)(const OpContext &)) {
        // context() is called when the command runs, not when the table is built, so the operation
        // gets the tab, protection and connection of that moment. Cancelling the question, or a
        // save that fails, skips the operation.
        return [this, op] {
            if (askPendingChanges())
                applyOutcome(op(context()));
        };
    };
    // As structure, with the field names and the columns marked in the grid added; both are read
    // after the question has been answered.
    auto columns = [this](Outcome (*op)(const OpContext &, const QStringList &, const QList<int> &)) {
        return [this, op] {
            if (askPendingChanges())
                applyOutcome(op(context(), headers(), model_->markedColumns()));
        };
    };
    // The rows below are filled by position, so a field added or moved here shifts the values of
    // every row.
    struct Row {
        const char *caption;
        int id;
        int menu;
        int slot;
        const char *right;
        std::function<bool()> precondition;
        core::ModeMask unavailableIn;
        bool group, barGroup;
        std::function<void()> handler;
    };
    const Row rows[] = {
        {"打印", 128, File, 0, "", hasTable, 0, false, false, [this] { printReport(128); }},
        {"预览", 127, File, 0, "", hasTable, 0, false, false, [this] { printReport(127); }},
        {"页面设置", 129, File, 0, "", {}, 0, true, false, [this] { editPageSetup(); }},
        {"导入", 112, File, 14, "导入", hasTableOrSay, editOnly, true, true, [this] { ImportDataTableRows(); }},
        {"导出", 113, File, 15, "导出", hasTableOrSay, editOnly, false, false, [this] { ExportDataTableToExcel(); }},
        {"退出", 121, File, 0, "", {}, 0, true, false, [this] { tryClose(); }},
        {"保存", 101, Edit, 1, "", hasTable, editOnly, false, false, [this] { save(true); }},
        {"取消", 102, Edit, 2, "", hasTable, editOnly, false, false, [this] { cancelEdits(); }},
        {"查找", 103, Edit, 0, "", hasTable, editOnly, true, false, [this] { findOrReplace(false); }},
        {"替换", 124, Edit, 3, "修改行", hasTable, editOnly, false, true, [this] { findOrReplace(true); }},
        {"排序", 114, Edit, 16, "", hasTable, 0, true, true, [this] { openSort(); }},
        {"过滤", 115, Edit, 17, "", hasTable, 0, false, false, [this] { openFilter(); }},
        {"列属性", 126, Edit, 18, "", hasTable, 0, true, false, [this] { openColumnProperties(); }},
        {"行高", 125, Edit, 0, "", {}, 0, false, false, [this] { setRowHeight(); }},
        {"数据优化", 123, Edit, 0, "数据优化", hasTable, editOnly, true, false, [this] { optimize(); }},
        {"保护", 119, Edit, 0, "保护", hasTable, editOnly, false, false, [this] { protect(); }},
        {"新增表", 104, Operate, 4, "", {}, editOnly, false, true, structure(AddDataTable)},
        {"修改表", 105, Operate, 5, "", {}, editOnly, false, false, structure(RenameDataTable)},
        {"复制表", 116, Operate, 0, "", {}, editOnly, false, false, structure(CopyDataTable)},
        {"删除表", 106, Operate, 6, "", {}, editOnly, false, false, structure(DeleteDataTable)},
        {"新增列", 107, Operate, 7, "", {}, editOnly, true, true, structure(AddDataColumn)},
        {"修改列", 108, Operate, 8, "", {}, editOnly, false, false, columns(RenameDataColumn)},
        {"删除列", 109, Operate, 9, "", {}, editOnly, false, false, columns(DeleteDataColumn)},
        {"新增行", 110, Operate, 10, "", {}, editOnly, true, true,
         [this] { applyOutcome(AddDataRow(context(), *model_)); }},
        {"删除行", 111, Operate, 11, "", {}, editOnly, false, false,
         [this] { applyOutcome(DeleteDataRow(context(), *model_, view_->selectedRecords())); }},
        {"复制行", 117, Operate, 12, "", hasTable, editOnly, false, true, [this] { copyRows(); }},
        {"粘贴行", kPasteRowsId, Operate, 13, "新增行", hasTable, editOnly, false, false, [this] { pasteRows(); }},
    };
    std::vector<core::Command> out;
    // Menu places count separately per menu and follow the order of the rows: 查找 is the third 编辑
    // row and gets place 3, although nine rows stand above or at it. The toolbar goes by the slot
    // number instead, so moving a row changes its menu place and not its slot.
    int position[3] = {0, 0, 0};
    for (const Row &r : rows) {
        core::Command c;
        c.id = r.id;
        c.caption = QString::fromUtf8(r.caption);
        c.right = QString::fromUtf8(r.right);
        c.precondition = r.precondition;
        c.handler = r.handler;
        c.unavailableIn = r.unavailableIn;
        c.menu = {r.menu, ++position[r.menu], r.group, 0, 0, 0};
        // 粘贴行 waits on the toolbar for rows copied.
        c.toolbar = {0, r.slot, r.barGroup, 0, 0, r.id == kPasteRowsId ? core::kEveryMode : 0};
        out.push_back(std::move(c));
    }
    return out;
}

// Starts from an empty dispatcher and empty maps, so a second load neither doubles the commands
// nor leaves pointers to actions of the former bars in actions_ and toolActions_.
void DataTablesWindow::buildCommandBars()
{
    commands_ = core::Dispatcher();
    commands_.setRightsCheck([this](const QString &right) { return denied(right); });
    commands_.setMode(mode());
    commands_.setOwner(this);
    commands_.add(commandTable());
    toolbar_->clear();
    actions_.clear();
    toolActions_.clear();
    static const std::vector<core::MenuTitle> titles{
        {QStringLiteral("文件(&F)")}, {QStringLiteral("编辑(&E)")}, {QStringLiteral("操作(&O)")}};
    const core::BarPlan plan = core::planBars(commands_.rows(), titles, mode());
    // Each action carries just its id and looks the command up on triggering. The maps are
    // members, so the reference held by the inner lambda stays valid; toolActions_ is what
    // copyRows and cancelEdits use to switch 粘贴行.
    auto hook = [this](QHash<int, QAction *> &into) {
        return [this, &into](QAction *a, const core::BarItem &item) {
            const int id = item.id;
            connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
            into.insert(id, a);
        };
    };
    core::fillMenuBar(menus_, plan.menus, hook(actions_));
    core::fillToolBar(toolbar_, plan.toolbar, hook(toolActions_));
}

bool DataTablesWindow::denied(const QString &right)
{
    return session_.rightDenied(conn_, right, core::RightsCaller::DataTable);
}

OpContext DataTablesWindow::context()
{
    OpContext ctx{conn_, [this](const QString &right) { return denied(right); }, currentTable(),
                  tabs_->currentIndex() >= 0 && tabProtected(tabs_->currentIndex())};
    return ctx;
}

// The mode is set again before each run, as it may differ from the one the bars were built with.
// The dispatcher is given the caption, so captions must stay distinct; an unknown id does nothing.
void DataTablesWindow::runCommand(int id)
{
    if (const core::Command *c = commands_.findById(id)) {
        commands_.setMode(mode());
        commands_.run(c->caption);
    }
}

// Drops the batch and reads the table again from the database, which also clears the filter
// through ShowSelectedTable. 粘贴行 is switched off until rows are copied again.
void DataTablesWindow::cancelEdits()
{
    rs_.cancelBatch();
    ShowSelectedTable();
    if (auto *a = toolActions_.value(kPasteRowsId))
        a->setEnabled(false);
    tableChanged_ = false;
}

// Brings the window in line with what an operation did. Marks are cleared first, while the column
// numbers in out still fit the record set that is loaded; a reload may renumber the columns.
void DataTablesWindow::applyOutcome(const Outcome &out)
{
    for (int c : out.unmark)
        model_->setColumnMarked(c, false);
    switch (out.result) {
    case Result::Nothing:
        if (!out.unmark.isEmpty())
            return;
        return;
    case Result::TableAdded: {
        const int tab = tabs_->addTab(out.table);
        setTabProtected(tab, false);
        // The grid is hidden while there are no tables, so the first table added has to bring it
        // back.
        view_->setVisible(true);
        loadingTabs_ = true;
        tabs_->setCurrentIndex(tab);
        loadingTabs_ = false;
        ShowSelectedTable();
        return;
    }
    case Result::TableRenamed:
        tabs_->setTabText(tabs_->currentIndex(), out.table);
        ShowSelectedTable();
        return;
    case Result::TableRemoved:
        loadingTabs_ = true;
        // Qt picks the next current tab itself, and ShowSelectedTable loads whichever that is.
        // After the last table nothing is current, and the load just closes the record set.
        tabs_->removeTab(tabs_->currentIndex());
        loadingTabs_ = false;
        view_->setVisible(tabs_->count() > 0);
        ShowSelectedTable();
        return;
    case Result::Reload:
        ShowSelectedTable();
        return;
    case Result::RowsChanged:
        // Only the layout is applied again. The changed rows exist solely in the unsaved batch, so
        // reading the table afresh would lose them.
        ApplyDataTableColumns(currentTable());
        tableChanged_ = true;
        return;
    }
}

// ---- loading --------------------------------------------------------------------

void DataTablesWindow::LoadTableTabs()
{
    loadingTabs_ = true;
    while (tabs_->count())
        tabs_->removeTab(0);
    // The first tab whose name equals SelTab exactly is selected; with SelTab empty or not found,
    // the first tab is.
    int select = 0;
    bool matched = false;
    for (const TableEntry &t : listTables(conn_)) {
        const int tab = tabs_->addTab(t.name);
        setTabProtected(tab, t.isProtected);
        if (!matched && !SelTab.isEmpty() && t.name == SelTab) {
            select = tab;
            matched = true;
        }
    }
    if (tabs_->count())
        tabs_->setCurrentIndex(select);
    loadingTabs_ = false;
    view_->setVisible(tabs_->count() > 0);
    ShowSelectedTable();
}

// Use this when the table itself may have changed, since a filter names columns of the former one.
// LoadDataTable alone keeps the filter.
void DataTablesWindow::ShowSelectedTable()
{
    filter_ = {};
    LoadDataTable();
}

void DataTablesWindow::LoadDataTable()
{
    // The order matters: the row editor ends while its row still exists, and the model lets go of
    // the record set before that is closed. With no table, or when the open fails, the model stays
    // detached and the grid is empty.
    view_->endRowEdit();
    const QString table = currentTable();
    model_->setRecordSet(nullptr);
    rs_.close();
    if (table.isEmpty())
        return;
    try {
        const QString phys = physicalName(table);
        // Records are held in ID order whatever order the user chose; sorting happens in the
        // proxy, so changing it needs no new query.
        rs_.open(conn_, QStringLiteral("SELECT * FROM ") + db::quoteIdent(phys) + QStringLiteral(" ORDER BY ID ASC"), {},
                 phys, kIdColumn);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    model_->setRecordSet(&rs_);
    ApplyDataTableColumns(table);
}

// The stored order and the filter laid over the rows held, and the columns.
void DataTablesWindow::ApplyDataTableColumns(const QString &table)
{
    // Works on the rows already held, so unsaved edits survive a new order, filter or layout.
    if (table.isEmpty() || !rs_.isOpen())
        return;
    const SortOrder order = readSortOrder(conn_, WindowKey{kDataTableKind, table});
    proxy_->setSortKeys(order.proxyKeys([this](const QString &name) { return rs_.columnIndex(name); }));
    grid::GridProxy::RowPredicate filter;
    // Without filter conditions the predicate is empty, and so is the function handed to the
    // proxy, which removes an earlier filter.
    if (auto match = filter_.predicate(rs_)) {
        const int idCol = rs_.columnIndex(kIdColumn);
        filter = [this, match, idCol](int record) {
            return rs_.value(record, idCol).isNull() || match(record); // new rows stay in view
        };
    }
    proxy_->setRowFilter(filter);
    proxy_->apply();

    QHeaderView *header = view_->horizontalHeader();
    const std::vector<ColumnEntry> columns = listColumns(conn_, table);
    std::set<int> placed;
    int visual = 0;
    for (const ColumnEntry &e : columns) {
        const int col = rs_.columnIndex(e.name);
        // Skips a catalogue entry whose column the table lacks, and a second entry for the same
        // column; the first one decides its place and width.
        if (col < 0 || placed.count(col))
            continue;
        placed.insert(col);
        // Moves each column to the next place from the left. With fields ID, A, B and a catalogue
        // listing B then A, B moves from 2 to 0, giving B, ID, A, then A from 2 to 1, giving B, A,
        // ID. Columns not listed end up on the right, where the loop below hides them.
        header->moveSection(header->visualIndex(col), visual++);
        view_->setColumnHidden(col, !e.shown);
        if (e.shown)
            view_->setColumnWidthTwips(col, e.width * grid::kTwipsPerPixel);
    }
    // Fields without a catalogue row are not the table's columns.
    for (int col = 0; col < rs_.columnCount(); ++col)
        if (!placed.count(col))
            view_->setColumnHidden(col, true);
    // The row height is one setting for all tables; no table name goes with it.
    view_->setRowHeightTwips(dataRowHeight(conn_) * grid::kTwipsPerPixel);
}

std::vector<int> DataTablesWindow::visibleColumns() const { return grid::shownColumns(*view_); }

QStringList DataTablesWindow::headers() const { return rs_.isOpen() ? rs_.columnNames() : QStringList(); }

// ---- the grid -------------------------------------------------------------------

void DataTablesWindow::onCellEdited(int, int) { tableChanged_ = true; }

// Answers true to let the text in. An empty text passes, as does a column not set to 无重复. The
// unique columns are read from the catalogue on each edit, so a changed setting takes effect
// without reloading.
bool DataTablesWindow::takesCellText(int record, int column, const QString &text)
{
    if (text.isEmpty() || column < 0 || column >= rs_.columnCount())
        return true;
    const QString h = rs_.columnName(column);
    if (!uniqueColumns(conn_, currentTable()).contains(h, Qt::CaseInsensitive))
        return true;
    const int viewRow = proxy_->viewRowOf(record);
    const int f = duplicateRow(*proxy_, column, viewRow, text);
    if (f < 0)
        return true;
    // Refused: the cell keeps the value it had.
    ui::warn(duplicateMessage(h, text, f + 1), this);
    if (viewRow >= 0)
        view_->setCurrentIndex(proxy_->index(viewRow, column));
    return false;
}

// In pick mode the row's ID becomes the window's result and the window closes; otherwise the row
// opens for editing. A row outside the view or a closed record set does nothing.
void DataTablesWindow::activateRow(int viewRow)
{
    if (pickMode()) {
        const int rec = proxy_->recordAt(viewRow);
        const int idCol = rs_.isOpen() ? rs_.columnIndex(kIdColumn) : -1;
        if (rec < 0 || idCol < 0)
            return;
        ResultDlg = db::toInt(rs_.value(rec, idCol));
        tryClose();
        return;
    }
    if (viewRow >= 0 && viewRow < proxy_->rowCount())
        view_->beginRowEdit(viewRow);
}

void DataTablesWindow::selectTabByUser(int tab)
{
    if (tab < 0 || tab >= tabs_->count() || tab == tabs_->currentIndex())
        return;
    if (pickMode()) {
        ui::warn(kMsgPickOtherTable, this);
        return;
    }
    // Asked before the tab changes, because the pending edits belong to the table of the current
    // tab and ShowSelectedTable closes the record set that holds them.
    if (!askPendingChanges())
        return;
    loadingTabs_ = true;
    tabs_->setCurrentIndex(tab);
    loadingTabs_ = false;
    ShowSelectedTable();
}

// True means the caller may go on: nothing was pending, the edits were saved, or the user gave
// them up. Cancel and a failed save both return false and leave the edits pending.
bool DataTablesWindow::askPendingChanges()
{
    if (!tableChanged_)
        return true;
    switch (ui::msgBox(kAskSaveChanges, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes:
        return save(false);
    case ui::Answer::No:
        rs_.cancelBatch();
        tableChanged_ = false;
        return true;
    default:
        return false;
    }
}

bool DataTablesWindow::save(bool inform)
{
    // Text still in an open cell editor is not in the record set yet; committing it first makes it
    // part of this batch.
    view_->commitEditor();
    try {
        // Giving up on a busy database and an error both return before tableChanged_ is cleared,
        // so the edits still count as unsaved and closing asks again.
        if (rs_.isOpen() && !db::retryWhileBusy([this] { rs_.updateBatch(); }, this))
            return false;
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    tableChanged_ = false;
    // Makes the views redraw the whole grid after the write. An empty grid has no last cell, as
    // row -1 gives no valid index, so the signal is left out.
    if (proxy_->rowCount() && proxy_->columnCount())
        emit proxy_->dataChanged(proxy_->index(0, 0), proxy_->index(proxy_->rowCount() - 1, proxy_->columnCount() - 1));
    if (inform)
        ui::inform(kMsgSaved, this);
    return true;
}

// The one way out of the window: false means it stays open because the user cancelled or the save
// failed.
bool DataTablesWindow::tryClose()
{
    if (tableChanged_) {
        switch (ui::msgBox(kAskSaveChanges, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
        case ui::Answer::Yes:
            if (!save(false))
                return false;
            break;
        case ui::Answer::No:
            rs_.cancelBatch();
            tableChanged_ = false;
            break;
        default:
            return false;
        }
    }
    // Set before done, so a close event or reject that arrives while closing does not ask again.
    // Then the model is detached, the record set closed and the connection last, each before what
    // it depends on goes.
    closing_ = true;
    model_->setRecordSet(nullptr);
    rs_.close();
    conn_.close();
    // ResultDlg is 0 unless a row was picked, so picking the record with ID 17 ends as Accepted
    // and leaving without a choice as Rejected.
    done(ResultDlg > 0 ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void DataTablesWindow::closeEvent(QCloseEvent *event)
{
    if (closing_ || tryClose())
        event->accept();
    else
        event->ignore();
}

// Qt calls this for the Esc key, and its own version would hide the dialog at once; going through
// tryClose asks about pending edits there too.
void DataTablesWindow::reject()
{
    if (!closing_)
        tryClose();
}

void DataTablesWindow::reopenConnection()
{
    // Dialogs write on connections of their own; read their rows afresh.
    conn_.close();
    conn_ = session_.openConnection();
}

// ---- commands of the window -----------------------------------------------------

void DataTablesWindow::findOrReplace(bool replace)
{
    // Earlier marks go even if the dialog is then cancelled.
    model_->clearRed();
    DialogCall call;
    namespace w = core::windows;
    call.name = w::kReplaceDialogName;
    call.caption = replace ? QStringLiteral("替换") : QStringLiteral("查找");
    if (replace) {
        QStringList shown;
        for (int c : visibleColumns())
            shown << rs_.columnName(c);
        // Dialog members are plain strings, so the list of shown columns travels as one text with
        // a line per column.
        call.members[w::kColumns] = shown.join(QLatin1Char('\n'));
    }
    openDialog(call);
    if (!call.accepted)
        return;
    FindRequest r;
    r.find = call.members[w::kFindTxt];
    // The flags come back as text; an empty or non-numeric answer converts to 0 and counts as off.
    r.exact = call.members[w::kMatchStr].toInt() != 0;
    r.replace = call.members[w::kReplaceTxt];
    r.wholeColumn = call.members[w::kColReplace].toInt() != 0;
    r.column = call.members[w::kColStr];
    if (replace) {
        // A replacement is an edit: 保存 stores it, closing asks.
        if (replaceCells(*proxy_, visibleColumns(), r) > 0)
            tableChanged_ = true;
    } else
        findCells(*proxy_, visibleColumns(), r);
}

void DataTablesWindow::copyRows()
{
    const auto blocks = view_->selectedBlocks();
    QAction *paste = toolActions_.value(kPasteRowsId);
    if (blocks.empty()) {
        if (paste)
            paste->setEnabled(false);
        return;
    }
    // Only the first selected block is remembered, and as view row numbers, not texts; the
    // contents are read when pasting.
    copyFrom_ = blocks.front().first;
    copyTo_ = blocks.front().second;
    if (paste)
        paste->setEnabled(true);
}

void DataTablesWindow::pasteRows()
{
    const auto blocks = view_->selectedBlocks();
    if (copyFrom_ < 0 || blocks.empty())
        return;
    // The view may have shrunk since copying, through a filter, another table or deleted rows.
    if (copyTo_ >= proxy_->rowCount())
        return; // the remembered rows are gone
    // The namespace is needed because the member of the same name hides the free function. With
    // view rows 2 to 4 copied and the selection starting at 7 in a grid of nine rows, rows 7 and 8
    // are overwritten and the third one is appended.
    datatables::pasteRows(*proxy_, copyFrom_, copyTo_, blocks.front().first);
    ApplyDataTableColumns(currentTable());
    tableChanged_ = true;
}

void DataTablesWindow::optimize()
{
    // A table with just the ID column has no fields to compare; a closed record set stops here as
    // well.
    if (rs_.columnCount() <= 1)
        return;
    // The deletion runs as a statement on the stored table and knows nothing of the batch in rs_,
    // so it would judge rows by their old contents.
    if (tableChanged_) {
        ui::inform(kMsgSaveFirst, this);
        return;
    }
    if (ui::msgBox(kAskOptimize, ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::Yes)
        return;
    try {
        optimizeTable(conn_, currentTable());
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    ui::inform(kMsgOptimized, this);
    reopenConnection();
    // The rows held still include the deleted ones, so they must be read again; the filter stays
    // as it was.
    LoadDataTable();
}

void DataTablesWindow::protect()
{
    const int tab = tabs_->currentIndex();
    const bool on = !tabProtected(tab);
    // The catalogue is written first, so a failure leaves the tab's mark showing the stored state.
    try {
        setTableProtection(conn_, currentTable(), on);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    setTabProtected(tab, on);
}

void DataTablesWindow::setRowHeight()
{
    const QString current = QString::number(int(view_->rowHeightTwips() / grid::kTwipsPerPixel));
    const auto answer = ui::inputBox(QStringLiteral("行高："), ui::kAppTitle, current, this);
    // A cancelled box is treated as an empty answer, and an answer that is no height above 0
    // changes nothing. The box proposes the current height in whole pixels, the fraction cut off.
    const auto height = parseRowHeight(answer.value_or(QString()));
    if (!height)
        return;
    view_->setRowHeightTwips(*height * grid::kTwipsPerPixel);
    try {
        saveRowHeight(conn_, *height);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

// The dialog returns no order here; ApplyDataTableColumns reads the stored one from the catalogue
// afterwards. The rows are not read again, so unsaved edits stay.
void DataTablesWindow::openSort()
{
    namespace w = core::windows;
    DialogCall call;
    call.name = w::kSortDialogName;
    call.work = {kTableMode, currentTable()};
    QStringList shown;
    for (int c : visibleColumns())
        shown << rs_.columnName(c);
    call.members[w::kColumns] = shown.join(QLatin1Char('\n'));
    openDialog(call);
    if (!call.accepted)
        return;
    reopenConnection();
    ApplyDataTableColumns(currentTable());
}

void DataTablesWindow::openFilter()
{
    namespace w = core::windows;
    DialogCall call;
    call.name = w::kFilterDialogName;
    call.work = {kTableMode, currentTable()};
    QStringList shown, types;
    for (int c : visibleColumns()) {
        shown << rs_.columnName(c);
        // One type per shown column, in step with the names: three columns give three lines in
        // each list. Every column is offered as text.
        types << QStringLiteral("文本");
    }
    call.members[w::kColumns] = shown.join(QLatin1Char('\n'));
    call.members[w::kCmbType] = types.join(QLatin1Char('\n'));
    openDialog(call);
    if (!call.accepted)
        return;
    // The conditions come back in the call and are kept in filter_ alone, so they last until
    // ShowSelectedTable clears them, as on a change of tab.
    filter_ = FilterSpec::decode(call.members[w::kFilterRows]);
    ApplyDataTableColumns(currentTable());
}

void DataTablesWindow::openColumnProperties()
{
    DialogCall call;
    call.name = core::windows::kColumnPropsName;
    call.work = {kTableMode, currentTable()};
    openDialog(call);
    if (!call.accepted)
        return;
    reopenConnection();
    ApplyDataTableColumns(currentTable());
}

QString DataTablesWindow::pane(int position) const { return session_.paneText(position); }

// Passes the call to the session and copies the answer back into the same object. Returned members
// overwrite those sent, and callers must check accepted before using them.
void DataTablesWindow::openDialog(DialogCall &call)
{
    // The filter and column-properties dialogs are told the window key
    // through the session's mode as well.
    namespace w = core::windows;
    if (call.name == w::kFilterDialogName || call.name == w::kColumnPropsName)
        session_.setLoadMode(call.work);
    core::OpenRequest request{
        .name = call.name, .caption = call.caption, .owner = this, .modal = true, .members = {}, .work = call.work};
    // Only the members a window declares travel (an undeclared window
    // takes the caption alone).
    const QStringList declared = session_.windows().members(call.name);
    for (const auto &[k, v] : call.members)
        if (declared.contains(k))
            request.members[k] = v;
    const core::OpenResult r = session_.open(request);
    call.available = r.available;
    call.accepted = r.accepted;
    for (const auto &[k, v] : r.members)
        call.members[k] = v;
}

// 预览 and 打印: the grid as a paged report under the window's page setup.
void DataTablesWindow::printReport(int id)
{
    if (!rs_.isOpen())
        return;
    grid::ViewReportSource source(*view_, windowTitle(), pane(3), pane(7));
    try {
        // The page key is the one editPageSetup edits, so a setup made there applies to both
        // preview and print. findById is used unchecked, so the id passed in must be a row of the
        // command table.
        core::runGridReport(core::reportPreview(session_), conn_, source, core::kDataTablePageKey, commands_.findById(id)->caption,
                            id == 127 ? core::ReportOutput::Preview : core::ReportOutput::Print, this);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void DataTablesWindow::editPageSetup()
{
    try {
        core::EditPageSetup(conn_, core::reportPreview(session_).surface(), core::kDataTablePageKey, this);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

// 导入: the import wizard writes into the grid's record set, which is
// detached meanwhile; the rows the grid shows are those a replacing import
// deletes. 保存 writes the result.
void DataTablesWindow::ImportDataTableRows()
{
    if (!rs_.isOpen() || rs_.columnCount() < 2)
        return;
    // A snapshot of record numbers in view order. It is shared so that each copy of the lambda
    // below reads the same list, however long the target keeps it.
    auto shown = std::make_shared<std::vector<int>>();
    for (int v = 0; v < proxy_->rowCount(); ++v)
        shown->push_back(proxy_->recordAt(v));
    QStringList names;
    for (int c : visibleColumns())
        names << rs_.columnName(c);
    view_->endRowEdit();
    model_->setRecordSet(nullptr);
    UniqueImportTarget target(rs_, [shown] { return *shown; }, uniqueColumns(conn_, currentTable()));
    {
        // The inner block destroys the dialog, which holds a pointer to the target, before the
        // record set goes back to the model.
        FrmImport dialog(kActDataTable, &target, this);
        dialog.setTargetColumns(names);
        core::runModal(dialog);
        if (dialog.ResultDlg == -1)
            tableChanged_ = true;
    }
    // Hidden while the model is attached again and the columns are moved, so the steps in between
    // are not painted.
    view_->setVisible(false);
    model_->setRecordSet(&rs_);
    ApplyDataTableColumns(currentTable());
    view_->setVisible(true);
}

// 导出: the grid as shown into a workbook the user names.
void DataTablesWindow::ExportDataTableToExcel()
{
    // The proposed file name joins the window title and the table's name, for example 资料表 -
    // followed by the caption of the current tab.
    exportGridToWorkbook(*view_, windowTitle() + QStringLiteral(" - ") + currentTable(), this);
}

} // namespace tw::datatables

/*
 * Runs the journal entry window: a typed text goes from a cell editor through the model's check
 * into the batch of one record set, and saving writes that batch to the database. FrmEntry owns
 * the connection, the record set and the grid, EntryModel stands between grid and record set, and
 * EntryDelegate supplies the editors. Text in an open editor is not yet in the batch, so saving
 * and the closing questions commit it first. The record set is taken from the model before it is
 * reopened or closed. openEntryWindow keeps one window per session and sets its ID and title
 * before LoadEntryGrid, which reads both.
 */
#include "cashier/entry_window.h"
#include "cashier/book_view_window.h"
#include "cashier/cashier_tools.h"
#include "cashier/cashier_windows.h"
#include "cashier/journal_rows.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/grid/grid_snapshot.h"
#include "core/work_area.h"
#include "platform/dates.h"
#include "platform/grid/cell_editing.h"
#include "platform/messages.h"
#include "platform/money.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tw::cashier {

namespace {

const QString Serial = QStringLiteral("序号");
const QString DateCol = QStringLiteral("日期");
const QString RealType = QStringLiteral("实数");
// Same text as DateCol but another meaning: DateCol is matched against column names, DateType
// against the data type given by the column layout.
const QString DateType = QStringLiteral("日期");
const QColor SerialBack(255, 255, 218);
const QString SaveQuestion = QStringLiteral("是否保存对数据的更改？");

// Answers by column name, so the position of 日期 in the record set does not matter. An index of
// another model, or a model without a record set, gives false.
bool isDateColumn(const QModelIndex &index)
{
    auto *m = qobject_cast<const EntryModel *>(index.model());
    return m && m->recordSet() && m->recordSet()->columnName(index.column()) == DateCol;
}

// The editor of every entry column: a drop-down list for 凭证字 and
// 结算方式 (the chosen item goes into the cell; typing stays possible), the
// grids' date editor for 日期, the plain editor elsewhere. It keeps the open
// editor so that commands can commit it before they read the rows.
class EntryDelegate : public grid::CellEditingDelegate {
public:
    // `items` is kept as a pointer, not copied: the window refills its lists on each load and the
    // next editor shows the new items. The lists must therefore outlive the editing. Null means a
    // column without a drop-down list.
    EntryDelegate(const QStringList *items, QObject *parent) : grid::CellEditingDelegate(parent), items_(items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Each path below must store the new widget in editor_, or commitOpenEditor would not find
        // it and its text would be missing from the batch.
        if (!items_) {
            editor_ = isDateColumn(index) ? new grid::DateCellEditor(parent)
                                          : QStyledItemDelegate::createEditor(parent, option, index);
            return editor_;
        }
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(*items_);
        editor_ = box;
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The box is editable, so a stored text that is not in the list is still shown and is
        // written back unchanged.
        if (auto *box = qobject_cast<QComboBox *>(editor); box && items_)
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else if (auto *date = qobject_cast<grid::DateCellEditor *>(editor))
            date->setDate(storedDate(index.data(Qt::EditRole)));
        else
            grid::CellEditingDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor); box && items_)
            model->setData(index, box->currentText(), Qt::EditRole);
        else if (auto *date = qobject_cast<grid::DateCellEditor *>(editor)) {
            if (date->acceptable()) // a refused text was said so where the edit ended
                model->setData(index, date->text(), Qt::EditRole);
        } else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Hands an open editor's text to the model and closes it.
    void commitOpenEditor()
    {
        // An editor the grid closed already (hidden, its deletion pending)
        // is no longer the grid's: nothing to hand over.
        if (QWidget *e = editor_.data(); e && !e->isHidden()) {
            // The order matters: commitData makes the view call setModelData, which reads the
            // editor, so closeEditor may come only after it.
            refuseText(e); // a refused text leaves the cell as it was
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
        }
        editor_.clear();
    }

private:
    const QStringList *items_;
    // Mutable because createEditor is const. The QPointer turns null by itself when the view
    // deletes the editor.
    mutable QPointer<QWidget> editor_;
};

// Reads 项目名称 in the order of 排序. A missing table gives an empty list, so the column then has an
// editable box without choices; other database errors reach the caller. The table name is quoted
// because it is put into the SQL as an identifier.
QStringList listItems(db::Connection &c, const QString &table)
{
    QStringList out;
    if (!c.hasTable(table))
        return out;
    for (const auto &r : c.query(QStringLiteral("SELECT \"项目名称\" FROM %1 ORDER BY \"排序\" ASC").arg(db::quoteIdent(table))).rows)
        out << db::toText(r.value(0));
    return out;
}

// `group` puts a separator before the item, not after it. `id` is merely stored as the action's
// data; the command is chosen by `caption`, so a changed caption needs the same change in
// RunEntryCommand.
struct BarEntry {
    bool toolbar;
    const char *caption;
    int id;
    bool group;
};

// Menu items and toolbar buttons in the order the bars show them; the
// menu's 新增 carries the id of 保存 and its 删除 the toolbar's 新增.
const BarEntry kBar[] = {
    {false, "打印", 108, false}, {false, "预览", 107, false}, {false, "页面设置", 3, true},
    {false, "导入", 112, true},  {false, "导出", 113, false}, {false, "退出", 117, true},
    {false, "保存", 101, false}, {false, "取消", 102, false}, {false, "新增", 101, true},
    {false, "删除", 110, false},
    {true, "保存", 101, false},  {true, "取消", 102, false},  {true, "新增", 110, true},
    {true, "删除", 111, false},  {true, "打印", 108, true},   {true, "预览", 107, false},
    {true, "导入", 112, true},   {true, "导出", 113, false},  {true, "退出", 117, true},
};

struct EntryWindows : QObject {
    using QObject::QObject;
    // Turns null when the window deletes itself after closing, so the next openEntryWindow creates
    // a new one.
    QPointer<FrmEntry> shared;
};

EntryWindows *holderOf(core::Session &session) { return &core::sessionPart<EntryWindows>(session); }

} // namespace

// ---- EntryModel ----

EntryModel::EntryModel(QObject *parent) : grid::RecordSetModel(parent) {}

// Replaces the types of the previous caption. A column the layout does not name has an empty type
// and is shown as plain, left-aligned text.
void EntryModel::setLayout(const std::vector<core::ColumnLayout> &layout)
{
    types_.clear();
    for (const core::ColumnLayout &l : layout)
        types_[l.name] = l.type;
}

// Hands out the number format of a column through its header. A column without a format gives an
// invalid QVariant rather than an empty string.
QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == grid::NumberFormatRole) {
        const QString format = numberFormatOf(columnType(section));
        return format.isEmpty() ? QVariant() : QVariant(format);
    }
    return grid::RecordSetModel::headerData(section, orientation, role);
}

QString EntryModel::columnType(int column) const
{
    if (!recordSet() || column < 0 || column >= recordSet()->columnCount())
        return {};
    const auto it = types_.find(recordSet()->columnName(column));
    return it == types_.end() ? QString() : it->second;
}

// The display text, and also the edit text of everything but amounts. Null and cells out of range
// give an empty text; a value that does not convert to its column's type is shown as stored
// instead of being hidden.
QString EntryModel::shownText(int row, int column) const
{
    const db::RecordSet *rs = recordSet();
    if (!rs || row < 0 || row >= rs->rowCount() || column < 0 || column >= rs->columnCount())
        return {};
    const QVariant v = rs->value(row, column);
    if (v.isNull())
        return {};
    const QString type = columnType(column);
    // With the pattern #,##0.00 a stored 1234.5 is shown as 1,234.50.
    if (type == RealType) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? Money::fromDouble(d).formatted() : db::toText(v);
    }
    // 日期 is treated as a date by its name too, so it keeps its form when the layout could not be
    // read and no types are known.
    if (rs->columnName(column) == DateCol || type == DateType) {
        const auto d = storedDate(v);
        return d ? dates::formatWith(*d, QStringLiteral("yyyy-MM-dd")) : db::toText(v);
    }
    return db::toText(v);
}

QVariant EntryModel::data(const QModelIndex &index, int role) const
{
    if (!recordSet() || !index.isValid())
        return {};
    const bool serial = recordSet()->columnName(index.column()) == Serial;
    switch (role) {
    case Qt::DisplayRole:
        return shownText(index.row(), index.column());
    // setData compares the typed text with this result, so the form given here also decides what
    // counts as a change.
    case Qt::EditRole: {
        // Amounts are edited without thousands separators.
        const QVariant v = recordSet()->value(index.row(), index.column());
        if (columnType(index.column()) == RealType && !v.isNull())
            return Money::fromStored(v).plain();
        return shownText(index.row(), index.column());
    }
    // The alignment depends on the layout type, with 序号 as the one exception by name: a date
    // column without a date type in the layout is left-aligned.
    case Qt::TextAlignmentRole: {
        const QString type = columnType(index.column());
        if (serial || type == DateType)
            return int(Qt::AlignCenter);
        if (type == RealType)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        return serial ? QVariant(SerialBack) : QVariant();
    default:
        return grid::RecordSetModel::data(index, role);
    }
}

// The one way from an editor into the record set. It returns false for an unchanged text, a
// refused text and a database error, and in these cases sends no signal. EntryChanged is not
// touched here; the window notices a typed cell through the record set's own changes.
bool EntryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    db::RecordSet *rs = recordSet();
    if (!rs || !index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    if (text == data(index, Qt::EditRole).toString())
        return false; // the check runs only for a changed text
    const QString column = rs->columnName(index.column());
    // Both callbacks run at each changed text, whatever its column, so the check works with the
    // start date and period lock of this moment. An unset callback stands for no start date and an
    // empty lock.
    const CellCheck check = checkEntryCell(caption_, column, text, start_ ? start_() : std::nullopt,
                                           lock_ ? lock_() : PeriodLock{});
    if (!check.refusal.isEmpty()) {
        ui::warn(check.refusal, warnParent_);
        return false;
    }
    try {
        rs->setValue(index.row(), index.column(), check.value);
    } catch (const db::DbError &e) {
        ui::error(e, warnParent_);
        return false;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit cellEdited(index.row(), index.column());
    return true;
}

// Removing the flag keeps the view from opening an editor on 序号, whose numbers are given by adding
// and deleting rows.
Qt::ItemFlags EntryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = grid::RecordSetModel::flags(index);
    if (recordSet() && index.isValid() && recordSet()->columnName(index.column()) == Serial)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// ---- FrmEntry ----

FrmEntry::FrmEntry(core::Session &session, QWidget *parent) : QMainWindow(parent), session_(session)
{
    setObjectName(kEntryWindowName);
    // A closed window is deleted, which is what empties the shared pointer in EntryWindows.
    setAttribute(Qt::WA_DeleteOnClose);
    core::SetFormIcon(this);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    conn_ = session_.openConnection();

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("TDBGrid1"));
    model_ = new EntryModel(this);
    model_->setWarningParent(this);
    // Callbacks instead of values: the account of the book window and the closed periods can
    // change while this window stays open.
    model_->setAccountStart([this] { return accountStart(); });
    model_->setPeriodLock([this] { return periodLock(); });
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(211, 211, 211); }"));
    // Columns of the entry record set: 凭证字 is the 7th, 结算方式 the 10th.
    delegates_ = {new EntryDelegate(nullptr, grid_), new EntryDelegate(&wordItems_, grid_),
                  new EntryDelegate(&methodItems_, grid_)};
    grid_->setItemDelegate(delegates_[0]);
    // Column numbers count from 0, so 6 is the 7th column. They are logical numbers, so moving
    // sections in ApplyEntryColumns does not part a column from its editor.
    grid_->setItemDelegateForColumn(6, delegates_[1]);
    grid_->setItemDelegateForColumn(9, delegates_[2]);
    setCentralWidget(grid_);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, &FrmEntry::saveColumnWidth);
    buildBars();
    tools = entryTools(session_);
}

FrmEntry::~FrmEntry()
{
    // The grid outlives the record set member: it must not read it any more.
    model_->setRecordSet(nullptr);
}

// Builds both bars from kBar. Menu item and button of one caption run the same command, but they
// are separate actions under "menu:" and "tool:" keys and are enabled separately.
void FrmEntry::buildBars()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QMenu *operate = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("Standard"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const BarEntry &b : kBar) {
        const QString caption = QString::fromUtf8(b.caption);
        QAction *a = nullptr;
        if (b.toolbar) {
            if (b.group)
                toolbar_->addSeparator();
            a = toolbar_->addAction(caption);
            if (auto *button = qobject_cast<QToolButton *>(toolbar_->widgetForAction(a)))
                button->setFixedSize(56, 42);
        } else {
            // Entries 0 to 5 of kBar go to 文件 and the later menu entries, from 保存 at index 6, to
            // 操作. The test compares addresses, so `b` must stay a reference into kBar, and a file
            // item added to the table needs a new limit.
            const bool fileMenu = &b < kBar + 6;
            QMenu *menu = fileMenu ? file : operate;
            if (b.group)
                menu->addSeparator();
            a = menu->addAction(caption);
        }
        a->setData(b.id);
        connect(a, &QAction::triggered, this, [this, caption] { RunEntryCommand(caption); });
        actions_[(b.toolbar ? QStringLiteral("tool:") : QStringLiteral("menu:")) + caption] = a;
    }
}

// Null for an unknown key; LoadEntryGrid uses its four keys without a check, so they must exist in
// kBar.
QAction *FrmEntry::action(const QString &key) const
{
    const auto it = actions_.find(key);
    return it == actions_.end() ? nullptr : it->second;
}

// Empty when there is no book window. The account is looked up at each call and not kept, so it
// follows the book window.
QString FrmEntry::myAcc() const
{
    FrmBookView *book = sharedBookView(session_, false);
    return book ? book->members.myAcc : QString();
}

// An unknown account and a failed read give the same result, no start date, and no message is
// shown.
std::optional<QDate> FrmEntry::accountStart()
{
    try {
        const Account a = readAccount(conn_, myAcc());
        if (a.found)
            return a.startDate;
    } catch (const db::DbError &) {
    }
    return std::nullopt;
}

PeriodLock FrmEntry::periodLock()
{
    try {
        return readPeriodLock(conn_);
    } catch (const db::DbError &) {
        return {};
    }
}

NewRowContext FrmEntry::newRowContext()
{
    return {windowTitle(), myAcc(), session_.paneText(core::StatusPanes::Period),
            session_.paneText(core::StatusPanes::User), accountStart()};
}

// Opens the records for ID and fills the lists and the layout. Call it with nothing pending: the
// record set is opened anew, and EntryChanged is not cleared here. ID and the window title must be
// set before, because ID selects the row and the title selects the check and the layout.
void FrmEntry::LoadEntryGrid()
{
    const bool correction = !ID.trimmed().isEmpty();
    if (correction) {
        // The toolbar's two stay off until the window closes.
        action(QStringLiteral("tool:新增"))->setEnabled(false);
        action(QStringLiteral("tool:删除"))->setEnabled(false);
    }
    action(QStringLiteral("menu:新增"))->setEnabled(!correction);
    action(QStringLiteral("menu:删除"))->setEnabled(!correction);
    model_->setCaption(windowTitle());
    model_->setRecordSet(nullptr); // the grid never reads a record set being reopened
    try {
        openEntryRecords(conn_, rs_, ID);
        wordItems_ = listItems(conn_, QStringLiteral("凭证字"));
        methodItems_ = listItems(conn_, QStringLiteral("结算方式"));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Done after an error as well; ApplyEntryColumns returns early when the record set did not
    // open.
    model_->setRecordSet(&rs_);
    ApplyEntryColumns();
    loaded_ = true;
}

// Puts the columns into the layout's order with its widths and visibility. It can be called
// repeatedly, since it starts from the record set's order each time. If the layout cannot be read,
// that order stays and the error goes to the message pane.
void FrmEntry::ApplyEntryColumns()
{
    if (!rs_.isOpen())
        return;
    // Setting widths and hiding columns makes the header report resized sections; saveColumnWidth
    // returns at once while this flag is set, so the layout being applied is not stored again.
    laying_ = true;
    grid_->setUpdatesEnabled(false);
    std::vector<core::ColumnLayout> layout;
    try {
        layout = core::readColumnLayout(conn_, windowTitle());
    } catch (const db::DbError &e) {
        session_.setPaneText(core::StatusPanes::Message, e.message());
    }
    if (layout.size() > 11)
        layout.resize(11);
    model_->setLayout(layout);
    QHeaderView *h = grid_->horizontalHeader();
    // Works from the left: after step i the positions 0 to i are final, so later moves do not
    // disturb them.
    for (int i = 0; i < rs_.columnCount(); ++i)
        h->moveSection(h->visualIndex(i), i); // back to the record set's order
    // Layout columns are placed from the fifth position on. A name the record set lacks takes no
    // place: if the second of three is missing, the first goes to 4 and the third to 5.
    int visual = 4;
    for (const core::ColumnLayout &l : layout) {
        const int column = rs_.columnIndex(l.name);
        if (column < 0)
            continue;
        h->moveSection(h->visualIndex(column), visual++);
        grid_->setColumnHidden(column, !l.shown);
        // Rounds to the nearest pixel: 79.6 becomes 80, where a bare cast would give 79.
        grid_->setColumnWidth(column, int(l.width + 0.5));
    }
    // Comes after the layout loop so that these columns stay hidden even if the layout marks one
    // as shown.
    for (const char *name : {"ID", "所属窗体", "账户代码", "会计期间", "制单人"}) {
        const int column = rs_.columnIndex(QString::fromUtf8(name));
        if (column >= 0)
            grid_->setColumnHidden(column, true);
    }
    grid_->setUpdatesEnabled(true);
    laying_ = false;
}

void FrmEntry::saveColumnWidth(int logical, int newSize)
{
    if (laying_ || !rs_.isOpen() || logical < 0 || logical >= rs_.columnCount() || newSize <= 0)
        return;
    try {
        core::storeColumnWidth(conn_, windowTitle(), rs_.columnName(logical), newSize);
    } catch (const db::DbError &e) {
        session_.setPaneText(core::StatusPanes::Message, e.message());
    }
}

// The cast relies on delegates_ holding nothing but EntryDelegate objects. A committed text passes
// through the cell check, so a warning may appear here.
void FrmEntry::commitEdit()
{
    for (QStyledItemDelegate *d : delegates_)
        static_cast<EntryDelegate *>(d)->commitOpenEditor();
}

// Commits the open editor, then checks and writes the batch. Start date and period lock are read
// again, so a period closed since the typing is seen. On failure EntryChanged keeps its value and
// the rows stay for correction; a failure without a message is returned silently.
bool FrmEntry::Save()
{
    commitEdit();
    const SaveResult r = saveEntries(rs_, periodLock(), accountStart());
    // Needed after a failed save too: the row checks fill 会计期间 in the rows that passed.
    model_->reload();
    if (!r.saved) {
        if (!r.message.isEmpty()) {
            if (r.failedWrite)
                ui::error(QStringLiteral("保存失败：") + r.message, this);
            else
                ui::warn(r.message, this);
        }
        return false;
    }
    EntryChanged = false;
    // Runs from the event loop after the save has returned. With `this` as context the call is
    // dropped if the window is gone by then, and after a close ApplyEntryColumns finds the record
    // set closed and returns.
    QTimer::singleShot(1, this, [this] { ApplyEntryColumns(); });
    return true;
}

// Both parts are needed: typed cells show up in the record set, while the flag covers commands
// such as 删除 and 导入. An open editor's text is in neither, so commit it first where it must count.
bool FrmEntry::pending() const
{
    return EntryChanged || rs_.hasChanges();
}

// Yes returns the result of Save, so a failed save counts like Cancel. No drops the batch at once
// and clears the flag; compare askToClose, which leaves the rows in place.
bool FrmEntry::settlePending()
{
    commitEdit();
    if (!pending())
        return true;
    switch (ui::msgBox(SaveQuestion, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes:
        return Save();
    case ui::Answer::No:
        rs_.cancelBatch();
        EntryChanged = false;
        model_->reload();
        return true;
    default:
        return false;
    }
}

void FrmEntry::notAvailable(const QString &caption)
{
    ui::inform(QStringLiteral("该功能尚未提供：") + caption, this);
}

// Runs the command named by the caption; an unknown caption does nothing. Captions come from kBar
// through the action's lambda.
void FrmEntry::RunEntryCommand(const QString &caption)
{
    const bool correction = !ID.trimmed().isEmpty();
    if (caption == QStringLiteral("保存")) {
        if (Save())
            ui::inform(QStringLiteral("保存成功！"), this);
    } else if (caption == QStringLiteral("取消")) {
        if (ui::msgBox(QStringLiteral("确定取消所有的输入吗？"), ui::Buttons::OKCancel, ui::Icon::Information,
                       ui::kAppTitle, this)
            != ui::Answer::OK)
            return;
        // Closes the editor while its record set is still attached; the text it commits is dropped
        // with the rest when the records are reopened.
        commitEdit();
        model_->setRecordSet(nullptr);
        try {
            openEntryRecords(conn_, rs_, ID);
        } catch (const db::DbError &e) {
            ui::error(e, this);
        }
        model_->setRecordSet(&rs_);
        ApplyEntryColumns();
        EntryChanged = false;
    } else if (caption == QStringLiteral("新增")) {
        // Repeats the rule of the disabled actions, since this method is public and can be called
        // without them. A correction keeps exactly its one row.
        if (correction || !rs_.isOpen())
            return;
        // Before the row is added, because the reload below would take the open editor away with
        // its text.
        commitEdit();
        const int row = addEntryRow(rs_, newRowContext());
        model_->reload();
        const int dateColumn = rs_.columnIndex(DateCol);
        grid_->setCurrentIndex(model_->index(row, dateColumn >= 0 ? dateColumn : 0));
        // The keyboard goes to the new row's date cell: closing an editor
        // that had it (the reload hides it) must not send what is typed next
        // to another widget.
        grid_->setFocus(Qt::OtherFocusReason);
        EntryChanged = true;
    } else if (caption == QStringLiteral("删除")) {
        if (correction || !grid_->currentIndex().isValid())
            return;
        commitEdit();
        deleteEntryRow(rs_, grid_->currentIndex().row());
        // The whole model is reloaded because deleting renumbers 序号 in the remaining rows.
        model_->reload();
        EntryChanged = true;
    } else if (caption == QStringLiteral("打印") || caption == QStringLiteral("预览")) {
        commitEdit();
        if (rs_.rowCount() == 0)
            return;
        if (tools.print)
            tools.print(*this, caption == QStringLiteral("预览"));
        else
            notAvailable(caption);
    } else if (caption == QStringLiteral("页面设置")) {
        if (tools.pageSetup)
            tools.pageSetup(*this);
        else
            notAvailable(caption);
    } else if (caption == QStringLiteral("导入")) {
        if (!tools.import) {
            notAvailable(caption);
            return;
        }
        tools.import(*this);
        model_->reload();
        EntryChanged = true; // also when nothing was imported
    } else if (caption == QStringLiteral("导出")) {
        commitEdit();
        if (rs_.rowCount() == 0)
            return;
        if (tools.exportGrid)
            tools.exportGrid(*this);
        else
            notAvailable(caption);
    } else if (caption == QStringLiteral("退出")) {
        close();
    }
}

// Walks the shown order and returns record set columns: if column 7 is shown at position 4 and
// column 5 at position 5, 7 comes before 5.
std::vector<int> FrmEntry::shownColumns() const
{
    std::vector<int> out;
    const QHeaderView *h = grid_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!grid_->isColumnHidden(logical))
            out.push_back(logical);
    }
    return out;
}

// With nothing pending, each activation reads the records again, so changes made elsewhere appear.
void FrmEntry::onActivated()
{
    // Typed rows are never dropped by switching windows.
    if (!loaded_ || !pending())
        LoadEntryGrid();
}

bool FrmEntry::event(QEvent *e)
{
    // Qt sends WindowActivate to child widgets as well; isWindow() limits the reload to a
    // top-level window. The callback in openEntryWindow makes the same test for pending rows.
    if (e->type() == QEvent::WindowActivate && isWindow())
        onActivated();
    return QMainWindow::event(e);
}

// Asks before the closing starts. No merely sets closeAgreed_ and keeps the batch, so keepAfterAll
// can take the answer back with the rows intact. After Yes and a good save nothing is pending, so
// closeEvent does not ask again.
bool FrmEntry::askToClose()
{
    // Drops an answer left from an earlier question, which must not cover rows typed since.
    closeAgreed_ = false;
    commitEdit();
    if (!pending())
        return true;
    switch (ui::msgBox(SaveQuestion, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes: return Save();
    case ui::Answer::No: closeAgreed_ = true; return true;
    default: return false;
    }
}

void FrmEntry::closeEvent(QCloseEvent *e)
{
    if (!closeAgreed_ && !settlePending()) {
        e->ignore(); // Cancel, or a save that failed: the rows stay
        return;
    }
    // The window is deleted later, not here, and the grid could still paint; so the model lets go
    // of the record set first, then the record set closes, then its connection.
    model_->setRecordSet(nullptr);
    rs_.close();
    conn_.close();
    if (FrmBookView *book = sharedBookView(session_, false))
        book->AddTable();
    e->accept();
}

// Null when no entry window is open; it never creates one.
FrmEntry *sharedEntryWindow(core::Session &session)
{
    return holderOf(session)->shared;
}

// Reuses the session's window or creates it. Same id and caption with pending rows: the rows stay
// and nothing is reloaded. Same without pending rows: reloaded. Another id or caption: pending
// rows are settled first, and null is returned with ID and title untouched if that fails.
FrmEntry *openEntryWindow(core::Session &session, const QString &id, const QString &caption)
{
    EntryWindows *holder = holderOf(session);
    FrmEntry *w = holder->shared;
    bool reload = true;
    if (w) {
        const bool same = w->ID == id && w->windowTitle() == caption;
        if (!same && !w->settlePending())
            return nullptr;
        reload = !same || !w->pending();
    } else {
        w = new FrmEntry(session, session.mainWindow());
        // Stored before loading, so that sharedEntryWindow already finds the window while it
        // fills.
        holder->shared = w;
    }
    w->ID = id;
    w->setWindowTitle(caption);
    if (reload)
        w->LoadEntryGrid();
    core::showWorkWindow(session, w, [w] {
        if (!w->pending())
            w->LoadEntryGrid();
    });
    return w;
}

} // namespace tw::cashier

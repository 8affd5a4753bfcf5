/*
 * Shows a template's bills, batch rows or a query result in one grid and writes edits back as a
 * batch. load() and showFor() take the mode, then AddTable() opens the record set,
 * applySortAndFilter() gives the proxy its order and predicate, and ApplyRegisterColumns() lays
 * out the columns. Edits stay in the record set with IsChanged raised until writeBatch() stores
 * them or cancelBatch() drops them. Changes reported by the session are gathered by
 * scheduleReload() into one later reload. View rows, record indexes and display positions of
 * columns are different numbers here, so each call needs the right kind.
 */
#include "registers/register_window.h"
#include "core/rights.h"
#include "platform/busy_retry.h"
#include "registers/summary_dialog.h"

#include "core/bill_accounts.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "fillin/fillin_window.h"
#include "platform/messages.h"
#include "registers/cell_delegates.h"
#include "registers/register_dispatch.h"
#include "registers/register_settings.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <sqlite3.h>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tw::registers {

namespace {

// The session's one shared register window (the table modes and 多票联查).
struct SharedRegister : QObject {
    using QObject::QObject;
    // Turns null by itself when the window is deleted, so the next opening finds an empty slot and
    // builds a new window.
    QPointer<RegisterForm> form;
};

QPointer<RegisterForm> &sharedSlot(core::Session &session) { return core::sessionPart<SharedRegister>(session).form; }

} // namespace

RegisterForm *sharedRegister(core::Session &session) { return sharedSlot(session).data(); }

// Builds an empty grid and runs no query. The opener can therefore set FilterStr, MySum and
// MyGroup before load() binds the rows.
RegisterForm::RegisterForm(core::Session &session, QWidget *parent) : QWidget(parent), session_(session)
{
    setObjectName(kRegisterWindowName);
    resize(900, 600);
    model_ = new RegisterModel(this);
    proxy_ = new grid::GridProxy(this);
    proxy_->setSourceModel(model_);
    view_ = new grid::GridView(this);
    view_->setProxy(proxy_);
    view_->setColumnMarksEnabled(false);
    frozen_ = new grid::FrozenColumns(view_);
    error_ = new QLabel(view_->viewport());
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->hide();
    view_->setGeometry(0, kGridTopTwips / kTwips, width(), height() - kGridTopTwips / kTwips);

    connect(model_, &grid::RecordSetModel::cellEdited, this, [this](int record, int) { RunTemplateFormula(record); });
    // The column goes along only if the current cell lies in the activated row; otherwise -1
    // stands for no particular column, and a batch row then opens without the picture question.
    connect(view_, &grid::GridView::rowActivated, this, [this](int row) {
        const QModelIndex current = view_->currentIndex();
        OpenRowForEdit(row, current.isValid() && current.row() == row ? current.column() : -1);
    });
    // Typing on a cell of the batch table edits its row as a double-click
    // does; the other modes edit their rows in the fill-in window.
    view_->setTypeToEdit([this](int viewRow) {
        const QModelIndex current = view_->currentIndex();
        // Picture cells are refused here because OpenRowForEdit() would answer a mere keystroke
        // with a file dialog.
        if (mode_.mode != RegisterMode::Batch || !current.isValid()
            || rs_.columnType(current.column()) == db::ColumnType::Binary)
            return false;
        OpenRowForEdit(viewRow, current.column());
        return true;
    });
    connect(view_, &grid::GridView::columnWidthChanged, this, &RegisterForm::SaveColumnWidth);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, model_, &RegisterModel::toggleHeaderBold);
    // GridTopRow counts from 1: view row 4 at the top gives 5. With no row there rowAt() gives -1,
    // and the result is held at 1.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int) { GridTopRow = std::max(1, view_->rowAt(0) + 1); });
}

RegisterForm::~RegisterForm()
{
    // The model is a child widget's object, deleted by the QWidget base after the member rs_ is
    // gone, so it must let go of the record set here.
    leaveRegistry();
    model_->setRecordSet(nullptr);
}

void RegisterForm::takeMode(const core::WorkMode &work)
{
    work_ = work;
    mode_ = modeTextOf(work);
    setWindowTitle(work.caption());
}

void RegisterForm::load()
{
    core::SetFormIcon(this);
    takeMode(session_.loadMode());
    commands_ = new RegisterCommands(session_, *this);
    commands_->BuildRegisterCommandBars();
    fillin::registerWindows(session_).add(this);
    session_.windows().enterLoaded(core::windows::kRegisterName);
    // From here on leaveRegistry() has something to undo: the entry in the register list and the
    // loaded count made just above.
    registry_ = &session_;
    loaded_ = true;
    connect(&session_, &core::Session::changed, this, &RegisterForm::rowsChangedElsewhere);
    connect(&session_, &core::Session::templateChanged, this, &RegisterForm::followTemplate);
    connect(&session_, &core::Session::templateWindowsWanted, this,
            [this](const QString &name, QList<QPointer<QWidget>> *windows) {
                // Only a loaded window that is not closing reports itself, and only for its own
                // template.
                if (loaded_ && !closing_ && name == mode_.templateName)
                    windows->append(this);
            });
    // Comes last so that commands_ exists when the layout ends and calls its afterLayout().
    AddTable();
}

void RegisterForm::rowsChangedElsewhere(const QString &table)
{
    // The empty name is refused first: a result query can have an empty query_.table, which would
    // otherwise count as a match. Case is ignored, as SQLite does for table names.
    if (table.isEmpty() || table.compare(query_.table, Qt::CaseInsensitive) != 0)
        return;
    scheduleReload();
}

void RegisterForm::scheduleReload()
{
    // Several reports during one command lead to a single reload, since the flag stays up until
    // reloadRows() or AddTable() takes it down.
    if (!loaded_ || closing_ || reloadPending_)
        return;
    reloadPending_ = true;
    QTimer::singleShot(0, this, &RegisterForm::reloadRows);
}

void RegisterForm::reloadRows()
{
    // Bound again meanwhile (the saving window does so itself): nothing to do.
    if (!reloadPending_ || closing_)
        return;
    // Lowered before the question, so that a change reported while the message box is open can
    // schedule a further reload.
    reloadPending_ = false;
    if (!askPendingChanges())
        return; // Cancel: the rows and their changes stay as they are
    // The bill is remembered by its ID, because its row number may shift when rows are added,
    // deleted or sorted differently.
    const int row = currentRow();
    const QVariant id = row >= 0 && hasColumn(QStringLiteral("ID")) ? value(row, QStringLiteral("ID")) : QVariant();
    AddTable();
    // Fallback if the bill is gone: the same position, held to the last row. Row 9 with 5 rows
    // left gives 4; an empty grid gives -1 and no row is made current.
    int current = std::min(row, rowCount() - 1);
    if (!id.isNull())
        for (int r = 0; r < rowCount(); ++r)
            if (value(r, QStringLiteral("ID")) == id) {
                current = r;
                break;
            }
    if (current >= 0)
        setCurrentRow(current);
    fillin::registerWindows(session_).notifyReloaded(this);
}

void RegisterForm::followTemplate(const QString &name, core::TemplateChange change)
{
    if (!loaded_ || closing_ || name != mode_.templateName)
        return;
    if (change == core::TemplateChange::Design) {
        // The pending changes were given up before the design was written
        // (asked before its closing or before the design's saving): they
        // go now, before the columns they were made in.
        if (closeAgreed_) {
            // The window stays open after a design change, so the earlier No is used up here. Left
            // standing, it would let a later closing drop new edits without a question.
            closeAgreed_ = false;
            if (IsChanged) {
                rs_.cancelBatch();
                IsChanged = false;
            }
        }
        // Its fields, and so its table's columns, may have changed: read
        // anew once the saving command is over, as rows changed elsewhere.
        scheduleReload();
        return;
    }
    // The register went with its template: its changes have nowhere to go.
    closeAgreed_ = true;
    // With closeAgreed_ raised, tryClose() skips its question and cancels the batch.
    core::closeWorkWindow(this);
}

bool RegisterForm::rightDenied(const QString &right)
{
    return session_.rightDenied(conn_, right, core::RightsCaller::Register);
}

// ---- binding --------------------------------------------------------------------

void RegisterForm::AddTable()
{
    // A reload still queued finds the flag down and returns, so the rows are not read twice.
    reloadPending_ = false;
    view_->hide();
    GridTopRow = 1;
    view_->endRowEdit();
    errorText_.clear();
    error_->hide();
    // The model lets go of the record set before it is closed, so the view has no rows to ask for
    // while the old query goes and the new one is opened.
    model_->setRecordSet(nullptr);
    model_->clearLayout();
    rs_.close();
    try {
        conn_ = session_.openConnection();
        // FilterStr set anew as text drops the FilterSpec it came from.
        if (filterSpec_ && FilterStr != QStringLiteral(" WHERE ") + filterSpec_->sql().text)
            filterSpec_.reset();
        const RegisterFilter filter{FilterStr, FilterParams};
        query_ = buildRegisterQuery(conn_, mode_.mode, mode_.templateName, MySum, filter, readTemplateSort);
        // A result query is MySum itself, so its placeholders take the values that came with it.
        if (isResultMode(mode_.mode))
            query_.rows.params = MySumParams;
        // An unbound query is no error: the record set stays closed and the grid stays empty
        // without a message. A query without a table is opened with no key column.
        if (query_.bound)
            rs_.open(conn_, query_.rows.text, query_.rows.params, query_.table,
                     query_.table.isEmpty() ? QString() : QStringLiteral("ID"));
    } catch (const db::DbError &e) {
        rs_.close();
        showBindError(db::userMessage(e.message()));
    }
    model_->setEditable(isTableMode(mode_.mode));
    if (rs_.isOpen()) {
        model_->setRecordSet(&rs_);
        applySortAndFilter();
        try {
            // Has its own catch, so a failure while reading the layout shows its message but
            // leaves the record set bound.
            ApplyRegisterColumns();
        } catch (const db::DbError &e) {
            showBindError(db::userMessage(e.message()));
        }
    } else {
        // Sort keys and predicate refer to columns and records of the closed set, so both are
        // emptied before the proxy is applied.
        proxy_->setSortKeys({});
        proxy_->setRowFilter({});
        proxy_->apply();
        plan_ = {};
        frozen_->setCount(0);
    }
    view_->show();
}

void RegisterForm::showBindError(const QString &message)
{
    errorText_ = message;
    error_->setText(message);
    error_->setGeometry(view_->viewport()->rect().adjusted(8, 8, -8, -8));
    error_->show();
}

void RegisterForm::applySortAndFilter()
{
    // The order names its columns; the lookup turns the names into record-set indexes, which the
    // proxy sorts by.
    proxy_->setSortKeys(query_.sort.proxyKeys([this](const QString &name) { return rs_.columnIndex(name); }));
    grid::GridProxy::RowPredicate predicate;
    // A FilterSpec is tested directly on the record set. A condition held as SQL text is put to
    // the database instead. With neither, the predicate stays empty and filters nothing.
    if (filterSpec_ && !query_.table.isEmpty()) {
        predicate = filterSpec_->predicate(rs_);
    } else if (!query_.table.isEmpty() && !query_.filter.isEmpty()) {
        // Shared ownership, because the predicate is kept by the proxy and still reads the set
        // after this method has returned.
        auto ids = std::make_shared<std::unordered_set<qint64>>();
        try {
            // The database picks the IDs once, from stored values. Edits still pending in the
            // record set don't affect which rows match until the filter is applied again after
            // they are written.
            conn_.forEachRow(QStringLiteral("SELECT ID FROM ") + db::quoteIdent(query_.table) + query_.filter.where,
                             query_.filter.params,
                             [&ids](sqlite3_stmt *st) { ids->insert(sqlite3_column_int64(st, 0)); });
        } catch (const db::DbError &e) {
            showBindError(db::userMessage(e.message()));
        }
        const int idCol = rs_.columnIndex(QStringLiteral("ID"));
        predicate = [this, ids, idCol](int record) {
            const QVariant id = rs_.value(record, idCol);
            return id.isNull() || ids->count(db::toInt(id)) != 0; // rows added here stay in view
        };
        // If the ID query failed, the set may be empty or half filled, so no row is shown beneath
        // the message.
        if (!errorText_.isEmpty())
            predicate = [](int) { return false; };
    }
    proxy_->setRowFilter(predicate);
    proxy_->apply();
}

void RegisterForm::applyFilter(const datatables::FilterSpec &spec)
{
    const datatables::SqlCondition sql = spec.sql();
    // The text overload drops filterSpec_, so the spec is stored after it and the filter applied
    // once more, now with the spec's own predicate in place of the ID set. An empty condition
    // leaves no spec behind.
    applyFilter(sql.text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql.text, sql.params);
    if (!sql.text.isEmpty())
        filterSpec_ = spec;
    if (rs_.isOpen())
        applySortAndFilter();
}

void RegisterForm::applyFilter(const QString &where, const QVariantList &params)
{
    filterSpec_.reset();
    FilterStr = where;
    FilterParams = params;
    // applySortAndFilter() reads query_.filter, while AddTable() builds the next query from
    // FilterStr and FilterParams, so both copies must change together.
    query_.filter = {where, params};
    if (rs_.isOpen())
        applySortAndFilter();
}

void RegisterForm::applySort(const datatables::SortOrder &order)
{
    // Holds until AddTable() builds query_ anew, which reads the template's own sort again.
    query_.sort = order;
    if (rs_.isOpen())
        applySortAndFilter();
}

void RegisterForm::ApplyRegisterColumns()
{
    const bool linkedRows = mode_.mode == RegisterMode::Linked && rs_.rowCount() > 0;
    // Linked rows carry a template name in column 0. It is taken from the first row in view, or
    // from record 0 when the filter leaves no row.
    const QString firstTemplate = linkedRows ? db::toText(rs_.value(proxy_->recordAt(0) >= 0 ? proxy_->recordAt(0) : 0, 0)) : QString();
    const LayoutInput in = readLayoutInput(conn_, mode_.mode, mode_.templateName, rs_.columnNames(), rs_.rowCount(),
                                           firstTemplate, isResultMode(mode_.mode) && !MyGroup.isEmpty());
    plan_ = planRegisterColumns(in);
    model_->clearLayout();
    QHeaderView *header = view_->horizontalHeader();
    for (int c = 0; c < rs_.columnCount(); ++c) {
        // A view does not own its delegates, so each layout must dispose of the previous ones.
        // They are detached first and deleted later, as one may still be at work in the current
        // event.
        if (auto *old = view_->itemDelegateForColumn(c)) {
            view_->setItemDelegateForColumn(c, nullptr);
            old->deleteLater();
        }
    }
    int visual = 0;
    for (const ColumnPlan &col : plan_.columns) {
        // Columns are placed from left to right, and a move to place n shifts nothing left of n.
        // With sources 0, 1, 2 and a plan of 2, 0, 1, the first move gives 2, 0, 1 and the other
        // two change nothing.
        header->moveSection(header->visualIndex(col.source), visual++);
        view_->setColumnHidden(col.source, col.hidden);
        if (col.widthTwips)
            view_->setColumnWidthTwips(col.source, *col.widthTwips);
        CellSpec plainText;
        plainText.kind = CellKind::Text;
        CellSpec spec = col.cell.value_or(plainText);
        // An alignment that holds only a vertical part counts as left, so the cell's own
        // horizontal setting is overridden whenever the plan names an alignment.
        if (col.alignment)
            spec.horizontal = col.alignment & Qt::AlignHorizontal_Mask ? col.alignment & Qt::AlignHorizontal_Mask
                                                                       : Qt::AlignLeft;
        CellDelegate *d = makeCellDelegate(spec, view_);
        d->setHover(mode_.mode != RegisterMode::Management);
        view_->setItemDelegateForColumn(col.source, d);
        model_->setColumnLocked(col.source, col.locked);
        if (col.alignment)
            model_->setColumnAlignment(col.source, col.alignment);
    }
    if (plan_.rowHeightTwips)
        view_->setRowHeightTwips(*plan_.rowHeightTwips);
    if (plan_.formula)
        FormulaStr = *plan_.formula;
    if (!plan_.statusColours.empty())
        StatusColor = plan_.statusColours;
    // A plan without a frozen count resets it to 0. The sync follows the moves, widths and row
    // height, so the frozen part takes over the finished layout.
    frozen_->setCount(plan_.frozen.value_or(0));
    frozen_->sync();
    if (commands_)
        commands_->afterLayout();
}

// Unlike AddTable(), this opens no query: the record set stays as it is, with its pending edits,
// and only its binding, order, filter and layout are done again.
void RegisterForm::rebind()
{
    view_->hide();
    if (rs_.isOpen()) {
        model_->setRecordSet(&rs_);
        applySortAndFilter();
        ApplyRegisterColumns();
    }
    view_->show();
}

std::vector<int> RegisterForm::displayColumns() const
{
    std::vector<int> out;
    QHeaderView *h = view_->horizontalHeader();
    // Walks display positions and looks up the column standing at each. With column 2 moved to the
    // front of three, the result is 2, 0, 1. Hidden columns are included.
    for (int v = 0; v < h->count(); ++v)
        out.push_back(h->logicalIndex(v));
    return out;
}

// ---- the grid's rows --------------------------------------------------------------

void RegisterForm::refreshRow(int record)
{
    // A record hidden by the filter has no view row and needs no repaint.
    const int row = proxy_->viewRowOf(record);
    if (row >= 0 && proxy_->columnCount() > 0)
        emit proxy_->dataChanged(proxy_->index(row, 0), proxy_->index(row, proxy_->columnCount() - 1));
}

void RegisterForm::RunTemplateFormula(int record)
{
    if (record < 0 || record >= rs_.rowCount())
        return;
    // Raised ahead of the formula check, since the edit itself must be written even if no formula
    // runs.
    IsChanged = true;
    if (FormulaStr.isEmpty())
        return; // without a formula every value goes back as it is
    std::vector<FormulaColumn> columns;
    const std::vector<int> order = displayColumns();
    // Starts at 1: the leftmost column on display is kept from the formula, whichever record-set
    // column stands there. Hidden columns are passed on, marked as such.
    for (size_t i = 1; i < order.size(); ++i)
        columns.push_back({order[i], rs_.columnName(order[i]), view_->isColumnHidden(order[i])});
    const RowFormula::Outcome out = formula_.run(rs_, record, columns, FormulaStr, session_.user());
    refreshRow(record);
    if (!out.ok && !out.message.isEmpty())
        ui::warn(out.message, this);
}

void RegisterForm::SaveColumnWidth(int column, double twips)
{
    if (!rs_.isOpen() || column < 0 || column >= rs_.columnCount())
        return;
    const QString header = rs_.columnName(column);
    const double pixels = std::floor(twips / kTwips);
    try {
        // In the management view, display positions 0 to 5 are stored for the management columns,
        // and widths further right are not stored. Query and batch widths go to the template's
        // field record; the remaining modes store nothing.
        if (mode_.mode == RegisterMode::Management && view_->horizontalHeader()->visualIndex(column) < 6)
            saveManagementWidth(conn_, header, pixels);
        else if (mode_.mode == RegisterMode::Query || mode_.mode == RegisterMode::Batch)
            templates::saveFieldWidth(conn_, mode_.templateName, header, pixels);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void RegisterForm::OpenRowForEdit(int viewRow, int column)
{
    if (!rs_.isOpen() || rs_.rowCount() == 0 || viewRow < 0 || viewRow >= proxy_->rowCount())
        return;
    switch (mode_.mode) {
    case RegisterMode::Query:
    case RegisterMode::Management: {
        // Editing a bill from the register takes both rights: the register's own and the one for
        // bill printing.
        if (rightDenied(QStringLiteral("票据查询_修改")) || session_.rightDenied(core::kBillPrintRight))
            return;
        if (session_.windows().isLoaded(fillin::kFillInWindowName)) {
            ui::inform(kFillInOpen, this);
            return;
        }
        // The row becomes current before the fill-in window opens, because currentRow() is how a
        // register tells others which bill is meant. A column of -1 becomes 0.
        view_->setCurrentIndex(proxy_->index(viewRow, std::max(0, column)));
        const core::WorkMode bill{fillin::kBillMode, mode_.templateName};
        // The mode is set in the session as well as in the request, since a window may take it
        // from the session while loading, as load() does here.
        session_.setLoadMode(bill);
        session_.open({.name = fillin::kFillInWindowName,
                       .caption = {},
                       .owner = this,
                       .modal = false,
                       .members = {},
                       .work = bill});
        return;
    }
    case RegisterMode::Batch: {
        if (rightDenied(QStringLiteral("批量套打_修改")))
            return;
        if (column >= 0 && column < rs_.columnCount() && rs_.columnType(column) == db::ColumnType::Binary) {
            ui::FileRequest request;
            request.filter = kPictureFilter;
            const std::optional<QString> file = ui::openFileName(request, this);
            // No value ends the whole edit, whereas an empty name goes on to row editing without
            // loading a picture.
            if (!file)
                return;
            if (!file->isEmpty())
                loadPicture(proxy_->recordAt(viewRow), column, *file);
        }
        view_->setHoverAt(-1);
        view_->beginRowEdit(viewRow);
        // The frozen columns are brought in line once the row has entered editing.
        frozen_->sync();
        return;
    }
    default: return;
    }
}

bool RegisterForm::loadPicture(int record, int column, const QString &path)
{
    QFile f(path);
    if (record < 0 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    try {
        // The picture joins the pending batch like any other edit and reaches the database with
        // writeBatch().
        rs_.setValue(record, column, bytes);
    } catch (const db::DbError &) {
        return false;
    }
    IsChanged = true;
    refreshRow(record);
    return true;
}

void RegisterForm::SetRowHeight()
{
    const QString proposal = QString::number(int(std::lround(view_->rowHeightTwips())) / kTwips);
    const std::optional<QString> answer = ui::inputBox(QStringLiteral("行高："), ui::kAppTitle, proposal, this);
    const std::optional<double> height = parseRowHeight(answer.value_or(QString()));
    if (!height)
        return;
    // Applied before saving, so the new height is on screen even if the write fails and the error
    // is shown.
    view_->setRowHeightTwips(*height * kTwips);
    frozen_->sync();
    try {
        templates::saveRowHeight(conn_, mode_.templateName, *height);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

// The new row exists only in the record set until writeBatch() stores it. The columns are laid out
// again because the layout is read with the row count, among other things.
void RegisterForm::AddRegisterRow()
{
    if (!rs_.isOpen() || rs_.columnCount() == 0)
        return;
    view_->hide();
    const int record = model_->appendRecord();
    if (rs_.columnCount() > 1)
        rs_.setValue(record, 1, QVariant());
    ApplyRegisterColumns();
    view_->show();
    IsChanged = true;
}

void RegisterForm::DeleteRegisterRow()
{
    std::vector<int> records = view_->selectedRecords();
    if (records.empty())
        return;
    // Deleting from the highest index down keeps the lower ones valid: with 2 and 5 marked,
    // removing 2 first would move record 5 to 4. Sorting also brings duplicates together for
    // unique(), so no index is removed twice.
    std::sort(records.begin(), records.end(), std::greater<int>());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (int record : records)
        if (record >= 0)
            model_->removeRecord(record);
    IsChanged = true;
}

// ---- closing ----------------------------------------------------------------------

bool RegisterForm::writeBatch()
{
    // An open cell editor, in the frozen columns too, gives its text to the
    // record set first.
    view_->setFocus();
    try {
        // Giving up on a busy database or hitting an error returns before IsChanged is lowered, so
        // the edits stay held and will be asked about again.
        if (rs_.isOpen() && !db::retryWhileBusy([this] { rs_.updateBatch(); }, this))
            return false;
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    IsChanged = false;
    return true;
}

bool RegisterForm::askPendingChanges()
{
    if (!IsChanged)
        return true;
    switch (ui::msgBox(kAskSaveChanges, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes: return writeBatch();
    // The window lives on after this answer, so the edits are dropped at once; askToClose() only
    // notes the No.
    case ui::Answer::No:
        rs_.cancelBatch();
        IsChanged = false;
        return true;
    default: return false;
    }
}

bool RegisterForm::askToClose()
{
    // Answered No already (a closing under way, or a design about to be
    // written): that stands.
    if (closeAgreed_ || !IsChanged)
        return true;
    switch (ui::msgBox(kAskSaveChanges, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes: return writeBatch();
    // Nothing is dropped yet. If the closing is called off, keepAfterAll() lowers the flag and the
    // edits are still there.
    case ui::Answer::No: closeAgreed_ = true; return true;
    default: return false;
    }
}

bool RegisterForm::settlePendingChanges()
{
    // Already answered for a closing under way: a No stands (the changes go
    // with the window) and is not asked again.
    if (!IsChanged || closeAgreed_)
        return true;
    // Saving moves the focus to the grid, see writeBatch(), so the earlier widget is remembered.
    // The guarded pointer covers its being deleted while the question is open.
    const QPointer<QWidget> had = QApplication::focusWidget();
    const bool settled = askPendingChanges();
    if (had && had != QApplication::focusWidget())
        had->setFocus(Qt::OtherFocusReason);
    return settled;
}

bool RegisterForm::tryClose()
{
    // Yes has written the edits by the time this passes, and No has dropped them. Only an answer
    // given earlier, through closeAgreed_, leaves edits for the step below.
    if (!closeAgreed_ && !askPendingChanges())
        return false;
    if (IsChanged) {
        rs_.cancelBatch();
        IsChanged = false;
    }
    // Raised before the teardown, so that reports arriving from now on start no reload. The model
    // then lets go of the record set, the set is closed, and its connection last.
    closing_ = true;
    model_->setRecordSet(nullptr);
    rs_.close();
    conn_.close();
    leaveRegistry();
    // Sent after closing_ is up, so this window's own handler ignores it while other windows
    // showing the bill table can read it again.
    if (mode_.mode == RegisterMode::Management)
        session_.notifyChanged(core::bills::kTable);
    return true;
}

bool RegisterForm::showFor(const core::WorkMode &work, bool requery)
{
    if (work == work_ && !requery)
        return true;
    // Asked before the mode changes, as the edits belong to the query still bound. Cancel leaves
    // the old mode and rows in place.
    if (!askPendingChanges())
        return false;
    if (work != work_) {
        const RegisterMode before = mode_.mode;
        takeMode(work);
        // Another template in the same mode keeps the bars; only a change of mode reaches the
        // commands.
        if (commands_ && mode_.mode != before)
            commands_->takeMode();
    }
    AddTable();
    return true;
}

void RegisterForm::closeEvent(QCloseEvent *event)
{
    // Once tryClose() has succeeded, a second close event is accepted without asking or tearing
    // down again.
    if (closing_ || tryClose())
        event->accept();
    else
        event->ignore();
}

void RegisterForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = kGridTopTwips / kTwips;
    // A window no taller than the bars keeps the grid's last geometry rather than giving it a
    // height of zero or less.
    if (height() > top)
        view_->setGeometry(0, top, width(), height() - top);
    // The message label lies over the viewport outside any layout, so it has to be resized by
    // hand.
    if (error_->isVisible())
        error_->setGeometry(view_->viewport()->rect().adjusted(8, 8, -8, -8));
}

// ---- the register's rows ----------------------------------------------------------------

int RegisterForm::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    // Without a current cell the first row counts as current; -1 means the grid is empty.
    return i.isValid() ? i.row() : (proxy_->rowCount() ? 0 : -1);
}

void RegisterForm::setCurrentRow(int row)
{
    if (row < 0 || row >= proxy_->rowCount())
        return;
    const QModelIndex current = view_->currentIndex();
    // The current column is kept so that stepping through rows doesn't move sideways; column 0
    // serves if there was none.
    view_->setCurrentIndex(proxy_->index(row, current.isValid() ? current.column() : 0));
    view_->selectRow(row);
}

QStringList RegisterForm::columnNames() const
{
    QStringList out;
    for (int c : displayColumns())
        out << (rs_.isOpen() ? rs_.columnName(c) : QString());
    return out;
}

void RegisterForm::setRowHighlight(bool wholeRow)
{
    view_->setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

std::vector<int> RegisterForm::selectionBlockRows() const
{
    std::vector<int> out;
    for (const auto &block : view_->pickedBlocks())
        out.push_back(block.first);
    return out;
}

void RegisterForm::leaveRegistry()
{
    // Runs from both tryClose() and the destructor. Clearing the pointer makes the second call do
    // nothing, so the window is counted out once; it is also null if the session went first.
    if (registry_) {
        registry_->windows().leaveLoaded(core::windows::kRegisterName);
        fillin::registerWindows(*registry_).remove(this);
    }
    registry_.clear();
}

bool RegisterForm::hasColumn(const QString &column) const
{
    return rs_.isOpen() && rs_.columnIndex(column) >= 0;
}

QVariant RegisterForm::value(int row, const QString &column) const
{
    const int record = proxy_->recordAt(row);
    const int col = rs_.isOpen() ? rs_.columnIndex(column) : -1;
    if (record < 0 || col < 0)
        return {};
    const QVariant v = rs_.value(record, col);
    // Typed nulls are returned as an invalid QVariant, the same as for a missing row or column, so
    // callers have one kind of empty to test for.
    return v.isNull() ? QVariant() : v;
}

// ---- the opener ------------------------------------------------------------------------

void registerRegisterWindows(core::Session &session)
{
    session.windows().add(core::windows::kRegister, [&session](const core::OpenRequest &r) {
        // Tells a member that was not sent from one sent empty: an empty FilterStr clears the
        // filter, a missing one leaves it alone.
        auto member = [&r](const QString &name) -> std::optional<QString> {
            auto it = r.members.find(name);
            return it == r.members.end() ? std::nullopt : std::optional<QString>(it->second);
        };
        const bool summary = isSummaryMode(modeTextOf(r.work).mode);
        // A summary never looks at the shared slot and never fills it, so it can't take over the
        // shared register.
        RegisterForm *w = summary ? nullptr : sharedRegister(session);
        const bool fresh = !w;
        if (fresh) {
            w = new RegisterForm(session, session.ownerFor(r.owner));
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowFlag(Qt::Window, true);
            if (!summary)
                sharedSlot(session) = w;
        }
        // These members are set before load() or showFor(), because AddTable() reads them while
        // binding. New text also replaces its old placeholder values, which would not fit it.
        if (auto v = member(core::windows::kFilterStr)) {
            w->FilterStr = *v;
            w->FilterParams.clear();
        }
        if (auto v = member(core::windows::kMySum)) {
            w->MySum = *v;
            w->MySumParams = decodeSqlParams(member(core::windows::kMySumParams).value_or(QString()));
        }
        if (auto v = member(core::windows::kMyGroup))
            w->MyGroup = *v;
        // A new query or filter is bound again even under the same caption
        // (a second linked query, the overview's double-click).
        const bool requery = member(core::windows::kMySum) || member(core::windows::kFilterStr);
        // Must precede load(), which takes its mode from the session; showFor() is handed the mode
        // directly.
        session.setLoadMode(r.work);
        if (fresh)
            w->load();
        else if (!w->showFor(r.work, requery))
            return core::OpenResult{true, false, {}};
        core::showWorkWindow(session, w);
        return core::OpenResult{true, true, {}};
    });
}

} // namespace tw::registers

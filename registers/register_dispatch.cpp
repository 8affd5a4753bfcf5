/*
 * Builds the menu bar and toolbar for the register window's mode and runs its commands. A
 * triggered action hands its caption to RunRegisterCommand, which refuses it or lets commands_
 * call the matching handler here; the handlers then work on the form, its record set or a dialog
 * opened through the session. running_ holds the caption meanwhile, so that handlers serving
 * several commands can tell which one was asked. BuildRegisterCommandBars has to come first;
 * takeMode rebuilds the bars for another mode, and afterLayout sets up the row colours and status
 * actions for the current record set.
 */
#include "registers/register_dispatch.h"

#include "core/modal.h"
#include "core/page_setup.h"
#include "core/register_rows.h"
#include "core/report_runner.h"
#include "core/session.h"
#include "core/windows.h"
#include "datatables/commands.h"
#include "datatables/filter_spec.h"
#include "datatables/import_wizard.h"
#include "fillin/fillin_commands.h"
#include "platform/grid/frozen_columns.h"
#include "platform/grid/grid_report.h"
#include "platform/layout_fit.h"
#include "platform/messages.h"
#include "registers/cell_delegates.h"
#include "registers/cell_types.h"
#include "registers/register_exchange.h"
#include "registers/register_window.h"
#include "templates/template_record.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace tw::registers {

namespace w = core::windows;

// The form is the QObject parent and deletes this object with itself; the session is held by
// reference and must live as long. No bars exist until BuildRegisterCommandBars runs.
RegisterCommands::RegisterCommands(core::Session &session, RegisterForm &form)
    : QObject(&form), session_(session), form_(form)
{
}

// ---- the bars ------------------------------------------------------------------------

void RegisterCommands::BuildRegisterCommandBars()
{
    // Two sources can deny a right, the form and the session, and they are handed over as separate
    // checks in this order.
    commands_.setRightsCheck([this](const QString &right) { return form_.rightDenied(right); },
                             [this](const QString &right) { return session_.rightDenied(right); });
    commands_.setOwner(&form_);
    commands_.add(registerCommandRows(*this));
    // The bars are placed by hand and not by a layout, so the form's resize events have to be
    // watched.
    form_.installEventFilter(this);
    takeMode();

    // The status commands follow the grid's current row: every move of it
    // (a click, the arrow and page keys, in the frozen columns too, which
    // share the grid's selection), and every click on a cell; a click on a
    // column header leaves no data row current.
    auto followRow = [this](const QModelIndex &i) {
        dataRowCurrent_ = i.isValid();
        RefreshStatusView();
    };
    auto headerClicked = [this](int) {
        dataRowCurrent_ = false;
        RefreshStatusView();
    };
    // This ties to the selection model the view has now. Setting another model on the view would
    // bring a new selection model, which would need connecting again.
    connect(form_.view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [followRow](const QModelIndex &current, const QModelIndex &) { followRow(current); });
    // Clicks are needed besides row moves: after a header click the current row may be unchanged,
    // and clicking it again emits no currentRowChanged. Both views are connected, since a click in
    // the frozen columns reaches only their own view.
    for (QTableView *view : {static_cast<QTableView *>(form_.view()), form_.frozen()->view()}) {
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, headerClicked);
        connect(view, &QAbstractItemView::clicked, this, followRow);
    }
}

void RegisterCommands::takeMode()
{
    // The bars of the previous mode go whole: each mode builds its own.
    const RegisterMode mode = form_.mode();
    // An unlisted mode passes an empty name together with the InOther bit.
    commands_.setMode(modeBit(mode), mode == RegisterMode::Other ? QString() : modeName(mode));
    // (deleted later: a command of the old bars may be running)
    for (QWidget *old : {static_cast<QWidget *>(menuBar_), static_cast<QWidget *>(toolBar_)})
        if (old) {
            // Deletion waits for the event loop, so the old bars are hidden and detached at once
            // to keep them from showing beside the new ones.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    // These maps hold plain pointers into the old bars and must be emptied before they are filled
    // again.
    menus_.clear();
    menuActions_.clear();
    toolActions_.clear();

    const core::BarPlan plan = planRegisterBars(mode);
    QFont font = form_.font();
    font.setPointSize(kBarFontPoints);
    menuBar_ = new QMenuBar(&form_);
    // A native menu bar could be moved out of the window by the platform; placeBars needs it
    // inside the form.
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFont(font);
    // Makes the callback that prepares each action and files it under its id. Menu and toolbar get
    // separate actions for the same command, hence the two maps. The map is captured by reference,
    // which works because both are members.
    auto hook = [this](std::map<int, QAction *> &into) {
        return [this, &into](QAction *a, const core::BarItem &item) {
            a->setIcon(commandIcon(item.id));
            a->setData(item.id);
            // The caption is copied because the item belongs to the local plan, while the
            // connection lives on with the action.
            const QString caption = item.caption;
            connect(a, &QAction::triggered, this, [this, caption] { RunRegisterCommand(caption); });
            into[item.id] = a;
        };
    };
    static const RegisterMenu order[] = {RegisterMenu::File, RegisterMenu::Edit, RegisterMenu::Operate,
                                         RegisterMenu::Manage};
    // The returned menus are matched to RegisterMenu by position, so this order must agree with
    // the titles in planRegisterBars.
    const std::vector<QMenu *> menus = core::fillMenuBar(menuBar_, plan.menus, hook(menuActions_));
    for (size_t m = 0; m < menus.size(); ++m) {
        menus[m]->setFont(font);
        menus_[order[m]] = menus[m];
    }
    toolBar_ = new QToolBar(QStringLiteral("Standard"), &form_);
    toolBar_->setObjectName(QStringLiteral("Standard"));
    toolBar_->setFont(font);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(16, 16));
    core::fillToolBar(toolBar_, plan.toolbar, hook(toolActions_), QSize(kToolButtonWidth, kToolButtonHeight));
    // The separators of the mode's shown items only, none doubled.
    fit::tidySeparators(toolBar_);
    for (const auto &[id, menu] : menus_)
        fit::tidySeparators(menu);
    // Placing follows filling and setting the font, since the menu bar's size hint depends on
    // both.
    placeBars();
    // Child widgets added to a window that is already visible stay hidden until they are shown.
    menuBar_->show();
    toolBar_->show();
    dataRowCurrent_ = false;
}

// The menu bar takes its natural height and the toolbar the space from there to the top of the
// grid, but never less than 42 + 2 = 44 pixels. Without bars there is nothing to place.
void RegisterCommands::placeBars()
{
    if (!menuBar_)
        return;
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, form_.width(), menuHeight);
    toolBar_->setGeometry(0, menuHeight, form_.width(),
                          std::max(kToolButtonHeight + 2, kGridTopTwips / kTwips - menuHeight));
}

// The resize event is only observed: it goes on to the base class, so the form still handles it
// itself.
bool RegisterCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &form_ && event->type() == QEvent::Resize)
        placeBars();
    return QObject::eventFilter(watched, event);
}

// The pointer is good until the next takeMode, which deletes the menus; a menu that was not built
// gives null. The two action lookups below follow the same rule.
QMenu *RegisterCommands::menu(RegisterMenu m) const
{
    auto it = menus_.find(m);
    return it == menus_.end() ? nullptr : it->second;
}

QAction *RegisterCommands::menuAction(int id) const
{
    auto it = menuActions_.find(id);
    return it == menuActions_.end() ? nullptr : it->second;
}

QAction *RegisterCommands::toolAction(int id) const
{
    auto it = toolActions_.find(id);
    return it == toolActions_.end() ? nullptr : it->second;
}

// ---- dispatch ------------------------------------------------------------------------

bool RegisterCommands::RunRegisterCommand(const QString &caption)
{
    // A command can be asked for by caption without a button, so the mode is checked here too. The
    // refusal still returns true, because the caption is known and has been answered.
    if (const core::Command *c = commands_.find(caption); c && c->handler && (c->unavailableIn & commands_.mode())) {
        ui::warn(commandNotOffered(caption, modeName(form_.mode())), &form_);
        return true;
    }
    // A handler may open a dialog and another command may run meanwhile. Restoring the earlier
    // caption lets the outer handler still read its own one from running_.
    const QString previous = running_;
    running_ = caption;
    const bool known = commands_.run(caption);
    running_ = previous;
    return known;
}

// Gives record set columns in display order. fromDisplay counts display positions with hidden ones
// included: for the order 0, 2, 1 with column 2 hidden, starting at 1 gives just column 1. A
// negative start counts as 0, and one past the end gives an empty list.
std::vector<int> RegisterCommands::visibleColumns(int fromDisplay) const
{
    std::vector<int> out;
    const std::vector<int> order = form_.displayColumns();
    for (size_t v = size_t(std::max(0, fromDisplay)); v < order.size(); ++v)
        if (!form_.view()->isColumnHidden(order[v]))
            out.push_back(order[v]);
    return out;
}

// Sorting and filtering make view rows differ from records, so the row goes through the proxy. -1
// means that no cell is current.
int RegisterCommands::currentRecord() const
{
    const QModelIndex i = form_.view()->currentIndex();
    if (!i.isValid())
        return -1;
    return form_.proxy()->recordAt(i.row());
}

// ---- 保存, 取消 and the row commands -------------------------------------------------

void RegisterCommands::save()
{
    // When writeBatch reports failure, no saved message appears.
    if (!form_.writeBatch())
        return;
    ui::inform(kMsgSaved, &form_);
}

void RegisterCommands::cancel()
{
    // The flag is cleared last, so that nothing AddTable does to it remains.
    form_.AddTable();
    form_.IsChanged = false;
}

void RegisterCommands::exit() { form_.close(); }
void RegisterCommands::rowHeight() { form_.SetRowHeight(); }
void RegisterCommands::addRow() { form_.AddRegisterRow(); }
void RegisterCommands::deleteRow() { form_.DeleteRegisterRow(); }

// ---- the grid dialogs ------------------------------------------------------------------

void RegisterCommands::sort()
{
    QStringList candidates;
    // In Management the first six display positions are not offered for sorting; frozenColumns
    // leaves out the same six.
    const int first = form_.mode() == RegisterMode::Management ? 6 : 0;
    for (int c : visibleColumns(first))
        candidates << form_.recordSet().columnName(c);
    const core::OpenResult r = session_.open({.name = w::kSortDialogName,
                                              .owner = &form_,
                                              .modal = true,
                                              .members = {{w::kColumns, candidates.join(QLatin1Char('\n'))}},
                                              .work = form_.work()});
    if (!r.accepted)
        return;
    // The dialog stored the order on its own connection: read it afresh.
    db::Connection fresh = session_.openConnection();
    form_.applySort(readTemplateSort(fresh, form_.templateName()));
}

namespace {

QString typeName(db::ColumnType type)
{
    switch (type) {
    case db::ColumnType::Text:
    case db::ColumnType::Memo: return QStringLiteral("文本");
    case db::ColumnType::Double:
    case db::ColumnType::Currency:
    case db::ColumnType::Integer: return QStringLiteral("数字");
    case db::ColumnType::DateTime: return QStringLiteral("日期");
    default: return QStringLiteral("其他");
    }
}

} // namespace

void RegisterCommands::filter()
{
    // The two lists run in parallel: the type at a position belongs to the name at that position,
    // so both must be filled in the same loop.
    QStringList names, types;
    db::RecordSet &rs = form_.recordSet();
    for (int c : visibleColumns()) {
        names << rs.columnName(c);
        types << typeName(rs.columnType(c));
    }
    session_.setLoadMode(form_.work());
    const core::OpenResult r = session_.open({.name = w::kFilterDialogName,
                                              .owner = &form_,
                                              .modal = true,
                                              .members = {{w::kColumns, names.join(QLatin1Char('\n'))},
                                                          {w::kCmbType, types.join(QLatin1Char('\n'))}},
                                              .work = form_.work()});
    if (!r.accepted)
        return;
    form_.applyFilter(datatables::FilterSpec::decode(r.member(w::kFilterRows)));
}

void RegisterCommands::columnProperties()
{
    session_.setLoadMode(form_.work());
    const core::OpenResult r = session_.open(
        {.name = w::kColumnPropsName, .owner = &form_, .modal = true, .members = {}, .work = form_.work()});
    // The question about pending changes is asked only after the dialog was accepted. If it
    // returns false, the grid stays as it is, although the dialog has already finished.
    if (!r.accepted || !form_.askPendingChanges())
        return;
    form_.AddTable();
}

// ---- summary, number registration, batch printing, calculator ------------------------------

void RegisterCommands::summary()
{
    // Emptied before the dialog opens, so a dismissed dialog leaves no earlier sum behind; MyGroup
    // keeps its value in that case.
    form_.MySum.clear();
    const bool linked = form_.mode() == RegisterMode::Linked || form_.mode() == RegisterMode::MultiSummary;
    const QString resultMode = linked ? QStringLiteral("多票汇总") : QStringLiteral("单票汇总");
    session_.setLoadMode(form_.work());
    const core::OpenResult r = session_.open(
        {.name = w::kSummaryDialogName, .caption = resultMode, .owner = &form_, .modal = true, .members = {}});
    if (!r.accepted)
        return;
    form_.MySum = r.member(w::kMySum);
    const QString sumParams = r.member(w::kMySumParams); // the values of the source's filter
    form_.MyGroup = r.member(w::kMyGroup);
    // The load mode is set a second time, now to the result's mode, because the window opened next
    // is another register on the same template. It is owned by the main window and not modal, so
    // it does not depend on this form staying open.
    const core::WorkMode result{resultMode, form_.templateName()};
    session_.setLoadMode(result);
    session_.open({.name = w::kRegisterName,
                   .caption = {},
                   .owner = session_.mainWindow(),
                   .modal = false,
                   .members = {{w::kMySum, form_.MySum},
                               {w::kMySumParams, sumParams},
                               {w::kMyGroup, form_.MyGroup}},
                   .work = result});
}

void RegisterCommands::numberRegistration()
{
    session_.setLoadMode(form_.work());
    const core::OpenResult r = session_.open({.name = w::kNumberRegistrationName,
                                              .caption = {},
                                              .owner = &form_,
                                              .modal = true,
                                              .members = {},
                                              .work = {QStringLiteral("票据登记"), form_.templateName()}});
    // Same order as in columnProperties: accepted first, then pending changes, then the reload
    // that brings the table up to date.
    if (!r.accepted || !form_.askPendingChanges())
        return;
    form_.AddTable();
}

void RegisterCommands::batchPrint() { core::openBatchPrint(session_, form_.templateName(), form_, &form_); }

void RegisterCommands::calculator() { fillin::startCalculator(&form_); }

// ---- 数据转入 ----------------------------------------------------------------------------

void RegisterCommands::transfer(bool toQuery)
{
    // Without a source table or an open record set, the command ends silently. The statement is
    // made from the form's query and column names; no cell values are handed to it.
    const RegisterQuery &q = form_.query();
    if (q.table.isEmpty() || !form_.recordSet().isOpen())
        return;
    const QString target =
        toQuery ? templates::billRegisterTable(form_.templateName()) : templates::batchTable(form_.templateName());
    const SqlText s = transferStatement(q, target, transferColumns(form_.recordSet().columnNames()));
    form_.connection().exec(s.text, s.params);
    ui::inform(toQuery ? kMsgToQuery : kMsgToBatch, &form_);
}

void RegisterCommands::toQueryTable() { transfer(true); }
void RegisterCommands::toBatchTable() { transfer(false); }

// ---- status marks ----------------------------------------------------------------------

void RegisterCommands::statusCommand()
{
    // Serves all eight status commands; running_ tells applyStatusCommand which one, so a direct
    // call outside RunRegisterCommand would lack the caption.
    db::RecordSet &rs = form_.recordSet();
    if (!rs.isOpen() || rs.rowCount() == 0)
        return;
    // With no current cell the first shown row is used. The test for a negative record covers the
    // case where that gives none either.
    const int record = currentRecord() >= 0 ? currentRecord() : form_.proxy()->recordAt(0);
    if (record < 0 || !applyStatusCommand(rs, record, running_))
        return;
    // The row is refreshed first, then the actions are set from its new marks. The form counts as
    // changed only when the command was applied.
    form_.refreshRow(record);
    RefreshStatusView();
    form_.IsChanged = true;
}

void RegisterCommands::afterLayout()
{
    // A new layout starts with no data row current, so the status actions wait for a click or a
    // row move.
    dataRowCurrent_ = false;
    if (form_.mode() != RegisterMode::Management || !form_.recordSet().isOpen())
        return;
    const db::RecordSet &rs = form_.recordSet();
    const std::array<int, 4> marks = markIndexes(rs);
    std::vector<QColor> colours = form_.StatusColor;
    // Exactly six colours are kept: missing ones become white and extra ones are cut. Positions
    // count from 1, so position 3 picks colours[2].
    colours.resize(6, QColor(Qt::white));
    // The function keeps a reference to the record set but copies of the mark columns and colours.
    // After a change of columns or colours, afterLayout must run again, or the old ones stay in
    // use.
    form_.model()->setRowColourFn([&rs, marks, colours](int record) -> QVariant {
        return colours[size_t(colourPosition(recordMarks(rs, record, marks)) - 1)];
    });
    RefreshStatusView();
}

void RegisterCommands::RefreshStatusView()
{
    if (form_.mode() != RegisterMode::Management)
        return;
    const int record = currentRecord();
    // Without a current data row the actions keep their last state, and just the repaint below is
    // done.
    if (dataRowCurrent_ && record >= 0 && form_.recordSet().isOpen()) {
        const db::RecordSet &rs = form_.recordSet();
        const StatusCommandStates s = statusCommandStates(statusOf(recordMarks(rs, record, markIndexes(rs))));
        // The order of both id lists must match the states: s.toolbar[0] belongs to 141, and
        // s.menu[4] to 151, the first reversal.
        static const int buttons[] = {141, 142, 143, 144};
        static const int items[] = {141, 142, 143, 144, 151, 152, 153, 154};
        for (int i = 0; i < 4; ++i)
            if (QAction *a = toolAction(buttons[i]))
                a->setEnabled(s.toolbar[size_t(i)]);
        for (int i = 0; i < 8; ++i)
            if (QAction *a = menuAction(items[i]))
                a->setEnabled(s.menu[size_t(i)]);
    }
    form_.view()->viewport()->update();
}

// ---- exchange --------------------------------------------------------------------------

void RegisterCommands::importRows()
{
    db::RecordSet &rs = form_.recordSet();
    if (!rs.isOpen() || rs.columnCount() < 2)
        return;
    // The record numbers are taken in view order now, because the proxy has no such rows to give
    // once the model lets go of the record set. The target later works from this fixed list.
    auto shown = std::make_shared<std::vector<int>>();
    for (int v = 0; v < form_.proxy()->rowCount(); ++v)
        shown->push_back(form_.proxy()->recordAt(v));
    QStringList names;
    for (int c : visibleColumns())
        names << rs.columnName(c);
    // An open row edit has to end while the model still has its record set.
    form_.view()->endRowEdit();
    // The grid is detached so that it does not follow the records while the import changes them.
    // Once past this point, the method must reach rebind, or the grid stays empty.
    form_.model()->setRecordSet(nullptr);
    datatables::RecordSetTarget target(rs, [shown] { return *shown; });
    // A number column takes what its cells take.
    target.setCheck([this, &rs](const QString &field, const QString &text) {
        // An empty result means the text is accepted. Unknown fields, columns with another kind of
        // delegate and cells that are not numbers pass unchecked here.
        const int c = rs.columnIndex(field);
        const auto *d = c >= 0 ? dynamic_cast<const CellDelegate *>(form_.view()->itemDelegateForColumn(c)) : nullptr;
        return d && d->spec().kind == CellKind::Number ? numberCellRefusal(d->spec(), text) : QString();
    });
    {
        // The inner scope destroys the dialog before the grid is bound again; the target is
        // declared outside it and so outlives the dialog that uses it.
        datatables::FrmImport dialog(datatables::kActRegister, &target, &form_);
        dialog.setTargetColumns(names);
        core::runModal(dialog);
        if (dialog.ResultDlg == -1)
            form_.IsChanged = true;
    }
    form_.rebind();
}

void RegisterCommands::exportRows() { datatables::exportGridToWorkbook(*form_.view(), form_.modeText(), &form_); }

void RegisterCommands::frozenColumns()
{
    db::Connection &c = form_.connection();
    const std::optional<int> stored = templates::readFrozenColumns(c, form_.templateName());
    // The box starts with the stored number, or empty when none is stored. A missing answer is
    // parsed as empty text.
    const std::optional<QString> answer =
        ui::inputBox(kFrozenPrompt, ui::kAppTitle, stored ? QString::number(*stored) : QString(), &form_);
    const bool management = form_.mode() == RegisterMode::Management;
    const int fieldColumns = int(visibleColumns(management ? 6 : 1).size());
    const std::optional<int> n = parseFrozenAnswer(answer.value_or(QString()), fieldColumns);
    if (!n)
        return;
    // The answer counts field columns only, while the grid also freezes the leading ones: an
    // answer of 2 freezes 8 columns in Management and 3 in other modes. The bare 2 is stored, and
    // it is stored per template, not per mode.
    form_.frozen()->setCount(*n + (management ? 6 : 1));
    form_.frozen()->sync();
    templates::saveFrozenColumns(c, form_.templateName(), *n);
}

// ---- printing ----------------------------------------------------------------------------

void RegisterCommands::report(bool preview)
{
    if (!form_.recordSet().isOpen())
        return;
    // The source refers to the live view, so the report is drawn from the grid as it stands.
    // running_ passes on the caption of the command that asked for it.
    grid::ViewReportSource source(*form_.view(), form_.windowTitle(), session_.paneText(3), session_.paneText(7));
    core::runGridReport(core::reportPreview(session_), form_.connection(), source, modeName(form_.mode()), running_,
                        preview ? core::ReportOutput::Preview : core::ReportOutput::Print, &form_);
}

void RegisterCommands::print() { report(false); }
void RegisterCommands::preview() { report(true); }

void RegisterCommands::pageSetup()
{
    // Uses the same mode name that report passes on, so the two should be changed together.
    core::EditPageSetup(form_.connection(), core::reportPreview(session_).surface(), modeName(form_.mode()), &form_);
}

// ---- find and replace ----------------------------------------------------------------------

void RegisterCommands::find() { findOrReplace(false); }
void RegisterCommands::replace() { findOrReplace(true); }

void RegisterCommands::findOrReplace(bool replacing)
{
    // Marks left by an earlier search go first, even if the dialog is then dismissed.
    form_.model()->clearRed();
    const std::vector<int> columns = visibleColumns();
    core::OpenRequest request{.name = w::kReplaceDialogName,
                              .caption = replacing ? QStringLiteral("替换") : QStringLiteral("查找"),
                              .owner = &form_,
                              .modal = true,
                              .members = {}};
    // The column names are sent for replacing only; a search covers the visible columns anyway.
    if (replacing) {
        QStringList shown;
        for (int c : columns)
            shown << form_.recordSet().columnName(c);
        request.members[w::kColumns] = shown.join(QLatin1Char('\n'));
    }
    const core::OpenResult r = session_.open(request);
    if (!r.accepted)
        return;
    datatables::FindRequest find;
    find.find = r.member(w::kFindTxt);
    // Flags come back as text. toInt gives 0 for missing or non-numeric text, so such a flag
    // counts as off.
    find.exact = r.member(w::kMatchStr).toInt() != 0;
    find.replace = r.member(w::kReplaceTxt);
    find.wholeColumn = r.member(w::kColReplace).toInt() != 0;
    find.column = r.member(w::kColStr);
    if (!replacing) {
        datatables::findCells(*form_.proxy(), columns, find);
        return;
    }
    // Refused cells do not stop the others: one run can both mark the form changed and list
    // refusals.
    std::vector<datatables::CellRefusal> refused;
    if (datatables::replaceCells(*form_.proxy(), columns, find, &refused) > 0)
        form_.IsChanged = true;
    if (!refused.empty()) {
        QStringList lines;
        // View rows count from 0, so row 0 is reported as 第1行. Column and message are filled in by
        // one call, so a %3 within a column name is not taken for a placeholder.
        for (const auto &f : refused)
            lines << QStringLiteral("第%1行【%2】：%3").arg(f.viewRow + 1).arg(f.column, f.message);
        ui::warn(QStringLiteral("以下单元格不能替换,保持原值：\n") + lines.join(QLatin1Char('\n')), &form_);
    }
}

} // namespace tw::registers

/*
 * Runs bank reconciliation: statement lines and journal lines of one account sit in two grids,
 * rows are marked with "*" and the marks become stored ticks. Menu and toolbar actions meet in
 * RunReconCommand, which writes through the database helpers and then reloads both grids from the
 * current selection. That selection comes from the filter dialog, whose opener copies it to the
 * open window and to a per-session holder for the next one. The settings dialog stores the
 * matching conditions and the arrangement, which are read back from the database when needed.
 * Index 0 means the statement and 1 the journal throughout.
 */
#include "cashier/dialog_parts.h"
#include "platform/units.h"
#include "core/modal.h"
#include "cashier/bank_recon_window.h"
#include "cashier/cashier_records.h"
#include "cashier/column_layout.h"
#include "cashier/report_filter_core.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "core/work_area.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::cashier {

namespace {

// One command, used for both a menu item and a toolbar button. The caption is also the key
// RunReconCommand compares, so changing it here alone leaves an action that does nothing; id is
// only stored as the action's data.
struct ReconCommand {
    const char *caption;
    int id;
    int menu; // 0 文件, 1 编辑, 2 操作
    bool group;
};

// The array order is the toolbar order, and group puts a separator before its button: 自动 手工 | 取消
// 全消 | 设置 | 过滤 | 退出. The menus ignore group and pick out their own entries by the menu number.
const ReconCommand kCommands[] = {
    {"自动", 101, 2, false}, {"手工", 102, 2, false}, {"取消", 103, 2, true}, {"全消", 104, 2, false},
    {"设置", 116, 1, true},  {"过滤", 115, 1, true},  {"退出", 117, 0, true},
};

// Column widths are stored and layouts are read under this same key, so a width dragged in one
// grid comes back to that grid and not to the other.
const QString &gridKey(int which) { return which == 0 ? kStatementGridKey : kJournalGridKey; }

} // namespace

FrmBankRecon::FrmBankRecon(core::Session &session, QWidget *parent) : QMainWindow(parent), session_(session)
{
    setObjectName(kReconWindowName);
    setWindowTitle(QStringLiteral("银行对账"));
    core::SetFormIcon(this);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    QMenu *menus[3] = {menuBar()->addMenu(QStringLiteral("文件(&F)")), menuBar()->addMenu(QStringLiteral("编辑(&E)")),
                       menuBar()->addMenu(QStringLiteral("操作(&O)"))};
    QToolBar *bar = addToolBar(QStringLiteral("Standard"));
    bar->setObjectName(QStringLiteral("Standard"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The menus list their items in this order: 退出 | 设置, 过滤 | 自动 … 全消.
    for (int menu : {0, 1, 2})
        for (const ReconCommand &c : kCommands)
            if (c.menu == menu) {
                QAction *a = menus[menu]->addAction(QString::fromUtf8(c.caption));
                a->setData(c.id);
                connect(a, &QAction::triggered, this, [this, c] { RunReconCommand(QString::fromUtf8(c.caption)); });
            }
    for (const ReconCommand &c : kCommands) {
        if (c.group)
            bar->addSeparator();
        QAction *a = bar->addAction(QString::fromUtf8(c.caption));
        a->setData(c.id);
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            b->setFixedSize(56, 42);
        connect(a, &QAction::triggered, this, [this, c] { RunReconCommand(QString::fromUtf8(c.caption)); });
    }

    auto *central = new QWidget(this);
    setCentralWidget(central);
    GroupBox1 = new QGroupBox(QStringLiteral("银行对账单"), central);
    GroupBox2 = new QGroupBox(QStringLiteral("银行日记账"), central);
    QGroupBox *frames[2] = {GroupBox1, GroupBox2};
    QTableView **grids[2] = {&fpSpread1, &fpSpread2};
    for (int i = 0; i < 2; ++i) {
        auto *grid = new QTableView(frames[i]);
        grid->setObjectName(i == 0 ? QStringLiteral("fpSpread1") : QStringLiteral("fpSpread2"));
        models_[i] = new BookModel(this);
        grid->setModel(models_[i]);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->verticalHeader()->setDefaultSectionSize(20);
        // The filter lets the window see each grid's FocusIn event, which eventFilter uses to
        // colour the captions.
        grid->installEventFilter(this);
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this, i](const QModelIndex &index) { ToggleReconMark(i == 0, index.row()); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this, i](int logical, int, int size) {
            // Widths set by loadGrid also raise this signal, and loading_ keeps them from being
            // written back as if the user had dragged them. Column 0 is the hidden row id and has
            // no stored width; the upper bound protects columns.at() while the view has fewer
            // columns than the header reports.
            if (loading_ || logical <= 0 || logical >= models_[i]->view().columns.size())
                return;
            try {
                db::Connection c = session_.openConnection();
                core::storeColumnWidth(c, gridKey(i), models_[i]->view().columns.at(logical), size);
            } catch (const db::DbError &e) {
                // A failed store only puts a message in the status pane; the column keeps its new
                // width on screen.
                session_.setPaneText(core::StatusPanes::Message, e.message());
            }
        });
        *grids[i] = grid;
    }
    // A resize leads to ArrangeReconGrids, which uses both frames and both grids, so it comes
    // after they have been created.
    resize(900, 600);
}

// Fills one grid in two steps: the rows for the current selection, then the stored column layout
// on top. If the rows cannot be read, the grid gets an empty view instead of keeping rows of an
// earlier selection; if only the layout fails, the rows appear with the model's own headers.
void FrmBankRecon::loadGrid(int which)
{
    QTableView *grid = which == 0 ? fpSpread1 : fpSpread2;
    BookView view;
    std::vector<core::ColumnLayout> layout;
    try {
        db::Connection c = session_.openConnection();
        view = loadReconGrid(c, selection, which == 0);
        layout = core::readColumnLayout(c, gridKey(which));
    } catch (const db::DbError &e) {
        session_.setPaneText(core::StatusPanes::Message, e.message());
    }
    models_[which]->setView(std::move(view));
    const int columns = models_[which]->columnCount();
    // Hides the id column and also shows every other column again, since an earlier load may have
    // hidden some that the layout now shows.
    for (int i = 0; i < columns; ++i)
        grid->setColumnHidden(i, i == 0);
    // Layout entries do not count the id column, so entry k describes grid column k + 1. With 10
    // grid columns the loop stops after k = 8, which is column 9, and surplus layout entries are
    // ignored.
    for (int k = 0; k < int(layout.size()) && k + 1 < columns; ++k) {
        models_[which]->setHeaderText(k + 1, layout[size_t(k)].name);
        // A hidden column still receives its header text, but its width, alignment and number
        // format are skipped.
        if (!layout[size_t(k)].shown) {
            grid->setColumnHidden(k + 1, true);
            continue;
        }
        // Adding 0.5 before the cut to int rounds to the nearest pixel: 79.6 becomes 80 and 80.2
        // stays 80.
        grid->setColumnWidth(k + 1, int(layout[size_t(k)].width + 0.5));
        models_[which]->setAlignment(k + 1, alignmentOf(layout[size_t(k)].type));
        models_[which]->setNumberFormat(k + 1, numberFormatOf(layout[size_t(k)].type));
    }
}

// Reloads both grids from selection. The new views replace the old ones, so marks that were only
// toggled on screen and not written are lost. loading_ must stay set across both loadGrid calls
// because they change column widths.
void FrmBankRecon::LoadReconGrids()
{
    loading_ = true;
    fpSpread1->hide();
    fpSpread2->hide();
    loadGrid(0);
    loadGrid(1);
    fpSpread1->show();
    fpSpread2->show();
    loading_ = false;
}

// Places the two frames and the grids inside them. The arrangement is read from the database on
// each call, so a change in the settings dialog shows at the next call; if reading fails, side by
// side is used.
void FrmBankRecon::ArrangeReconGrids()
{
    bool sideBySide = true;
    try {
        db::Connection c = session_.openConnection();
        sideBySide = readReconSettings(c).sideBySide;
    } catch (const db::DbError &) {
    }
    // The frames are laid out in twips below the bars (1050 twips tall in
    // the layout's design); here the central widget starts below them.
    const QWidget *area = centralWidget();
    // The 1110 twips added to the height stand for the space above the central widget in the
    // layout's coordinates. The px lambda below takes the same 1110 off each frame's top, so both
    // places must change together.
    const auto a = arrangeReconGrids(area->width() * units::TwipsPerPixel, area->height() * units::TwipsPerPixel + 1110,
                                     sideBySide);
    // No arrangement for this size: frames and grids keep the geometry they have.
    if (!a)
        return;
    auto px = [](QRect r) {
        return units::twipsRectTruncated(r.x(), r.y(), r.width(), r.height())
            .translated(0, -units::twipsToPixelsTruncated(1110));
    };
    GroupBox1->setGeometry(px(a->statementFrame));
    GroupBox2->setGeometry(px(a->journalFrame));
    // This rectangle is relative to its frame, not to the window, which is why the 1110 shift is
    // not applied and one rectangle serves both grids.
    QRect grid = units::twipsRectTruncated(a->grid.x(), a->grid.y(), a->grid.width(), a->grid.height());
    // Below the frame's caption as the font draws it, down to the same bottom.
    grid.setTop(std::max(grid.top(), GroupBox1->contentsRect().top() + 2));
    fpSpread1->setGeometry(grid);
    fpSpread2->setGeometry(grid);
}

void FrmBankRecon::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    ArrangeReconGrids();
}

bool FrmBankRecon::eventFilter(QObject *watched, QEvent *e)
{
    // The frame of the grid that gains focus gets a red caption and the other a black one. Nothing
    // reacts to focus leaving, so the last grid used stays red while focus is elsewhere. The event
    // is passed on, so the grid still handles it.
    if (e->type() == QEvent::FocusIn && (watched == fpSpread1 || watched == fpSpread2)) {
        const bool first = watched == fpSpread1;
        auto colour = [](QGroupBox *box, bool red) {
            QPalette p = box->palette();
            p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
            box->setPalette(p);
        };
        colour(GroupBox1, first);
        colour(GroupBox2, !first);
    }
    return QMainWindow::eventFilter(watched, e);
}

// Changes only the cell in the model. The database is untouched until 手工 or 取消 collects the marked
// rows. The row check covers an invalid index, whose row is -1.
void FrmBankRecon::ToggleReconMark(bool statementGrid, int row)
{
    BookModel *m = models_[statementGrid ? 0 : 1];
    if (row < 0 || row >= m->rowCount())
        return;
    const QString mark = m->view().rows.at(size_t(row)).value(1).toString();
    m->setCell(row, 1, mark.isEmpty() ? QStringLiteral("*") : QString());
}

// Relies on the column order of the loaded view: value 0 is the row id and value 1 the mark. Only
// an exact "*" counts; any other text in the mark column is passed over.
std::vector<qint64> FrmBankRecon::markedIds(int which) const
{
    std::vector<qint64> ids;
    for (const QVariantList &r : models_[which]->view().rows)
        if (r.value(1).toString() == QStringLiteral("*"))
            ids.push_back(r.value(0).toLongLong());
    return ids;
}

std::vector<qint64> FrmBankRecon::markedIdsOfBoth() const
{
    // The statement grid's marked rows top to bottom, then the journal's.
    std::vector<qint64> ids = markedIds(0);
    const auto journal = markedIds(1);
    ids.insert(ids.end(), journal.begin(), journal.end());
    return ids;
}

// Adds up debit and credit of the marked rows for each grid separately, giving four sums for
// manualMismatch to compare. The amount columns are found by their names in the view, so these
// names must match the ones loadReconGrid supplies.
ManualSums FrmBankRecon::markedSums() const
{
    ManualSums s;
    auto add = [](const BookView &v, Money &debit, Money &credit) {
        const int d = v.column(QStringLiteral("借方金额")), c = v.column(QStringLiteral("贷方金额"));
        for (const QVariantList &r : v.rows)
            if (r.value(1).toString() == QStringLiteral("*")) {
                debit += Money::fromStored(r.value(d));
                credit += Money::fromStored(r.value(c));
            }
    };
    add(models_[0]->view(), s.statementDebit, s.statementCredit);
    add(models_[1]->view(), s.journalDebit, s.journalCredit);
    return s;
}

// Each branch that writes ticks reloads the grids afterwards, so the screen shows what was stored.
// A DbError from any branch ends in one error box here, and the reload that would follow a failed
// write is skipped. An unknown caption does nothing.
void FrmBankRecon::RunReconCommand(const QString &caption)
{
    auto ask = [this](const QString &text) {
        return ui::msgBox(text, ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, this) == ui::Answer::OK;
    };
    try {
        if (caption == QStringLiteral("自动")) {
            db::Connection c = session_.openConnection();
            // 自动 asks no question and ignores the marks on screen: the ids come from autoMatch,
            // with the selection and the stored conditions as input.
            writeTicks(c, autoMatch(c, selection, readReconSettings(c)), true);
            LoadReconGrids();
        } else if (caption == QStringLiteral("手工")) {
            // The sums are checked before the question, so the user is not asked to confirm a
            // match that would be refused. The marks stay in place after the refusal and can be
            // corrected.
            if (const auto mismatch = manualMismatch(markedSums())) {
                ui::warn(*mismatch, this);
                return;
            }
            if (!ask(QStringLiteral("确定进行手工对账吗？")))
                return;
            db::Connection c = session_.openConnection();
            writeTicks(c, markedIdsOfBoth(), true);
            LoadReconGrids();
        } else if (caption == QStringLiteral("取消")) {
            if (!ask(QStringLiteral("确定取消所选已勾对的记录？")))
                return;
            db::Connection c = session_.openConnection();
            // Takes the same marked rows as 手工 but writes false, and needs no balanced sums.
            writeTicks(c, markedIdsOfBoth(), false);
            LoadReconGrids();
        } else if (caption == QStringLiteral("全消")) {
            if (!ask(QStringLiteral("确定取消当前所有已勾对的记录？")))
                return;
            db::Connection c = session_.openConnection();
            // Works from the selection and not from the marks, so rows need not be marked first.
            clearAllTicks(c, selection);
            LoadReconGrids();
        } else if (caption == QStringLiteral("设置")) {
            // Only the arrangement has to be applied now; changed matching conditions are read
            // from the database at the next 自动.
            if (session_.open({kReconSettingsName, QString(), this, true, {}}).accepted)
                ArrangeReconGrids();
        } else if (caption == QStringLiteral("过滤")) {
            // The filter's opener has already put the new choice into this window's selection when
            // open returns, so a reload is enough.
            if (session_.open({kReconFilterName, QString(), this, true, {}}).accepted)
                LoadReconGrids();
        } else if (caption == QStringLiteral("退出")) {
            close();
        }
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

// ---- the filter ------------------------------------------------------------------------

FrmReconFilter::FrmReconFilter(core::Session &session, QWidget *parent) : FilterDialog(parent), session_(session)
{
    setObjectName(kReconFilterName);
    setWindowTitle(QStringLiteral("银行存款对账"));
    setModal(true);
    core::SetFormIcon(this);
    auto *form = new QFormLayout(this);
    AccountList = new QComboBox(this);
    AccountList->setObjectName(QStringLiteral("AccountList"));
    form->addRow(QStringLiteral("账户："), AccountList);
    auto *dates = new QHBoxLayout;
    auto picker = [this](const char *name) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromUtf8(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DateTimePicker2);
    form->addRow(QStringLiteral("日期："), dates);
    CheckBox1 = new QCheckBox(QStringLiteral("包含已勾对记录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    form->addRow(QString(), CheckBox1);
    const ButtonRow buttons = buttonRow(this);
    form->addRow(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &FrmReconFilter::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &FrmReconFilter::reject);
    // The range starts as the whole period named in the status pane, from its first to its last
    // day.
    const QString period = session.paneText(core::StatusPanes::Period);
    DateTimePicker1->setDate(firstDayOfPeriod(period));
    DateTimePicker2->setDate(lastDayOfPeriod(period));
}

// Fills the account list before the dialog is used. After a database error the list passed on is
// empty, and the result is whatever showAccounts returns for it.
bool FrmReconFilter::Activate()
{
    QStringList accounts;
    try {
        db::Connection c = session_.openConnection();
        accounts = bankAccountTexts(c);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    return showAccounts(AccountList, accounts);
}

void FrmReconFilter::accept()
{
    // Equal dates pass and select a single day. A refused range returns before chosen is touched,
    // and the dialog stays open.
    if (DateTimePicker2->date() < DateTimePicker1->date()) {
        ui::warn(QStringLiteral("终止日期不能小于起始日期！"), this);
        return;
    }
    // The list shows texts, while the selection needs the account code, so the code is taken out
    // of the chosen text.
    chosen.account = accountCodeFromListText(AccountList->currentText());
    chosen.begin = DateTimePicker1->date();
    chosen.end = DateTimePicker2->date();
    chosen.includeTicked = CheckBox1->isChecked();
    acceptChosen();
}

// ---- the settings ----------------------------------------------------------------------

FrmReconSettings::FrmReconSettings(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(kReconSettingsName);
    setWindowTitle(QStringLiteral("对账设置"));
    setModal(true);
    core::SetFormIcon(this);
    auto *top = new QVBoxLayout(this);
    auto *place = new QGroupBox(QStringLiteral("表格位置"), this);
    auto *pl = new QHBoxLayout(place);
    // Both buttons share one parent, so Qt lets only one of them be checked. That is why accept
    // reads button 0 alone: unchecked means 上下排列.
    LayoutButtons[0] = new QRadioButton(QStringLiteral("左右排列"), place);
    LayoutButtons[1] = new QRadioButton(QStringLiteral("上下排列"), place);
    pl->addWidget(LayoutButtons[0]);
    pl->addWidget(LayoutButtons[1]);
    top->addWidget(place);
    auto *conds = new QGroupBox(QStringLiteral("自动对账条件"), this);
    auto *cl = new QVBoxLayout(conds);
    cl->addWidget(new QLabel(QStringLiteral("基本条件：借贷方向相反，金额相等。"), conds));
    // The order of these texts fixes the meaning of CheckBox[0] to CheckBox[3]. The constructor's
    // setChecked calls and accept use the same positions, so a reordering must be made in all
    // three places.
    const char *texts[4] = {"日期相同", "摘要相同", "结算方式相同", "结算号相同"};
    for (int i = 0; i < 4; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(texts[i]), conds);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        cl->addWidget(CheckBox[i]);
    }
    top->addWidget(conds);
    const ButtonRow buttons = buttonRow(this);
    top->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &FrmReconSettings::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &FrmReconSettings::reject);
    // If the settings cannot be read, the dialog still opens and shows the default values of
    // ReconSettings.
    ReconSettings s;
    try {
        db::Connection c = session_.openConnection();
        s = readReconSettings(c);
    } catch (const db::DbError &) {
    }
    CheckBox[0]->setChecked(s.sameDate);
    CheckBox[1]->setChecked(s.sameSummary);
    CheckBox[2]->setChecked(s.sameMethod);
    CheckBox[3]->setChecked(s.sameMethodNo);
    LayoutButtons[s.sideBySide ? 0 : 1]->setChecked(true);
}

// Builds a complete new set of settings from the controls. ResultDlg becomes -1 only after the
// save succeeded; on an error the dialog stays open with the user's choices.
void FrmReconSettings::accept()
{
    ReconSettings s;
    s.sameDate = CheckBox[0]->isChecked();
    s.sameSummary = CheckBox[1]->isChecked();
    s.sameMethod = CheckBox[2]->isChecked();
    s.sameMethodNo = CheckBox[3]->isChecked();
    s.sideBySide = LayoutButtons[0]->isChecked();
    try {
        db::Connection c = session_.openConnection();
        saveReconSettings(c, s);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    ResultDlg = -1;
    QDialog::accept();
}

void FrmReconSettings::reject()
{
    ResultDlg = 0;
    QDialog::reject();
}

// ---- registration ------------------------------------------------------------------------

namespace {

// What one session remembers about reconciliation. The QPointer turns null when the window is
// deleted, so a closed window is never reached through it, while pending outlives the window and
// holds the last accepted filter.
struct ReconWindows : QObject {
    using QObject::QObject;
    QPointer<FrmBankRecon> window;
    ReconSelection pending;
};

ReconWindows *reconOf(core::Session &session) { return &core::sessionPart<ReconWindows>(session); }

} // namespace

// Returns the session's window. With create false the result is null when none is open; with
// create true a new window starts with the pending selection but has not loaded its grids yet.
FrmBankRecon *reconWindow(core::Session &session, bool create)
{
    ReconWindows *w = reconOf(session);
    if (!w->window && create) {
        w->window = new FrmBankRecon(session, session.mainWindow());
        // Closing deletes the window, which clears the QPointer, so the next opening builds a new
        // one.
        w->window->setAttribute(Qt::WA_DeleteOnClose);
        w->window->selection = w->pending;
    }
    return w->window;
}

// Registers the openers for the filter, the settings and the window. They keep a reference to the
// session, which must therefore outlive them.
void registerReconWindows(core::Session &session)
{
    const QString kResult = QStringLiteral("ResultDlg");
    session.windows().add(core::WindowSpec{kReconFilterName, {kResult}}, [&session](const core::OpenRequest &request) {
        FrmReconFilter dialog(session, session.ownerFor(request.owner));
        core::runModal(dialog);
        const bool ok = dialog.ResultDlg == -1;
        if (ok) {
            // The choice goes to two places: pending serves a window created later, and an open
            // window gets it directly. A cancelled dialog changes neither.
            reconOf(session)->pending = dialog.chosen;
            if (FrmBankRecon *w = reconWindow(session, false))
                w->selection = dialog.chosen;
        }
        return core::OpenResult{true, ok, {{QStringLiteral("ResultDlg"), QString::number(dialog.ResultDlg)}}};
    });
    session.windows().add(core::WindowSpec{kReconSettingsName, {kResult}}, [&session](const core::OpenRequest &request) {
        FrmReconSettings dialog(session, session.ownerFor(request.owner));
        core::runModal(dialog);
        const bool ok = dialog.ResultDlg == -1;
        return core::OpenResult{true, ok, {{QStringLiteral("ResultDlg"), QString::number(dialog.ResultDlg)}}};
    });
    session.windows().add(kReconWindowName, [&session](const core::OpenRequest &) {
        FrmBankRecon *w = reconWindow(session, true);
        // Opening again reuses an existing window and reloads its rows. The arrangement comes
        // after showing because it is computed from the central widget's current size.
        w->LoadReconGrids();
        core::showWorkWindow(session, w);
        w->ArrangeReconGrids();
        return core::OpenResult{true, true, {}};
    });
}

} // namespace tw::cashier

/*
 * Builds the window that shows a cashier list or report, and keeps its grid, bars and column
 * layout in step with the view its caption names. AddTable is the centre: it reads the window
 * title, the public members and the account class, has the view built, hands it to the model, then
 * lays out columns and header and shows the fitting bar items. The title and members must
 * therefore be set before AddTable runs. Bar items and double clicks go through RunBookCommand,
 * which wraps the window in a BookHost so that the command code reaches it only through that
 * interface. Two flags, building_ and applyingLayout_, keep programmatic column changes from being
 * stored as if the user had made them.
 */
#include "cashier/book_view_window.h"
#include "cashier/book_command_core.h"
#include "cashier/book_commands.h"
#include "cashier/cashier_windows.h"
#include "cashier/entry_window.h"
#include "core/work_area.h"
#include "cashier/book_header.h"
#include "cashier/cashier_tools.h"
#include "cashier/column_layout.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/layout_fit.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QAction>
#include <QComboBox>
#include <QSet>
#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace tw::cashier {

// Creates the grid, header, model and bars once; later view changes go through AddTable. The
// window has no rows until then, since its caption is not known here.
FrmBookView::FrmBookView(core::Session &session, QWidget *parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("Frm出纳管理_账表"));
    // Closing destroys the window, so pointers kept elsewhere need to notice that, as the QPointer
    // lastOpeningItems does.
    setAttribute(Qt::WA_DeleteOnClose);
    core::SetFormIcon(this);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("fpSpread1"));
    header_ = new BookHeaderView(grid_);
    grid_->setHorizontalHeader(header_);
    model_ = new BookModel(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setWordWrap(false);
    setCentralWidget(grid_);
    // This also fires for the resizing done in code, which is why onSectionResized tests the two
    // flags.
    connect(header_, &QHeaderView::sectionResized, this, &FrmBookView::onSectionResized);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FrmBookView::onDoubleClick);

    buildBars();
    tools = bookTools(session_);
}

FrmBookView::~FrmBookView() = default;

// Creates every item of bookBarItems once, whatever the view. Which of them show is decided later
// by applyVisibility through actions_, so an item must be registered there to be shown or hidden.
void FrmBookView::buildBars()
{
    // The index of each menu equals the number of its BarPlace; the loop below and applyVisibility
    // both index menus_ by that number.
    menus_[0] = menuBar()->addMenu(FileMenuTitle);
    menus_[1] = menuBar()->addMenu(EditMenuTitle);
    menus_[2] = menuBar()->addMenu(OperateMenuTitle);
    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("Standard"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const BarItem &item : bookBarItems()) {
        QAction *a = nullptr;
        if (item.place == BarPlace::Toolbar) {
            // The separator before 列属性 is remembered only when the item does not start a group by
            // itself, because then it depends on the view whether the separator may show.
            if (item.group)
                toolbar_->addSeparator();
            else if (item.caption == QStringLiteral("列属性"))
                columnsSeparator_ = toolbar_->addSeparator();
            if (item.caption == ClassLabelCaption) {
                auto *label = new QLabel(ClassLabelCaption, toolbar_);
                label->setFixedWidth(std::max(70, label->sizeHint().width()));
                a = toolbar_->addWidget(label);
            } else if (item.caption == ClassBoxCaption) {
                classBox_ = new QComboBox(toolbar_);
                classBox_->setObjectName(ClassBoxCaption);
                // The order is fixed by accountClass and setAccountClass: index 0 is cash, index 1
                // is bank.
                classBox_->addItems({accountClass::Cash, accountClass::Bank});
                classBox_->setFixedWidth(std::max(68, classBox_->sizeHint().width())); // "银行存款" whole
                // activated comes only from a choice by the user, so setAccountClass can move the
                // box without running the command.
                connect(classBox_, &QComboBox::activated, this, [this] { RunBookCommand(ClassBoxCaption); });
                // The action returned by addWidget is what shows and hides the box in the toolbar,
                // so it is kept like the action of a button.
                a = toolbar_->addWidget(classBox_);
            } else {
                a = toolbar_->addAction(item.caption);
                if (auto *b = qobject_cast<QToolButton *>(toolbar_->widgetForAction(a)))
                    b->setFixedSize(56, 42);
            }
        } else {
            QMenu *menu = menus_[int(item.place)];
            if (item.group)
                menu->addSeparator();
            a = menu->addAction(item.caption);
        }
        a->setData(item.id);
        // The label has no command, and the box already runs its own through activated. The
        // caption is captured by value, so the action does not depend on the loop's item.
        if (item.caption != ClassLabelCaption && item.caption != ClassBoxCaption)
            connect(a, &QAction::triggered, this, [this, c = item.caption] { RunBookCommand(c); });
        // The place is part of the key, so the same caption may stand both in a menu and on the
        // toolbar.
        actions_[itemKey(item.place, item.caption)] = a;
    }
}

// Falls back to cash when there is no box or nothing is chosen. Before "::" the compiler looks up
// only namespaces and types, so accountClass::Bank is not taken for this method.
QString FrmBookView::accountClass() const
{
    return classBox_ && classBox_->currentIndex() == 1 ? accountClass::Bank : accountClass::Cash;
}

// Any text other than the bank class selects cash. The view is not rebuilt here; the caller has to
// run AddTable for that.
void FrmBookView::setAccountClass(const QString &cls)
{
    if (classBox_)
        classBox_->setCurrentIndex(cls == accountClass::Bank ? 1 : 0);
}

// Tells whether the action is switched on for the current view, as applyVisibility left it. A key
// that was never registered counts as not shown.
bool FrmBookView::isItemShown(int place, const QString &caption) const
{
    const auto it = actions_.find(itemKey(BarPlace(place), caption));
    return it != actions_.end() && it->second->isVisible();
}

bool FrmBookView::isMenuShown(int place) const
{
    return place >= 0 && place < 3 && menus_[place]->menuAction()->isVisible();
}

// Depends on both the caption and the account class, so it runs at the end of each build. Items
// and menus come first and separators last, since which separators are needed follows from the
// items left visible.
void FrmBookView::applyVisibility()
{
    const QString caption = windowTitle();
    const auto shown = shownItems(caption, accountClass() == accountClass::Bank);
    for (auto &[key, action] : actions_)
        action->setVisible(shown.count(key) > 0);
    for (int m = 0; m < 3; ++m)
        menus_[m]->menuAction()->setVisible(menuShown(caption, BarPlace(m)));
    // Separators only between shown items (列属性 starts a group in some views only).
    QSet<QAction *> joined;
    if (columnsSeparator_ && !columnsItemStartsGroup(caption))
        joined.insert(columnsSeparator_);
    fit::tidySeparators(toolbar_, joined);
    for (QMenu *menu : menus_)
        fit::tidySeparators(menu);
}

// Rebuilds everything from the database, so it can be called again at any time to refresh.
void FrmBookView::AddTable()
{
    // Stops a nested call, for instance from an activation event that arrives while the view is
    // still being built.
    if (building_)
        return;
    building_ = true;
    grid_->hide();
    const QString caption = windowTitle();
    BookView view;
    try {
        db::Connection c = session_.openConnection();
        view = buildBookView(c, caption, members, accountClass());
    } catch (const db::DbError &e) {
        // The view stays empty; the reason goes to the message pane rather
        // than a box that would come back with every activation.
        view = BookView{};
        view.caption = caption;
        session_.showMessage(e.message(), this);
    }
    // From here on the model owns the view, and the code below reads it back from there.
    model_->setView(std::move(view));
    // Every view starts from one header row; the adjustment statement asks
    // for two.
    const BookView &v = model_->view();
    header_->setRowCount(v.headerRows);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    ApplyBookColumns();
    // The second row gives each column its own text, and the spans that follow then lay their
    // wider texts over the cells they cover.
    if (v.headerRows > 1)
        for (int i = 0; i < v.secondRowTexts.size(); ++i)
            header_->setCell(1, i, 1, v.secondRowTexts.at(i));
    for (const HeaderSpan &s : v.spans)
        header_->setCell(s.row, s.column, s.count, s.text);
    applyVisibility();
    grid_->show();
    building_ = false;
}

// Applies the stored layout for this caption, then the view's own rules on top. Layout entry k
// describes column k + 1, because the ID in column 0 has no entry and stays hidden. With 11
// columns at most 10 entries are used, and surplus ones are ignored.
void FrmBookView::ApplyBookColumns()
{
    // Hiding a column or setting its width raises sectionResized; without the flag those sizes
    // would be written back to the stored layout.
    applyingLayout_ = true;
    const BookView &v = model_->view();
    const int columns = int(v.columns.size());
    // The grid keeps hidden columns from the view shown before, so all are brought back first.
    for (int i = 0; i < columns; ++i)
        grid_->setColumnHidden(i, false);
    if (columns > 0)
        grid_->setColumnHidden(0, true);
    std::vector<core::ColumnLayout> layout;
    // If the layout can't be read it stays empty, and the grid keeps its present widths and the
    // header texts of the view.
    try {
        db::Connection c = session_.openConnection();
        layout = core::readColumnLayout(c, windowTitle());
    } catch (const db::DbError &) {
    }
    int summary = -1;
    for (int k = 0; k < int(layout.size()) && k + 1 < columns; ++k) {
        const int col = k + 1;
        const core::ColumnLayout &l = layout[size_t(k)];
        model_->setHeaderText(col, l.name);
        if (!l.shown)
            grid_->setColumnHidden(col, true);
        if (l.name == QStringLiteral("摘要"))
            summary = col;
    }
    for (int k = 0; k < int(layout.size()) && k + 1 < columns; ++k) {
        const core::ColumnLayout &l = layout[size_t(k)];
        if (!l.shown)
            continue;
        // Adding 0.5 before the cut rounds to the nearest pixel: 84.4 gives 84 and 84.5 gives 85.
        grid_->setColumnWidth(k + 1, int(l.width + 0.5));
        model_->setAlignment(k + 1, alignmentOf(l.type));
        model_->setNumberFormat(k + 1, numberFormatOf(l.type));
    }
    // Comes after the layout so that a column the view hides stays hidden even when the layout
    // shows it.
    for (int hidden : v.hiddenColumns)
        if (hidden >= 0 && hidden < columns)
            grid_->setColumnHidden(hidden, true);
    // The view's own choice wins, then a column the layout names 摘要, then one the view names so.
    if (v.summaryColumn >= 0)
        summary = v.summaryColumn;
    else if (summary < 0)
        summary = v.column(QStringLiteral("摘要"));
    model_->setSummaryColumn(summary);
    applyingLayout_ = false;
    ColourSummaryRows();
}

void FrmBookView::ColourSummaryRows()
{
    // The model colours rows from the 摘要 column; a repaint shows them.
    grid_->viewport()->update();
}

// Stores the width the user dragged a column to, under the view's own column name rather than the
// header text the layout may have put over it. The ID column and indexes outside the view are
// skipped.
void FrmBookView::onSectionResized(int logical, int, int newSize)
{
    if (applyingLayout_ || building_ || logical <= 0 || logical >= model_->view().columns.size())
        return;
    try {
        db::Connection c = session_.openConnection();
        core::storeColumnWidth(c, windowTitle(), model_->view().columns.at(logical), newSize);
    } catch (const db::DbError &e) {
        session_.showMessage(e.message(), this);
    }
}

// Acts as the toolbar's 修改, so views that don't offer that button ignore the double click.
void FrmBookView::onDoubleClick()
{
    if (isItemShown(int(BarPlace::Toolbar), QStringLiteral("修改")))
        RunBookCommand(QStringLiteral("修改"));
}

namespace {

// The book window as the commands see it.
class BookHost : public BookCommandHost {
public:
    // Holds only references and lives for one command, on the stack of RunBookCommand.
    BookHost(FrmBookView &w, core::Session &s) : w_(w), s_(s) {}
    QString caption() const override { return w_.windowTitle(); }
    const BookView &view() const override { return w_.model()->view(); }
    // Gives -1 when no cell is current, as in an empty grid.
    int currentRow() const override
    {
        const QModelIndex i = w_.grid()->currentIndex();
        return i.isValid() ? i.row() : -1;
    }
    QString accountClass() const override { return w_.accountClass(); }
    BookMembers &members() override { return w_.members; }
    QWidget *dialogParent() const override { return &w_; }
    db::Connection openConnection() override { return s_.openConnection(); }
    void setCell(int row, int column, const QVariant &value) override { w_.model()->setCell(row, column, value); }
    void requery(bool) override { w_.AddTable(); } // every query opens its own connection
    core::OpenResult openWindow(const core::OpenRequest &request) override { return s_.windows().open(request); }
    void openEntry(const QString &id, const QString &entryCaption) override { openEntryWindow(s_, id, entryCaption); }
    // Opens a second book window for one account. It belongs to the main window, not to this one,
    // and works on its own copy of the members, so changing the account there leaves this window's
    // members alone.
    void openOpeningItems(const QString &caption, const QString &account) override
    {
        auto *items = new FrmBookView(s_, s_.mainWindow());
        items->members = w_.members;
        items->members.myAcc = account;
        // The title has to be set before the first AddTable, which takes the view from it.
        items->setWindowTitle(caption);
        w_.lastOpeningItems = items;
        core::showWorkWindow(s_, items, [items] { items->AddTable(); });
        items->AddTable();
    }
    void pageSetup() override { run(w_.tools.pageSetup, QStringLiteral("页面设置")); }
    void printReport(bool preview) override
    {
        if (w_.tools.print)
            w_.tools.print(w_, preview);
        else
            unavailable(preview ? QStringLiteral("预览") : QStringLiteral("打印"));
    }
    void exportGrid() override { run(w_.tools.exportGrid, QStringLiteral("导出")); }
    // With delete-on-close the window is destroyed later from the event loop, so w_ still exists
    // while the running command returns.
    void closeWindow() override { w_.close(); }

private:
    void run(const std::function<void(FrmBookView &)> &tool, const QString &caption)
    {
        if (tool)
            tool(w_);
        else
            unavailable(caption);
    }
    void unavailable(const QString &caption)
    {
        ui::inform(QStringLiteral("该功能尚未提供：") + caption, &w_);
    }
    FrmBookView &w_;
    core::Session &s_;
};

} // namespace

void FrmBookView::RunBookCommand(const QString &caption)
{
    BookHost host(*this, session_);
    runBookCommand(host, caption);
}

bool FrmBookView::event(QEvent *e)
{
    // A window of its own re-reads its view whenever it becomes active; inside
    // the frame the work area reports the activation (see the opener).
    if (e->type() == QEvent::WindowActivate && isWindow())
        AddTable();
    return QMainWindow::event(e);
}

} // namespace tw::cashier

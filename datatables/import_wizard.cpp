/*
 * Lets the user load a spreadsheet, choose rows and pair columns on a three-page dialog, then runs
 * the import into the caller's target and lists the outcome. An ImportCore holds the workbook,
 * titles, current sheet and mapping; the widgets show these, and sources chosen in the mapping
 * grid reach the core only when matching or a run begins. A change of the path text loads the
 * file, rebuilds the sheet tabs and resets the row range. A single tab widget serves pages 1 and 2
 * and is moved between them. The target columns have to be set before matching or a run, or there
 * are no mapping rows to fill.
 */
#include "datatables/import_wizard.h"
#include "platform/units.h"

#include "core/form_icon.h"
#include "platform/layout_fit.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::datatables {

namespace {

// One sheet of the workbook: its titles over its rows.
class SheetModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the core and no copy of the cells, and it sends no change
    // signals. A view therefore needs a fresh model after its sheet changes, which fillSheetView
    // and setTitleRow give it. The core must outlive the model.
    SheetModel(const ImportCore &core, int index, QObject *parent)
        : QAbstractTableModel(parent), core_(core), index_(index)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        const xls::Sheet *s = core_.sheet(index_);
        // A table has no rows below a cell, hence 0 for a valid parent; a null sheet also counts
        // as empty.
        return parent.isValid() || !s ? 0 : s->lastRow;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(core_.titles(index_).size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const xls::Sheet *s = core_.sheet(index_);
        // The view counts from 0 and the sheet from 1, so the top left cell (0, 0) reads text(1,
        // 1).
        return s ? s->text(index.row() + 1, index.column() + 1) : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Numbered from 1 like the range boxes on page 2, so a row number read here can be typed
        // there.
        if (o == Qt::Vertical)
            return section + 1;
        return core_.titles(index_).value(section);
    }

private:
    const ImportCore &core_;
    int index_;
};

// The drop-down list of the 工作表列名 column: only its items can be chosen.
class SourceDelegate : public QStyledItemDelegate {
public:
    SourceDelegate(const ImportCore &core, QObject *parent) : QStyledItemDelegate(parent), core_(core) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // The items are fetched each time an editor opens, so the list follows the current sheet
        // and its present titles.
        box->addItems(core_.sourceItems());
        box->setEditable(false);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText gives -1 for a text that is not in the list, such as a source title of another
        // sheet; max turns that into 0, the "<无>" entry, so the box never opens without a choice.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const ImportCore &core_;
};

const QColor kMappingNumberBack(228, 236, 247);
const QColor kTargetBack(245, 245, 220);
// The least time between two paints of the progress bar during a run.
constexpr qint64 kProgressPaintGapMs = 40;

} // namespace

// The opening state is set before the connections at the end are made, so setting it runs none of
// those slots. Whatever a slot would have done, such as disabling the range box, is done by hand
// here.
FrmImport::FrmImport(const QString &actForm, ImportTarget *target, QWidget *parent)
    : QDialog(parent), ActForm(actForm), target_(target)
{
    setObjectName(kImportWindowName);
    setWindowTitle(QStringLiteral("导入数据"));
    core::SetFormIcon(this);
    core_.actForm = actForm;
    // Stays 0 until runImport ends. The caller can thus tell that a run took place even when the
    // dialog is then closed with the cancel button.
    ResultDlg = 0;
    resize(600, 620);

    pages_ = new QStackedWidget(this);
    sheets_ = new QTabWidget(this);
    connect(sheets_, &QTabWidget::currentChanged, this, [this](int i) {
        // While tabs are rebuilt, removing and adding them reports passing indexes, and -1 once
        // none is left. Letting these through would overwrite the core's current sheet.
        if (reloading_ || i < 0)
            return;
        core_.setCurrentSheet(i); // the sheet on display is the current sheet
        BuildColumnMap();
    });

    // page 1: the file
    auto *p1 = new QWidget;
    auto *g1 = new QGroupBox(QStringLiteral("导入表格"), p1);
    auto *l1 = new QVBoxLayout(g1);
    l1->addWidget(new QLabel(QStringLiteral("选择导入文件："), g1));
    auto *row = new QHBoxLayout;
    path_ = new QLineEdit(g1);
    browse_ = new QToolButton(g1);
    browse_->setText(QStringLiteral("..."));
    row->addWidget(path_, 1);
    row->addWidget(browse_);
    l1->addLayout(row);
    titleRow_ = new QCheckBox(QStringLiteral("第一行包含列标题"), g1);
    l1->addWidget(titleRow_);
    sheetsNote_ = new QLabel(QStringLiteral("电子表格文件包含多个工作表，请选择合适的工作表用来导入："), g1);
    sheetsNote_->setObjectName(QStringLiteral("SheetsNote"));
    sheetsNote_->hide(); // shown for a workbook of several sheets
    l1->addWidget(sheetsNote_);
    sheetPlace1_ = new QVBoxLayout;
    l1->addLayout(sheetPlace1_, 1);
    (new QVBoxLayout(p1))->addWidget(g1);
    pages_->addWidget(p1);

    // page 2: content, way, mapping
    auto *p2 = new QWidget;
    auto *l2 = new QVBoxLayout(p2);
    auto *g2 = new QGroupBox(QStringLiteral("工作表"), p2);
    sheetPlace2_ = new QVBoxLayout(g2);
    l2->addWidget(g2, 1);
    auto *mid = new QHBoxLayout;
    auto *g5 = new QGroupBox(QStringLiteral("导入内容"), p2);
    auto *l5 = new QVBoxLayout(g5);
    // Radio buttons exclude each other among siblings of one parent. The content pair sits in g5
    // and the way pair in g4, so a choice in one pair leaves the other alone.
    all_ = new QRadioButton(QStringLiteral("全部"), g5);
    part_ = new QRadioButton(QStringLiteral("部分"), g5);
    partBox_ = new QGroupBox(g5);
    auto *lp = new QHBoxLayout(partBox_);
    first_ = new QSpinBox(partBox_);
    last_ = new QSpinBox(partBox_);
    lp->addWidget(new QLabel(QStringLiteral("第"), partBox_));
    lp->addWidget(first_);
    lp->addWidget(new QLabel(QStringLiteral("行至"), partBox_));
    lp->addWidget(last_);
    lp->addWidget(new QLabel(QStringLiteral("行"), partBox_));
    // A spin box sizes itself by its range, which is still small here, so room for five digits is
    // reserved before a long sheet is loaded.
    for (QSpinBox *box : {first_, last_})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 28);
    l5->addWidget(all_);
    l5->addWidget(part_);
    l5->addWidget(partBox_);
    auto *g4 = new QGroupBox(QStringLiteral("导入方式"), p2);
    auto *l4 = new QVBoxLayout(g4);
    replace_ = new QRadioButton(QStringLiteral("覆盖导入"), g4);
    append_ = new QRadioButton(QStringLiteral("追加导入"), g4);
    l4->addWidget(replace_);
    l4->addWidget(append_);
    mid->addWidget(g5);
    mid->addWidget(g4);
    l2->addLayout(mid);
    auto *g3 = new QGroupBox(QStringLiteral("导入参照关系"), p2);
    auto *l3 = new QVBoxLayout(g3);
    mapping_ = new QTableWidget(0, 3, g3);
    mapping_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("表格列名"), QStringLiteral("工作表列名")});
    mapping_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The header cells show Bin/FixImage.jpg stretched behind their titles.
    if (const QString picture = paths::binFile(QStringLiteral("FixImage.jpg")); QFileInfo::exists(picture))
        mapping_->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { border-image: url(%1) 0 0 0 0 stretch stretch; }").arg(picture));
    mapping_->verticalHeader()->hide();
    mapping_->setColumnWidth(0, units::twipsToPixelsTruncated(450));
    mapping_->setColumnWidth(1, units::twipsToPixelsTruncated(1410));
    mapping_->setColumnWidth(2, units::twipsToPixelsTruncated(900));
    mapping_->horizontalHeader()->setStretchLastSection(true);
    // Only column 2 gets the drop-down list; the flags set in setTargetColumns keep the other two
    // columns from being edited, although the table accepts all edit triggers.
    mapping_->setItemDelegateForColumn(2, new SourceDelegate(core_, mapping_));
    mapping_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(mapping_, &QTableWidget::currentCellChanged, this, &FrmImport::mappingCellMoved);
    l3->addWidget(mapping_);
    l2->addWidget(g3, 1);
    pages_->addWidget(p2);
    // Page 2 shows a few rows of the sheet and of the mapping, a scroll bar
    // below them when the sheet is wide.
    mapping_->setMinimumHeight(fit::heightForRows(mapping_, 4));
    // There is no sheet view to measure yet, so the mapping table serves as the measure for four
    // rows, with the tab bar's height added.
    sheets_->setMinimumHeight(sheets_->tabBar()->sizeHint().height() + fit::heightForRows(mapping_, 4));

    // page 3: the report
    auto *p3 = new QWidget;
    auto *g6 = new QGroupBox(QStringLiteral("导入报告"), p3);
    auto *l6 = new QVBoxLayout(g6);
    report_ = new QListWidget(g6);
    // One line a row of the run, all of one height: the list lays out a
    // run of many thousand rows without measuring each line.
    report_->setUniformItemSizes(true);
    progress_ = new QProgressBar(g6);
    l6->addWidget(report_, 1);
    l6->addWidget(progress_);
    (new QVBoxLayout(p3))->addWidget(g6);
    pages_->addWidget(p3);

    match_ = new QPushButton(QStringLiteral("匹配列名"), this);
    back_ = new QPushButton(QStringLiteral("上一步"), this);
    next_ = new QPushButton(QStringLiteral("下一步"), this);
    cancel_ = new QPushButton(QStringLiteral("取  消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(match_);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // the state it opens in
    placeSheetView(1);
    back_->setVisible(false);
    match_->setVisible(false);
    next_->setEnabled(false);
    all_->setChecked(true);
    append_->setChecked(true);
    // The toggled signal of all_ is connected further down, so the box has to be disabled here to
    // agree with 全部.
    partBox_->setEnabled(false);
    first_->setRange(0, 0);
    last_->setRange(0, 0);

    // Typing sends this signal for each character, so a load is tried on each partial path as
    // well.
    connect(path_, &QLineEdit::textChanged, this, &FrmImport::OpenWorkbook);
    connect(browse_, &QToolButton::clicked, this, &FrmImport::pickFile);
    // clicked is sent for the user's own click but not for setChecked. setTitleRow sets the box
    // itself, and with toggled it would call itself again.
    connect(titleRow_, &QCheckBox::clicked, this, &FrmImport::setTitleRow);
    connect(all_, &QRadioButton::toggled, this, [this](bool on) { partBox_->setEnabled(!on); });
    connect(match_, &QPushButton::clicked, this, &FrmImport::matchColumns);
    connect(back_, &QPushButton::clicked, this, &FrmImport::back);
    connect(next_, &QPushButton::clicked, this, &FrmImport::next);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Grid row i and core_.mapping[i] always describe the same target column; the copying loops in
// matchColumns and runImport depend on it. Calling this again drops the sources chosen so far.
void FrmImport::setTargetColumns(const QStringList &names)
{
    mapping_->setRowCount(0);
    core_.mapping.clear();
    for (int i = 0; i < names.size(); ++i) {
        mapping_->insertRow(i);
        auto *number = new QTableWidgetItem(QString::number(i + 1));
        number->setBackground(kMappingNumberBack);
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *name = new QTableWidgetItem(names[i]);
        name->setBackground(kTargetBack);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        mapping_->setItem(i, 0, number);
        mapping_->setItem(i, 1, name);
        // The cell gets an item even while empty, because matchColumns and runImport read its text
        // without testing for a missing item.
        mapping_->setItem(i, 2, new QTableWidgetItem(QString()));
        core_.mapping.push_back({names[i], {}});
    }
}

// ---- the file ---------------------------------------------------------------------------

void FrmImport::pickFile()
{
    ui::FileRequest request;
    request.title = QStringLiteral("打开");
    request.filter = QStringLiteral("Excel 97-2003 文件(*.xls)|*.xls");
    request.fileName = QStringLiteral("*.xls");
    const std::optional<QString> chosen = ui::openFileName(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    // The request starts with the pattern *.xls as its file name. Getting a bare pattern back
    // means no file was picked, so the path stays as it was.
    const QString name = chosen->section(QLatin1Char('/'), -1);
    if (name == QLatin1String("*.xls") || name == QLatin1String("*.xlsx"))
        return;
    // The load follows from the textChanged signal. Choosing the path already in the box changes
    // no text and so loads nothing.
    path_->setText(*chosen);
}

void FrmImport::setFilePath(const QString &path) { path_->setText(path); }

void FrmImport::OpenWorkbook()
{
    // Switched off first, so that both early returns leave the user on page 1; only a loaded
    // workbook switches it on again.
    next_->setEnabled(false);
    switch (core_.openWorkbook(path_->text())) {
    case ImportCore::Open::NoFile:
        // No message here: a path still being typed ends in this case again and again.
        return;
    case ImportCore::Open::Bad:
        ui::warn(kMsgOpenFailed, this);
        return;
    case ImportCore::Open::Loaded:
        break;
    }
    fillSheetView();
    next_->setEnabled(true);
    // Comes after fillSheetView, since it selects a cell in the tab then on display.
    BuildColumnMap();
}

void FrmImport::fillSheetView()
{
    reloading_ = true;
    while (sheets_->count()) {
        // removeTab only takes the page out of the tab widget and does not delete it. Deleting the
        // view also deletes its model, which is its child.
        QWidget *w = sheets_->widget(0);
        sheets_->removeTab(0);
        delete w;
    }
    sheetsNote_->setVisible(core_.sheetCount() > 1);
    for (int i = 0; i < core_.sheetCount(); ++i) {
        auto *view = new QTableView;
        view->setModel(new SheetModel(core_, i, view));
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        sheets_->addTab(view, core_.sheet(i)->name);
    }
    // Still under reloading_, so the tab follows the core here and not the other way round.
    sheets_->setCurrentIndex(core_.currentSheet());
    reloading_ = false;
}

void FrmImport::setTitleRow(bool ticked)
{
    // Needed when the call comes from matchColumns or from code, where no click has changed the
    // box.
    titleRow_->setChecked(ticked);
    // Remembered before the tabs are rebuilt, because fillSheetView shows the core's current
    // sheet, which after a new read need not be the one the user was looking at.
    const int shown = sheets_->currentIndex();
    if (ticked) {
        core_.applyTitleRow(true, shown);
        // Only the sheet on display has changed, so one new model is enough and the other tabs
        // stay as they are.
        if (auto *view = qobject_cast<QTableView *>(sheets_->widget(shown)))
            view->setModel(new SheetModel(core_, shown, view));
    } else {
        if (core_.applyTitleRow(false, shown) != ImportCore::Open::Loaded) {
            next_->setEnabled(false);
            return;
        }
        fillSheetView();
        reloading_ = true;
        sheets_->setCurrentIndex(shown);
        reloading_ = false;
        // The tab was set back with reloading_ on, so the signal did not reach the core; it is
        // told directly.
        core_.setCurrentSheet(shown);
    }
    BuildColumnMap();
}

void FrmImport::showSheet(int index) { sheets_->setCurrentIndex(index); }

// Resets the range boxes to the whole current sheet and selects its first cell; the mapping is
// left untouched. With 12 data rows the boxes allow 1 to 12 and show 1 and 12. With none they
// allow only 0, and the setValue(1) below is clamped to 0. The limits must be set before the
// values, or the old limits would cut them.
void FrmImport::BuildColumnMap()
{
    const int last = core_.lastDataRow();
    first_->setRange(last > 0 ? 1 : 0, std::max(last, 0));
    last_->setRange(last > 0 ? 1 : 0, std::max(last, 0));
    first_->setValue(1);
    last_->setValue(last);
    if (auto *view = qobject_cast<QTableView *>(sheets_->currentWidget()); view && last > 0)
        view->setCurrentIndex(view->model()->index(0, 0));
}

// ---- the mapping -------------------------------------------------------------------------

void FrmImport::mappingCellMoved(int, int, int previousRow, int previousColumn)
{
    // The previous row and column are -1 when no cell was current before, as on the first
    // selection.
    if (mapping_->rowCount() == 0 || previousRow < 0 || previousColumn < 0)
        return;
    // An empty source is what stands for no column in the mapping, so the list's "<无>" entry is
    // turned into empty text once the cell is left.
    if (QTableWidgetItem *left = mapping_->item(previousRow, previousColumn); left && left->text() == kNoSource)
        left->setText(QString());
}

void FrmImport::chooseSource(int row, const QString &text)
{
    // The cell has to be current first, since only then does the move to column 1 report it as the
    // cell just left to mappingCellMoved.
    mapping_->setCurrentCell(row, 2);
    if (QTableWidgetItem *item = mapping_->item(row, 2))
        item->setText(text);
    mapping_->setCurrentCell(row, 1);
}

// Reads the grid and not core_.mapping, which lags behind the user's choices until matching or a
// run copies them over.
QStringList FrmImport::sources() const
{
    QStringList out;
    for (int r = 0; r < mapping_->rowCount(); ++r)
        out << (mapping_->item(r, 2) ? mapping_->item(r, 2)->text() : QString());
    return out;
}

void FrmImport::matchColumns()
{
    for (int r = 0; r < mapping_->rowCount() && r < int(core_.mapping.size()); ++r)
        core_.mapping[r].source = mapping_->item(r, 2)->text();
    // A first row naming the columns is the sheet's title row.
    if (core_.firstRowNamesTargets())
        setTitleRow(true);
    core_.matchColumnNames();
    for (int r = 0; r < mapping_->rowCount() && r < int(core_.mapping.size()); ++r)
        mapping_->item(r, 2)->setText(core_.mapping[r].source);
}

// ---- pages --------------------------------------------------------------------------------

void FrmImport::placeSheetView(int page)
{
    // Adding the tab widget to the other layout takes it out of its former one and gives it a new
    // parent. For page 3 it goes to page 2's place and is merely hidden.
    if (page == 1)
        sheetPlace1_->addWidget(sheets_);
    else
        sheetPlace2_->addWidget(sheets_);
    // A change of parent hides a widget, so pages 1 and 2 have to show it again explicitly.
    sheets_->setVisible(page != 3);
}

void FrmImport::next() { RunImportStep(); }

void FrmImport::RunImportStep()
{
    if (page() == 1) {
        pages_->setCurrentIndex(1);
        next_->setText(QStringLiteral("下一步"));
        back_->setVisible(true);
        match_->setVisible(true);
        placeSheetView(2);
        // Going forward from page 1 always resets the range, so limits typed earlier are lost;
        // coming back from page 3 keeps them.
        BuildColumnMap();
        return;
    }
    if (page() == 2) {
        pages_->setCurrentIndex(2);
        next_->setText(QStringLiteral("开始导入"));
        back_->setVisible(true);
        match_->setVisible(false);
        placeSheetView(3);
        return;
    }
    // On page 3 the button's caption is the state: 开始导入 starts the run, which sets 完成, and the
    // next press closes the dialog. A caption changed in one place must be changed in the
    // comparisons too.
    if (next_->text() == QStringLiteral("开始导入")) {
        runImport();
        return;
    }
    if (next_->text() == QStringLiteral("完成"))
        accept();
}

void FrmImport::back()
{
    if (page() == 2) {
        pages_->setCurrentIndex(0);
        back_->setVisible(false);
        match_->setVisible(false);
        placeSheetView(1);
    } else if (page() == 3) {
        pages_->setCurrentIndex(1);
        back_->setVisible(true);
        match_->setVisible(true);
        placeSheetView(2);
    }
    // This also clears 完成 after a run, so going forward again offers 开始导入 and a second run.
    next_->setText(QStringLiteral("下一步"));
}

void FrmImport::chooseAll(bool all) { (all ? all_ : part_)->setChecked(true); }
void FrmImport::chooseReplace(bool replace) { (replace ? replace_ : append_)->setChecked(true); }

// The boxes clamp to the limits from BuildColumnMap: with 12 data rows, setRange(5, 40) leaves 5
// and 12. The values count only while 部分 is chosen.
void FrmImport::setRange(int first, int last)
{
    first_->setValue(first);
    last_->setValue(last);
}

void FrmImport::runImport()
{
    // Picks up sources chosen by hand since the last matching, or without any matching.
    for (int r = 0; r < mapping_->rowCount() && r < int(core_.mapping.size()); ++r) {
        const QString text = mapping_->item(r, 2)->text();
        core_.mapping[r].source = text;
    }
    // The maximum of 0 differs from the smallest maximum the callback uses, 1, so its first call
    // always gets past the test there and sets the real range.
    progress_->setRange(0, 0);
    progress_->setValue(0);
    // 全部 takes every data row; 部分 the range typed.
    ImportRange range;
    if (all_->isChecked()) {
        range = {1, core_.lastDataRow()};
    } else {
        range = {first_->value(), last_->value()};
    }
    QStringList lines;
    // The bar moves in hundredths of the run, each step a repaint of the
    // window's part under it: at most one every few hundredths of a second,
    // as often as an eye follows it. The first and the last row always show.
    int shown = -1;
    QElapsedTimer sincePaint;
    if (target_)
        core_.run(*target_, range, replace_->isChecked(), lines, [this, &shown, &sincePaint](int value, int maximum) {
            // At least 1, so an empty run does not divide by zero.
            const int top = std::max(maximum, 1);
            // With 10000 rows, values 100 to 199 all give step 1. The product is taken in 64 bits
            // because an int would overflow from 21474837 rows on.
            const int step = int(qint64(value) * 100 / top);
            // A call is skipped only if it is not the last row, the bar already has its range, and
            // either the hundredth is unchanged or the last paint is under 40 ms old.
            if (value < maximum && progress_->maximum() == top &&
                (step == shown || (sincePaint.isValid() && sincePaint.elapsed() < kProgressPaintGapMs)))
                return;
            shown = step;
            progress_->setRange(0, top);
            progress_->setValue(value);
            sincePaint.start();
        });
    // The lines are added in one go after the run. They go below those of an earlier run, which
    // stay in the list.
    report_->addItems(lines);
    next_->setText(QStringLiteral("完成"));
    ResultDlg = -1;
}

// ---- what it shows -----------------------------------------------------------------------

int FrmImport::page() const { return pages_->currentIndex() + 1; }
bool FrmImport::nextEnabled() const { return next_->isEnabled(); }
QString FrmImport::nextCaption() const { return next_->text(); }
// isHidden reads the button's own flag, whereas isVisible would also be false while the dialog
// itself is not shown.
bool FrmImport::backVisible() const { return !back_->isHidden(); }
bool FrmImport::matchVisible() const { return !match_->isHidden(); }
QStringList FrmImport::sheetTitles(int sheet) const { return core_.titles(sheet); }
int FrmImport::sheetCount() const { return core_.sheetCount(); }
std::pair<int, int> FrmImport::range() const { return {first_->value(), last_->value()}; }
int FrmImport::rangeMaximum() const { return last_->maximum(); }
bool FrmImport::partEnabled() const { return partBox_->isEnabled(); }

QStringList FrmImport::reportLines() const
{
    QStringList out;
    for (int i = 0; i < report_->count(); ++i)
        out << report_->item(i)->text();
    return out;
}

} // namespace tw::datatables

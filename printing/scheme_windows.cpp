/*
 * Builds the scheme list and the wizard it opens, and ties their widgets to the rules in
 * scheme_core. In the wizard, flow_ holds the page, caption and button visibility: a Next or Back
 * click changes flow_ first, then syncButtons copies it to the widgets. When flow_ asks for a
 * save, the wizard opens a connection for it and closes only if the save succeeded. The list keeps
 * rows_ beside its tree, matched by printer name, and reloads both after a wizard run.
 */
#include "printing/scheme_windows.h"

#include "core/form_icon.h"
#include "core/modal.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "printing/preview_window.h"
#include "printing/up_down.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tw::printing {

namespace {
QLabel *title(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Relative to the label's own font: 9 points become 11.
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

// ---- wizard ------------------------------------------------------------------

FrmSchemeWizard::FrmSchemeWizard(PrintingLink &link, Action action, const QString &selected, QWidget *parent)
    : QDialog(parent), link_(link), action_(action), selected_(selected)
{
    setObjectName(kSchemeWizardWindow);
    setWindowTitle(action == Action::Modify ? kModifyCaption : kAddCaption);
    core::SetFormIcon(this);
    auto *layout = new QVBoxLayout(this);
    // Pages must be added in the order of the flow's page numbers, because syncButtons shows index
    // page() - 1.
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages, 1);

    // 1: printer
    auto *p1 = new QWidget(Pages);
    auto *g1 = new QGridLayout(p1);
    g1->addWidget(new QLabel(QStringLiteral("打印机名称："), p1), 0, 0);
    SComboBox1 = new QComboBox(p1);
    g1->addWidget(SComboBox1, 0, 1);
    auto *catalogLabel = new QLabel(QStringLiteral("内置打印参数："), p1);
    // LoadWizardPrinters finds the label by this name to hide it when there is no catalogue, so
    // both places must change together.
    catalogLabel->setObjectName(QStringLiteral("CatalogLabel"));
    g1->addWidget(catalogLabel, 1, 0);
    SComboBox2 = new QComboBox(p1);
    g1->addWidget(SComboBox2, 1, 1);
    LblPrt = new QLabel(p1);
    g1->addWidget(LblPrt, 2, 1);
    ImageBox = new QLabel(p1);
    ImageBox->setMinimumSize(160, 120);
    g1->addWidget(ImageBox, 3, 1);
    g1->setRowStretch(4, 1);
    Pages->addWidget(p1);

    // 2: paper guide
    auto *p2 = new QWidget(Pages);
    auto *v2 = new QVBoxLayout(p2);
    v2->addWidget(title(QStringLiteral("档板位置"), p2));
    hintRow_ = new QHBoxLayout;
    HintLabel = hint(kGeneralHint, p2);
    LblDb = new QLabel(p2);
    HintEndLabel = new QLabel(QStringLiteral("的位置，再点击确定。"), p2);
    hintRow_->addWidget(HintLabel, 1);
    hintRow_->addWidget(LblDb);
    hintRow_->addWidget(HintEndLabel);
    // Must stay the last item of the row: showGeneralHint and modelPicked reach it as count() - 1
    // to switch its stretch.
    hintRow_->addStretch(0);
    v2->addLayout(hintRow_);
    // Needs the three labels and the trailing stretch in place, since it sets the stretch factors
    // of both ends of the row.
    showGeneralHint();
    v2->addStretch(1);
    Pages->addWidget(p2);
    // A catalogue model puts the hint, its paper-guide position and the
    // closing words on one line: the window is that wide from the start, so
    // that picking a model does not widen it.
    const QMargins outer = layout->contentsMargins();
    const QMargins page = v2->contentsMargins();
    // Adds up the one-line text with a sample position, the two gaps between the three labels, and
    // the side margins of the window and the page.
    setMinimumWidth(HintLabel->fontMetrics().horizontalAdvance(kBaffleHint + QStringLiteral("左侧第10格") + HintEndLabel->text()) +
                    2 * hintRow_->spacing() + outer.left() + outer.right() + page.left() + page.right());

    // 3: test print
    auto *p3 = new QWidget(Pages);
    auto *v3 = new QVBoxLayout(p3);
    v3->addWidget(title(QStringLiteral("打印测试"), p3));
    v3->addStretch(1);
    Pages->addWidget(p3);

    // 4: measured margins
    auto *p4 = new QWidget(Pages);
    auto *v4 = new QVBoxLayout(p4);
    auto *group = new QGroupBox(QStringLiteral("物理页边距(毫米)"), p4);
    auto *g4 = new QGridLayout(group);
    g4->addWidget(new QLabel(QStringLiteral("顶边距："), group), 0, 0);
    TopEdit = new QLineEdit(group);
    TopEdit->setObjectName(QStringLiteral("TopEdit"));
    // The arrows keep to the 0 to 100 that saveFromMeasurement accepts; the text itself is checked
    // there.
    g4->addWidget(withUpDown(TopEdit, 0, 100, 1, group), 0, 1);
    g4->addWidget(new QLabel(QStringLiteral("左边距："), group), 1, 0);
    LeftEdit = new QLineEdit(group);
    LeftEdit->setObjectName(QStringLiteral("LeftEdit"));
    g4->addWidget(withUpDown(LeftEdit, 0, 100, 1, group), 1, 1);
    v4->addWidget(group);
    v4->addWidget(hint(QStringLiteral("    放入A4纸，点击【打印测试】，用直尺测量10mm校准线打印结果，填入以下的校准线的物理页边距。"), p4));
    v4->addStretch(1);
    Pages->addWidget(p4);

    auto *buttons = new QHBoxLayout;
    BtnTest = new QPushButton(QStringLiteral("打印测试"), this);
    BtnPreStep = new QPushButton(QStringLiteral("上一步"), this);
    BtnNextStep = new QPushButton(QStringLiteral("下一步"), this);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    buttons->addWidget(BtnTest);
    buttons->addStretch(1);
    buttons->addWidget(BtnPreStep);
    buttons->addWidget(BtnNextStep);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnNextStep, &QPushButton::clicked, this, &FrmSchemeWizard::SchemeWizardNext);
    connect(BtnPreStep, &QPushButton::clicked, this, &FrmSchemeWizard::SchemeWizardBack);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTest, &QPushButton::clicked, this, [this] {
        // Only a successful print sets the flag, which spares the user the question about a
        // missing test when saving.
        if (printCalibrationPage(link_.preview().VSPrinter1(), print::printers(), SComboBox1->currentText()))
            testPrinted_ = true;
    });
    // activated reports the user's choices only, so filling the box and setting its index in
    // LoadWizardPrinters does not run modelPicked.
    connect(SComboBox2, qOverload<int>(&QComboBox::activated), this, &FrmSchemeWizard::modelPicked);
    // Brings the widgets to the flow's starting state: page 1, with the back and test buttons
    // hidden.
    syncButtons();
    LoadWizardPrinters();
}

void FrmSchemeWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The constructor has already loaded once, so a printer selected then is the one kept here.
    LoadWizardPrinters();
}

void FrmSchemeWizard::LoadWizardPrinters()
{
    // Read before clear(), which empties the current text.
    const QString keepPrinter = SComboBox1->currentText();
    SComboBox1->clear();
    SComboBox2->clear();
    catalog_ = PrinterCatalogFile::open();
    const bool haveCatalog = catalog_.has_value();
    findChild<QLabel *>(QStringLiteral("CatalogLabel"))->setVisible(haveCatalog);
    SComboBox2->setVisible(haveCatalog);
    ImageBox->clear();
    LblPrt->clear();
    LblDb->clear();
    // The reload drops the picked model, so page 2 has to lose its one-line layout as well.
    showGeneralHint();
    if (haveCatalog) {
        // The custom entry must stay first and keep ID 0: modelPicked recognises a model by an ID
        // above 0, SchemeWizardNext by an index of 1 or more.
        SComboBox2->addItem(kCustomByTest, 0);
        for (const CatalogModel &m : catalog_->models())
            SComboBox2->addItem(m.name, m.id);
        SComboBox2->setCurrentIndex(0);
    }
    SComboBox1->addItems(print::printers().printerNames());
    // A printer already chosen in this wizard wins; otherwise Modify starts from the list's
    // printer and Add from the default printer.
    const QString want = !keepPrinter.isEmpty()
                             ? keepPrinter
                             : (action_ == Action::Modify ? selected_ : print::printers().defaultPrinter());
    // A printer that is not installed gives -1, which leaves nothing selected. The empty name is
    // then refused with a warning when saving.
    SComboBox1->setCurrentIndex(SComboBox1->findText(want, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void FrmSchemeWizard::modelPicked(int index)
{
    // Clears the last model's details first, so they do not linger while the timer runs or after a
    // return to the custom entry.
    ImageBox->clear();
    LblPrt->clear();
    LblDb->clear();
    if (SComboBox2->itemData(index).toLongLong() > 0) {
        LblPrt->setText(SComboBox2->itemText(index));
        HintEndLabel->show();
        LblDb->show();
        // The hint, the position and the closing words read as one line.
        HintLabel->setWordWrap(false);
        // The hint now takes just the width of its text and the trailing stretch takes the rest,
        // which keeps the three labels together. showGeneralHint reverses both.
        hintRow_->setStretchFactor(HintLabel, 0);
        hintRow_->setStretch(hintRow_->count() - 1, 1);
        // With the wizard as context object, Qt drops the call if the wizard is destroyed first.
        // The slot reads the selection when it fires, so after two quick picks both calls show the
        // later one.
        QTimer::singleShot(50, this, &FrmSchemeWizard::showPickedModel);
    } else {
        showGeneralHint();
    }
}

void FrmSchemeWizard::showGeneralHint()
{
    HintLabel->setText(kGeneralHint);
    HintLabel->setWordWrap(true);
    // The hint takes the full width again so that it can wrap; the trailing stretch gives up its
    // share.
    hintRow_->setStretchFactor(HintLabel, 1);
    hintRow_->setStretch(hintRow_->count() - 1, 0);
    HintEndLabel->hide();
    LblDb->hide();
}

void FrmSchemeWizard::showPickedModel()
{
    if (!catalog_)
        return;
    // Looks the model up by the ID stored with the entry, not by its position in the box.
    const auto m = catalog_->model(SComboBox2->currentData().toLongLong());
    if (!m)
        return;
    QPixmap pm;
    // A picture that cannot be decoded leaves the box empty, but the hint and position below are
    // still set. Scaling keeps the proportions: 320 × 120 in a 160 × 120 box becomes 160 × 60.
    if (pm.loadFromData(m->picture))
        ImageBox->setPixmap(pm.scaled(ImageBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    HintLabel->setText(kBaffleHint);
    LblDb->setText(m->baffle);
}

void FrmSchemeWizard::syncButtons()
{
    // The flow counts pages from 1, the stacked widget from 0.
    Pages->setCurrentIndex(flow_.page() - 1);
    BtnNextStep->setText(flow_.nextCaption());
    BtnPreStep->setVisible(flow_.backVisible());
    BtnTest->setVisible(flow_.testVisible());
}

void FrmSchemeWizard::SchemeWizardNext()
{
    // The flow uses this only when leaving page 1, where it decides whether page 2 ends the wizard
    // or leads on to the test print.
    const bool picked = catalog_ && SComboBox2->currentIndex() >= 1;
    const SchemeWizardFlow::Step step = flow_.next(picked);
    syncButtons();
    if (step == SchemeWizardFlow::Step::None)
        return;
    try {
        // Opened only once a save is due, so turning pages needs no database. It is declared
        // before schemes, which works through it and is destroyed first.
        db::Connection c = link_.connection();
        PrintSchemes schemes(c);
        bool saved = false;
        if (step == SchemeWizardFlow::Step::SaveFromCatalog) {
            // Fetches the model again by ID for its margins; without a catalogue or a matching
            // model, saved stays false.
            const auto m = catalog_ ? catalog_->model(SComboBox2->currentData().toLongLong()) : std::nullopt;
            saved = m && saveFromCatalog(schemes, print::printers(), SComboBox1->currentText(), *m);
        } else {
            saved = saveFromMeasurement(schemes, print::printers(), SComboBox1->currentText(), TopEdit->text(),
                                        LeftEdit->text(), testPrinted_);
        }
        // After a refusal the wizard stays open on the same page with its entries intact, so the
        // user can correct them.
        if (saved)
            accept();
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void FrmSchemeWizard::SchemeWizardBack()
{
    flow_.back();
    syncButtons();
}

// ---- list --------------------------------------------------------------------

FrmSchemeList::FrmSchemeList(PrintingLink &link, QWidget *parent) : QDialog(parent), link_(link)
{
    setObjectName(kSchemeListWindow);
    setWindowTitle(QStringLiteral("打印方案"));
    core::SetFormIcon(this);
    auto *layout = new QHBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TreeView1, 1);
    auto *right = new QVBoxLayout;
    auto *group = new QGroupBox(QStringLiteral("物理边距(毫米)"), this);
    auto *g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("顶边距："), group), 0, 0);
    LblTop = new QLabel(group);
    g->addWidget(LblTop, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("左边距："), group), 1, 0);
    LblLeft = new QLabel(group);
    g->addWidget(LblLeft, 1, 1);
    right->addWidget(group);
    BtnAdd = new QPushButton(QStringLiteral("添  加"), this);
    BtnModify = new QPushButton(QStringLiteral("修  改"), this);
    BtnDel = new QPushButton(QStringLiteral("删  除"), this);
    right->addWidget(BtnAdd);
    right->addWidget(BtnModify);
    right->addWidget(BtnDel);
    right->addStretch(1);
    layout->addLayout(right);
    // Both need a scheme to act on; LoadSchemeList enables them when it adds a row.
    BtnModify->setEnabled(false);
    BtnDel->setEnabled(false);

    // This signal covers keyboard moves and selection from code; itemClicked adds clicks on the
    // node that is already current.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!TreeView1->currentItem())
            return;
        QMenu menu(this);
        QAction *a = menu.addAction(kSetDefaultCommand);
        // The position is relative to the tree's viewport, so it is mapped from there. exec
        // returns null when the menu is dismissed, which does not match the command.
        if (menu.exec(TreeView1->viewport()->mapToGlobal(pos)) == a)
            setDefaultFromMenu();
    });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { openWizard(FrmSchemeWizard::Action::Add); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { openWizard(FrmSchemeWizard::Action::Modify); });
    connect(BtnDel, &QPushButton::clicked, this, &FrmSchemeList::DeleteScheme);
    // Comes last because selecting the first row fires the connections above, which fill the
    // margin labels.
    LoadSchemeList();
}

bool FrmSchemeList::isDefaultNode(const QTreeWidgetItem *item)
{
    return item && item->data(0, Qt::UserRole).toBool();
}

namespace {
void setNodeIcon(QTreeWidgetItem *item, bool isDefault)
{
    // The item must already be in a tree, since the style comes from its tree widget. The flag
    // stored below is what isDefaultNode reads, so icon and flag are set together.
    const QStyle *style = item->treeWidget()->style();
    item->setIcon(0, style->standardIcon(isDefault ? QStyle::SP_DialogApplyButton : QStyle::SP_ComputerIcon));
    item->setData(0, Qt::UserRole, isDefault);
}
} // namespace

void FrmSchemeList::LoadSchemeList()
{
    TreeView1->clear();
    rows_.clear();
    try {
        db::Connection c = link_.connection();
        // If reading fails, rows_ stays empty and, after the message, the list shows no schemes.
        rows_ = PrintSchemes(c).all();
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    for (const PrintScheme &s : rows_) {
        auto *item = new QTreeWidgetItem(TreeView1, QStringList{s.printer});
        setNodeIcon(item, s.isDefault);
        BtnModify->setEnabled(true);
        BtnDel->setEnabled(true);
    }
    // Makes nodeClicked run, so rows_ has to be filled by now for the labels to get their margins.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void FrmSchemeList::nodeClicked(QTreeWidgetItem *item)
{
    // The tree passes null when no node is current any more.
    if (!item)
        return;
    for (const PrintScheme &s : rows_) {
        if (s.printer == item->text(0)) {
            LblTop->setText(marginLabelText(s.top));
            LblLeft->setText(marginLabelText(s.left));
            return;
        }
    }
}

void FrmSchemeList::setDefaultFromMenu()
{
    QTreeWidgetItem *selected = TreeView1->currentItem();
    if (!selected)
        return;
    try {
        db::Connection c = link_.connection();
        // When no default was set, the icons stay as they are.
        if (!PrintSchemes(c).setDefault(selected->text(0)))
            return;
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // Updates the icons in place rather than reloading, which keeps the selection. The chosen node
    // gets the default icon and the others lose it.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        setNodeIcon(TreeView1->topLevelItem(i), TreeView1->topLevelItem(i) == selected);
}

void FrmSchemeList::DeleteScheme()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    try {
        db::Connection c = link_.connection();
        PrintSchemes schemes(c);
        // A cancelled question leaves both the tree and rows_ unchanged.
        if (!deleteSchemeAsked(schemes, item->text(0)))
            return;
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // Must come before the item is deleted, because the comparison reads the printer name from it.
    std::erase_if(rows_, [&](const PrintScheme &s) { return s.printer == item->text(0); });
    // Deleting an item also takes it out of the tree, so the count below no longer includes it and
    // the buttons go off with the last scheme.
    delete item;
    const bool any = TreeView1->topLevelItemCount() > 0;
    BtnModify->setEnabled(any);
    BtnDel->setEnabled(any);
}

void FrmSchemeList::openWizard(FrmSchemeWizard::Action action)
{
    const QString selected = TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
    FrmSchemeWizard wizard(link_, action, selected, this);
    if (action == FrmSchemeWizard::Action::Modify) {
        // The labels hold the margins of the node last shown, so "12.5mm" enters the edit as
        // "12.5". For Add the edits stay empty.
        wizard.TopEdit->setText(marginEditText(LblTop->text()));
        wizard.LeftEdit->setText(marginEditText(LblLeft->text()));
    }
    core::runModal(wizard);
    // Runs after a cancelled wizard too, and selects the first row again.
    LoadSchemeList();
}

} // namespace tw::printing

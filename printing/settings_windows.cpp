/*
 * Builds two dialogs: one makes a user paper form, the other picks printer, paper, feed, shifts
 * and copies for one template. Showing the settings dialog fills its controls from the stored
 * settings and the printer list; confirming has the input checked, stored, and only then copied to
 * the public result fields that the caller reads. Both dialogs reach the preview window's print
 * surface through link_. The template name has to be set before the dialog is shown, because
 * loading looks the stored settings up by it.
 */
#include "printing/settings_windows.h"

#include "core/form_icon.h"
#include "core/modal.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/paper_forms.h"
#include "printing/print_schemes.h"
#include "printing/scheme_core.h"
#include "printing/scheme_windows.h"
#include "printing/up_down.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tw::printing {

// ---- custom paper ----------------------------------------------------------------

FrmCustomPaper::FrmCustomPaper(PrintingLink &link, QWidget *parent) : QDialog(parent), link_(link)
{
    setObjectName(kCustomPaperWindow);
    setWindowTitle(QStringLiteral("自定义打印机纸张设置(单位：mm)"));
    core::SetFormIcon(this);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("自定义打印纸名称："), this), 0, 0);
    PName = new QLineEdit(this);
    PName->setObjectName(QStringLiteral("PName"));
    g->addWidget(PName, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("纸张宽"), this), 1, 0);
    PWidth = new QLineEdit(QStringLiteral("210"), this);
    PWidth->setObjectName(QStringLiteral("PWidth"));
    // withUpDown moves the edit into a box of its own, so the grid takes the returned box and not
    // the edit. The limits 1 to 5000 hold for the arrows only; typed text reaches
    // createCustomPaper as it stands.
    g->addWidget(withUpDown(PWidth, 1, 5000, 1, this), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("纸张高"), this), 2, 0);
    PHeight = new QLineEdit(QStringLiteral("297"), this);
    PHeight->setObjectName(QStringLiteral("PHeight"));
    g->addWidget(withUpDown(PHeight, 1, 5000, 1, this), 2, 1);
    // Fills BtnOK and BtnCancel by reference; both are null before this call, so the connections
    // have to come after it.
    auto *buttons = dialogButtons(this, QStringLiteral("确  定"), BtnOK, BtnCancel);
    g->addLayout(buttons, 3, 0, 1, 2);
    connect(BtnOK, &QPushButton::clicked, this, &FrmCustomPaper::CreateCustomPaper);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Hands over the texts unparsed. ResultDlg is written only on success and before accept(), so
// after a cancel it is still empty, which is how AddPaperForm tells that no form was made.
void FrmCustomPaper::CreateCustomPaper()
{
    const auto result = createCustomPaper(print::printers(), &link_.preview().VSPrinter1(), PName->text(),
                                          PWidth->text(), PHeight->text());
    if (!result)
        return; // refused: the dialog stays
    ResultDlg = *result;
    accept();
}

// ---- print settings ---------------------------------------------------------------

namespace {
QToolButton *iconButton(QStyle::StandardPixmap icon, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
}

QLabel *hintIcon(const QString &tip, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    l->setToolTip(tip);
    return l;
}
} // namespace

FrmPrintSettings::FrmPrintSettings(PrintingLink &link, std::unique_ptr<NudgeTimer> timer, QWidget *parent)
    : QDialog(parent), link_(link), nudger_(timer ? std::move(timer) : makeNudgeTimer(), 1, 100)
{
    setObjectName(kPrintSettingsWindow);
    core::SetFormIcon(this);
    auto *g = new QGridLayout(this);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("打印机名称："), this), row, 0);
    SComboBox1 = new QComboBox(this);
    SComboBox1->setObjectName(QStringLiteral("SComboBox1"));
    g->addWidget(SComboBox1, row, 1);
    BtnSet = iconButton(QStyle::SP_FileDialogDetailedView, QStringLiteral("页边距"), this);
    BtnSet->setObjectName(QStringLiteral("BtnSet"));
    g->addWidget(BtnSet, row, 2);
    // The hint icons sit in column 4 because the paper row uses column 3 for its delete button.
    // The last widget of each grid line advances row, so a widget added to a line has to go before
    // that one.
    g->addWidget(hintIcon(QStringLiteral("打印机只允许选择已创建的打印方案中的打印机。"), this), row++, 4);

    g->addWidget(new QLabel(QStringLiteral("纸张大小："), this), row, 0);
    SComboBox2 = new QComboBox(this);
    SComboBox2->setObjectName(QStringLiteral("SComboBox2"));
    SComboBox2->setToolTip(QStringLiteral("连续套打需设置"));
    // The lists are as wide as 24 characters whatever they hold, and the
    // dialog as large as its layout: it opens at one size, filled before
    // or after it is shown.
    for (QComboBox *list : {SComboBox1, SComboBox2}) {
        list->setMinimumContentsLength(24);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(SComboBox2, row, 1);
    BtnAdd = iconButton(QStyle::SP_FileDialogNewFolder, QStringLiteral("新增自定义纸张"), this);
    BtnDel = iconButton(QStyle::SP_TrashIcon, QStringLiteral("删除自定义纸张,系统内纸张不允许删除。"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnDel->setObjectName(QStringLiteral("BtnDel"));
    g->addWidget(BtnAdd, row, 2);
    g->addWidget(BtnDel, row, 3);
    g->addWidget(hintIcon(QStringLiteral("一般选择A4或A3即可,链式连续打印时需设置自定义纸张才能准确打印。"), this), row++, 4);

    auto *direction = new QGroupBox(QStringLiteral("进纸方向"), this);
    auto *hd = new QHBoxLayout(direction);
    // The two direction buttons exclude each other only through their common parent, the group
    // box; given different parents, both could be checked at once.
    RadioPortrait = new QRadioButton(QStringLiteral("正向"), direction);
    RadioLandscape = new QRadioButton(QStringLiteral("侧向"), direction);
    hd->addWidget(RadioPortrait);
    hd->addWidget(RadioLandscape);
    hd->addWidget(hintIcon(QStringLiteral("票据与打印机方向一致时为正向,方向垂直时为侧向。"), direction));
    g->addWidget(direction, row++, 0, 1, 5);

    FeedGroup = new QGroupBox(QStringLiteral("进纸位置"), this);
    auto *hf = new QHBoxLayout(FeedGroup);
    RadioLeft = new QRadioButton(kFeedLeft, FeedGroup);
    RadioMiddle = new QRadioButton(kFeedMiddle, FeedGroup);
    RadioRight = new QRadioButton(kFeedRight, FeedGroup);
    hf->addWidget(RadioLeft);
    hf->addWidget(RadioMiddle);
    hf->addWidget(RadioRight);
    auto *feedButtons = new QButtonGroup(this);
    for (QRadioButton *r : {RadioLeft, RadioMiddle, RadioRight})
        feedButtons->addButton(r);
    hf->addWidget(hintIcon(QStringLiteral("仅当进纸方向为侧向时有效,一般针式(票据)打印机选择靠左,极少数选择靠右;激光和喷墨打印机选择居中。"), FeedGroup));
    g->addWidget(FeedGroup, row++, 0, 1, 5);

    auto *shift = new QGroupBox(QStringLiteral("整体打印偏移(毫米)"), this);
    auto *gs = new QGridLayout(shift);
    gs->addWidget(new QLabel(QStringLiteral("右移："), shift), 0, 0);
    HFlatEdit = new QLineEdit(QStringLiteral("0"), shift);
    HFlatEdit->setObjectName(QStringLiteral("HFlatEdit"));
    gs->addWidget(withUpDown(HFlatEdit, -100, 100, 1, shift), 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("下移："), shift), 1, 0);
    VFlatEdit = new QLineEdit(QStringLiteral("0"), shift);
    VFlatEdit->setObjectName(QStringLiteral("VFlatEdit"));
    gs->addWidget(withUpDown(VFlatEdit, -100, 100, 1, shift), 1, 1);
    // The index is what nudger_.press() receives: 0 up, 1 right, 2 down, 3 left. Reordering this
    // array changes which way each button moves the print.
    const Qt::ArrowType arrows[4] = {Qt::UpArrow, Qt::RightArrow, Qt::DownArrow, Qt::LeftArrow};
    // Each point is (row, column), so x() goes in as the row: up at row 0, column 3, right at row
    // 1, column 4. The four form a cross around the empty cell at row 1, column 3.
    const QPoint places[4] = {{0, 3}, {1, 4}, {2, 3}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        Move1[i] = new QToolButton(shift);
        Move1[i]->setArrowType(arrows[i]);
        gs->addWidget(Move1[i], places[i].x(), places[i].y());
        // Press and release are wired separately, so the nudger knows how long a button is held.
        // The index is captured by value because the loop variable is gone when the slot runs.
        connect(Move1[i], &QToolButton::pressed, this, [this, i] { nudger_.press(i); });
        connect(Move1[i], &QToolButton::released, this, [this] { nudger_.release(); });
    }
    gs->addWidget(hintIcon(QStringLiteral("正数为向右或向下移动,负数为向左或向上移动;偏移与进纸方向无关,以正向进纸为标准调节即可。"), shift), 0, 5);
    g->addWidget(shift, row++, 0, 1, 5);

    g->addWidget(new QLabel(QStringLiteral("份数："), this), row, 0);
    CopyEdit = new QLineEdit(QStringLiteral("1"), this);
    CopyEdit->setObjectName(QStringLiteral("CopyEdit"));
    g->addWidget(withUpDown(CopyEdit, 1, 1000, 1, this), row++, 1);

    auto *buttons = dialogButtons(this, QStringLiteral("打  印"), BtnOK, BtnCancel);
    g->addLayout(buttons, row, 0, 1, 5);

    // The nudger reaches the shift edits only through these four callbacks. The edits stay the one
    // place where the shifts are held, so a nudge starts from whatever the user has typed.
    nudger_.readRight = [this] { return HFlatEdit->text(); };
    nudger_.readDown = [this] { return VFlatEdit->text(); };
    nudger_.writeRight = [this](const QString &t) { HFlatEdit->setText(t); };
    nudger_.writeDown = [this](const QString &t) { VFlatEdit->setText(t); };

    // clicked comes from the user only, not from setChecked(), which is why LoadPrintSettings
    // calls applyFeedRule itself.
    connect(RadioPortrait, &QRadioButton::clicked, this, &FrmPrintSettings::applyFeedRule);
    connect(RadioLandscape, &QRadioButton::clicked, this, &FrmPrintSettings::applyFeedRule);
    connect(BtnOK, &QPushButton::clicked, this, &FrmPrintSettings::SavePrintSettings);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        // Closing with Escape goes to reject() without passing here; ResultDlg is false then too,
        // because loading resets it on each show.
        ResultDlg = false;
        reject();
    });
    connect(BtnSet, &QToolButton::clicked, this, &FrmPrintSettings::EditSchemeMargins);
    connect(BtnAdd, &QToolButton::clicked, this, &FrmPrintSettings::AddPaperForm);
    connect(BtnDel, &QToolButton::clicked, this, &FrmPrintSettings::DeletePaperForm);
}

void FrmPrintSettings::setTemplateName(const QString &name)
{
    templateName_ = name;
    setWindowTitle(kPrintSettingsCaption + name);
}

// Loading is tied to the show event, so a dialog object that is shown again starts from the stored
// settings and not from picks left over from last time.
void FrmPrintSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadPrintSettings();
}

// Empties the lists first, so a repeated load does not append the same entries twice. A database
// error is reported and still ends in true; false means only that the user declined to create a
// scheme.
bool FrmPrintSettings::LoadPrintSettings()
{
    ResultDlg = false;
    SComboBox1->clear();
    SComboBox2->clear();
    try {
        db::Connection c = link_.connection();
        // Without schemes there is no printer to offer. The scheme window runs modally, so
        // settingsStart below already sees what the user created in it. The count is not taken
        // again: closing that window without a scheme carries on with the load.
        if (PrintSchemes(c).count() == 0) {
            if (!ui::confirm(kMsgNoSchemes, ui::Buttons::YesNo, this))
                return false;
            FrmSchemeList list(link_, this);
            core::runModal(list);
        }
        const SettingsStart s = settingsStart(c, print::printers(), templateName_, PaperStyle);
        SComboBox1->addItems(s.printers);
        // Adding entries to an empty combo box selects the first one by itself, so the index is
        // set after addItems. An index of -1 clears that selection; set before the entries exist,
        // an index would have no effect.
        SComboBox1->setCurrentIndex(s.printer);
        SComboBox2->addItems(s.papers);
        SComboBox2->setCurrentIndex(s.paper);
        RadioLandscape->setChecked(s.landscape);
        RadioPortrait->setChecked(!s.landscape);
        HFlatEdit->setText(s.rightMove);
        VFlatEdit->setText(s.downMove);
        // Checking one button clears the others, while setChecked(false) on the checked button of
        // an exclusive group is ignored. If s.feed matches none of the three names, the previous
        // state therefore stays; on a first load no button is checked and feedName() returns an
        // empty string.
        RadioLeft->setChecked(s.feed == kFeedLeft);
        RadioMiddle->setChecked(s.feed == kFeedMiddle);
        RadioRight->setChecked(s.feed == kFeedRight);
        CopyEdit->setText(s.copies);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Outside the try block, so the feed group matches the direction buttons after a database
    // error too.
    applyFeedRule();
    return true;
}

void FrmPrintSettings::applyFeedRule()
{
    // Disabling the group does not uncheck its buttons: the feed position survives a switch to
    // portrait and back, and feedName() reports it in portrait as well.
    FeedGroup->setEnabled(RadioLandscape->isChecked());
}

// The caption is the value: the buttons carry the kFeed constants that loading compares with
// s.feed. A caption worded differently from its constant would break that match.
QString FrmPrintSettings::feedName() const
{
    for (QRadioButton *r : {RadioLeft, RadioMiddle, RadioRight})
        if (r->isChecked())
            return r->text();
    return {};
}

// Works in the order check, store, publish, accept. A refused check or a database error returns
// early, so the dialog stays open, ResultDlg stays false and the result fields keep their earlier
// values.
void FrmPrintSettings::SavePrintSettings()
{
    const auto choice = checkSettings(print::printers(), SComboBox1->currentText(), SComboBox2->currentText(),
                                      RadioLandscape->isChecked(), feedName(), HFlatEdit->text(), VFlatEdit->text(),
                                      CopyEdit->text());
    if (!choice)
        return;
    try {
        db::Connection c = link_.connection();
        storeSettings(c, templateName_, *choice);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // From here on the stored settings and the published ones are the same checked choice; the raw
    // control texts are not read again.
    PrtName = choice->printer;
    RightMove = choice->rightMove;
    BottomMove = choice->downMove;
    PaperLandscape = choice->landscape;
    PaperName = choice->paper;
    CopyMost = choice->copies;
    LoadPaper = choice->feed;
    ResultDlg = true;
    accept();
}

// Margins belong to the printer's scheme, not to the template. They are written as soon as the
// page setup is confirmed, and cancelling the settings dialog afterwards does not take them back.
void FrmPrintSettings::EditSchemeMargins()
{
    const QString printer = SComboBox1->currentText();
    try {
        db::Connection c = link_.connection();
        PrintSchemes schemes(c);
        const auto scheme = printer.isEmpty() ? std::nullopt : schemes.find(printer);
        if (!scheme)
            return; // no scheme chosen: nothing to edit
        print::PrintSurface &s = link_.preview().VSPrinter1();
        // The page setup works on the surface, so the scheme's margins are loaded into it first
        // and read back from it afterwards. If the user cancels, the scheme is untouched but the
        // surface keeps the margins loaded here.
        s.setMarginTop(scheme->pageMargins.top());
        s.setMarginBottom(scheme->pageMargins.bottom());
        s.setMarginLeft(scheme->pageMargins.left());
        s.setMarginRight(scheme->pageMargins.right());
        if (!s.pageSetupDialog(this))
            return;
        // QMarginsF takes left, top, right, bottom, which is not the order of the setters above.
        schemes.setPageMargins(printer, QMarginsF(s.marginLeft(), s.marginTop(), s.marginRight(), s.marginBottom()));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void FrmPrintSettings::AddPaperForm()
{
    FrmCustomPaper dialog(link_, this);
    core::runModal(dialog);
    if (dialog.ResultDlg.isEmpty())
        return;
    // Looks for the exact text first, so a form already in the list is selected and not entered
    // twice. A new entry goes to the end: with 3 entries it gets index 3, which is count() - 1
    // after adding.
    int at = SComboBox2->findText(dialog.ResultDlg, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0) {
        SComboBox2->addItem(dialog.ResultDlg);
        at = SComboBox2->count() - 1;
    }
    SComboBox2->setCurrentIndex(at);
}

void FrmPrintSettings::DeletePaperForm()
{
    const QString text = SComboBox2->currentText();
    if (!deletePaperFormAsked(print::printers(), text))
        return;
    // Removing the current entry makes the combo box pick a neighbour, so the selection is moved
    // to A4 explicitly. If A4 is not listed, findText gives -1 and nothing is selected.
    SComboBox2->removeItem(SComboBox2->currentIndex());
    SComboBox2->setCurrentIndex(SComboBox2->findText(kA4ListText, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace tw::printing

/*
 * Runs the batch print dialog, from choosing rows and a printer to previewing and printing the
 * bills. load() has to come before the window is shown, because it opens the connection and fills
 * the printer list that the first activation relies on. That activation reads the template, builds
 * its fields on a hidden page, creates the bill and its printer, and starts the timer that
 * prepares the paper form and enables the preview button. A preview copies the controls into the
 * job's options, generates the pages and prints them if asked to there.
 */
#include "fillin/batch_print_window.h"

#include "core/form_icon.h"
#include "core/modal.h"
#include "core/session.h"
#include "fields/field_control.h"
#include "fillin/field_builder.h"
#include "fillin/fillin_window.h"
#include "fillin/page.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/paper_forms.h"
#include "printing/print_offsets.h"
#include "printing/print_schemes.h"
#include "printing/scheme_windows.h"
#include "templates/field_queries.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tw::fillin {

using printing::BatchRange;

// Only the widgets are made here; the database is first used in load(). The session and the row
// source are kept as references, so both must outlive the window.
FrmBatchPrint::FrmBatchPrint(core::Session &session, core::RegisterRowSource &rows, const QString &templateName,
                             QWidget *parent)
    : QDialog(parent), session_(session), rows_(rows), templateName_(templateName)
{
    setObjectName(core::kBatchPrintName);
    setWindowTitle(core::kBatchPrintCaption + templateName);
    setModal(true);
    buildControls();
}

FrmBatchPrint::~FrmBatchPrint()
{
    // The fields go before the engine and the records they were built from.
    printer_.reset();
    bill_.reset();
}

void FrmBatchPrint::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *range = new QGroupBox(QStringLiteral("打印范围"), this);
    auto *rangeLayout = new QGridLayout(range);
    auto *rangeGroup = new QButtonGroup(this);
    const QStringList rangeTexts{QStringLiteral("全部"), QStringLiteral("部分"), QStringLiteral("选定")};
    for (int i = 0; i < 3; ++i) {
        RadioButton2[i] = new QRadioButton(rangeTexts.at(i), range);
        rangeGroup->addButton(RadioButton2[i], i);
        rangeLayout->addWidget(RadioButton2[i], i, 0);
    }
    PartBox = new QGroupBox(range);
    auto *part = new QHBoxLayout(PartBox);
    FEdit = new QLineEdit(QStringLiteral("1"), PartBox);
    LEdit = new QLineEdit(QStringLiteral("1"), PartBox);
    FUpDown = new QSpinBox(PartBox);
    LUpDown = new QSpinBox(PartBox);
    // The spin boxes are narrowed to their arrows and the edits beside them hold the numbers.
    // Values flow one way, from arrows to text, and currentOptions() reads the text alone.
    for (QSpinBox *s : {FUpDown, LUpDown}) {
        s->setRange(1, 1);
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        s->setMaximumWidth(18);
    }
    connect(FUpDown, &QSpinBox::valueChanged, this, [this](int v) { FEdit->setText(QString::number(v)); });
    connect(LUpDown, &QSpinBox::valueChanged, this, [this](int v) { LEdit->setText(QString::number(v)); });
    part->addWidget(new QLabel(QStringLiteral("第"), PartBox));
    part->addWidget(FEdit);
    part->addWidget(FUpDown);
    part->addWidget(new QLabel(QStringLiteral("行 至"), PartBox));
    part->addWidget(LEdit);
    part->addWidget(LUpDown);
    part->addWidget(new QLabel(QStringLiteral("行"), PartBox));
    PartBox->setEnabled(false);
    rangeLayout->addWidget(PartBox, 1, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("按住Ctrl键后点击选择"), range), 2, 1);
    RadioButton2[0]->setChecked(true);
    // Each switch emits twice, once for the button going off and once for the one going on;
    // reading the button's state makes the order irrelevant.
    connect(rangeGroup, &QButtonGroup::idToggled, this, [this](int, bool) {
        PartBox->setEnabled(RadioButton2[1]->isChecked());
    });
    layout->addWidget(range);

    auto *kind = new QGroupBox(QStringLiteral("打印类型"), this);
    auto *kindLayout = new QGridLayout(kind);
    auto *kindGroup = new QButtonGroup(this);
    PaperKindButtons[0] = new QRadioButton(QStringLiteral("单页纸"), kind);
    PaperKindButtons[1] = new QRadioButton(QStringLiteral("连续纸"), kind);
    kindGroup->addButton(PaperKindButtons[0], 0);
    kindGroup->addButton(PaperKindButtons[1], 1);
    PaperKindButtons[0]->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("每页停顿准备进纸"), kind);
    DitEdit = new QLineEdit(QStringLiteral("0"), kind);
    WidUpDown = new QSpinBox(kind);
    WidUpDown->setRange(0, 999);
    WidUpDown->setMaximumWidth(18);
    connect(WidUpDown, &QSpinBox::valueChanged, this, [this](int v) { DitEdit->setText(QString::number(v)); });
    kindLayout->addWidget(PaperKindButtons[0], 0, 0);
    kindLayout->addWidget(CheckBox1, 0, 1, 1, 4);
    kindLayout->addWidget(PaperKindButtons[1], 1, 0);
    kindLayout->addWidget(new QLabel(QStringLiteral("微调："), kind), 1, 1);
    kindLayout->addWidget(DitEdit, 1, 2);
    kindLayout->addWidget(WidUpDown, 1, 3);
    kindLayout->addWidget(new QLabel(QStringLiteral("毫米"), kind), 1, 4);
    connect(kindGroup, &QButtonGroup::idToggled, this, [this](int, bool) { applyPaperKind(); });
    // The default button was checked before the connection existed, so no signal has set the
    // enabled states yet.
    applyPaperKind();
    layout->addWidget(kind);

    auto *target = new QGridLayout;
    LblPrt = new QComboBox(this);
    LblPrt->setEditable(false);
    auto *info = new QLabel(QStringLiteral("ⓘ"), this);
    info->setToolTip(kPrinterHint);
    LblPaper = new QLabel(this);
    target->addWidget(new QLabel(QStringLiteral("打印机名称："), this), 0, 0);
    target->addWidget(LblPrt, 0, 1);
    target->addWidget(info, 0, 2);
    target->addWidget(new QLabel(QStringLiteral("纸张大小："), this), 1, 0);
    target->addWidget(LblPaper, 1, 1, 1, 2);
    // The activated signal comes from a user's choice, not from setCurrentIndex(), so
    // LoadPrintTarget() has to call showPrinterError() itself.
    connect(LblPrt, &QComboBox::activated, this, [this](int) { showPrinterError(); });
    layout->addLayout(target);

    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("打印预览"), this);
    BtnPrint->setEnabled(false);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnCancel);
    connect(BtnPrint, &QPushButton::clicked, this, &FrmBatchPrint::StartBatchPreview);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);

    BackPic = new PagePicture(this);
    BackPic->setObjectName(QStringLiteral("BackPic"));
    BackPic->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmBatchPrint::EnsureTemplatePaper);
}

// The fine adjustment goes with continuous paper and the pause with single sheets. A disabled
// control keeps its value, and currentOptions() still reads it.
void FrmBatchPrint::applyPaperKind()
{
    const bool continuous = PaperKindButtons[1]->isChecked();
    DitEdit->setEnabled(continuous);
    WidUpDown->setEnabled(continuous);
    CheckBox1->setEnabled(!continuous);
}

void FrmBatchPrint::load()
{
    if (loaded_)
        return;
    // Set before the possible early return below, so declining to create a scheme does not let
    // load() run twice, and done() still cleans up.
    loaded_ = true;
    engine_.addObject(QStringLiteral("My"), this);
    conn_ = session_.openConnection();
    core::SetFormIcon(this);

    const int count = rows_.rowCount();
    LEdit->setText(QString::number(count));
    for (QSpinBox *s : {FUpDown, LUpDown}) {
        const QSignalBlocker block(s);
        s->setRange(1, std::max(count, 1));
    }
    {
        const QSignalBlocker block(LUpDown);
        // With 0 rows the edit shows "0" while the box stays at its minimum of 1; with 5 rows both
        // hold 5.
        LUpDown->setValue(count);
    }
    RadioButton2[2]->setEnabled(!rows_.selectionBlockRows().empty());

    LblPrt->clear();
    if (printing::PrintSchemes(conn_).count() == 0) {
        // Declining leaves the printer list empty, so no printer gets selected later and
        // StartBatchPreview() refuses to go on.
        if (ui::msgBox(kMsgNoScheme, ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::Yes)
            return;
        core::OpenRequest request;
        request.name = printing::kSchemeListWindow;
        request.owner = this;
        request.modal = true;
        session_.open(request);
        conn_.close();
        conn_ = session_.openConnection();
    }
    for (const printing::PrintScheme &s : printing::PrintSchemes(conn_).all())
        LblPrt->addItem(s.printer);
    // Adding the first item to an empty combo box selects it. Clearing that leaves the choice to
    // LoadPrintTarget(), which tests for a negative index.
    LblPrt->setCurrentIndex(-1);
}

void FrmBatchPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FrmBatchPrint::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrmBatchPrint::Form_Activate()
{
    // The label alone would not do as a guard: it stays empty when no printer is found, and bill_
    // then stops a second build.
    if (!LblPaper->text().isEmpty() || bill_)
        return;
    SelRows = rows_.selectionBlockRows();
    BillCount = int(SelRows.size());
    LoadTemplatePage();
    AddCtl();
    LoadPrintTarget();
    Timer1->start();
}

void FrmBatchPrint::LoadTemplatePage()
{
    BackPic->clear();
    template_ = templates::loadTemplate(conn_, templateName()).value_or(templates::TemplateRecord{});
    BackPic->resize(pagePixels(pageSizeTwips(template_)));
    if (template_.blankPage)
        BackPic->setFill(colorFromNumber(template_.backColor));
}

void FrmBatchPrint::AddCtl()
{
    // Being invokable, this can be called again from outside; a second run would put a second set
    // of fields on the page.
    if (bill_)
        return;
    templates::openFieldRecords(records_, conn_, templateName(), templates::FieldOrder::ByTab);
    {
        fields::LoadingScope loading;
        FieldBuilder(BackPic, BuildOptions::batch()).build(records_);
    }
    // The page is never shown: its fields keep their editors' texts and
    // pictures aside (what prints is the same) until one is shown.
    for (fields::FieldControl *control : BackPic->findChildren<fields::FieldControl *>(Qt::FindDirectChildrenOnly))
        control->setDetached(true);
    fields_ = templates::loadFields(conn_, templateName());
    // The sort is stable, so fields with equal tab numbers keep their loaded order: tabs 2, 1, 2
    // become 1 followed by the two 2s as they came.
    std::stable_sort(fields_.begin(), fields_.end(),
                     [](const templates::FieldRecord &a, const templates::FieldRecord &b) { return a.tab < b.tab; });
    // The callback captures the window, so the bill must not outlive it. The printer below is
    // given *bill_, so the bill has to exist first and stay in place while the printer lives.
    bill_ = std::make_unique<printing::BatchBill>(printing::BatchBill::Context{
        template_, fields_, [this](const QString &name) { return fieldControl(name); }, engine_, rows_, conn_});
    printer_ = std::make_unique<printing::BatchPrinter>(*bill_, template_, conn_, printing::printingLink(session_));
    printer_->owner = this;
}

fields::FieldControl *FrmBatchPrint::fieldControl(const QString &fieldName) const
{
    // The cache holds QPointers, so a deleted control reads as null and is looked up again, just
    // like a name not seen before.
    if (fields::FieldControl *known = controls_.value(fieldName))
        return known;
    fields::FieldControl *found =
        BackPic->findChild<fields::FieldControl *>(templates::controlName(fieldName), Qt::FindDirectChildrenOnly);
    if (found)
        controls_.insert(fieldName, found);
    return found;
}

void FrmBatchPrint::selectPrinter(const QString &name)
{
    // An empty name and a name not in the list both end at -1, no selection. The match is exact:
    // "Laser" does not select "laser".
    LblPrt->setCurrentIndex(name.isEmpty() ? -1 : LblPrt->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void FrmBatchPrint::showPrinterError()
{
    if (const std::optional<printing::PrintScheme> s = printing::PrintSchemes(conn_).find(LblPrt->currentText()))
        DitEdit->setText(num::numberToText(s->paperError));
}

void FrmBatchPrint::LoadPrintTarget()
{
    // The template's own printer wins if it is in the list, then the default scheme's. With
    // neither, the paper label stays empty.
    selectPrinter(template_.printerName);
    if (LblPrt->currentIndex() < 0)
        if (const std::optional<printing::PrintScheme> d = printing::PrintSchemes(conn_).defaultScheme())
            selectPrinter(d->printer);
    if (LblPrt->currentIndex() < 0)
        return;
    showPrinterError();
    LblPaper->setText(template_.name + QStringLiteral(" - ") + num::numberToText(template_.pageWidth) +
                      QStringLiteral(" mm X ") + num::numberToText(template_.pageHeight) + QStringLiteral(" mm"));
}

int FrmBatchPrint::NumberPrt(const QString &paperName) const
{
    return printing::NumberPrt(print::printers(), paperName);
}

void FrmBatchPrint::EnsureTemplatePaper()
{
    // Zero means that no form bears the template's name, so one is added. A result below 2 is
    // reported as a failure, but the preview button is enabled either way.
    if (NumberPrt(templateName()) == 0) {
        const int result = printing::useCustomPaper(print::printers(), nullptr, templateName(),
                                                    printing::micronsOf(template_.pageWidth, template_.pageHeight));
        if (result < 2)
            ui::inform(kMsgPaperNotAdded, this);
    }
    BtnPrint->setEnabled(true);
    Timer1->stop();
}

printing::BatchOptions FrmBatchPrint::currentOptions() const
{
    printing::BatchOptions o;
    o.range = RadioButton2[1]->isChecked()   ? BatchRange::Part
              : RadioButton2[2]->isChecked() ? BatchRange::Selected
                                             : BatchRange::All;
    // Text that is no number falls back to 1, and a fraction is cut, 3.7 to 3. StartBatchPreview()
    // checks the raw texts before it uses these values.
    o.firstRow = int(num::toNumber(FEdit->text().trimmed()).value_or(1));
    o.lastRow = int(num::toNumber(LEdit->text().trimmed()).value_or(1));
    o.continuous = PaperKindButtons[1]->isChecked();
    o.paperError = num::toNumber(DitEdit->text().trimmed()).value_or(0);
    o.pausePerPage = CheckBox1->isChecked();
    return o;
}

void FrmBatchPrint::StartBatchPreview()
{
    if (!printer_)
        return;
    if (const std::optional<QString> problem =
            printing::checkBatchInput(FEdit->text(), LEdit->text(), DitEdit->text(), rows_.rowCount())) {
        ui::warn(*problem, this);
        return;
    }
    const QString printerName = LblPrt->currentText();
    // Stored before the printer is looked for, so the choice is kept for the template even if the
    // next test refuses it.
    printing::storeBatchPrinter(conn_, templateName(), printerName, currentOptions().paperError);
    if (printerName.isEmpty() || !print::printers().hasPrinter(printerName)) {
        ui::warn(kMsgPrinterMissing, this);
        return;
    }

    // The same job serves every preview, so its options, rows and offsets are set anew each time.
    // A print from the preview then uses the options its pages were generated with.
    printing::BatchPrinter &job = *printer_;
    job.options = currentOptions();
    job.selRows = SelRows;
    job.printOffsetX = 0;
    job.printOffsetY = 0;
    printing::FrmPreview &preview = printing::printingLink(session_).preview();
    print::PrintSurface &surface = preview.VSPrinter1();
    surface.setDevice(QStringLiteral("DISPLAY"));
    surface.setPaperSize(print::UserPaperSize);
    // The page size is in millimetres and is multiplied by 56.7: 100 mm becomes 5670 and 210 mm
    // becomes 11907.
    surface.setPaperHeight(template_.pageHeight * 56.7);
    surface.setPaperWidth(template_.pageWidth * 56.7);
    if (!job.generate(surface, false))
        return;
    preview.PrtStyle = 1;
    preview.showPreview(true, this);
    // PrtClick is read once showPreview() has returned, so that call has to block until the
    // preview is closed.
    if (preview.PrtClick) {
        job.PrintBatch(preview.VSPrinter1(), templateName());
        if (!job.paperText().isEmpty())
            LblPaper->setText(job.paperText());
    }
}

void FrmBatchPrint::DeleteTemplatePaper()
{
    // A loaded fill-in window keeps the form in place, whichever template it shows.
    if (NumberPrt(templateName()) != 0 && !session_.windows().isLoaded(kFillInWindowName))
        printing::deletePaperForm(print::printers(), templateName());
}

void FrmBatchPrint::done(int result)
{
    // Cancel, Esc and the close button arrive here through reject(). The flags let the cleanup run
    // once, and only after load().
    if (!unloaded_ && loaded_) {
        unloaded_ = true;
        // Stopped before the form is deleted, since a later tick would find it gone and add it
        // again.
        Timer1->stop();
        DeleteTemplatePaper();
    }
    QDialog::done(result);
}

void registerBatchPrintWindow(core::Session &session)
{
    session.windows().add(core::kBatchPrintWindow, [&session](const core::OpenRequest &r) {
        core::RegisterRowSource *rows = core::batchPrintRows(session);
        if (!rows)
            return core::OpenResult{true, false, {}};
        FrmBatchPrint window(session, *rows, r.work.subject, session.ownerFor(r.owner));
        // Only "2" has an effect, preselecting "选定"; any other value leaves "全部" checked.
        const auto range = r.members.find(core::kBatchRangeOption);
        if (range != r.members.end() && range->second == QLatin1String("2"))
            window.RadioButton2[2]->setChecked(true);
        // Goes before runModal(), as showing the window triggers the first activation, which needs
        // the connection.
        window.load();
        core::runModal(window);
        return core::OpenResult{true, window.result() == QDialog::Accepted, {}};
    });
}

} // namespace tw::fillin

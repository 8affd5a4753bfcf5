/*
 * Runs a paged report to the preview or the printer, one step per timeout of a zero-interval timer
 * inside a modal dialog, so the window handles events between steps. A grid report gets its stored
 * page setup and an adapter first; after that every report takes the same path through
 * runSteppedReport. The dialog's timer carries the outcome: the last step stops it, so a timer
 * still running once the dialog has closed means the run was cancelled. The surface is borrowed
 * from the preview, and each way out after the document has started ends or aborts it or leaves it
 * to be shown.
 */
#include "core/report_runner.h"

#include "core/modal.h"
#include "core/page_setup.h"
#include "core/session.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/print/surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tw::core {

namespace {

// Fallback while no preview window is set: the report is really drawn on its surface, but show
// does nothing, so a preview run still reports success.
class OwnSurfacePreview : public ReportPreview {
public:
    print::PrintSurface &surface() override { return surface_; }
    void show(QWidget *) override {}

private:
    print::PrintSurface surface_;
};

// The session's report preview: the one set, else a surface of its own.
class ReportPreviewSlot : public QObject {
public:
    explicit ReportPreviewSlot(QObject *parent) : QObject(parent) {}
    ReportPreview *preview = nullptr;
    OwnSurfacePreview own;
};

} // namespace

// Only the pointer is kept, so a preview that is destroyed before the session must first be unset
// with nullptr.
void setReportPreview(Session &session, ReportPreview *preview)
{
    sessionPart<ReportPreviewSlot>(session).preview = preview;
}

ReportPreview &reportPreview(Session &session)
{
    ReportPreviewSlot &slot = sessionPart<ReportPreviewSlot>(session);
    return slot.preview ? *slot.preview : slot.own;
}

// ---- the progress dialog ---------------------------------------------------------

namespace {

class GridSteps : public SteppedReport {
public:
    explicit GridSteps(grid::GridReport &r) : r_(r) {}
    void step() override { r_.step(); }
    bool finished() const override { return r_.finished(); }
    int tick() const override { return r_.tick(); }
    int pageCount() const override { return r_.pageCount(); }
    QString text() const override { return r_.text(); }
    int position() const override { return r_.position(); }
    int expectedPages() const override { return r_.expectedPages(); }

private:
    grid::GridReport &r_;
};

} // namespace

ReportProgressDialog::ReportProgressDialog(grid::GridReport &report, const QString &title, QWidget *parent)
    : ReportProgressDialog(*new GridSteps(report), title, parent)
{
    // A constructor that delegates cannot initialise members itself, so the adapter made above
    // comes under own_ here, through the reference the other constructor bound to it. Without this
    // line nothing would delete it.
    own_.reset(&report_);
}

ReportProgressDialog::~ReportProgressDialog() = default;

ReportProgressDialog::ReportProgressDialog(SteppedReport &report, const QString &title, QWidget *parent)
    : QDialog(parent), report_(report)
{
    setWindowTitle(title);
    setWindowIcon(QIcon(paths::binFile(QStringLiteral("PreView.ico"))));
    setModal(true);
    label_ = new QLabel(this);
    label_->setMinimumWidth(280);
    bar_ = new QProgressBar(this);
    // An empty range from 0 to 0 makes Qt show a busy bar until the page count is known.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    timer_ = new QTimer(this);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ReportProgressDialog::tick);
    connect(cancel_, &QPushButton::clicked, this, &ReportProgressDialog::cancel);
    timer_->start(); // switched on before the dialog shows; it ticks once the dialog's loop runs
}

void ReportProgressDialog::tick()
{
    // Does nothing once the last step has stopped the timer, so a finished report is not stepped
    // again.
    if (!timer_->isActive())
        return;
    report_.step();
    // The test follows the step, so the range is set when the report's own tick count has just
    // reached 1; a page count of 12 turns the busy bar into one from 0 to 12.
    if (report_.tick() == 1)
        bar_->setRange(0, report_.pageCount());
    if (!report_.text().isEmpty())
        label_->setText(report_.text());
    bar_->setValue(report_.position());
    // The timer must stop before the dialog closes, because the runner looks at the timer and not
    // at the dialog's result code; left on, a complete report would be dropped as cancelled.
    if (report_.finished()) {
        timer_->stop();
        done(kClosedByReport);
    }
}

bool ReportProgressDialog::timerOn() const { return timer_->isActive(); }

// Leaves the timer running, which is what marks the run as cancelled.
void ReportProgressDialog::cancel() { reject(); }

QString ReportProgressDialog::text() const { return label_->text(); }
int ReportProgressDialog::barMaximum() const { return bar_->maximum(); }

// ---- the run ------------------------------------------------------------------------

bool runGridReport(ReportPreview &preview, db::Connection &c, const grid::ReportSource &source,
                   const QString &pageSetupKey, const QString &commandCaption, ReportOutput output, QWidget *owner,
                   const std::function<void(grid::GridReport &)> &setup)
{
    print::PrintSurface &surface = preview.surface();
    // The result is not needed: a key without a stored row leaves the surface's current setup in
    // force. The setup has to be on the surface before the report is built on it.
    ApplyPageSetup(c, surface, pageSetupKey);
    grid::GridReport report(source, surface);
    if (setup)
        setup(report);
    GridSteps steps(report);
    return runSteppedReport(preview, steps, commandCaption, output, owner);
}

bool runSteppedReport(ReportPreview &preview, SteppedReport &report, const QString &commandCaption,
                      ReportOutput output, QWidget *owner)
{
    print::PrintSurface &surface = preview.surface();
    const bool printing = output == ReportOutput::Print;
    // The document is started before the first step, because pages go to the printer as they are
    // made. A start that fails without an error text ends the run silently.
    if (printing && !surface.startPrintDoc(true, owner, report.expectedPages())) {
        if (!surface.lastError().isEmpty())
            ui::warn(surface.lastError(), owner);
        return false;
    }
    bool cancelled = true;
    {
        ReportProgressDialog dialog(report, commandCaption, owner);
        runModal(dialog);
        // Read while the dialog still exists; the block then destroys it before a warning or the
        // preview appears.
        cancelled = dialog.timerOn();
    }
    // The error needs its own test: a report stopped by one also counts as finished, so its timer
    // is off and the run does not look cancelled.
    if (cancelled || !report.error().isEmpty()) {
        if (printing) {
            surface.abortDoc(); // the printer gets nothing of it
        } else {
            // The pages drawn so far go; the next run starts a new document anyway.
            surface.startDoc();
            surface.endDoc();
        }
        if (!report.error().isEmpty())
            ui::warn(report.error(), owner);
        return false;
    }
    if (!printing) {
        preview.show(owner);
        return true;
    }
    if (surface.isDocOpen()) // a report that ended without ending its document
        surface.endDoc();
    // A print job can fail even though every step ran, so the surface is asked once more after the
    // document has ended.
    if (!surface.lastError().isEmpty()) {
        ui::warn(surface.lastError(), owner);
        return false;
    }
    return true;
}

} // namespace tw::core

#pragma once
#include "platform/db.h"
#include "platform/grid/grid_report.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tw::print {
class PrintSurface;
}

// 打印 and 预览 of a grid window: the stored page setup put on the preview's
// surface, the paged report built inside a modal progress dialog (one row
// page per timer tick, Cancel stops it), then the preview in report mode
// or the print dialog. The register, data-table and cashier windows share
// it; the preview window lends its surface through ReportPreview.
namespace tw::core {

// The preview window as the runner needs it: the surface of the next
// document and showing that document modally as a paged report.
class ReportPreview {
public:
    virtual ~ReportPreview() = default;
    virtual print::PrintSurface &surface() = 0;
    virtual void show(QWidget *owner) = 0;
};
class Session;

// The preview of a session's reports (the program sets the preview window);
// without one set the runner draws on a surface of the session's own and its
// preview shows nothing. Passing nullptr restores that.
void setReportPreview(Session &session, ReportPreview *preview);
ReportPreview &reportPreview(Session &session);

enum class ReportOutput { Print, Preview };

// A report built one step per tick of the progress dialog: the grid report
// and the cashier reports. A report stopped by an error() is finished too.
class SteppedReport {
public:
    virtual ~SteppedReport() = default;
    virtual void step() = 0;
    virtual bool finished() const = 0;
    virtual int tick() const = 0;
    virtual int pageCount() const = 0;
    virtual QString text() const = 0;
    virtual int position() const = 0;
    virtual QString error() const { return {}; }
    // The pages the run will make, known before it starts (0: not known);
    // the print dialog offers them.
    virtual int expectedPages() const { return 0; }
};

// The progress dialog of a run: the command's caption as title, the icon
// Bin/PreView.ico, a text, a bar and Cancel. Each tick of its 0 ms timer is
// one step of the report; after the last it stops the timer and closes.
// A dialog closed with its timer still running was cancelled.
class ReportProgressDialog : public QDialog {
    Q_OBJECT
public:
    ReportProgressDialog(SteppedReport &report, const QString &title, QWidget *parent = nullptr);
    ReportProgressDialog(grid::GridReport &report, const QString &title, QWidget *parent = nullptr);
    ~ReportProgressDialog() override;

    // One step, as the timer does it.
    void tick();
    bool timerOn() const;
    // Cancel, as its button does.
    void cancel();
    QString text() const;
    int barMaximum() const;

    static constexpr int kClosedByReport = 8;

private:
    std::unique_ptr<SteppedReport> own_; // the grid report's adapter
    SteppedReport &report_;
    QLabel *label_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QTimer *timer_ = nullptr;
};

// Builds the report on the preview's surface after applying the key's
// page setup; true when the run finished. 预览 builds the whole document
// (its pages kept packed), then shows the preview; a cancelled run drops
// its pages (the surface is left with an empty, finished document) and
// shows nothing. 打印 asks the print dialog first, then hands every page
// to the printer as it is built, keeping none; a cancelled run abandons
// the print job, and a job that fails shows why (false either way).
// `setup` may adjust the paginator first (header rows, its own table).
bool runGridReport(ReportPreview &preview, db::Connection &c, const grid::ReportSource &source,
                   const QString &pageSetupKey, const QString &commandCaption, ReportOutput output,
                   QWidget *owner = nullptr, const std::function<void(grid::GridReport &)> &setup = {});
// The same run for a report already made on preview.surface() (with its
// page setup applied); a report stopped by an error shows it.
bool runSteppedReport(ReportPreview &preview, SteppedReport &report, const QString &commandCaption,
                      ReportOutput output, QWidget *owner = nullptr);

} // namespace tw::core

/*
 * Lends the preview window of a session's printing link to the report runner, through an adapter
 * that hands out the window's surface and shows the window in report mode.
 */
#include "printing/report_preview.h"

#include "core/report_runner.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"

namespace tw::printing {

namespace {

class FrmPreviewReport : public QObject, public core::ReportPreview {
public:
    // Parented to the link, so the link's destruction also deletes the adapter that refers to it.
    explicit FrmPreviewReport(PrintingLink &link) : QObject(&link), link_(link) {}
    print::PrintSurface &surface() override { return link_.preview().VSPrinter1(); }
    void show(QWidget *owner) override
    {
        FrmPreview &w = link_.preview();
        // The empty template replaces whichever bill template the window held.
        w.setBillTemplate({});
        w.PrtStyle = 2;
        w.showPreview(true, owner);
    }

private:
    PrintingLink &link_;
};

} // namespace

void installReportPreview(core::Session &session)
{
    core::setReportPreview(session, new FrmPreviewReport(printingLink(session)));
}

} // namespace tw::printing

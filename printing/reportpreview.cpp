/*
 * Lends the single preview window to the report runner: the surface handed out belongs to the same
 * window that is later shown.
 */
#include "printing/reportpreview.h"

#include "core/report_runner.h"
#include "printing/frmpreview.h"

namespace tw::printing {

namespace {

class FrmPreviewReport : public core::ReportPreview {
public:
    print::PrintSurface &surface() override { return FrmPreview::instance().VSPrinter1(); }
    void show(QWidget *owner) override
    {
        FrmPreview &w = FrmPreview::instance();
        w.setWindowTitle(kPreviewCaption);
        w.PrtStyle = 2;
        w.showPreview(true, owner);
    }
};

} // namespace

void installReportPreview()
{
    // Static, so the registered pointer outlives this call and repeated calls register the same
    // object.
    static FrmPreviewReport preview;
    core::setReportPreview(&preview);
}

} // namespace tw::printing

/*
 * Lets the print job and the preview work on a live fill-in window as their bill. A host object,
 * one per window, passes each request on to the window and keeps no state of its own, so changes
 * made by the job or the preview land in the window itself. The printer gets that host through
 * of() for drawing, previewing and printing alike.
 */
#include "fillin/window_printer.h"

#include "fields/field_control.h"
#include "fillin/bill_fields.h"
#include "fillin/fillin_window.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/print_offsets.h"
#include "templates/template_record.h"

namespace tw::fillin {

namespace {
fields::FieldControl *controlOf(const FillInWindow &window, const QString &fieldName)
{
    // The cast gives null both for an unknown name and for a control that is not a field control,
    // so callers have to handle null.
    return qobject_cast<fields::FieldControl *>(window.fieldControl(fieldName));
}
} // namespace

// ---- the window as the job and the preview see it ------------------------------

BillWindowHost::BillWindowHost(FillInWindow &window) : QObject(&window), window_(window) {}

// The constructor makes the host a child of the window, which is how later calls find it again and
// why it is deleted with the window.
BillWindowHost &BillWindowHost::of(FillInWindow &window)
{
    if (auto *host = window.findChild<BillWindowHost *>(QString(), Qt::FindDirectChildrenOnly))
        return *host;
    return *new BillWindowHost(window);
}

QString BillWindowHost::templateName() const { return window_.templateName(); }

templates::TemplateRecord BillWindowHost::templateRecord() const { return window_.templateRecord(); }

std::vector<printing::FieldPrintView> BillWindowHost::fieldViews()
{
    // The controls are looked up by name at every call, so no control pointer is kept between
    // calls.
    return printing::fieldPrintViews(fieldList(window_.fieldRecords()),
                                     [this](const QString &name) { return controlOf(window_, name); });
}

printing::PrintOffsets BillWindowHost::offsets() const { return {window_.printOffsetX, window_.printOffsetY}; }

void BillWindowHost::setOffsets(const printing::PrintOffsets &offsets)
{
    window_.printOffsetX = offsets.printOffsetX;
    window_.printOffsetY = offsets.printOffsetY;
}

bool BillWindowHost::printBackPic() const { return window_.PrintBackPic; }
void BillWindowHost::setPrintBackPic(bool on) { window_.PrintBackPic = on; }
bool BillWindowHost::printMoveSet() const { return window_.PrintMoveSet; }
void BillWindowHost::setPrintMoveSet(bool on) { window_.PrintMoveSet = on; }
bool BillWindowHost::printStopped() const { return window_.PrintStopped; }
void BillWindowHost::setPrintStopped(bool stopped) { window_.PrintStopped = stopped; }

// The host passes itself as the bill, so the render pass reads offsets and switches back through
// the methods above.
void BillWindowHost::drawPrt(print::PrintSurface &surface) { printing::DrawPrt(*this, surface); }

bool BillWindowHost::setFieldPosition(const QString &fieldName, double prtLeft, double prtTop)
{
    fields::FieldControl *control = controlOf(window_, fieldName);
    if (!control)
        return false;
    control->setPrtLeft(prtLeft);
    control->setPrtTop(prtTop);
    return true;
}

// ---- 打印 and 预览 ---------------------------------------------------------------

printing::BillPrintServices WindowBillPrinter::servicesFor(FillInWindow &window) const
{
    // Works on a copy: the link filled in belongs to this window's session and must not stay in
    // services_, which serves windows in general.
    printing::BillPrintServices services = services_;
    if (!services.link)
        services.link = &printing::printingLink(window.session());
    return services;
}

void WindowBillPrinter::drawPreview(FillInWindow &window, const PreviewPage &page)
{
    // Fills the session's preview surface without showing the preview window; showPreview() does
    // that.
    print::PrintSurface &s = printing::printingLink(window.session()).preview().VSPrinter1();
    s.setDevice(page.device);
    s.setPaperSize(page.paperSize);
    s.setPaperHeight(page.heightTwips);
    s.setPaperWidth(page.widthTwips);
    printing::DrawPrt(BillWindowHost::of(window), s);
}

bool WindowBillPrinter::showPreview(FillInWindow &window, const PreviewShow &show)
{
    printing::FrmPreview &preview = printing::printingLink(window.session()).preview();
    preview.setBillTemplate(show.templateName);
    preview.PrtBack = show.printBack;
    preview.PrtStyle = show.printStyle;
    // The window is the bill the preview redraws and moves the fields of.
    return preview.showPreview(true, nullptr, &BillWindowHost::of(window));
}

// True means the print settings were confirmed, not that every page came out; a stop is recorded
// in the window's PrintStopped.
bool WindowBillPrinter::printCopies(FillInWindow &window)
{
    printing::BillPrintServices services = servicesFor(window);
    // Copied before services.askSettings is replaced below, otherwise the wrapper would call
    // itself. The link can be dereferenced because servicesFor() has filled it.
    const printing::AskPrintSettings ask =
        services.askSettings ? services.askSettings : printing::printSettingsDialog(*services.link);
    bool confirmed = false;
    // The wrapper passes the question on and notes whether a choice came back. It captures locals
    // by reference, so it must not be called after this method returns. If the job never asks, the
    // result stays false.
    services.askSettings = [&](const QString &templateName) {
        std::optional<printing::SettingsChoice> choice = ask(templateName);
        confirmed = choice.has_value();
        return choice;
    };
    printing::PrintBill(BillWindowHost::of(window), services);
    return confirmed;
}

// ---- the paper-form members of the window ----------------------------------------

int FillInWindow::NumberPrt(const QString &paperName) const
{
    return printing::NumberPrt(print::printers(), paperName);
}

int FillInWindow::MovePaperWidth() const { return printing::MovePaperWidth(print::printers(), template_); }

} // namespace tw::fillin

/*
 * Takes one filled-in bill from the print request to paper, or to the preview first. PrintBill
 * asks for the settings, prepares the preview window's surface, stores the offsets in the host,
 * then draws and prints copy by copy through DrawPrt. PreviewBill draws at offset 0 on the screen
 * device and passes on to PrintBill when the user prints from there. The host holds the shared
 * state: its offsets and flags must be set before DrawPrt reads them, and its stopped flag decides
 * afterwards whether the job goes on. The remaining functions work out the feed shift and delete
 * the template's paper form.
 */
#include "printing/bill_print.h"

#include "core/modal.h"
#include "core/window_registry.h"
#include "core/windows.h"
#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "platform/units.h"
#include "printing/batch_job.h"
#include "printing/preview_window.h"
#include "printing/paper_forms.h"
#include "printing/print_schemes.h"
#include "printing/settings_windows.h"
#include "templates/template_record.h"

#include <QApplication>
#include <cmath>

namespace tw::printing {

RenderResult DrawPrt(BillPrintHost &host, print::PrintSurface &surface, const BillBackground &background)
{
    RenderOptions o;
    const PrintOffsets offsets = host.offsets();
    o.printOffsetX = offsets.printOffsetX;
    o.printOffsetY = offsets.printOffsetY;
    o.printBackPic = host.printBackPic();
    o.moveMode = host.printMoveSet();
    const RenderResult r = renderBill(surface, background, host.fieldViews(), o);
    // Written after every pass, so a completed pass also clears a stop left by an earlier one.
    host.setPrintStopped(r.stopped);
    return r;
}

// Builds the background anew on each call, picture decoding included; PrintBill uses the other
// overload to decode once for all copies.
RenderResult DrawPrt(BillPrintHost &host, print::PrintSurface &surface)
{
    return DrawPrt(host, surface, billBackground(host.templateRecord()));
}

AskPrintSettings printSettingsDialog(PrintingLink &link)
{
    // The link is captured by reference, so it must outlive the returned function.
    return [&link](const QString &templateName) -> std::optional<SettingsChoice> {
        // Over the window the print was asked from (the fill-in window or
        // the preview).
        FrmPrintSettings dialog(link, nullptr, QApplication::activeWindow());
        dialog.setTemplateName(templateName);
        dialog.PaperStyle = false;
        core::runModal(dialog);
        if (!dialog.ResultDlg)
            return std::nullopt;
        SettingsChoice c;
        c.printer = dialog.PrtName;
        c.paper = dialog.PaperName;
        c.landscape = dialog.PaperLandscape;
        c.feed = dialog.LoadPaper;
        c.rightMove = dialog.RightMove;
        c.downMove = dialog.BottomMove;
        c.copies = dialog.CopyMost;
        return c;
    };
}

namespace {
// The chosen printer's scheme; a printer without one keeps the scheme
// defaults (the dialog offers only printers with a scheme).
PrintScheme schemeOf(const ConnectionSource &source, const QString &printer)
{
    if (!source)
        return {};
    db::Connection c = source();
    return PrintSchemes(c).find(printer).value_or(PrintScheme{});
}
} // namespace

void PrintBill(BillPrintHost &host, const BillPrintServices &services)
{
    Q_ASSERT(services.link);
    PrintingLink &link = *services.link;
    print::PrinterCatalog &printers = services.printers ? *services.printers : print::printers();
    const AskPrintSettings ask = services.askSettings ? services.askSettings : printSettingsDialog(link);

    const QString name = host.templateName();
    const std::optional<SettingsChoice> choice = ask(name);
    if (!choice)
        return;

    const templates::TemplateRecord t = host.templateRecord();
    FrmPreview &preview = link.preview();
    preview.PrtBack = t.printBackground;
    // renderBill prints the background when either the template or this flag asks for it; clearing
    // the flag leaves the choice to the template alone.
    host.setPrintBackPic(false);
    print::PrintSurface &s = preview.VSPrinter1();

    const PrintScheme scheme = schemeOf(link.connection, choice->printer);
    s.setMarginLeft(scheme.pageMargins.left());
    s.setMarginRight(scheme.pageMargins.right());
    s.setMarginTop(scheme.pageMargins.top());
    s.setMarginBottom(scheme.pageMargins.bottom());
    s.setDevice(choice->printer);
    // The template's own paper form when the printer has one, else the
    // paper chosen in the dialog.
    int code = NumberPrt(printers, name);
    // The dialog's paper is looked up only when the template has no form of its own. If neither
    // gives a code, the surface keeps its paper size.
    if (code == 0 && !paperFormOf(choice->paper).isEmpty())
        code = NumberPrt(printers, paperFormOf(choice->paper));
    if (code != 0) {
        // A refusal ends the job here, before the first copy is drawn.
        if (!confirmPaperTaken(printers, choice->printer, code))
            return;
        s.setPaperSize(code);
    }
    s.setOrientation(choice->landscape ? 1 : 0);

    OffsetInput in;
    // Orientation and paper height are read back from the surface, so this block has to follow
    // setPaperSize and setOrientation.
    in.landscape = s.orientation() == 1;
    in.scheme = scheme;
    in.rightMove = choice->rightMove;
    in.bottomMove = choice->downMove;
    in.feed = choice->feed;
    in.paperHeightTwips = s.paperHeight();
    in.pageHeight = t.pageHeight;
    host.setOffsets(printOffsets(in));

    const BillBackground background = billBackground(t);
    // Every copy is a fresh pass that sets the host's stopped flag again, so the test after the
    // loop sees the last copy's result.
    for (int copy = 1; copy <= choice->copies; ++copy) {
        if (!DrawPrt(host, s, background).stopped)
            s.printDoc(false);
    }
    // The surface belongs to the preview window: neither preview nor s may be used from here on.
    link.unloadPreview();

    if (host.printStopped())
        return;
    host.runScript(t.script, QStringLiteral("AfterPrint"));
    host.afterPrintSave();
}

void PreviewBill(BillPrintHost &host, const BillPrintServices &services)
{
    const templates::TemplateRecord t = host.templateRecord();
    Q_ASSERT(services.link);
    host.setOffsets({0, 0});
    FrmPreview &preview = services.link->preview();
    print::PrintSurface &s = preview.VSPrinter1();
    s.setDevice(QStringLiteral("DISPLAY"));
    s.setPaperSize(print::UserPaperSize);
    s.setPaperHeight(units::mmToTwips(t.pageHeight));
    s.setPaperWidth(units::mmToTwips(t.pageWidth));
    DrawPrt(host, s);
    preview.setBillTemplate(host.templateName());
    preview.PrtBack = t.printBackground;
    preview.PrtStyle = 0;
    if (host.printStopped())
        return;
    // The cast gives null when the host is not also a BillRenderHost. PrintBill then replaces the
    // zero offsets and the paper set for the screen.
    if (preview.showPreview(true, nullptr, dynamic_cast<BillRenderHost *>(&host)))
        PrintBill(host, services);
}

int movePaperWidth(const QStringList &driverPaperNames, const QString &feed, double pageHeight)
{
    // The name must match a whole list entry: "A3 Rotated" alone still gives 210.
    const double widest = driverPaperNames.contains(QStringLiteral("A3")) ? 297 : 210;
    if (feed == kFeedLeft)
        return int(num::roundHalfEven(widest - pageHeight));
    // With 210 mm paper and a page height of 93 the difference is 117, halved to 58.5 and cut to
    // 58. A page height above the paper width gives a negative shift.
    if (feed == kFeedMiddle)
        return int(std::trunc(num::roundHalfEven(widest - pageHeight) / 2));
    return 0;
}

int MovePaperWidth(print::PrinterCatalog &printers, const templates::TemplateRecord &t)
{
    const QString printer = printers.defaultPrinter();
    const QStringList names = printer.isEmpty() ? QStringList() : printers.driverPaperNames(printer);
    return movePaperWidth(names, t.paperFeed, t.pageHeight);
}

// PrintBill looks the form up by this same name, so after the deletion a job falls back to the
// paper chosen in the dialog.
void DeleteTemplatePaper(print::PrinterCatalog &printers, const QString &templateName,
                         const core::WindowRegistry &windows)
{
    if (NumberPrt(printers, templateName) <= 0)
        return;
    if (windows.isLoaded(core::windows::kRegisterName))
        return;
    if (printers.defaultPrinter().isEmpty())
        return;
    printers.deletePaperForm(templateName);
}

} // namespace tw::printing

/*
 * Carries a batch from the print settings dialog to the printer. PrintBatch asks for the settings
 * and passes them to printBatch, which prepares the surface, stores the print offsets in the job
 * and prints each copy through generate or PrintSinglePages. Both take their bills from rows() and
 * draw with the stored offsets, so options, selRows and owner must be set beforehand. Both also
 * overwrite the counters behind billCount(), billNo() and paperOffset().
 */
#include "printing/batch_job.h"

#include "core/modal.h"
#include "core/register_rows.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/paper_forms.h"
#include "printing/printing_link.h"
#include "printing/print_offsets.h"
#include "printing/print_schemes.h"
#include "printing/settings_windows.h"
#include "templates/template_store.h"
#include "templates/template_record.h"

#include <cmath>

namespace tw::printing {

QString paperFormOf(const QString &paperText)
{
    // The space belongs to the separator, so a hyphen inside the form name survives: "Form-2 - 175
    // mm X 80 mm" gives "Form-2".
    const qsizetype cut = paperText.indexOf(QLatin1String(" -"));
    return cut < 0 ? QString() : paperText.left(cut);
}

void storeBatchPrinter(db::Connection &connection, const QString &templateName, const QString &printer,
                       double paperError)
{
    db::Transaction t(connection);
    templates::saveTemplatePrinter(connection, templateName, printer);
    PrintSchemes(connection).setPaperError(printer, paperError);
    t.commit();
}

BatchPrinter::BatchPrinter(BatchBill &bill, const templates::TemplateRecord &templ, db::Connection &connection,
                           PrintingLink &link)
    : bill_(bill), templ_(templ), connection_(connection), link_(link)
{
}

// Worked out afresh on each call, so a change to the options, the selection or the register shows
// in the next copy.
std::vector<int> BatchPrinter::rows() const { return batchRows(options, bill_.rows().rowCount(), selRows); }

bool BatchPrinter::generate(print::PrintSurface &surface, bool toPrinter)
{
    // Left empty for a preview, which makes BatchRun fall back to its own startDoc.
    std::function<bool(print::PrintSurface &)> begin;
    if (toPrinter)
        begin = [](print::PrintSurface &s) { return s.startPrintDoc(false); };
    BatchRun run(bill_, surface, rows(), options, printOffsetX, printOffsetY, std::move(begin));
    const bool done = link_.runBatchProgress(run, owner);
    // The run is local, so its position is copied out even after a cancel: cancelled after two of
    // five bills, billNo_ is 3.
    billCount_ = run.billCount();
    billNo_ = run.billNo();
    paperOffset_ = run.paperOffset();
    return done;
}

std::optional<BatchPrintChoice> BatchPrinter::askSettings(const QString &templateName)
{
    FrmPrintSettings dialog(link_, nullptr, owner);
    dialog.setTemplateName(templateName);
    dialog.PaperStyle = true;
    core::runModal(dialog);
    if (!dialog.ResultDlg)
        return std::nullopt;
    BatchPrintChoice c;
    c.printer = dialog.PrtName;
    c.paperName = dialog.PaperName;
    c.feed = dialog.LoadPaper;
    c.landscape = dialog.PaperLandscape;
    c.rightMove = dialog.RightMove;
    c.bottomMove = dialog.BottomMove;
    c.copies = dialog.CopyMost;
    return c;
}

void BatchPrinter::printBatch(print::PrintSurface &surface, const BatchPrintChoice &choice)
{
    link_.preview().PrtBack = templ_.printBackground;
    // A printer without a stored scheme leaves the surface margins as they were.
    const std::optional<PrintScheme> scheme = PrintSchemes(connection_).find(choice.printer);
    if (scheme) {
        surface.setMarginLeft(scheme->pageMargins.left());
        surface.setMarginRight(scheme->pageMargins.right());
        surface.setMarginTop(scheme->pageMargins.top());
        surface.setMarginBottom(scheme->pageMargins.bottom());
    }
    surface.setDevice(choice.printer);
    paperText_ = choice.paperName;
    const QString form = paperFormOf(choice.paperName);
    // A paper text that names no form gives code 0 without a lookup.
    const int code = form.isEmpty() ? 0 : NumberPrt(print::printers(), form);
    // Stopping here prints nothing and leaves the preview loaded, though the margins, the device
    // and paperText_ have already changed.
    if (!confirmPaperTaken(print::printers(), choice.printer, code, owner))
        return;
    surface.setPaperSize(code);
    surface.setOrientation(choice.landscape ? 1 : 0);

    OffsetInput in;
    // Orientation and paper height are read from the surface, not from the choice, so the offsets
    // follow what it holds after the two setters above. Keep this block below them.
    in.landscape = surface.orientation() == 1;
    if (scheme)
        in.scheme = *scheme;
    in.rightMove = choice.rightMove;
    in.bottomMove = choice.bottomMove;
    in.feed = choice.feed;
    in.paperHeightTwips = surface.paperHeight();
    in.pageHeight = templ_.pageHeight;
    const PrintOffsets offsets = printOffsets(in);
    printOffsetX = offsets.printOffsetX;
    printOffsetY = offsets.printOffsetY;

    // Zero copies print nothing but still unload the preview. With the pause option each copy asks
    // for its pages from 1 again.
    for (int copy = 1; copy <= choice.copies; ++copy) {
        if (options.pausePerPage)
            PrintSinglePages(surface);
        else
            generate(surface, true); // a cancelled copy is skipped
    }
    link_.unloadPreview();
}

bool BatchPrinter::PrintBatch(print::PrintSurface &surface, const QString &templateName)
{
    const std::optional<BatchPrintChoice> choice = askSettings(templateName);
    // True means only that the dialog was confirmed; a job stopped or cancelled later still
    // returns true.
    if (!choice)
        return false;
    printBatch(surface, *choice);
    return true;
}

void BatchPrinter::PrintSinglePages(print::PrintSurface &surface)
{
    const std::vector<int> bills = rows();
    // Each sheet is a document of its own, so no paper error accumulates.
    paperOffset_ = 0;
    billNo_ = 1;
    billCount_ = int(bills.size());
    // billNo_ is the page offered next. With three bills, printing page 3 sets it to 4 and ends
    // the loop, while answering 1 goes back and offers 2 afterwards. An empty batch goes straight
    // to the closing message.
    while (billNo_ <= billCount_) {
        const std::optional<QString> answer =
            ui::inputBox(kSinglePagePrompt, kSinglePageTitle, QString::number(billNo_), owner);
        if (!answer || answer->trimmed().isEmpty())
            return;
        const std::optional<double> n = num::toNumber(answer->trimmed());
        if (!n)
            return;
        // Tested as a double before the cast to int, so 2.5, 0 or a huge number is refused.
        // billNo_ stays, and the same page is offered again.
        if (*n != std::floor(*n) || *n < 1 || *n > billCount_) {
            ui::warn(kMsgPageOutOfRange.arg(billCount_), owner);
            continue;
        }
        const int page = int(*n);
        if (!surface.startPrintDoc(false))
            return;
        // Pages count from 1 and the vector from 0: page 1 is bills[0].
        bill_.drawRow(surface, bills[std::size_t(page - 1)], printOffsetX, printOffsetY, 0);
        surface.endDoc();
        billNo_ = page + 1;
    }
    ui::inform(kMsgPrintDone, owner);
}

} // namespace tw::printing

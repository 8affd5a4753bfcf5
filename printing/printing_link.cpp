/*
 * Gives the print windows their connection source and one shared preview window, created on
 * demand, and sends batch runs to a replaceable runner.
 */
#include "printing/printing_link.h"

#include "core/session.h"
#include "printing/batch_print.h"
#include "printing/preview_window.h"

namespace tw::printing {

PrintingLink::PrintingLink(core::Session *session)
    : QObject(session), connection([session] { return session->openConnection(); })
{
}

PrintingLink::PrintingLink(ConnectionSource source, QObject *parent) : QObject(parent), connection(std::move(source))
{
}

// The QPointer turns null if the window was destroyed elsewhere, and deleting null does nothing.
PrintingLink::~PrintingLink() { delete preview_.data(); }

FrmPreview &PrintingLink::preview()
{
    if (!preview_)
        preview_ = new FrmPreview(connection);
    return *preview_;
}

void PrintingLink::unloadPreview()
{
    if (preview_)
        preview_->unload();
}

bool PrintingLink::runBatchProgress(BatchRun &run, QWidget *parent)
{
    // A runner that has been set replaces the dialog entirely.
    if (batchProgress)
        return batchProgress(run, parent);
    return runBatchInDialog(run, parent);
}

PrintingLink &printingLink(core::Session &session) { return core::sessionPart<PrintingLink>(session); }

} // namespace tw::printing

#pragma once
#include "platform/db.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tw::core {
class Session;
}

// What the print code of one login shares: how each print window opens a
// connection of its own to the account set (when it loads, closed when it
// unloads), the one preview window whose surface the print jobs draw on,
// and how a batch run is stepped. The session keeps one
// (printingLink(session)); tests make their own on a scratch account set.
namespace tw::printing {

class BatchRun;
class FrmPreview;

using ConnectionSource = std::function<db::Connection()>;
// Runs a batch run inside its progress dialog; true when every bill was
// drawn (batch_print.h).
using BatchProgressRunner = std::function<bool(BatchRun &, QWidget *)>;

class PrintingLink : public QObject {
    Q_OBJECT
public:
    // The session's: a connection is one to the session's account set.
    explicit PrintingLink(core::Session *session);
    explicit PrintingLink(ConnectionSource connection, QObject *parent = nullptr);
    // The preview window goes with the link.
    ~PrintingLink() override;

    ConnectionSource connection;

    // The preview window, made on first use.
    FrmPreview &preview();
    // Closes the preview window and resets its surface (nothing when it was
    // never made).
    void unloadPreview();

    // The progress dialog of a batch run; tests put a runner of their own.
    BatchProgressRunner batchProgress;
    bool runBatchProgress(BatchRun &run, QWidget *parent);

private:
    QPointer<FrmPreview> preview_;
};

// The session's link, made on first use and gone with the session.
PrintingLink &printingLink(core::Session &session);

} // namespace tw::printing

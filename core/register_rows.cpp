/*
 * Passes a register window's rows to the batch print window by way of the session. The opener
 * stores a pointer to the rows, opens the window modally and puts the former pointer back when
 * that call ends. The session holds a plain pointer and does not own the rows, so the caller must
 * keep them alive until openBatchPrint returns.
 */
#include "core/register_rows.h"
#include "core/session.h"

namespace tw::core {

RegisterRowSource::~RegisterRowSource() = default;

namespace {

// The rows handed to the batch print window's opener, a part of the session.
class PendingBatchRows : public QObject {
public:
    explicit PendingBatchRows(QObject *parent) : QObject(parent) {}
    RegisterRowSource *rows = nullptr;
};

} // namespace

RegisterRowSource *batchPrintRows(Session &session) { return sessionPart<PendingBatchRows>(session).rows; }

OpenResult openBatchPrint(Session &session, const QString &templateName, RegisterRowSource &rows, QWidget *owner)
{
    if (rows.rowCount() <= 0)
        return {true, false, {}};
    OpenRequest request;
    request.name = kBatchPrintName;
    request.caption = kBatchPrintCaption + templateName;
    request.work = {kBatchPrintMode, templateName};
    request.owner = owner;
    request.modal = true;
    // Blocks count here, not rows: one block of five rows gives 1 and presets nothing, two rows
    // picked apart give 2.
    if (rows.selectionBlockRows().size() > 1)
        request.members[kBatchRangeOption] = QStringLiteral("2");
    RegisterRowSource *&pending = sessionPart<PendingBatchRows>(session).rows;
    RegisterRowSource *previous = pending;
    pending = &rows;
    // The destructor also runs when open throws, and restoring the previous pointer instead of
    // null keeps an outer call's rows in place.
    struct Restore {
        RegisterRowSource *&pending;
        RegisterRowSource *previous;
        ~Restore() { pending = previous; }
    } restore{pending, previous};
    return session.open(request);
}

} // namespace tw::core

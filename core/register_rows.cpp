#include "core/register_rows.h"
#include "core/session.h"

namespace tw::core {

RegisterRowSource::~RegisterRowSource() = default;

namespace {
RegisterRowSource *g_rows = nullptr;
}

RegisterRowSource *batchPrintRows() { return g_rows; }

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
    if (rows.selectionBlockRows().size() > 1)
        request.members[kBatchRangeOption] = QStringLiteral("2");
    RegisterRowSource *previous = g_rows;
    g_rows = &rows;
    struct Restore {
        RegisterRowSource *p;
        ~Restore() { g_rows = p; }
    } restore{previous};
    return session.open(request);
}

} // namespace tw::core

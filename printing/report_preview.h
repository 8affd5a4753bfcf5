#pragma once

namespace tw::core {
class Session;
}

// The preview window lends itself to the grid report runner (core) of a
// session: its surface for the next document, shown modally in report mode
// (PrtStyle 2).
namespace tw::printing {

void installReportPreview(core::Session &session);

} // namespace tw::printing

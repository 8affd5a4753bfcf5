#pragma once

// The preview window lends itself to the grid report runner (core): its
// surface for the next document, shown modally in report mode (PrtStyle 2).
namespace tw::printing {

void installReportPreview();

} // namespace tw::printing

#pragma once
#include "printing/print_schemes.h"

#include <QString>

namespace tw::print {
class PrinterCatalog;
}

// Where a bill lands on the paper: the print offsets of a job from the
// printer's scheme, the orientation the surface reports, the user's shifts
// and the feed position; and the paper size code of a form by name. The
// single-bill job and the batch job share them.
namespace tw::printing {

struct OffsetInput {
    bool landscape = false;      // the orientation read back from the surface
    PrintScheme scheme;          // 左边距 and 顶边距 of the chosen printer
    double rightMove = 0;        // 右移, mm
    double bottomMove = 0;       // 下移, mm
    QString feed;                // 进纸位置: "靠左", "居中", "靠右" or none
    double paperHeightTwips = 0; // the surface's paper height as oriented
    double pageHeight = 0;       // the template's 页高, mm
};

struct PrintOffsets {
    double printOffsetX = 0; // mm added to every horizontal position
    double printOffsetY = 0; // mm added to every vertical position
    bool operator==(const PrintOffsets &) const = default;
};

// The feed term of a landscape job: with P the paper height in whole
// millimetres (twips / 56.7, halves to even), "靠左" gives P − 页高,
// "居中" (P − 页高) to a whole number (halves to even) halved with the
// fraction dropped, "靠右" and anything else 0.
double feedTerm(const QString &feed, double paperHeightTwips, double pageHeight);

// Portrait: (10 − 左边距 + 右移, 10 − 顶边距 + 下移). Landscape:
// (顶边距 − 10 + 右移, 左边距 − 10 + 下移 + feed term); without a feed
// position the feed term is 0.
PrintOffsets printOffsets(const OffsetInput &in);

// The 1-based position of the form named exactly `name` (letter case and
// all) in the default printer's form list: the paper size code that
// selects it. 0 when no form has that name or there is no default printer.
int NumberPrt(print::PrinterCatalog &catalog, const QString &name);

} // namespace tw::printing

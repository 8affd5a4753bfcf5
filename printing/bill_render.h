#pragma once
#include "printing/field_print_view.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

namespace tw::print {
class PrintSurface;
}
namespace tw::templates {
struct TemplateRecord;
}

// The bill render pass: draws one bill's fields in millimetres onto the
// print surface (twips = mm × 56.7), at the print offsets, with the
// background when it is asked for. The print job, the preview, its move
// mode and the batch draw through it.
namespace tw::printing {

// The page under the fields, as the pass prints it.
struct BillBackground {
    bool printBackground = false; // 打印背景: the template asks for it
    double pageWidth = 0;         // 页宽, mm
    double pageHeight = 0;        // 页高, mm
    // The template's picture, decoded once and shared by every page drawn
    // from it; null for a blank page or a picture that cannot be read.
    QImage picture;
    // The cleared page: 背景颜色 for a blank page, white otherwise.
    QColor clearColor = Qt::white;
};

// The background of a template: the embedded picture bytes, or the picture
// file when it exists, decoded now.
BillBackground billBackground(const templates::TemplateRecord &t);

struct RenderOptions {
    double printOffsetX = 0; // horizontal print offset, mm
    double printOffsetY = 0; // vertical print offset, mm
    // Print the background even when the template does not ask for it.
    bool printBackPic = false;
    // Draw every field as a grey box labelled with its name.
    bool moveMode = false;
    // The batch's form of the pass: it neither starts nor ends the document
    // (the batch does, one bill a page), prints the background only when
    // the template asks for it, has no move mode, and lowers every field
    // (not the background) by paperOffset.
    bool batch = false;
    double paperOffset = 0; // mm, batch only
};

struct RenderResult {
    // The pass stopped at an empty required text box or drop-down: the
    // fields after it are not drawn and the document is left open.
    bool stopped = false;
    QString stoppedField;
};

// Draws the bill: the background, then every field marked for printing in
// list order (a later field over an earlier one). An empty required text
// box or drop-down stops the pass with a warning through the message
// service.
RenderResult renderBill(print::PrintSurface &surface, const BillBackground &background,
                        const std::vector<FieldPrintView> &fields, const RenderOptions &options);

} // namespace tw::printing

#pragma once
#include "platform/units.h"
#include "printing/field_print_view.h"

namespace tw::print {
class PrintSurface;
}

// The drawing of each field type by the render pass, after its text
// set-up (font from the print font, text colour, alignment code 7,
// character extra 0). Internal to the printing folder.
namespace tw::printing {

// One field being printed: the surface, the view and the offsets (printOffsetY
// already holds a batch's paper offset).
struct FieldPrint {
    print::PrintSurface &s;
    const FieldPrintView &f;
    double printOffsetX = 0;
    double printOffsetY = 0;

    // The print box's left and top edge (control placement plus offsets), mm.
    double left() const { return f.prtLeft + printOffsetX; }
    double top() const { return f.prtTop + printOffsetY; }
    // The type parameter that sets the named member of the field's control,
    // as a number (0 when empty, not a number or not one of the type's).
    double number(const char *property) const;
};

inline double twips(double mm) { return mm * units::TwipsPerMm; }

// The fits shared by labels, text boxes and drop-downs. The box is where
// the text is drawn (and, for fit 2, laid out), in mm from the print box's
// top-left corner; the limits are the control's print width and height.
struct FitBox {
    double width = 0, height = 0;
};
void shrinkOneLine(FieldPrint &p, const FitBox &box);   // fit 1
void wrapAndShrink(FieldPrint &p, const FitBox &box);   // fit 2
// Character by character on lines (label fit 3's per-character form and
// fit 4): `gapPixels` design pixels after every character and `lineGapPixels`
// between lines (fit 3), or `gapMm` millimetres after every character and
// no line spacing (fit 4).
void perCharacter(FieldPrint &p, double gapPixels, double lineGapPixels, double gapMm);

void printLabel(FieldPrint &p);
// Text box and drop-down, aligned by their AlignVertical and AlignHorizontal
// parameters.
void printTextField(FieldPrint &p);
void printDate(FieldPrint &p);
void printAmount(FieldPrint &p);
void printSpaced(FieldPrint &p);
void printCheckBox(FieldPrint &p);
void printPicture(FieldPrint &p); // code and picture fields

} // namespace tw::printing

#include "fields/text_fit.h"
#include "platform/num_text.h"
#include "platform/print/surface.h"
#include "printing/field_branches.h"
#include "printing/render_rules.h"

#include <cmath>

// Labels and the text fits they share with text boxes and drop-downs.
namespace tw::printing {

namespace {

// Text fit 0: the whole text in the print box with the field's character
// spacing, turned by the text direction about an offset box.
void placeLabelText(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    s.setTextCharacterExtra(num::roundToInt(f.prtChrSpace));
    s.setTextAngle(textAngleOf(f.param("TextAngle")));
    if (s.textAngle() == 0) {
        s.textBox(f.text, twips(p.left()), twips(p.top()), twips(f.prtWidth), twips(f.prtHeight));
        return;
    }
    RotationInput in;
    in.W = f.prtWidth;
    in.H = f.prtHeight;
    in.pW = f.width;
    in.pH = f.height;
    in.tw = s.textWidth(f.text) / units::TwipsPerMm;
    in.th = s.textHeight(f.text) / units::TwipsPerMm;
    // Where no offset is defined the text keeps the print box's corner.
    const QPointF d = rotationOffset(s.textAlign(), paramNumber(f.param("TextAngle")), in).value_or(QPointF());
    s.textBox(f.text, twips(f.prtLeft + d.x() + p.printOffsetX), twips(f.prtTop + d.y() + p.printOffsetY),
              twips(f.width), twips(f.height));
    s.setTextAngle(0);
}

} // namespace

namespace {

// The shrinking fits: the size by the shared text fit, measured on the
// surface in the control's print size; the text is drawn in the box at that
// size, and not at all when it fits at no size.
void shrinkAndPrint(FieldPrint &p, const FitBox &box, int style)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    const double l = twips(p.left()), t = twips(p.top()), w = twips(box.width), h = twips(box.height);
    const fields::FitResult fit =
        fields::fitText(style, f.text, s.fontSize(), twips(f.prtHeight), [&](double size) {
            s.setFontSize(size);
            s.textBox(f.text, l, t, twips(f.prtWidth), h, true, true);
            const double line = s.textHeight(QStringLiteral("H"));
            return fields::FitMeasure{line > 0 ? int(std::lround(s.measuredTextHeight() / line)) : 1, line};
        });
    s.setFontSize(fit.size);
    if (fit.fits)
        s.textBox(f.text, l, t, w, h, style == fields::FitWrapThenShrink);
}

} // namespace

void shrinkOneLine(FieldPrint &p, const FitBox &box)
{
    shrinkAndPrint(p, box, fields::FitShrinkToLine);
}

void wrapAndShrink(FieldPrint &p, const FitBox &box)
{
    shrinkAndPrint(p, box, fields::FitWrapThenShrink);
}

void perCharacter(FieldPrint &p, double gapPixels, double lineGapPixels, double gapMm)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    // The design size scales pixels to millimetres; without one there is no
    // scale and the field prints nothing.
    if (f.designWidth <= 0 || f.designHeight <= 0)
        return;
    const double hs = f.prtWidth / f.designWidth;
    const double vs = f.prtHeight / f.designHeight;
    const double l = twips(p.left()), t = twips(p.top());
    const double boxW = twips(f.prtWidth), boxH = twips(f.prtHeight);
    double x = 0, y = 0;
    for (const QString &c : characters(f.text)) {
        const int w = pixelsOf(s.textWidth(c));
        if (x + hs * (w + gapPixels) >= f.prtWidth) {
            x = 0;
            y += vs * (pixelsOf(s.textHeight(c)) + lineGapPixels);
        }
        s.textBox(c, l, t, boxW, boxH, true, true);
        const double side = s.measuredTextHeight();
        s.textBox(c, twips(p.left() + x), twips(p.top() + y), side, side);
        x += hs * (pixelsOf(s.textWidth(c)) + gapPixels) + gapMm;
    }
}

void printLabel(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    s.setTextAlign(alignmentCode(f.param("AlignVertical"), f.param("AlignHorizontal")));
    const FitBox box{f.prtWidth, f.prtHeight};
    const double fit = p.number("TextStyle");
    if (fit == 0) {
        placeLabelText(p);
    } else if (fit == 1) {
        shrinkOneLine(p, box);
    } else if (fit == 2) {
        wrapAndShrink(p, box);
    } else if (fit == 3) {
        if (f.lineSpace == 0) {
            s.setTextCharacterExtra(f.chrSpace);
            s.textBox(f.text, twips(p.left()), twips(p.top()), twips(box.width), twips(box.height));
        } else {
            s.setTextAlign(print::Align::LeftMiddle);
            perCharacter(p, p.number("ChrSpace"), p.number("LineSpace"), 0);
        }
    } else if (fit == 4) {
        perCharacter(p, 0, 0, f.prtChrSpace);
    }
}

} // namespace tw::printing

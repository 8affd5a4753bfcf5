/*
 * Converts a field's pixel placement on the canvas into millimetres on paper. pageScale() finds
 * the pixels per millimetre of each axis, and smartPosition() divides the placement by them. The
 * spacing of amounts and spaced boxes then starts from the print width just written, so that width
 * has to be set first. The overload taking a name only finds the row and passes it on.
 */
#include "designer/smart_position.h"

#include "designer/hit_test.h"
#include "platform/num_text.h"
#include "platform/units.h"
#include "templates/field_schema.h"

#include <cmath>

namespace tw::designer {

namespace {

// v to the nearest 0.01, halves to even.
double r2(double v)
{
    return num::roundHalfEven(v, 2);
}

QString text(double v)
{
    return num::numberToText(v);
}

// The places from 最高位 to 最低位 of amounts and spaced boxes.
int placesOf(const templates::FieldRecord &row)
{
    return templates::paramInt(row, QStringLiteral("最低位")) - templates::paramInt(row, QStringLiteral("最高位")) + 1;
}

bool usable(double v)
{
    // The scales serve as divisors, so zero, negative, infinite and NaN values are all turned
    // away.
    return std::isfinite(v) && v > 0;
}

} // namespace

std::optional<PageScale> pageScale(const templates::TemplateRecord &t)
{
    const double zoom = t.zoom / 100.0;
    double kx, ky;
    if (t.blankPage) {
        kx = zoom * units::BlankPagePixelsPerMm;
        ky = zoom * units::BlankPagePixelsPerMm;
    } else {
        if (t.pageWidth == 0 || t.pageHeight == 0)
            return std::nullopt;
        // At zoom 100, a picture 840 pixels wide on a page 210 wide gives kx = 4. Page sizes of
        // zero were refused above because they divide here; a zero zoom or picture size is caught
        // by usable() below.
        kx = zoom * t.pixelWidth / t.pageWidth;
        ky = zoom * t.pixelHeight / t.pageHeight;
    }
    const PageScale s{kx, double(float(ky))};
    if (!usable(s.kx) || !usable(s.ky))
        return std::nullopt;
    return s;
}

void smartPosition(templates::FieldRecord &row, const templates::TemplateRecord &t)
{
    // Copied before the scale is tested, so the font and colour carry over even when no placement
    // can be derived.
    row.printFont = row.font;
    row.printFontColor = row.foreColor;
    const std::optional<PageScale> scale = pageScale(t);
    if (!scale)
        return;
    const double kx = scale->kx, ky = scale->ky;
    row.printWidth = r2(row.width / kx);
    row.printHeight = r2(row.height / ky);
    row.printTop = r2(row.top / ky);
    row.printLeft = r2(row.left / kx);

    const QString &type = row.typeCaption;
    if (type == kDateKind) {
        QStringList parts;
        // Each part is converted and rounded by itself: at kx = 4, widths 10 and 20 become 2.5 and
        // 5.
        for (int w : splitWidths(templates::paramText(row, QStringLiteral("日期间隔"))))
            parts << text(r2(w / kx));
        row.printCharSpacing = parts.join(QLatin1Char(','));
    } else if (type == kMoneyKind) {
        const int boxes = placesOf(row);
        if (boxes > 0)
            row.printCharSpacing = text(r2(row.printWidth / boxes));
    } else if (type == kSpaceKind) {
        const int labelWidth = templates::paramInt(row, QStringLiteral("标签宽度"));
        if (templates::paramInt(row, QStringLiteral("类型")) == 0) {
            const int boxes = placesOf(row);
            // Every box gives up one label width: 100 mm, 10 boxes and 8 pixel labels at kx = 4
            // leave (100 - 20) / 10 = 8.
            if (boxes > 0)
                row.printCharSpacing = text(r2((row.printWidth - boxes * labelWidth / kx) / boxes));
        } else {
            const int boxes = templates::paramInt(row, QStringLiteral("编码个数"));
            // Here the label width counts only between boxes, one fewer than the boxes: the same
            // numbers give (100 - 18) / 10 = 8.2.
            if (boxes > 0)
                row.printCharSpacing = text(r2((row.printWidth - (boxes - 1) * labelWidth / kx) / boxes));
        }
    }
}

bool smartPosition(std::vector<templates::FieldRecord> &rows, const QString &name,
                   const templates::TemplateRecord &t)
{
    for (templates::FieldRecord &row : rows)
        if (row.name == name) {
            // Only the first row of that name is positioned; later duplicates stay as they are.
            smartPosition(row, t);
            return true;
        }
    return false;
}

} // namespace tw::designer

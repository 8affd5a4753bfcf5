#pragma once
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QString>
#include <optional>
#include <vector>

// Smart positioning: a field's print placement in millimetres, print font and
// print character spacing, derived from its design placement in canvas
// pixels and the template's page geometry, so that a field drawn over the
// picture of the form prints where it was drawn.
namespace tw::designer {

// Canvas pixels per millimetre across (kx) and down (ky). A picture page
// gives zoom / 100 × pixel size / page size, a blank page zoom / 100 × 4.
// ky is held in single precision, as the stored placements were always
// computed with it. Nullopt when the template has a zoom, page size or
// picture size of 0 (or below): no placement can be derived.
struct PageScale {
    double kx = 0;
    double ky = 0;
};
std::optional<PageScale> pageScale(const templates::TemplateRecord &t);

// Positions one field: copies the screen font and colour to the print font
// and colour, and when the page has a scale writes p宽度, p高度, p顶边距,
// p左边距 (to 0.01 mm, halves to even) and, for a date field, an amount in
// boxes or spaced boxes, p字符间隔. A page without a scale, an amount field
// without boxes or a code-style spaced-boxes field without boxes leaves
// those as they were. The design placement is never changed.
void smartPosition(templates::FieldRecord &row, const templates::TemplateRecord &t);

// Positions the row named name (exact match); false, changing nothing, when
// there is none.
bool smartPosition(std::vector<templates::FieldRecord> &rows, const QString &name,
                   const templates::TemplateRecord &t);

} // namespace tw::designer

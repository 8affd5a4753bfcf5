#pragma once
#include "platform/barcode/barcode.h"
#include "templates/field_type.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tw::templates {
struct FieldRecord;
}
namespace tw::fields {
class FieldControl;
}

// What the bill render pass reads of one field: the columns of its field
// record and what its field control holds now. The pass sees only these
// views, never a window; hosts build them from their records and controls
// (fieldPrintView), tests build them directly.
namespace tw::printing {

struct FieldPrintView {
    // ---- The field record -------------------------------------------------
    QString name;        // 控件名称
    // M控件类型, read once from the stored caption; none for a caption that
    // names no type (such a field is not drawn).
    std::optional<templates::FieldType> type;
    QString print;       // p是否打印: printed when "1"
    // p左边距, p顶边距, p宽度, p高度 in mm; a line's X1, Y1, X2, Y2.
    double left = 0, top = 0, width = 0, height = 0;
    // M宽度, M高度: the field's size on the design canvas, in pixels.
    double designWidth = 0, designHeight = 0;
    std::array<QString, 12> mt; // MT1 … MT12 as stored (mt[0] is MT1)

    // ---- The field control (lines and rectangles have none) ---------------
    bool hasControl = false;
    double prtLeft = 0, prtTop = 0, prtWidth = 0, prtHeight = 0; // mm
    QString prtFont;               // font text
    qint64 prtFontColor = 0;       // colour number
    double prtChrSpace = 0;        // character spacing, box width or column pitch
    QString prtChrSpaceList;       // a date's part widths in mm, "14,8,8"
    QString text;                  // what the field shows
    bool required = false;
    int chrSpace = 0;              // label: character extra of the one-box distributed text
    int lineSpace = 0;             // label: 0 selects the one-box distributed text
    bool showLabel = true;         // date: labels shown
    QImage picture;                // picture field (and a code without `code`)
    std::optional<barcode::Code> code; // code field: drawn as vectors

    const QString &param(int n) const { return mt.at(std::size_t(n - 1)); }
    // The type parameter that sets the named member of the field's control
    // (templates/field_schema.h), as stored; empty when the type has none.
    const QString &param(const char *property) const;
};

// The view of a field: the record's columns, and the control's when there is
// one (nullptr: none, as for lines and rectangles). Reads the control's
// print placement, font, colour and spacing, Text and Required, and what
// its kind adds: a label's ChrSpace and LineSpace, a date's width list and
// ShowLabel, a code field's code, a picture field's print picture.
FieldPrintView fieldPrintView(const templates::FieldRecord &record, fields::FieldControl *control);

// Finds the control of a field by the field name (控件名称); nullptr when
// the field has none.
using ControlFinder = std::function<fields::FieldControl *(const QString &fieldName)>;

// The views of a bill's fields in the given order.
std::vector<FieldPrintView> fieldPrintViews(const std::vector<templates::FieldRecord> &records,
                                            const ControlFinder &find);

} // namespace tw::printing

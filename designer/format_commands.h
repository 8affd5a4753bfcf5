#pragma once
#include "designer/layout_model.h"
#include "templates/field_record.h"

#include <QString>
#include <QStringList>
#include <vector>

// The format commands of the designer: align to the anchor, make the same
// size as the anchor, space evenly, centre in the template, lock. They work
// on the selected entries, the fields' controls (real geometry kept by the
// layout model) and the field rows; the window then moves the widgets named
// in the result and shows the warnings.
namespace tw::designer {

namespace caption {
inline const QString AlignLeft = QStringLiteral("左对齐");
inline const QString AlignCentre = QStringLiteral("居中对齐");
inline const QString AlignRight = QStringLiteral("右对齐");
inline const QString AlignTop = QStringLiteral("顶端对齐");
inline const QString AlignMiddle = QStringLiteral("中间对齐");
inline const QString AlignBottom = QStringLiteral("底部对齐");
inline const QString SameWidth = QStringLiteral("宽度");
inline const QString SameHeight = QStringLiteral("高度");
inline const QString SameSize = QStringLiteral("两者");
inline const QString SpaceAcross = QStringLiteral("水平间距");
inline const QString SpaceDown = QStringLiteral("垂直间距");
inline const QString CentreAcross = QStringLiteral("水平对齐");
inline const QString CentreDown = QStringLiteral("垂直对齐");
inline const QString Lock = QStringLiteral("锁定控件");
} // namespace caption

// Shown once for each field that "两者" cannot size: one of it and the
// anchor is a line.
inline const QString kSameSizeLineWarning = QStringLiteral("直线与其他类型控件不存在两者相同的属性！");

struct FormatResult {
    // Every command hides the selection overlay first; it stays hidden
    // until the next refresh of the selection marks.
    bool hideOverlay = true;
    // Set the template modified and redraw the marks from the entries (all
    // but a spacing command with fewer than three fields).
    bool modified = false;
    bool redrawMarks = false;
    std::vector<int> moved;   // entries whose control geometry was written
    std::vector<int> locked;  // entries whose lock flag was written
    QStringList warnings;     // to show in this order, warning icon
};

// Runs the command of that caption; any other caption moves nothing but
// still sets the template modified and redraws the marks. panelShown: the format panel is shown
// (two or more fields selected); the alignment and size commands act only
// then, and only when the selection has an anchor. canvasWidthTwips and
// canvasHeightTwips: the canvas's size, for centring.
FormatResult formatSelection(LayoutModel &model, std::vector<templates::FieldRecord> &rows, const QString &command,
                             bool panelShown, double canvasWidthTwips, double canvasHeightTwips);

} // namespace tw::designer

#pragma once
#include "designer/layout_model.h"

#include <QString>
#include <optional>
#include <vector>

// What lies under the pointer on the designer canvas, and what a press there
// would start: the pointer mode, the cursor and the entry hit.
namespace tw::designer {

// The pointer mode texts.
namespace mode {
inline const QString Arrow = QStringLiteral("Arrow");
inline const QString Cross = QStringLiteral("Cross");
inline const QString Drag = QStringLiteral("MouseDrag");
inline const QString SizeTop = QStringLiteral("MouseSizeTop");
inline const QString SizeBottom = QStringLiteral("MouseSizeBottom");
inline const QString SizeLeft = QStringLiteral("MouseSizeLeft");
inline const QString SizeRight = QStringLiteral("MouseSizeRight");
inline const QString SizeTopLeft = QStringLiteral("MouseSizeTopLeft");
inline const QString SizeTopRight = QStringLiteral("MouseSizeTopRight");
inline const QString SizeBottomLeft = QStringLiteral("MouseSizeBottomLeft");
inline const QString SizeBottomRight = QStringLiteral("MouseSizeBottomRight");
inline const QString Begin = QStringLiteral("MouseBegin");
inline const QString End = QStringLiteral("MouseEnd");
inline const QString Split = QStringLiteral("MouseSplit");
inline const QString Locked = QStringLiteral("Locked");
} // namespace mode

// The eight handle modes.
bool isResizeMode(const QString &pointerMode);

// Standard pointer numbers, as the overlay's MousePointer takes them
// (fields::cursorShapeFor turns them into shapes).
namespace pointer {
inline constexpr int Arrow = 1;
inline constexpr int Cross = 2;
inline constexpr int Move = 5;
inline constexpr int SizeNESW = 6;
inline constexpr int SizeNS = 7;
inline constexpr int SizeNWSE = 8;
inline constexpr int SizeWE = 9;
} // namespace pointer

// The part layout of a date field's control, read by the control's name:
// CtlSplit (comma list of part widths in pixels), LabelWidth (pixels) and
// DateType (the part template; its length tells the number of parts). The
// window reads them from its SDateBox controls.
class DatePartsSource {
public:
    virtual ~DatePartsSource() = default;
    virtual QString ctlSplit(const QString &controlName) const = 0;
    virtual int labelWidth(const QString &controlName) const = 0;
    virtual QString dateType(const QString &controlName) const = 0;
};

// The widths of a CtlSplit text ("60,60,60"); each part read as its leading
// number, an empty text giving no parts.
std::vector<int> splitWidths(const QString &ctlSplit);
// Widths joined by "," without blanks.
QString joinWidths(const std::vector<int> &widths);

// The answer of the hit test. The window sets its pointer mode and hit index to
// these, the canvas cursor to canvasCursor and, unless it is unset, the
// overlay's MousePointer to framePointer.
struct HitResult {
    QString pointerMode;
    int canvasCursor = pointer::Arrow;
    std::optional<int> framePointer;
    int hitIndex = -1;
    bool operator==(const HitResult &) const = default;
};

// The hit test at canvas pixel (x, y), given the pointer mode and hit index
// as they stand. The entries are walked from the last to the first; the
// first matching test decides for an entry; a field sent to the back
// (z-order 1) lets the walk go on to the fields below it.
HitResult hitTest(const LayoutModel &model, const QString &currentMode, int currentHitIndex, int x, int y,
                  const DatePartsSource &dates);

} // namespace tw::designer

#pragma once
#include "fields/property_bag.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QWidget>

// SFrame: the designer's selection overlay. It lies over the template
// canvas, pixel on pixel, and shows which fields are selected: a dotted
// focus outline around each selected field (not around lines) and grab
// handles, or a padlock mark for a locked field. Everything else is
// see-through, for the eye and for the pointer: only the marks receive
// mouse events, which the overlay raises as its own MouseDown / MouseMove /
// MouseUp (twips of the overlay) for the designer to pass on to the canvas.
//
// Host calling order: Clear(), AddItem() for each field, Draw().
namespace tw::fields {

// One selection item: the seven 16-bit values given to AddItem.
struct SelectionItem {
    qint16 frameStyle = -1;  // -1 not marked, 0 the anchor look, 1 the others
    qint16 locked = 0;       // non-zero: padlock instead of handles
    qint16 left = 0;         // for a line: X1
    qint16 top = 0;          // for a line: Y1
    qint16 width = 0;        // for a line: X2
    qint16 height = 0;       // for a line: Y2
    qint16 lineStyle = 0;    // non-zero: a line from (X1, Y1) to (X2, Y2)
};

// One mark of an item, in overlay pixels (QRect: right and bottom inside).
struct SelectionMark {
    enum Kind { FocusOutline, Handle, Shackle, Body };
    Kind kind;
    QRect rect;
    QColor pen;   // outline (not used for the focus outline, which inverts)
    QColor fill;  // inside
    bool roundCorners;  // the corner pixels left out
};

// The marks of one item in drawing order: nothing for frame style -1; the
// focus outline for a rectangle; then the grab handles, or for a locked
// item the padlock's shackle and body. Sums are taken in full integers, so
// values near the 16-bit limits give marks outside the overlay (clipped
// when drawn) instead of wrapping round.
QList<SelectionMark> selectionMarks(const SelectionItem &item);

// The pointer shape for a platform pointer code (0 and 1 the arrow, 2 the
// cross, 3 the I-beam, 5 and 15 the four-way arrow, 6 NE-SW, 7 N-S, 8 NW-SE,
// 9 W-E, 10 the up arrow, 11 the hourglass, 12 no-drop, 13 arrow with
// hourglass, 14 arrow with question mark); other codes give the arrow.
Qt::CursorShape cursorShapeFor(int mousePointer);

class SFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MousePointer READ mousePointer WRITE setMousePointer)

public:
    explicit SFrame(QWidget *parent = nullptr);

    // Appends a selection item; nothing is drawn until Draw().
    void AddItem(int FrameStyle, int Locked, int Left, int Top, int Width, int Height, int LineStyle);
    // Clears the surface, draws the marks of every item in list order and
    // makes the rest see-through.
    void Draw();
    // Empties the list and shows an empty (wholly see-through) overlay.
    void Clear();

    const QList<SelectionItem> &items() const { return items_; }
    int itemCount() const { return int(items_.size()); }

    // The see-through colour: the system's button face.
    QColor backColor() const;
    // The drawn surface, in the back colour where it is see-through.
    const QImage &surface() const;
    // The pixels that show and receive the pointer.
    const QRegion &shape() const { return shape_; }

    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

    // Stored design: "MousePointer" (default 1).
    void readDesign(const PropertyBag &bag);
    PropertyBag writeDesign() const;

signals:
    // Pointer on a mark. Button 1 left, 2 right, 4 middle; Shift 1 Shift,
    // 2 Ctrl, 4 Alt; X, Y in twips of the overlay.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void clearSurface() const;
    // Takes the surface as the overlay's shape: back-colour pixels become
    // see-through and let the pointer pass. `blank` says the surface holds
    // no mark (just cleared): nothing to look for, the shape is empty.
    void takeShape(bool blank = false);
    // Repaints what lies under the overlay in `region` (overlay pixels).
    void repaintBeneath(const QRegion &region);

    QList<SelectionItem> items_;
    // RGB32, the size of the control; made when marks are drawn or it is
    // asked for (blank_ until then).
    mutable QImage surface_;
    mutable bool blank_ = true;
    QImage shown_;    // the surface with the back colour see-through
    QRegion shape_;
    int mousePointer_ = 1;
};

} // namespace tw::fields

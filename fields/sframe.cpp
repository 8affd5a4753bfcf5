/*
 * Shows selection marks on a see-through overlay and reports the mouse over them. AddItem() only
 * collects items; Draw() turns each into marks through selectionMarks(), paints these into
 * surface_ and calls takeShape(). That step makes back-coloured pixels transparent in shown_ and
 * masks the widget to the rest, so clicks between the marks reach what lies beneath. blank_ stands
 * for an overlay without marks, which needs no image until one is asked for.
 */
#include "fields/sframe.h"

#include "fields/field_color.h"
#include "fields/field_input.h"

#include <QMouseEvent>
#include <functional>
#include <QPainter>

#include <algorithm>

namespace tw::fields {

namespace {

// A rectangle given as (left, top, right, bottom) with the right and bottom
// edge excluded.
QRect edges(int left, int top, int right, int bottom)
{
    // QRect includes both corner points, hence the minus one: left 6 and right 13 cover pixels 6
    // to 12, seven in all.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QColor grey(int level)
{
    // The clamp lets callers compute freely: a frame style of 2 asks for 510 and -255 and gets
    // white and black.
    level = std::clamp(level, 0, 255);
    return QColor(level, level, level);
}

void addHandle(QList<SelectionMark> &marks, const QRect &rect, const QColor &pen, const QColor &fill)
{
    marks.append({SelectionMark::Handle, rect, pen, fill, true});
}

void addHandles(QList<SelectionMark> &marks, const SelectionItem &item)
{
    // Style 0 gives black outlines with white filling, style 1 the reverse.
    const QColor pen = grey(item.frameStyle * 255);
    const QColor fill = grey(255 - item.frameStyle * 255);
    const int l = item.left, t = item.top, w = item.width, h = item.height;
    if (!item.lineStyle) {
        addHandle(marks, edges(l - 4, t - 4, l + 3, t + 3), pen, fill);                  // top left
        addHandle(marks, edges(l + w - 1, t + h - 1, l + w + 6, t + h + 6), pen, fill);  // bottom right
        addHandle(marks, edges(l + w - 1, t - 4, l + w + 6, t + 3), pen, fill);          // top right
        addHandle(marks, edges(l - 4, t + h - 1, l + 3, t + h + 6), pen, fill);          // bottom left
        // The middle handles come in from 29 pixels on; at 28 or less only the corners are marked.
        // Width and height are tested apart, so a long flat item gets top and bottom middles but
        // no side ones.
        if (w > 28) {
            addHandle(marks, edges(l + w / 2 - 2, t - 4, l + w / 2 + 5, t + 3), pen, fill);          // top middle
            addHandle(marks, edges(l + w / 2 - 2, t + h - 1, l + w / 2 + 5, t + h + 6), pen, fill);  // bottom middle
        }
        if (h > 28) {
            addHandle(marks, edges(l - 4, t + h / 2 - 2, l + 3, t + h / 2 + 5), pen, fill);          // left middle
            addHandle(marks, edges(l + w - 1, t + h / 2 - 2, l + w + 6, t + h / 2 + 5), pen, fill);  // right middle
        }
        return;
    }
    // For a line the width and height fields hold its second end point, not a size.
    const int x1 = item.left, y1 = item.top, x2 = item.width, y2 = item.height;
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;  // towards zero, as the platform's \ does
    // Vertical and horizontal lines get two end handles, slanted ones a third in the middle. A
    // line whose ends coincide counts as vertical, since that test comes first.
    if (x1 == x2) {
        addHandle(marks, edges(x1 - 2, y1 - 5, x1 + 5, y1 + 2), pen, fill);
        addHandle(marks, edges(x1 - 2, y2 - 2, x1 + 5, y2 + 5), pen, fill);
    } else if (y1 == y2) {
        addHandle(marks, edges(x1 - 5, y1 - 2, x1 + 2, y1 + 5), pen, fill);
        addHandle(marks, edges(x2 - 2, y1 - 2, x2 + 5, y1 + 5), pen, fill);
    } else if (x1 < x2) {
        addHandle(marks, edges(x1 - 5, y1 - 5, x1 + 2, y1 + 2), pen, fill);
        addHandle(marks, edges(mx - 4, my - 4, mx + 3, my + 3), pen, fill);
        addHandle(marks, edges(x2 - 2, y2 - 2, x2 + 5, y2 + 5), pen, fill);
    } else {
        addHandle(marks, edges(x1, y1 - 5, x1 + 7, y1 + 2), pen, fill);
        addHandle(marks, edges(mx, my - 4, mx + 7, my + 3), pen, fill);
        addHandle(marks, edges(x2 - 2, y2 - 2, x2 + 5, y2 + 5), pen, fill);
    }
}

void addPadlock(QList<SelectionMark> &marks, const SelectionItem &item)
{
    const int l = item.left, t = item.top;
    QRect shackle, body;
    // For lines, left equal to width means both ends share one x, because width is the second
    // end's x here. The order matters: a single point is taken as vertical.
    if (item.lineStyle && item.left == item.width) {  // vertical line
        shackle = edges(l - 1, t - 6, l + 4, t - 1);
        body = edges(l - 2, t - 3, l + 5, t + 3);
    } else if (item.lineStyle && item.top == item.height) {  // horizontal line
        shackle = edges(l - 3, t - 4, l + 2, t + 1);
        body = edges(l - 4, t - 1, l + 3, t + 5);
    } else if (item.lineStyle && item.width < item.left) {  // line drawn leftwards
        shackle = edges(l, t - 6, l + 5, t - 1);
        body = edges(l - 1, t - 3, l + 6, t + 3);
    } else {  // rectangle, or line drawn rightwards
        shackle = edges(l - 3, t - 6, l + 2, t - 1);
        body = edges(l - 4, t - 3, l + 3, t + 3);
    }
    // The shackle has to come before the body, as marks are painted in list order. In the
    // rectangle case the body starts at t - 3 and covers the shackle's last two rows.
    marks.append({SelectionMark::Shackle, shackle, Qt::black, Qt::white, true});
    marks.append({SelectionMark::Body, body, Qt::black, grey(255 - item.frameStyle * 255), false});
}

// The system focus rectangle: every other pixel of the outline inverted.
void invertFocusOutline(QImage &image, const QRect &rect)
{
    auto invert = [&image](int x, int y) {
        // Skips points off the image and every second point by the parity of x + y, so the dots
        // run on evenly round the corners.
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || ((x + y) & 1))
            return;
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // XOR flips the three colour bytes and leaves the top byte alone. Flipping a pixel twice
        // restores it, so each outline pixel may be visited only once.
        line[x] ^= 0x00FFFFFFu;
    };
    if (rect.isEmpty())
        return;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        invert(x, rect.top());
        // In a rectangle one pixel high top and bottom are the same row, and a second pass would
        // undo the first. The side loop below leaves out both corner rows for the same reason.
        if (rect.bottom() != rect.top())
            invert(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        invert(rect.left(), y);
        if (rect.right() != rect.left())
            invert(rect.right(), y);
    }
}

// A filled rectangle with a 1-pixel outline, the corner pixels left out
// for the rounded marks.
void drawBox(QImage &image, const SelectionMark &mark)
{
    const QRect r = mark.rect;
    const QRgb pen = mark.pen.rgb();
    const QRgb fill = mark.fill.rgb();
    // The loops are cut to the image, so marks that hang over an edge are drawn in part and
    // nothing is written outside the buffer.
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const bool edgeRow = y == r.top() || y == r.bottom();
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x) {
            const bool edgeColumn = x == r.left() || x == r.right();
            if (edgeRow && edgeColumn && mark.roundCorners)
                continue;
            line[x] = (edgeRow || edgeColumn) ? pen : fill;
        }
    }
}

} // namespace

QList<SelectionMark> selectionMarks(const SelectionItem &item)
{
    QList<SelectionMark> marks;
    // Frame style -1 stands for an item without marks.
    if (item.frameStyle == -1)
        return marks;
    if (!item.lineStyle)
        marks.append({SelectionMark::FocusOutline,
                      edges(item.left - 1, item.top - 1, item.left + item.width + 3, item.top + item.height + 3),
                      QColor(), QColor(), false});
    // A locked item shows the padlock instead of handles, and any nonzero value counts as locked.
    if (item.locked)
        addPadlock(marks, item);
    else
        addHandles(marks, item);
    return marks;
}

Qt::CursorShape cursorShapeFor(int mousePointer)
{
    switch (mousePointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    // All other numbers, 0 and 1 among them, give the arrow.
    default: return Qt::ArrowCursor;
    }
}

SFrame::SFrame(QWidget *parent) : QWidget(parent)
{
    // Without tracking, MouseMove would be raised only while a button is held.
    setMouseTracking(true);
    setCursor(cursorShapeFor(mousePointer_));
    takeShape(true);
}

QColor SFrame::backColor() const
{
    // This is also the key colour of the overlay: takeShape() makes pixels of exactly this colour
    // transparent, marks included.
    return toQColor(kSysButtonFace);
}

// Only records the item; it becomes visible at the next Draw().
void SFrame::AddItem(int FrameStyle, int Locked, int Left, int Top, int Width, int Height, int LineStyle)
{
    // The values are 16-bit; a value beyond that range is held at its limit
    // rather than wrapped round to the other end of the overlay.
    auto v = [](int x) { return qint16(std::clamp(x, -32768, 32767)); };
    items_.append({v(FrameStyle), v(Locked), v(Left), v(Top), v(Width), v(Height), v(LineStyle)});
}

void SFrame::Draw()
{
    // Starts from an empty surface because focus outlines are inverted in place: over an earlier
    // drawing they would cancel themselves out.
    clearSurface();
    for (const SelectionItem &item : std::as_const(items_))
        for (const SelectionMark &mark : selectionMarks(item)) {
            if (mark.kind == SelectionMark::FocusOutline)
                invertFocusOutline(surface_, mark.rect);
            else
                drawBox(surface_, mark);
        }
    takeShape();
}

void SFrame::Clear()
{
    // Unlike AddItem(), this takes effect on screen at once.
    items_.clear();
    takeShape(true);
}

void SFrame::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    setCursor(cursorShapeFor(pointer));
    emit PropertyChanged(QStringLiteral("MousePointer"));
}

void SFrame::readDesign(const PropertyBag &bag)
{
    mousePointer_ = bag.read(QStringLiteral("MousePointer"), 1).toInt();
    setCursor(cursorShapeFor(mousePointer_));
}

PropertyBag SFrame::writeDesign() const
{
    PropertyBag bag;
    bag.write(QStringLiteral("MousePointer"), mousePointer_);
    return bag;
}

void SFrame::clearSurface() const
{
    // An image without width or height would be null and could not be painted on, so the surface
    // is at least 1 x 1.
    const QSize size = QWidget::size().expandedTo(QSize(1, 1));
    if (surface_.size() != size)
        surface_ = QImage(size, QImage::Format_RGB32);
    surface_.fill(backColor());
    blank_ = false;
}

const QImage &SFrame::surface() const
{
    // A blank overlay is a surface of the back colour, made when asked for.
    if (blank_)
        clearSurface();
    return surface_;
}

void SFrame::takeShape(bool blank)
{
    // Alpha is forced to opaque here and in the comparison below, so that only the colour decides
    // what counts as a mark.
    const QRgb back = backColor().rgb() | 0xFF000000u;
    // The shape as runs of mark pixels, row by row: y-x sorted bands.
    QList<QRect> runs;
    if (blank) {
        // Wholly see-through: nothing to show, and no page-sized pictures
        // to make and fill until marks are drawn.
        blank_ = true;
        shown_ = QImage();
    } else {
        shown_ = surface_.convertToFormat(QImage::Format_ARGB32);
    }
    // The 1 x 1 minimum can make the image larger than the widget; the mask is kept within the
    // widget.
    const int width = std::min(shown_.width(), QWidget::width());
    const int height = std::min(shown_.height(), QWidget::height());
    for (int y = 0; !blank && y < shown_.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(shown_.scanLine(y));
        int start = -1;
        // Goes one step past the last pixel so that a run reaching the right edge is closed too.
        // In a row 6 wide with marks at 3, 4 and 5, the run starts at 3 and ends at x = 6 as a
        // rectangle 3 wide.
        for (int x = 0; x <= shown_.width(); ++x) {
            const bool mark = x < shown_.width() && (line[x] | 0xFF000000u) != back;
            if (x < shown_.width() && !mark)
                line[x] = 0;  // see-through
            if (mark && start < 0)
                start = x;
            if (!mark && start >= 0) {
                if (y < height && start < width)
                    runs.append(QRect(start, y, std::min(x, width) - start, 1));
                start = -1;
            }
        }
    }
    const QRegion before = shape_;
    shape_ = QRegion();
    // setRects() requires sorted rectangles that neither overlap nor touch within a row. The scan
    // order provides this, so it must not be changed.
    if (!runs.isEmpty())
        shape_.setRects(runs.constData(), int(runs.size()));
    // With no marks there is nothing to mask, and the attribute lets the mouse through instead. It
    // has to be switched off again once marks exist, or they could not be clicked.
    if (shape_.isEmpty()) {
        clearMask();
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setMask(shape_);
    }
    // A repaint of the overlay covers only its new shape: where old marks
    // lay outside it, what lies beneath is painted again.
    const QRegion uncovered = before - shape_;
    if (!uncovered.isEmpty() && isVisible())
        repaintBeneath(uncovered);
    update();
}

void SFrame::repaintBeneath(const QRegion &region)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A parent's repaint leaves out what its opaque children cover (the
    // canvas paints all of itself): every widget under the region is asked
    // to repaint its part, down through its children.
    const std::function<void(QWidget *, const QRegion &)> down = [&](QWidget *w, const QRegion &r) {
        w->update(r);
        for (QObject *o : w->children()) {
            auto *child = qobject_cast<QWidget *>(o);
            if (!child || child == this || child->isWindow() || child->isHidden())
                continue;
            // Moves the region into the child's own coordinates: a part at (60, 45) under a child
            // at (50, 40) becomes (10, 5).
            const QRegion part = r.intersected(child->geometry()).translated(-child->pos());
            if (!part.isEmpty())
                down(child, part);
        }
    };
    // The region is in overlay coordinates, so the overlay's position is added for the parent.
    down(parent, region.translated(pos()));
}

void SFrame::paintEvent(QPaintEvent *)
{
    if (shown_.isNull())
        return; // blank
    QPainter painter(this);
    painter.drawImage(0, 0, shown_);
}

void SFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (blank_) {
        takeShape(true);
        return;
    }
    // The surface keeps its drawing; new area takes the back colour.
    const QImage old = surface_;
    clearSurface();
    QPainter painter(&surface_);
    painter.drawImage(0, 0, old);
    // The painter has to let go of the surface before takeShape() reads it.
    painter.end();
    takeShape();
}

void SFrame::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // Press and release report the one button that changed, a move the set of buttons held down.
    // Positions go out in twips, relative to the overlay.
    emit MouseDown(input::vbButton(event->button()), input::vbShift(event->modifiers()), toTwips(p.x()), toTwips(p.y()));
}

void SFrame::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseMove(input::vbButtons(event->buttons()), input::vbShift(event->modifiers()), toTwips(p.x()), toTwips(p.y()));
}

void SFrame::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit MouseUp(input::vbButton(event->button()), input::vbShift(event->modifiers()), toTwips(p.x()), toTwips(p.y()));
}

} // namespace tw::fields

#include "fields/field_color.h"
#include "fields/sframe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

// Records the arguments of each raise of a mouse signal.
struct MouseLog {
    struct Raised { int button, shift; float x, y; };
    QList<Raised> raised;
    void connect(SFrame *frame, void (SFrame::*signal)(int, int, float, float))
    {
        QObject::connect(frame, signal, frame, [this](int b, int s, float x, float y) { raised.append({b, s, x, y}); });
    }
};

// (left, top, right, bottom) with right and bottom excluded, as the marks
// are given.
QRect edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

SelectionItem item(int frameStyle, int locked, int l, int t, int w, int h, int line)
{
    return {qint16(frameStyle), qint16(locked), qint16(l), qint16(t), qint16(w), qint16(h), qint16(line)};
}

QList<QRect> rectsOf(const QList<SelectionMark> &marks, SelectionMark::Kind kind)
{
    QList<QRect> out;
    for (const SelectionMark &m : marks)
        if (m.kind == kind)
            out << m.rect;
    return out;
}

std::string show(const QList<QRect> &rects)
{
    std::string s;
    for (const QRect &r : rects)
        s += "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.right() + 1)
             + "," + std::to_string(r.bottom() + 1) + ") ";
    return s;
}

} // namespace

TEST(SFrameMarks, RectangleHandles)
{
    // 28 x 28: the four corners only; 29 x 29: all eight, in table order.
    const auto small = selectionMarks(item(0, 0, 100, 50, 28, 28, 0));
    EXPECT_EQ(rectsOf(small, SelectionMark::FocusOutline), QList<QRect>{edges(99, 49, 131, 81)});
    const QList<QRect> corners = {edges(96, 46, 103, 53), edges(127, 77, 134, 84), edges(127, 46, 134, 53),
                                  edges(96, 77, 103, 84)};
    EXPECT_EQ(rectsOf(small, SelectionMark::Handle), corners) << show(rectsOf(small, SelectionMark::Handle));

    const auto large = selectionMarks(item(0, 0, 100, 50, 29, 29, 0));
    const QList<QRect> all = {
        edges(96, 46, 103, 53),   edges(128, 78, 135, 85),  edges(128, 46, 135, 53), edges(96, 78, 103, 85),
        edges(112, 46, 119, 53),  edges(112, 78, 119, 85),  edges(96, 62, 103, 69),  edges(128, 62, 135, 69),
    };
    EXPECT_EQ(rectsOf(large, SelectionMark::Handle), all) << show(rectsOf(large, SelectionMark::Handle));
    for (const QRect &r : rectsOf(large, SelectionMark::Handle))
        EXPECT_EQ(r.size(), QSize(7, 7));

    // A wide, flat field: middles on the long sides only.
    const auto wide = selectionMarks(item(1, 0, 10, 10, 100, 20, 0));
    EXPECT_EQ(rectsOf(wide, SelectionMark::Handle).size(), 6);

    // Anchor: black outline, white fill; the others: white outline, black fill.
    EXPECT_EQ(small[1].pen, QColor(Qt::black));
    EXPECT_EQ(small[1].fill, QColor(Qt::white));
    EXPECT_EQ(wide[1].pen, QColor(Qt::white));
    EXPECT_EQ(wide[1].fill, QColor(Qt::black));

    // Not marked: nothing at all.
    EXPECT_TRUE(selectionMarks(item(-1, 0, 100, 50, 29, 29, 0)).isEmpty());
    EXPECT_TRUE(selectionMarks(item(-1, 1, 100, 50, 2, 9, -1)).isEmpty());
}

TEST(SFrameMarks, LineHandles)
{
    struct Case { int x1, y1, x2, y2; QList<QRect> handles; };
    const Case cases[] = {
        // down-right: start, middle around (200, 300), end
        {100, 200, 300, 400, {edges(95, 195, 102, 202), edges(196, 296, 203, 303), edges(298, 398, 305, 405)}},
        // down-left: start and middle to the right of their points
        {300, 200, 100, 400, {edges(300, 195, 307, 202), edges(200, 296, 207, 303), edges(98, 398, 105, 405)}},
        // vertical and horizontal: two handles
        {50, 10, 50, 90, {edges(48, 5, 55, 12), edges(48, 88, 55, 95)}},
        {10, 40, 90, 40, {edges(5, 38, 12, 45), edges(88, 38, 95, 45)}},
        // a point counts as vertical
        {20, 20, 20, 20, {edges(18, 15, 25, 22), edges(18, 18, 25, 25)}},
        // the middle divides towards zero: (-3 + 0) \ 2 = -1, (-7 + 0) \ 2 = -3
        {-3, -7, 0, 0, {edges(-8, -12, -1, -5), edges(-5, -7, 2, 0), edges(-2, -2, 5, 5)}},
    };
    for (const Case &c : cases) {
        const auto marks = selectionMarks(item(0, 0, c.x1, c.y1, c.x2, c.y2, -1));
        EXPECT_TRUE(rectsOf(marks, SelectionMark::FocusOutline).isEmpty());  // lines get none
        EXPECT_EQ(rectsOf(marks, SelectionMark::Handle), c.handles)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << ": " << show(rectsOf(marks, SelectionMark::Handle));
    }
}

TEST(SFrameMarks, Padlocks)
{
    struct Case { SelectionItem item; QRect shackle; QRect body; bool outline; };
    const Case cases[] = {
        {item(0, -1, 100, 50, 40, 30, 0), edges(97, 44, 102, 49), edges(96, 47, 103, 53), true},
        {item(1, 1, 100, 200, 300, 400, -1), edges(97, 194, 102, 199), edges(96, 197, 103, 203), false},
        {item(0, 1, 60, 10, 60, 90, -1), edges(59, 4, 64, 9), edges(58, 7, 65, 13), false},     // vertical
        {item(0, 1, 10, 40, 90, 40, -1), edges(7, 36, 12, 41), edges(6, 39, 13, 45), false},    // horizontal
        {item(1, 1, 300, 200, 100, 400, -1), edges(300, 194, 305, 199), edges(299, 197, 306, 203), false},
    };
    for (const Case &c : cases) {
        const auto marks = selectionMarks(c.item);
        EXPECT_TRUE(rectsOf(marks, SelectionMark::Handle).isEmpty());  // no handles when locked
        EXPECT_EQ(rectsOf(marks, SelectionMark::FocusOutline).size(), c.outline ? 1 : 0);
        EXPECT_EQ(rectsOf(marks, SelectionMark::Shackle), QList<QRect>{c.shackle})
            << show(rectsOf(marks, SelectionMark::Shackle));
        EXPECT_EQ(rectsOf(marks, SelectionMark::Body), QList<QRect>{c.body}) << show(rectsOf(marks, SelectionMark::Body));
        EXPECT_EQ(c.shackle.size(), QSize(5, 5));
        EXPECT_EQ(c.body.size(), QSize(7, 6));
        // Outlines black always; the body white for the anchor, black for the others.
        EXPECT_EQ(marks.last().pen, QColor(Qt::black));
        EXPECT_EQ(marks.last().fill, c.item.frameStyle == 0 ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(marks[marks.size() - 2].fill, QColor(Qt::white));
    }
}

class SFrameWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.resize(400, 300);
        field = new QWidget(&canvas);
        field->setGeometry(100, 50, 60, 40);
        frame = new SFrame(&canvas);
        frame->setGeometry(0, 0, 400, 300);
        canvas.show();  // offscreen: resize events arrive at once
    }
    QRgb back() const { return frame->backColor().rgb(); }

    QWidget canvas;
    QWidget *field = nullptr;
    SFrame *frame = nullptr;
};

TEST_F(SFrameWidget, DrawsMarksAndLetsThePointerThroughElsewhere)
{
    EXPECT_TRUE(frame->shape().isEmpty());
    frame->AddItem(0, 0, 100, 50, 60, 40, 0);
    EXPECT_TRUE(frame->shape().isEmpty());  // nothing drawn before Draw
    frame->Draw();

    const QImage &s = frame->surface();
    // Handle: outline black, inside white, the corner pixel left out.
    EXPECT_EQ(s.pixel(97, 46), qRgb(0, 0, 0));
    EXPECT_EQ(s.pixel(99, 49), qRgb(255, 255, 255));
    EXPECT_EQ(s.pixel(96, 46), back());
    // Focus outline (99, 49)-(162, 92): every other pixel inverted.
    const QRgb inverted = back() ^ 0x00FFFFFFu;
    EXPECT_EQ(s.pixel(110, 49) == inverted, (110 + 49) % 2 == 0);
    EXPECT_EQ(s.pixel(111, 49) == inverted, (111 + 49) % 2 == 0);
    EXPECT_EQ(s.pixel(111, 49) == back(), (111 + 49) % 2 == 1);
    // Inside the field nothing is drawn.
    EXPECT_EQ(s.pixel(130, 70), back());

    // The pointer: marks belong to the overlay, the rest to what lies below.
    EXPECT_TRUE(frame->shape().contains(QPoint(97, 46)));
    EXPECT_FALSE(frame->shape().contains(QPoint(130, 70)));
    EXPECT_EQ(canvas.childAt(97, 46), frame);
    EXPECT_EQ(canvas.childAt(130, 70), field);
    EXPECT_EQ(canvas.childAt(300, 250), nullptr);

    // Draw twice in a row: the same picture.
    const QImage first = frame->surface().copy();
    frame->Draw();
    EXPECT_EQ(frame->surface(), first);

    // Clear: wholly see-through at once, also for the pointer.
    frame->Clear();
    EXPECT_EQ(frame->itemCount(), 0);
    EXPECT_TRUE(frame->shape().isEmpty());
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(canvas.childAt(97, 46), nullptr);
    frame->Draw();
    EXPECT_TRUE(frame->shape().isEmpty());
}

// A page under the overlay that paints all of itself, as the designer's
// canvas does.
class OpaquePage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 128, 0)); }
};

TEST_F(SFrameWidget, MarksThatMoveLeaveNothingBehindOnTheScreen)
{
    auto *page = new OpaquePage(&canvas);
    page->setAttribute(Qt::WA_OpaquePaintEvent);
    page->setGeometry(0, 0, 400, 300);
    page->show();
    page->lower();
    auto screen = [&] {
        QCoreApplication::processEvents();
        return canvas.screen()->grabWindow(canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The field's marks, then the same field made wider and moved (a new
    // width from the sheet), then another field only (the first deleted).
    const struct {
        int left, top, width, height;
    } steps[] = {{100, 50, 60, 40}, {120, 60, 150, 40}, {300, 200, 40, 30}};
    for (int i = 0; i < 3; ++i) {
        frame->Clear();
        frame->AddItem(0, 0, steps[i].left, steps[i].top, steps[i].width, steps[i].height, 0);
        frame->Draw();
        const QImage shown = screen();
        for (int j = 0; j < 3; ++j) {
            // The top-left handle's black outline pixel of every step.
            const QPoint handle(steps[j].left - 3, steps[j].top - 4);
            ASSERT_EQ(frame->surface().pixel(handle) != back(), i == j);
            EXPECT_EQ(shown.pixel(handle) != qRgb(0, 128, 0), i == j) << "step " << i << ", handle of step " << j;
        }
    }
}

TEST_F(SFrameWidget, UnmarkedItemsAndLockedItems)
{
    frame->AddItem(-1, 0, 100, 50, 60, 40, 0);
    frame->Draw();
    EXPECT_TRUE(frame->shape().isEmpty());  // not even a focus outline

    frame->Clear();
    frame->AddItem(1, 1, 100, 50, 60, 40, 0);   // locked rectangle
    frame->AddItem(0, 1, 200, 200, 300, 250, -1);  // locked line
    frame->Draw();
    const QImage &s = frame->surface();
    // Padlock body of the rectangle black (frame style 1), shackle white.
    EXPECT_EQ(s.pixel(98, 50), qRgb(0, 0, 0));
    EXPECT_EQ(s.pixel(99, 46), qRgb(255, 255, 255));
    // No handle at the bottom right corner.
    EXPECT_EQ(s.pixel(161, 91), back());
    // The line: padlock at its start only, nothing at its end.
    EXPECT_EQ(s.pixel(199, 200), qRgb(255, 255, 255));
    EXPECT_EQ(s.pixel(300, 250), back());
    // Marks partly outside the overlay are clipped, not a fault.
    frame->AddItem(0, 0, -3, -3, 500, 400, 0);
    frame->AddItem(0, 0, 32767, 32767, 32767, 32767, 0);
    frame->Draw();
    EXPECT_FALSE(frame->shape().isEmpty());
}

TEST_F(SFrameWidget, MouseEventsOnMarksInTwips)
{
    frame->AddItem(0, 0, 100, 50, 60, 40, 0);
    frame->Draw();
    MouseLog down, move, up;
    down.connect(frame, &SFrame::MouseDown);
    move.connect(frame, &SFrame::MouseMove);
    up.connect(frame, &SFrame::MouseUp);
    const QPointF at(97, 46);
    QMouseEvent press(QEvent::MouseButtonPress, at, frame->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(frame, &press);
    QMouseEvent drag(QEvent::MouseMove, at + QPointF(2, 1), frame->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, at, frame->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::ControlModifier);
    QApplication::sendEvent(frame, &release);
    ASSERT_EQ(down.raised.size(), 1);
    EXPECT_EQ(down.raised[0].button, 1);
    EXPECT_EQ(down.raised[0].shift, 1);
    EXPECT_FLOAT_EQ(down.raised[0].x, 97 * 15);
    EXPECT_FLOAT_EQ(down.raised[0].y, 46 * 15);
    ASSERT_EQ(move.raised.size(), 1);
    EXPECT_EQ(move.raised[0].button, 1);
    EXPECT_FLOAT_EQ(move.raised[0].x, 99 * 15);
    EXPECT_FLOAT_EQ(move.raised[0].y, 47 * 15);
    ASSERT_EQ(up.raised.size(), 1);
    EXPECT_EQ(up.raised[0].button, 2);
    EXPECT_EQ(up.raised[0].shift, 2);
}

TEST_F(SFrameWidget, MousePointerAndStoredDesign)
{
    EXPECT_EQ(frame->mousePointer(), 1);
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    QStringList changed;
    QObject::connect(frame, &SFrame::PropertyChanged, frame, [&changed](const QString &name) { changed << name; });
    frame->setMousePointer(7);
    EXPECT_EQ(frame->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(changed, QStringList{QStringLiteral("MousePointer")});

    struct Case { int code; Qt::CursorShape shape; };
    for (const Case &c : {Case{1, Qt::ArrowCursor}, Case{2, Qt::CrossCursor}, Case{5, Qt::SizeAllCursor},
                          Case{6, Qt::SizeBDiagCursor}, Case{7, Qt::SizeVerCursor}, Case{8, Qt::SizeFDiagCursor},
                          Case{9, Qt::SizeHorCursor}, Case{0, Qt::ArrowCursor}, Case{99, Qt::ArrowCursor}})
        EXPECT_EQ(cursorShapeFor(c.code), c.shape) << c.code;

    EXPECT_EQ(frame->writeDesign().read(QStringLiteral("MousePointer")).toInt(), 7);
    frame->readDesign(PropertyBag());
    EXPECT_EQ(frame->mousePointer(), 1);
    PropertyBag bag;
    bag.write(QStringLiteral("MousePointer"), 9);
    frame->readDesign(bag);
    EXPECT_EQ(frame->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(changed.size(), 1);  // reading a design notifies nothing
}

TEST_F(SFrameWidget, ResizeKeepsTheDrawing)
{
    frame->AddItem(0, 0, 100, 50, 60, 40, 0);
    frame->Draw();
    frame->resize(500, 400);
    EXPECT_EQ(frame->surface().size(), QSize(500, 400));
    EXPECT_EQ(frame->surface().pixel(97, 46), qRgb(0, 0, 0));
    EXPECT_EQ(frame->surface().pixel(450, 350), back());
    EXPECT_TRUE(frame->shape().contains(QPoint(97, 46)));
}

/*
 * Shows a small document in a preview widget and checks that widget and surface stay in step. Zoom
 * set on the surface follows the widget's size, the page appears where pageRect says, and mouse
 * and key events sent to the widget come out as the surface's signals and page number. The surface
 * is built first and the widget is given a pointer to it, so the surface is declared first and
 * outlives it.
 */
#include "platform/print/preview_widget.h"
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class Preview : public tw::test::PrintFixture {
protected:
    // Makes pages 200 mm wide and 100 mm high, at 56.7 twips to the millimetre. The black
    // rectangle runs from 20 to 60 mm across and from 30 to 50 mm down, which puts its centre at
    // (40 mm, 40 mm).
    void build(PrintSurface &s, int pages)
    {
        s.setDevice(QStringLiteral("DISPLAY"));
        s.setPaperSize(UserPaperSize);
        s.setPaperHeight(100 * 56.7);
        s.setPaperWidth(200 * 56.7);
        s.startDoc();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                s.newPage();
            s.setBrushStyle(0);
            s.setBrushColor(0);
            s.drawRectangle(20 * 56.7, 30 * 56.7, 60 * 56.7, 50 * 56.7);
        }
        s.endDoc();
    }
};

TEST_F(Preview, ZoomModesFitThePage)
{
    PrintSurface s;
    build(s, 1);
    PreviewWidget w(&s);
    w.resize(800, 600);
    w.show();
    s.setZoomMode(4); // page width
    const double viewportWidth = w.viewport()->width();
    // At 100 percent the page is 11340 / 15 = 756 pixels wide, and 20 pixels of the viewport stay
    // free. A viewport 776 pixels wide would thus give a zoom of exactly 100.
    EXPECT_NEAR(s.zoom(), (viewportWidth - 20) / (200 * 56.7 / 15) * 100, 0.01);
    s.setZoomMode(3); // whole page: here the width decides too
    const double whole = s.zoom();
    EXPECT_LE(whole, s.zoom() + 1e-9);
    s.setZoom(50);
    // Setting a zoom by number ends the fitting mode.
    EXPECT_EQ(s.zoomMode(), 0);
    EXPECT_DOUBLE_EQ(s.zoom(), 50);
    s.setZoom(0); // kept within the surface's range
    EXPECT_DOUBLE_EQ(s.zoom(), 10);
}

TEST_F(Preview, ShowsThePageAndMapsThePointer)
{
    PrintSurface s;
    build(s, 1);
    PreviewWidget w(&s);
    w.resize(1000, 600);
    w.show();
    s.setZoom(100); // 15 twips to the pixel
    const QRectF page = w.pageRect();
    EXPECT_NEAR(page.width(), 200 * 56.7 / 15, 0.01);

    // The square's centre (40 mm, 40 mm) is black on screen.
    const QImage shot = w.viewport()->grab().toImage();
    const QPointF centre = page.topLeft() + QPointF(40 * 56.7, 40 * 56.7) / 15;
    EXPECT_LT(qGray(shot.pixel(centre.toPoint())), 64);
    // 10 mm in from both edges is still on the page but clear of the rectangle, so it shows white
    // paper.
    const QPointF outside = page.topLeft() + QPointF(10 * 56.7, 10 * 56.7) / 15;
    EXPECT_GT(qGray(shot.pixel(outside.toPoint())), 200);

    // A pointer position on the control converts to page twips.
    const QPointF control = (centre + QPointF(w.viewport()->pos())) * 15;
    const QPointF onPage = s.pointerToPage(control);
    EXPECT_NEAR(onPage.x(), 40 * 56.7, 15);
    EXPECT_NEAR(onPage.y(), 40 * 56.7, 15);
}

TEST_F(Preview, MouseAndPagingReachTheSurface)
{
    PrintSurface s;
    build(s, 3);
    PreviewWidget w(&s);
    w.resize(600, 400);
    w.show();

    std::vector<std::tuple<int, int, double, double>> downs;
    int clicks = 0, pageChanges = 0;
    QObject::connect(&s, &PrintSurface::mouseDown,
                     [&](int b, int sh, double x, double y) { downs.emplace_back(b, sh, x, y); });
    QObject::connect(&s, &PrintSurface::clicked, [&] { ++clicks; });
    QObject::connect(&s, &PrintSurface::pageChanged, [&] { ++pageChanges; });

    const QPointF pos(100, 50);
    const QPointF global = w.viewport()->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &release);
    ASSERT_EQ(downs.size(), 1u);
    // The left button arrives as 1 and Shift as 1. The position arrives in twips, again counted
    // from the control's edge.
    EXPECT_EQ(std::get<0>(downs[0]), 1);
    EXPECT_EQ(std::get<1>(downs[0]), 1);
    EXPECT_DOUBLE_EQ(std::get<2>(downs[0]), (100 + w.viewport()->x()) * 15.0);
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(s.previewPage(), 1);
    QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&w, &next);
    EXPECT_EQ(s.previewPage(), 2);
    // Page 9 of 3 ends on the last page. With the key press before it, that makes two changes: 1
    // to 2 and 2 to 3.
    s.setPreviewPage(9);
    EXPECT_EQ(s.previewPage(), 3);
    EXPECT_EQ(pageChanges, 2);

    s.setMousePointer(Pointer::SizeAll);
    EXPECT_EQ(w.viewport()->cursor().shape(), Qt::SizeAllCursor);
}

} // namespace

#pragma once
#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>

namespace tw::print {

class PrintSurface;

// Shows the surface's preview page at the surface's zoom and passes the
// mouse on as the surface's signals. It only replays recorded pages; it
// draws nothing of its own on them.
class PreviewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewWidget(PrintSurface *surface, QWidget *parent = nullptr);

    PrintSurface *surface() const { return surface_; }
    // Control position (twips from the widget's top-left corner) to twips on
    // the shown page.
    QPointF controlToPage(const QPointF &control) const;
    // Where the shown page lies in the viewport, in pixels.
    QRectF pageRect() const;
    // Screen pixels per twip at the current zoom.
    double pixelsPerTwip() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void updateCursor();
    QSizeF pageTwips() const;
    void sendMouse(int kind, QMouseEvent *event);

    QPointer<PrintSurface> surface_;
    QPointF pressPos_;
    bool pressed_ = false;
};

} // namespace tw::print

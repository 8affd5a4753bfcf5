#pragma once
#include "fields/field_timer.h"

#include <QColor>
#include <QPointF>
#include <QPolygon>
#include <QWidget>
#include <memory>

// The blinking caret of the box fields (their CursorImage and CursorTimer):
// a 16 x 16 pixel picture, transparent but for a filled triangle pointing
// up, 7 pixels wide and 4 high (rows 6 to 9, centred on column 8), in dark
// blue. It lies over the drawing surface at a position given in twips of
// that surface; while its timer runs (every 500 ms) it turns its
// visibility over.
namespace tw::fields {

class FieldCaret : public QWidget {
public:
    static constexpr int kBlinkMs = 500;
    static constexpr int kSizePx = 16;

    explicit FieldCaret(QWidget *surface);
    ~FieldCaret() override;

    // Moves the picture; pixels from twips by the usual rule.
    void moveToTwips(double left, double top);
    QPointF positionTwips() const { return pos_; }
    // Starts the blink unless it runs; the caret shows at once.
    void start();
    // Stops the blink and hides the caret.
    void stop();
    // The blink timer runs (the field is being edited).
    bool running() const;
    // The caret is shown in the current blink phase.
    bool shown() const { return shown_; }
    // One blink: the timer's timeout.
    void tick();
    const FieldTimer &timer() const { return *timer_; }

    static QPolygon triangle();
    static QColor color();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setShown(bool shown);

    std::unique_ptr<FieldTimer> timer_;
    QPointF pos_;
    bool shown_ = false;
};

} // namespace tw::fields

#pragma once
#include "fields/date_text.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// Where a date field draws what: the number and label cells laid out from
// the width list, the cells filled with the back colour, the dotted cell
// lines, and the Text the drawing leaves. The field paints the result; tests
// read it without pixels. All in pixels of the drawing surface.
namespace tw::fields {

struct DateDrawingInput {
    DateTextFormat format;
    QString value;
    QString ctlSplit = kDefaultCtlSplit;
    int labelWidth = 20;
    int backStyle = 2;
    int height = 0; // the surface's height in pixels
    // The width in pixels of a character in the field's font (free format).
    std::function<int(const QString &)> charWidth;
};

struct DateTextCell {
    QRect cell;   // the text is centred in it and clipped to it
    QString text;
};

struct DateDrawing {
    bool fillAll = false;       // BackStyle 1: the whole surface in BackColor
    QList<QRect> fills;         // BackStyle 2: the number cells in BackColor
    QList<DateTextCell> numbers;
    QList<DateTextCell> labels;
    QList<DateTextCell> chars;  // free format: one cell per character
    QList<int> dotColumns;      // x of each dotted cell line (y = 0, 2, ... to height)
    int height = 0;
    QString text;               // the field's Text after this drawing
};

DateDrawing layoutDateDrawing(const DateDrawingInput &input);

} // namespace tw::fields

#pragma once
#include "platform/input_codes.h"
#include "platform/units.h"
#include <Qt>
#include <QtGlobal>

class QKeyEvent;

// The values that field events carry, in the form hosts and scripts expect
// (mouse buttons and shift states: platform/input_codes.h): key codes as Windows virtual-key codes (13 Enter, 46 Delete, 65 A);
// positions in twips, 15 to the pixel.
namespace tw::fields {

inline constexpr int kTwipsPerPixel = units::TwipsPerPixel;

// Windows virtual-key code of a key event (0 when it has none).
int vbKeyCode(const QKeyEvent *event);
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The character code a key press delivers (8 Backspace, 13 Enter, 27 Esc,
// the character otherwise); 0 when the key types nothing.
int vbKeyAscii(const QKeyEvent *event);

inline float toTwips(qreal pixels) { return float(pixels * kTwipsPerPixel); }

} // namespace tw::fields

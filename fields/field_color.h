#pragma once
#include <QColor>
#include <QtGlobal>

// Colours of field controls as they are stored in field records and
// properties: 0x00BBGGRR (red in the low byte), or a system colour when the
// top bit is set (0x800000nn names system colour nn).
namespace tw::fields {

inline constexpr quint32 rgb(int r, int g, int b)
{
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}

inline constexpr quint32 kSysButtonText = 0x80000012u;  // default text colour
inline constexpr quint32 kSysButtonFace = 0x8000000Fu;
inline constexpr quint32 kSysWindowText = 0x80000008u;
inline constexpr quint32 kWhite = 0xFFFFFFu;
inline constexpr quint32 kDefaultBorderColor = 14001492u;   // RGB(84, 165, 213)
inline constexpr quint32 kRingRest = rgb(217, 248, 255);     // 16775385
inline constexpr quint32 kRingHover = rgb(133, 228, 255);    // 16770181
inline constexpr quint32 kRingDisabled = rgb(201, 199, 186);

inline constexpr bool isSystemColor(quint32 c) { return (c & 0x80000000u) != 0; }

// The colour to draw with; system colours come from the application palette.
QColor toQColor(quint32 color);
// A colour chosen in a dialog, stored without alpha.
quint32 fromQColor(const QColor &color);

} // namespace tw::fields

#pragma once
#include <QRect>
#include <cmath>

// Measurement units shared by drawing, printing and layout.
namespace tw::units {

inline constexpr double TwipsPerMm = 56.7;       // print geometry (mm) to twips
inline constexpr int TwipsPerPixel = 15;         // screen pixels to twips
inline constexpr int DefaultMarginTwips = 567;   // default page margin
inline constexpr int BlankPagePixelsPerMm = 4;   // a blank template page on screen

inline constexpr double mmToTwips(double mm) { return mm * TwipsPerMm; }
inline constexpr double twipsToMm(double tw) { return tw / TwipsPerMm; }
inline constexpr double pixelsToTwips(double px) { return px * TwipsPerPixel; }
inline constexpr double twipsToPixels(double tw) { return tw / TwipsPerPixel; }
// Twips as whole screen pixels, halves to the even neighbour (whole twips
// never fall on a half). The one rounding of windows laid out in twips.
inline int twipsToWholePixels(double tw) { return int(std::nearbyint(tw / TwipsPerPixel)); }
inline QRect twipsRectToWholePixels(int left, int top, int width, int height)
{
    return {twipsToWholePixels(left), twipsToWholePixels(top), twipsToWholePixels(width), twipsToWholePixels(height)};
}

// Whole twips as screen pixels with the remainder dropped (towards zero):
// the grid dialogs and the designer's canvas were laid out this way, and
// keep their sizes to the pixel.
inline constexpr int twipsToPixelsTruncated(int tw) { return tw / TwipsPerPixel; }
inline constexpr qint64 twipsToPixelsTruncated(qint64 tw) { return tw / TwipsPerPixel; }
inline constexpr QRect twipsRectTruncated(int left, int top, int width, int height)
{
    return {twipsToPixelsTruncated(left), twipsToPixelsTruncated(top), twipsToPixelsTruncated(width),
            twipsToPixelsTruncated(height)};
}

} // namespace tw::units

#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

// Positions and sizes of windows, controls and grid columns are given in
// twips (1/1440 inch). On screen they become device-independent pixels at
// 96 dpi: 15 twips a pixel.
namespace Twips {

inline constexpr double PerInch = 1440.0;
inline constexpr double PerPixel = 15.0;

inline int toPixels(double twips)
{
    return int(std::lround(twips / PerPixel));
}

inline double fromPixels(int pixels)
{
    return pixels * PerPixel;
}

inline QRect rect(double left, double top, double width, double height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

inline QSize size(double width, double height)
{
    return QSize(toPixels(width), toPixels(height));
}

// Points of a printed page (1/72 inch).
inline constexpr double toPoints(double twips)
{
    return twips / 20.0;
}

} // namespace Twips

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

/// Layout units: the stored geometry is in twips, at a fixed 96 dpi.
namespace Twips {
inline constexpr int PerPixel = 15;

/// Nearest whole pixel; halves round away from zero.
inline int toPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / PerPixel));
}
inline constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

inline QPoint pointToPixels(int left, int top)
{
    return {toPixels(left), toPixels(top)};
}
inline QSize sizeToPixels(int width, int height)
{
    return {toPixels(width), toPixels(height)};
}
inline QRect rectToPixels(int left, int top, int width, int height)
{
    return {pointToPixels(left, top), sizeToPixels(width, height)};
}
inline QRect rectFromPixels(const QRect &pixels)
{
    return {fromPixels(pixels.x()), fromPixels(pixels.y()), fromPixels(pixels.width()),
            fromPixels(pixels.height())};
}
} // namespace Twips

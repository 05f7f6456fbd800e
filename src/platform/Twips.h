#pragma once
// Window layouts are given in twips (1/1440 inch); at 96 logical DPI one pixel
// is 15 twips. Qt's own high-DPI scaling maps logical pixels to the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>
#include <cstdint>

namespace mirvane {

constexpr int kTwipsPerPixel = 15;

// Twips to logical pixels, rounded to the nearest pixel.
inline int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A rectangle given as left, top, width, height in twips.
inline QRect TwipRectToPixels(double left, double top, double width, double height) {
  const int x = TwipsToPixels(left), y = TwipsToPixels(top);
  // Right and bottom edges are rounded too, so neighbouring controls stay flush.
  return QRect(x, y, TwipsToPixels(left + width) - x, TwipsToPixels(top + height) - y);
}

}  // namespace mirvane

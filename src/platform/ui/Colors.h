#pragma once
// QColor of a 0x00BBGGRR layout colour (and back).

#include "platform/Bgr.h"

#include <QColor>

namespace mirvane {

inline QColor BgrColor(uint32_t bgr) {
  const Rgb c = BgrToRgb(bgr);
  return QColor(c.red, c.green, c.blue);
}

inline uint32_t ColorToBgr(const QColor& color) {
  return RgbToBgr(Rgb{static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                      static_cast<uint8_t>(color.blue())});
}

}  // namespace mirvane

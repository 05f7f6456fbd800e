#pragma once
// Colours of the window layouts are 0x00BBGGRR values. This is the one place
// that takes them apart; src/platform/ui/Colors.h makes QColors of them.

#include <cstdint>

namespace mirvane {

struct Rgb {
  uint8_t red, green, blue;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb BgrToRgb(uint32_t bgr) {
  return Rgb{static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>((bgr >> 8) & 0xFF),
             static_cast<uint8_t>((bgr >> 16) & 0xFF)};
}

constexpr uint32_t RgbToBgr(Rgb c) {
  return static_cast<uint32_t>(c.red) | (static_cast<uint32_t>(c.green) << 8) | (static_cast<uint32_t>(c.blue) << 16);
}

}  // namespace mirvane

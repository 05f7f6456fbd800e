#include "model/Cp1252.h"

#include <array>

namespace mirvane {
namespace {

// 0x80..0x9F; 0 marks the undefined bytes (they map to U+0080 + n).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

}  // namespace

char16_t Cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    const char16_t c = kHigh[byte - 0x80];
    return c ? c : static_cast<char16_t>(byte);
  }
  return static_cast<char16_t>(byte);
}

int UnicodeToCp1252(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  if (ch >= 0x80 && ch <= 0x9F) {
    // Only the undefined bytes have a C1 twin; the rest of 0x80..0x9F are other characters.
    return kHigh[ch - 0x80] == 0 ? ch : -1;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == ch) return 0x80 + i;
  }
  return -1;
}

}  // namespace mirvane

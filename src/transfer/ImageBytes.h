#pragma once
// Byte-order and digit helpers shared by the image converters only.

#include <cstdint>

namespace mirvane::image_detail {

inline void PutWord(uint8_t* at, uint16_t v, bool bigEndian) {
  const uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v & 0xFF);
  at[0] = bigEndian ? hi : lo;
  at[1] = bigEndian ? lo : hi;
}

inline uint16_t GetWord(const uint8_t* at, bool bigEndian) {
  return bigEndian ? static_cast<uint16_t>(at[0] << 8 | at[1]) : static_cast<uint16_t>(at[1] << 8 | at[0]);
}

inline void PutLong(uint8_t* at, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = static_cast<uint8_t>(v >> (8 * (3 - i)));
    at[bigEndian ? i : 3 - i] = b;
  }
}

inline uint32_t GetLong(const uint8_t* at, bool bigEndian) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | at[bigEndian ? i : 3 - i];
  return v;
}

// The value of `n` decimal digits, most significant first; -1 when one of
// them is no digit 0..9.
inline int32_t DigitsValue(const uint8_t* digits, int n) {
  int32_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (digits[i] > 9) return -1;
    v = v * 10 + digits[i];
  }
  return v;
}

// Writes the `n` low decimal digits of v, least significant first. A negative
// value (only a damaged image holds one) leaves every digit as it was.
inline void SplitDigits(int64_t v, uint8_t* digits, int n) {
  if (v < 0) return;
  for (int i = n - 1; i >= 0; --i) {
    digits[i] = static_cast<uint8_t>(v % 10);
    v /= 10;
  }
}

}  // namespace mirvane::image_detail

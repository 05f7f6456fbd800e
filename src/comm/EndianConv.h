#pragma once
// Byte-order helpers for multi-byte values on the wire.

#include <cstdint>

namespace mirvane {

// The two bytes of `value` exchanged, read back as a signed 16-bit number.
int32_t SwapBytes16(int16_t value);
// The four bytes of `value` in reverse order.
int32_t SwapBytes32(int32_t value);
// Bits 0..7 of `value` when `low`, else bits 8..15.
uint8_t GetWordByte(int16_t value, bool low);

}  // namespace mirvane

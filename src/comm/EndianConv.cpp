/*
 * Works on unsigned copies so that right shifts bring in zeros, not sign bits; swapping the 16-bit
 * value 0x00FF gives 0xFF00, which is returned as -256.
 */
#include "comm/EndianConv.h"

namespace mirvane {

int32_t SwapBytes16(int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>((u << 8) | (u >> 8)));
}

int32_t SwapBytes32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

uint8_t GetWordByte(int16_t value, bool low) {
  const auto u = static_cast<uint16_t>(value);
  return static_cast<uint8_t>(low ? (u & 0xFF) : (u >> 8));
}

}  // namespace mirvane

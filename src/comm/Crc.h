#pragma once
// CRC-16 of the Modbus serial line (initial 0xFFFF, reflected 0xA001), table form.

#include <QByteArray>

#include <array>
#include <cstdint>

namespace mirvane {

// Index i: the low byte (Hi table) and the high byte (Lo table) of the
// table-driven CRC of i, as the Modbus serial line publishes them.
extern const std::array<uint8_t, 256> CrcTableHi;
extern const std::array<uint8_t, 256> CrcTableLo;

// CRC of `n` bytes as (crcHi << 8) | crcLo, crcLo being sent first.
uint16_t ComputeCrc(const uint8_t* data, int n);

// Writes the CRC of bytes 0..n-3 into bytes n-2 (low) and n-1 (high).
// Frames of fewer than 2 bytes are left alone.
void AppendCrc(QByteArray& frame);

// True when the last two bytes of `frame` (4 bytes at least) are its CRC.
bool HasValidCrc(const QByteArray& frame);

}  // namespace mirvane

#pragma once
// The byte strings the device keeps for a program: the 4,190-byte program
// image (ladder block 2, function-block block 3) and the configuration record
// (block 4) in its two sizes. The packers live with the program transfer; the
// link moves these bytes as they are.

#include <array>
#include <cstdint>

namespace mirvane {

inline constexpr int kDeviceImageBytes = 4190;
inline constexpr int kDeviceLadderBytes = 3000;  // image bytes 0..2999, block 2
inline constexpr int kDeviceSfbBytes = 1190;     // image bytes 3000..4189, block 3
inline constexpr int kWriteProgressMax = 4390;   // the bar's range while a program block is written

using DeviceImageBytes = std::array<uint8_t, kDeviceImageBytes>;

// The two sizes of the device configuration record: models 8..15 keep 11 bytes,
// the others 8. Byte 2 bit 1 (value 2): the password of bytes 0-1 is in force;
// byte 4 bits 0..2: expansion modules A, B, C present.
using ConfigRecord8 = std::array<uint8_t, 8>;
using ConfigRecord11 = std::array<uint8_t, 11>;
constexpr int ConfigRecordSize(int deviceModel) { return deviceModel >= 8 && deviceModel <= 15 ? 11 : 8; }

// The record of the size that fits a device model code.
inline uint8_t* ConfigRecordFor(ConfigRecord8& r8, ConfigRecord11& r11, int deviceModel) {
  return ConfigRecordSize(deviceModel) == 11 ? r11.data() : r8.data();
}

// Exchanges the bytes of the 16-bit fields of a configuration record between
// the PC's and the device's order. Only the record that fits `deviceModel` is
// touched; nothing happens for little-endian or a model code above 15.
void SwapImageHeaderBytes(ConfigRecord8& record8, ConfigRecord11& record11, bool endianBig, int deviceModel);

// The password word of a record in the PC's order (bytes 0-1, low byte first).
inline uint16_t ConfigPassword(const uint8_t* record) {
  return static_cast<uint16_t>(record[0] | (record[1] << 8));
}
inline bool ConfigPasswordSet(const uint8_t* record) { return (record[2] & 2) != 0; }

}  // namespace mirvane

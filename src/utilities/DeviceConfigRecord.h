#pragma once
// The device's configuration record (block 4) as fields: the passwords and
// their flags, the display backlight, the module and reset-function bits, and
// the bytes this program does not interpret but must give back as read.
// Devices 0..7 keep 8 bytes, 8..15 keep 11; 8..11 have two password levels.

#include "comm/DeviceRecord.h"
#include "comm/Modbus.h"

#include <array>
#include <cstdint>

namespace mirvane {

struct DeviceConfigRecord {
  int Size = 11;                  // 8 or 11: the form it was read in
  uint16_t Password1 = 0;         // bytes 0-1
  uint8_t PasswordFlags1 = 0;     // byte 2
  uint8_t BacklightMode = 0;      // byte 3: 0 Auto, 1 On, 2 Off
  uint8_t ConfigBits = 0;         // byte 4
  uint16_t Password2 = 0;         // bytes 6-7 of the long form
  uint8_t PasswordFlags2 = 0;     // byte 8 of the long form
  std::array<uint8_t, 3> Carried{};  // short form: bytes 5, 6, 7; long form: 5, 9, 10
};

inline constexpr uint8_t kPasswordEnabledBit = 2;
inline constexpr uint8_t kPasswordRemoveMask = 0x0D;

inline bool PasswordEnabled(uint8_t flags) { return (flags & kPasswordEnabledBit) != 0; }
// Device types 8..11 keep a level-1 (master) and a level-2 password.
inline bool HasTwoPasswordLevels(int deviceType) { return deviceType >= 8 && deviceType <= 11; }

// The record from its bytes as the device sends them; `endianBig`: the
// password words travel high byte first. `size` is 8 or 11.
DeviceConfigRecord DecodeConfigRecord(const uint8_t* bytes, int size, bool endianBig);
// The record's bytes in the device's order (record.Size bytes).
void EncodeConfigRecord(const DeviceConfigRecord& record, uint8_t* bytes, bool endianBig);

// Setting ORs the enabled bit in and keeps the other bits; removing stores 0
// and keeps only bits 0, 2 and 3 of the flags.
inline void SetPasswordWord(uint16_t& word, uint8_t& flags, uint16_t value) {
  word = value;
  flags = static_cast<uint8_t>(flags | kPasswordEnabledBit);
}
inline void RemovePasswordWord(uint16_t& word, uint8_t& flags) {
  word = 0;
  flags = static_cast<uint8_t>(flags & kPasswordRemoveMask);
}

// Reset-function password requirement of ConfigBits: 1 level 1 (bit 7),
// 2 level 2 (bit 6), 3 none.
int ResetRequirement(uint8_t configBits);
uint8_t WithResetRequirement(uint8_t configBits, int mode);

// Overwrites the record (passwords included) with zeros.
void WipeConfigRecord(DeviceConfigRecord& record);

// The record of the connected device (`deviceType` chooses the form), read
// or written whole through DeviceTransfer. The byte buffers are wiped.
bool ReadDeviceConfig(DeviceLink& link, int deviceType, DeviceConfigRecord& record);
bool WriteDeviceConfig(DeviceLink& link, const DeviceConfigRecord& record);

}  // namespace mirvane

/*
 * Converts the configuration block between raw bytes and named fields, and moves it over the link.
 * Reading passes both buffer forms to one transfer, decodes the one the device type calls for and
 * leaves the caller's record untouched on failure. Writing encodes into the buffer that
 * record.Size selects. A caller changes fields between the two and writes the same record back, so
 * the carried bytes return as they came.
 */
#include "utilities/DeviceConfigRecord.h"

#include "comm/BlockTransfer.h"

#include <algorithm>

namespace mirvane {
namespace {

uint16_t Word(const uint8_t* b, bool endianBig) {
  return endianBig ? static_cast<uint16_t>((b[0] << 8) | b[1]) : static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void PutWord(uint8_t* b, uint16_t v, bool endianBig) {
  const auto hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v & 0xFF);
  b[0] = endianBig ? hi : lo;
  b[1] = endianBig ? lo : hi;
}

}  // namespace

DeviceConfigRecord DecodeConfigRecord(const uint8_t* b, int size, bool endianBig) {
  DeviceConfigRecord r;
  // Any size other than 11 is taken as the short form, so b must hold at least 8 bytes.
  r.Size = size == 11 ? 11 : 8;
  r.Password1 = Word(b, endianBig);
  r.PasswordFlags1 = b[2];
  r.BacklightMode = b[3];
  r.ConfigBits = b[4];
  r.Carried[0] = b[5];
  if (r.Size == 11) {
    r.Password2 = Word(b + 6, endianBig);
    r.PasswordFlags2 = b[8];
    r.Carried[1] = b[9];
    r.Carried[2] = b[10];
  } else {
    r.Carried[1] = b[6];
    r.Carried[2] = b[7];
  }
  return r;
}

void EncodeConfigRecord(const DeviceConfigRecord& r, uint8_t* b, bool endianBig) {
  PutWord(b, r.Password1, endianBig);
  b[2] = r.PasswordFlags1;
  b[3] = r.BacklightMode;
  b[4] = r.ConfigBits;
  b[5] = r.Carried[0];
  if (r.Size == 11) {
    PutWord(b + 6, r.Password2, endianBig);
    b[8] = r.PasswordFlags2;
    b[9] = r.Carried[1];
    b[10] = r.Carried[2];
  } else {
    b[6] = r.Carried[1];
    b[7] = r.Carried[2];
  }
}

int ResetRequirement(uint8_t bits) {
  // Bit 7 wins when both bits are set: 0xC0 gives 1.
  if (bits & 0x80) return 1;
  if (bits & 0x40) return 2;
  return 3;
}

// Clears bits 6 and 7 before setting one, so the result never has both: 0xC5 with mode 2 becomes
// 0x05, then 0x45. Any mode but 1 or 2 leaves both clear.
uint8_t WithResetRequirement(uint8_t bits, int mode) {
  auto v = static_cast<uint8_t>(bits & 0x3F);
  if (mode == 1) v |= 0x80;
  else if (mode == 2) v |= 0x40;
  return v;
}

void WipeConfigRecord(DeviceConfigRecord& record) {
  // Writing through volatile keeps the compiler from dropping stores to a record that is not read
  // again.
  volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) p[i] = 0;
  record.Size = 11;
}

bool ReadDeviceConfig(DeviceLink& link, int deviceType, DeviceConfigRecord& record) {
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  const bool ok = DeviceTransfer(link, r8, true, r11);
  // DeviceTransfer hands the words over in the PC's order (low byte first).
  if (ok) record = DecodeConfigRecord(ConfigRecordFor(r8, r11, deviceType), ConfigRecordSize(deviceType), false);
  std::fill(r8.begin(), r8.end(), 0);
  std::fill(r11.begin(), r11.end(), 0);
  return ok;
}

bool WriteDeviceConfig(DeviceLink& link, const DeviceConfigRecord& record) {
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  EncodeConfigRecord(record, record.Size == 11 ? r11.data() : r8.data(), false);
  const bool ok = DeviceTransfer(link, r8, false, r11);
  std::fill(r8.begin(), r8.end(), 0);
  std::fill(r11.begin(), r11.end(), 0);
  return ok;
}

}  // namespace mirvane

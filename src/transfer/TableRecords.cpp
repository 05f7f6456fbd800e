// Time-switch, analog-function, scaling and soft-text records. Signed values
// change from a sign byte with a magnitude to a two's-complement word.

#include "model/SoftTextLayout.h"
#include "transfer/ImageBytes.h"
#include "transfer/ImageConverters.h"

namespace mirvane {

using namespace image_detail;

namespace {

// The character code of '-'. A sign byte of any other value reads as plus, and SplitSigned writes
// 0 for it.
constexpr uint8_t kMinusSign = 45;
constexpr uint8_t kDeviceBlank = 128;
constexpr int kMaxDecimals = 4;

// Highest 1-based number of an item type whose number the device keeps
// 0-based; 0 for the types that carry no such number.
int ItemNumberLimit(uint8_t type) {
  switch (type) {
    case ItemTimer: return kTimers;
    case ItemCounter: return kCounters;
    case ItemAnalog: return kScalingChannels;
    case ItemHourMeter: return kHourMeters;
    default: return 0;
  }
}

// Sign byte and five digits as a signed value; false when a digit is no digit.
bool SignedDigits(const uint8_t* signAndDigits, int32_t* value) {
  // DigitsValue gives a negative result when one of the five bytes is no digit. *value is then
  // left as the caller set it, so PackAnalogScaling would pack its initial 0.
  const int32_t magnitude = DigitsValue(signAndDigits + 1, 5);
  if (magnitude < 0) return false;
  *value = signAndDigits[0] == kMinusSign ? -magnitude : magnitude;
  return true;
}

// Reverse of SignedDigits. The value is widened before the sign is turned, because -32768 has the
// magnitude 32768, which an int16_t cannot hold.
void SplitSigned(int16_t v, uint8_t* signAndDigits) {
  signAndDigits[0] = v < 0 ? kMinusSign : 0;
  SplitDigits(v < 0 ? -static_cast<int32_t>(v) : v, signAndDigits + 1, 5);
}

// Five digits reach 99999 and two magnitude bytes reach 65535, so table values can exceed the
// device's signed word. The Check functions test this, since the Pack functions cast without
// looking.
bool FitsWord(int32_t v) { return v >= -32768 && v <= 32767; }

// Names a block as the user counts it: n is 0-based, so Block('A', 0) gives "A1".
QString Block(char letter, int n) { return QStringLiteral("%1%2").arg(QChar(letter)).arg(n + 1); }

}  // namespace

// ---- Time switches ----

void PackTimeSwitches(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kTimeSwitches; ++n) {
    const auto& t = p.TimeSwitchTable[n];
    uint8_t* r = image.data() + kTimeSwitchRecordOffset + n * kTimeSwitchRecordSize;
    r[0] = t[0] & (kFlagUsed | kFlagLocked);
    r[1] = t[1];
    r[2] = t[2];
    // Two table bytes become one word, the first as its high byte: 7 and 30 give 7 * 256 + 30 =
    // 1822. PutWord then decides the order in which the two bytes lie in the record.
    PutWord(r + 3, static_cast<uint16_t>(t[3] << 8 | t[4]), endianBig);
    PutWord(r + 5, static_cast<uint16_t>(t[5] << 8 | t[6]), endianBig);
  }
}

void UnpackTimeSwitches(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kTimeSwitches; ++n) {
    auto& t = p.TimeSwitchTable[n];
    const uint8_t* r = image.data() + kTimeSwitchRecordOffset + n * kTimeSwitchRecordSize;
    // Only the used and locked bits come across; the other bits of the table's first byte end up
    // 0.
    t[0] = r[0] & (kFlagUsed | kFlagLocked);
    t[1] = r[1];
    t[2] = r[2];
    const uint16_t on = GetWord(r + 3, endianBig), off = GetWord(r + 5, endianBig);
    t[3] = static_cast<uint8_t>(on >> 8);
    t[4] = static_cast<uint8_t>(on & 0xFF);
    t[5] = static_cast<uint8_t>(off >> 8);
    t[6] = static_cast<uint8_t>(off & 0xFF);
  }
}

// ---- Analog functions ----

namespace {
// Magnitude with its high byte first, and the sign kept apart in column 5: 4 and 210 give 1234, or
// -1234 when column 5 holds kMinusSign.
int32_t AnalogReference(const std::array<uint8_t, kAnalogCols>& a) {
  const int32_t magnitude = a[1] * 256 + a[2];
  return a[5] == kMinusSign ? -magnitude : magnitude;
}
}  // namespace

// Has to succeed before PackAnalogBlocks, whose cast would turn a reference of 40000 into -25536.
// The first block out of range ends the check.
ImageResult CheckAnalogBlocks(const ProgramData& p) {
  for (int n = 0; n < kAnalogs; ++n) {
    const int32_t ref = AnalogReference(p.AnalogTable[n]);
    if (!FitsWord(ref)) {
      return ImageResult::Fail(QStringLiteral("Overflow: %1: the reference value %2 is outside -32768..32767.")
                                   .arg(Block('A', n)).arg(ref));
    }
  }
  return ImageResult::Ok();
}

void PackAnalogBlocks(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kAnalogs; ++n) {
    const auto& a = p.AnalogTable[n];
    uint8_t* r = image.data() + kAnalogRecordOffset + n * kAnalogRecordSize;
    const uint8_t inputs = a[3];
    // Bits 0-1 stay in place, bits 5-7 move down to 4-6, and bit 3 tells that the upper half of
    // the inputs byte is 8. With that bit clear, 0x41 becomes 0x21.
    r[0] = static_cast<uint8_t>((a[0] & 0x03) | (((a[0] >> 5) & 0x07) << 4) | ((inputs >> 4) == 8 ? 0x08 : 0));
    // Bits 1-3 and bits 4-6 of the inputs byte each hold a choice from 0, which the record counts
    // from 1. Inputs 0x34 give 3 here and 4 in the next byte.
    r[1] = static_cast<uint8_t>(((inputs & 0x0E) >> 1) + 1);
    r[2] = static_cast<uint8_t>(((inputs & 0x70) >> 4) + 1);
    r[3] = a[4];
    PutWord(r + 4, static_cast<uint16_t>(AnalogReference(a)), endianBig);
  }
}

void UnpackAnalogBlocks(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kAnalogs; ++n) {
    auto& a = p.AnalogTable[n];
    const uint8_t* r = image.data() + kAnalogRecordOffset + n * kAnalogRecordSize;
    const uint8_t f = r[0];
    a[0] = static_cast<uint8_t>((f & 0x03) | (((f >> 4) & 0x07) << 5));
    // An unused block keeps its present inputs and gets the record's bits merged in.
    uint8_t inputs = (f & kFlagUsed) ? 0 : a[3];
    // This bit takes the whole upper half of the inputs byte, so the second choice in r[2] is read
    // only when it is clear.
    if (f & 0x08) inputs |= 0x80;
    // A 0 in the record means no choice. Without the test, (0 - 1) * 2 masked with 0x0E would set
    // all three bits.
    if (r[1] != 0) inputs |= static_cast<uint8_t>(((r[1] - 1) * 2) & 0x0E);
    if (!(f & 0x08) && r[2] != 0) inputs |= static_cast<uint8_t>(((r[2] - 1) * 16) & 0x70);
    a[3] = inputs;
    a[4] = r[3];
    const int16_t ref = static_cast<int16_t>(GetWord(r + 4, endianBig));
    // Widened before negating, so that -32768 gives the bytes 128 and 0 with a minus sign.
    const int32_t magnitude = ref < 0 ? -static_cast<int32_t>(ref) : ref;
    a[5] = ref < 0 ? kMinusSign : 0;
    a[1] = static_cast<uint8_t>(magnitude / 256);
    a[2] = static_cast<uint8_t>(magnitude % 256);
  }
}

// ---- Analog input scaling ----

ImageResult CheckAnalogScaling(const ProgramData& p) {
  for (int n = 0; n < kScalingChannels; ++n) {
    const auto& s = p.ScalingTable[n];
    // Cell 1 starts the Max value and cell 7 the Min value, each a sign byte followed by five
    // digits.
    for (int at : {1, 7}) {
      const char* which = at == 1 ? "Max" : "Min";
      int32_t v = 0;
      if (!SignedDigits(&s[at], &v)) {
        return ImageResult::Fail(
            QStringLiteral("V%1: the scaling %2 holds a value that is not a decimal digit.").arg(n + 1).arg(QLatin1String(which)));
      }
      if (!FitsWord(v)) {
        return ImageResult::Fail(QStringLiteral("Overflow: V%1: the scaling %2 %3 is outside -32768..32767.")
                                     .arg(n + 1).arg(QLatin1String(which)).arg(v));
      }
    }
  }
  return ImageResult::Ok();
}

// The results of SignedDigits are not looked at here, so CheckAnalogScaling has to have passed on
// the same table first.
void PackAnalogScaling(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kScalingChannels; ++n) {
    const auto& s = p.ScalingTable[n];
    uint8_t* r = image.data() + kScalingRecordOffset + n * kScalingRecordSize;
    int32_t max = 0, min = 0;
    SignedDigits(&s[1], &max);
    SignedDigits(&s[7], &min);
    r[0] = s[0];
    PutWord(r + 1, static_cast<uint16_t>(max), endianBig);
    PutWord(r + 3, static_cast<uint16_t>(min), endianBig);
  }
}

void UnpackAnalogScaling(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kScalingChannels; ++n) {
    auto& s = p.ScalingTable[n];
    const uint8_t* r = image.data() + kScalingRecordOffset + n * kScalingRecordSize;
    // The position places a decimal point in a five-digit text.
    if (r[0] <= kMaxDecimals) s[0] = r[0];
    // A decimal position above kMaxDecimals leaves the table's present one in place, while both
    // values are still taken from the record.
    SplitSigned(static_cast<int16_t>(GetWord(r + 1, endianBig)), &s[1]);
    SplitSigned(static_cast<int16_t>(GetWord(r + 3, endianBig)), &s[7]);
  }
}

// ---- Soft text messages ----

void PackTextMessages(const ProgramData& p, ProgramImage& image) {
  for (int m = 0; m < kSoftTexts; ++m) {
    const auto& cells = p.SoftTextTable[m];
    uint8_t* r = image.data() + kSoftTextRecordOffset + m * kSoftTextRecordSize;
    int numberCell = -1;  // the number cell of the item being packed
    for (int i = 0; i < kSoftTextBytes; ++i) {
      const uint8_t c = cells[i];
      // Tested before the blank and marker rules, because a number may happen to equal one of
      // those codes. Skipping the rest keeps it from being translated or from starting another
      // item.
      if (i == numberCell) {
        // The device counts items from 0; a number 0, which the editor never
        // stores, stays 0.
        r[i] = c >= 1 ? static_cast<uint8_t>(c - 1) : c;
        continue;
      }
      r[i] = c == kSoftTextBlank ? kDeviceBlank : c;
      // An item is the marker, its type and its number in three neighbouring cells. For a type
      // with a limit, a stored 5 is sent as 4; other types pass their third cell through the
      // normal rules.
      if (c == kSoftTextMarker && i + 2 < kSoftTextBytes && ItemNumberLimit(cells[i + 1]) > 0) numberCell = i + 2;
    }
  }
}

void UnpackTextMessages(const ProgramImage& image, ProgramData& p) {
  for (int m = 0; m < kSoftTexts; ++m) {
    const uint8_t* r = image.data() + kSoftTextRecordOffset + m * kSoftTextRecordSize;
    // Works on a copy because the image is const and an item's number is raised two bytes ahead of
    // the loop's position.
    std::array<uint8_t, kSoftTextBytes> bytes;
    std::copy(r, r + kSoftTextBytes, bytes.begin());
    for (int i = 0; i < kSoftTextBytes; ++i) {
      // An item whose number would lie outside the record, or outside its
      // kind's range, is kept byte for byte.
      if (bytes[i] == kSoftTextMarker && i + 2 < kSoftTextBytes) {
        const int limit = ItemNumberLimit(bytes[i + 1]);
        // Device numbers run from 0 to limit - 1, so the result lies between 1 and limit.
        if (limit > 0 && bytes[i + 2] < limit) bytes[i + 2] = static_cast<uint8_t>(bytes[i + 2] + 1);
      }
      p.SoftTextTable[m][i] = bytes[i] == kDeviceBlank ? kSoftTextBlank : bytes[i];
    }
  }
}

}  // namespace mirvane

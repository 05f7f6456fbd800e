// Timer, counter, compare-counter and hour-meter records: the tables keep one
// decimal digit per byte, the device whole numbers in words and longs.

#include "model/BlockTables.h"
#include "transfer/ImageBytes.h"
#include "transfer/ImageConverters.h"

namespace mirvane {

using namespace image_detail;

namespace {

// Applies to each nibble of the bases byte on its own: UnpackTimers stores the byte only when both
// nibbles are 0..2.
constexpr int kMaxTimeBase = 2;

// Its own inverse, so packing and unpacking share it: 0x21 becomes 0x12 and back. The cast drops
// the bits that the shift pushes above the byte.
uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

// Four timer digits as the device word: tenths of a second in base 0, two
// pairs (minutes:seconds or hours:minutes) in the other bases.
uint16_t TimerWord(const uint8_t* d, int base) {
  // Digits run from the most significant: 1,2,3,4 gives 1234, that is 123.4 seconds. The largest,
  // 9999, fits the word.
  if (base == 0) return static_cast<uint16_t>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
  // Each pair fills one byte, the left pair the high one: 1,2,3,4 gives 12 * 256 + 34 = 3106, or
  // 0x0C22.
  return static_cast<uint16_t>((d[0] * 10 + d[1]) * 256 + d[2] * 10 + d[3]);
}

void TimerDigits(uint16_t word, int base, uint8_t* d) {
  if (base == 0) {
    SplitDigits(static_cast<int16_t>(word), d, 4);
    return;
  }
  // The two bytes are split separately. The % 10 on the tens keeps each result a decimal digit
  // even for a byte above 99: 255 gives 5 and 5.
  const int hi = word >> 8, lo = word & 0xFF;
  d[3] = static_cast<uint8_t>(lo % 10);
  d[2] = static_cast<uint8_t>((lo / 10) % 10);
  d[1] = static_cast<uint8_t>(hi % 10);
  d[0] = static_cast<uint8_t>((hi / 10) % 10);
}

// Tables count from 0 and the messages from 1, so index 0 of the timers reads T1.
QString Block(char letter, int n) { return QStringLiteral("%1%2").arg(QChar(letter)).arg(n + 1); }

ImageResult NotDigits(const QString& block, const char* what) {
  return ImageResult::Fail(QStringLiteral("%1: the %2 holds a value that is not a decimal digit.").arg(block, QLatin1String(what)));
}

}  // namespace

// ---- Timers ----

ImageResult CheckTimers(const ProgramData& p) {
  // Stops at the first bad timer, so the message names the lowest-numbered one.
  for (int n = 0; n < kTimers; ++n) {
    const auto& t = p.TimerTable[n];
    if (DigitsValue(&t[3], 4) < 0) return NotDigits(Block('T', n), "first preset");
    // Outside the two-preset modes PackTimers writes zero for the second preset, so its digits
    // cannot matter and are not tested.
    if (IsTwoPresetMode(t[2]) && DigitsValue(&t[7], 4) < 0) return NotDigits(Block('T', n), "second preset");
  }
  return ImageResult::Ok();
}

// CheckTimers has to pass first: TimerWord does not test its digits, and a 12 in the tens place
// would simply add 120.
void PackTimers(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kTimers; ++n) {
    const auto& t = p.TimerTable[n];
    uint8_t* r = image.data() + kTimerRecordOffset + n * kTimerRecordSize;
    const uint8_t bases = t[1];
    const uint8_t mode = t[2];
    // The low nibble of the bases byte belongs to the first preset, the high nibble to the second.
    const uint16_t first = TimerWord(&t[3], bases & 0x0F);
    const uint16_t second = IsTwoPresetMode(mode) ? TimerWord(&t[7], bases >> 4) : 0;
    // Only these two flags travel to the device; other bits of the table byte are left out.
    r[0] = t[0] & (kFlagUsed | kFlagLocked);
    r[2] = mode;
    // The device keeps the OFF time (preset 2) first in a two-preset timer.
    if (IsTwoPresetMode(mode)) {
      // The presets change places, so their bases must too. The low nibble then still describes
      // the word at r + 3.
      r[1] = SwapNibbles(bases);
      PutWord(r + 3, second, endianBig);
      PutWord(r + 5, first, endianBig);
    } else {
      r[1] = bases;
      PutWord(r + 3, first, endianBig);
      PutWord(r + 5, second, endianBig);
    }
  }
}

void UnpackTimers(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kTimers; ++n) {
    auto& t = p.TimerTable[n];
    const uint8_t* r = image.data() + kTimerRecordOffset + n * kTimerRecordSize;
    const uint8_t mode = r[2];
    const bool twoPresets = IsTwoPresetMode(mode);
    t[0] = r[0] & (kFlagUsed | kFlagLocked);
    // An unknown mode leaves the table's mode alone, yet the order of the presets below still
    // follows the record's own mode byte.
    if (mode < kTimerModes) t[2] = mode;
    const uint8_t bases = twoPresets ? SwapNibbles(r[1]) : r[1];
    const uint16_t first = GetWord(twoPresets ? r + 5 : r + 3, endianBig);
    const uint16_t second = GetWord(twoPresets ? r + 3 : r + 5, endianBig);
    // A time base the device does not know stays as it was; the digits still
    // follow the record's own base.
    if ((bases & 0x0F) <= kMaxTimeBase && (bases >> 4) <= kMaxTimeBase) t[1] = bases;
    TimerDigits(first, bases & 0x0F, &t[3]);
    // A one-preset record leaves the second preset's digits in the table as they were.
    if (twoPresets) TimerDigits(second, bases >> 4, &t[7]);
  }
}

// ---- Counters ----

ImageResult CheckCounters(const ProgramData& p) {
  for (int n = 0; n < kCounters; ++n) {
    const auto& c = p.CounterTable[n];
    if (DigitsValue(&c[1], 5) < 0) return NotDigits(Block('C', n), "set point");
    const int32_t pulses = DigitsValue(&c[6], 5);
    if (pulses < 0) return NotDigits(Block('C', n), "number of pulses");
    // Five digits reach 99999 but the device field is one word, so the range needs a test of its
    // own. The set point above needs none, as it is packed as a long.
    if (pulses > 65535) {
      return ImageResult::Fail(
          QStringLiteral("Overflow: %1: the number of pulses %2 is above 65535.").arg(Block('C', n)).arg(pulses));
    }
    const int32_t units = DigitsValue(&c[11], 5);
    if (units < 0) return NotDigits(Block('C', n), "desired display units");
    if (units > 65535) {
      return ImageResult::Fail(
          QStringLiteral("Overflow: %1: the desired display units %2 are above 65535.").arg(Block('C', n)).arg(units));
    }
  }
  return ImageResult::Ok();
}

void PackCounters(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kCounters; ++n) {
    const auto& c = p.CounterTable[n];
    uint8_t* r = image.data() + kCounterRecordOffset + n * kCounterRecordSize;
    const uint8_t f = c[0];
    // Bits 0 and 1 stay, bit 4 moves to bit 2, and bits 5..7 move to 4..6; table bits 2 and 3 are
    // dropped. For example 0xB1 becomes 0x01 + 0x04 + 0x50 = 0x55.
    r[0] = static_cast<uint8_t>((f & 0x03) | ((f & 0x10) ? 0x04 : 0) | (((f >> 5) & 0x07) << 4));
    // DigitsValue goes negative on a bad digit, and the cast would turn that into a huge count, so
    // CheckCounters must have passed.
    PutLong(r + 1, static_cast<uint32_t>(DigitsValue(&c[1], 5)), endianBig);
    PutWord(r + 5, static_cast<uint16_t>(DigitsValue(&c[6], 5)), endianBig);
    PutWord(r + 7, static_cast<uint16_t>(DigitsValue(&c[11], 5)), endianBig);
  }
}

void UnpackCounters(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kCounters; ++n) {
    auto& c = p.CounterTable[n];
    const uint8_t* r = image.data() + kCounterRecordOffset + n * kCounterRecordSize;
    const uint8_t f = r[0];
    // Exact reverse of the move in PackCounters: 0x55 gives 0x01 + 0x10 + 0xA0 = 0xB1. A new flag
    // has to be added in both places.
    c[0] = static_cast<uint8_t>((f & 0x03) | ((f & 0x04) ? 0x10 : 0) | (((f >> 4) & 0x07) << 5));
    SplitDigits(static_cast<int32_t>(GetLong(r + 1, endianBig)), &c[1], 5);
    SplitDigits(GetWord(r + 5, endianBig), &c[6], 5);
    SplitDigits(GetWord(r + 7, endianBig), &c[11], 5);
  }
}

// ---- Compare counters ----

ImageResult CheckCompareBlocks(const ProgramData& p) {
  for (int n = 0; n < kCompares; ++n) {
    if (DigitsValue(&p.CompareTable[n][1], 5) < 0) return NotDigits(Block('P', n), "reference");
  }
  return ImageResult::Ok();
}

void PackCompareBlocks(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kCompares; ++n) {
    const auto& c = p.CompareTable[n];
    uint8_t* r = image.data() + kCompareRecordOffset + n * kCompareRecordSize;
    // Bit 2 is cleared on the way out, while UnpackCompareBlocks takes the whole byte as it comes.
    r[0] = c[0] & ~0x04;
    // The table packs two counter indexes 0..15 into one byte, the device wants numbers from 1. So
    // 0x31 is written as 2 here and 4 in the next byte.
    r[1] = static_cast<uint8_t>((c[6] & 0x0F) + 1);
    r[2] = static_cast<uint8_t>((c[6] >> 4) + 1);
    PutLong(r + 3, static_cast<uint32_t>(DigitsValue(&c[1], 5)), endianBig);
  }
}

void UnpackCompareBlocks(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kCompares; ++n) {
    auto& c = p.CompareTable[n];
    const uint8_t* r = image.data() + kCompareRecordOffset + n * kCompareRecordSize;
    c[0] = r[0];
    SplitDigits(static_cast<int32_t>(GetLong(r + 3, endianBig)), &c[1], 5);
    const uint8_t first = r[1], second = r[2];
    // Counters are 1..16 on the device; any other byte leaves the operands as
    // they were rather than spilling into the other nibble.
    if (r[0] & 0x08) {
      // With flag bit 3 set the second byte is ignored and the high nibble becomes 0. A first byte
      // of 0 is accepted here and stored as index 0.
      if (first == 0) c[6] = 0;
      else if (first <= kCounters) c[6] = static_cast<uint8_t>(first - 1);
    } else if (first >= 1 && first <= kCounters && second >= 1 && second <= kCounters) {
      // Both numbers must be valid before either is stored: 2 and 4 give 3 * 16 + 1 = 0x31.
      c[6] = static_cast<uint8_t>((second - 1) * 16 + first - 1);
    }
  }
}

// ---- Hour meters ----

ImageResult CheckHourMeters(const ProgramData& p) {
  for (int n = 0; n < kHourMeters; ++n) {
    const auto& h = p.HourMeterTable[n];
    // The unit sits in bits 2 and 3. PackHourMeters has no flag for value 3 and would write it
    // like unit 0, so it is refused here.
    if (((h[0] >> 2) & 0x03) == 3) {
      return ImageResult::Fail(QStringLiteral("%1: the time unit is not one the device knows.").arg(Block('H', n)));
    }
    if (DigitsValue(&h[1], 5) < 0) return NotDigits(Block('H', n), "preset");
  }
  return ImageResult::Ok();
}

void PackHourMeters(const ProgramData& p, ProgramImage& image, bool endianBig) {
  for (int n = 0; n < kHourMeters; ++n) {
    const auto& h = p.HourMeterTable[n];
    uint8_t* r = image.data() + kHourMeterRecordOffset + n * kHourMeterRecordSize;
    const int unit = (h[0] >> 2) & 0x03;
    r[0] = static_cast<uint8_t>((h[0] & 0x03) | (unit == 1 ? 0x04 : 0) | (unit == 2 ? 0x08 : 0));
    PutLong(r + 1, static_cast<uint32_t>(DigitsValue(&h[1], 5)), endianBig);
  }
}

void UnpackHourMeters(const ProgramImage& image, ProgramData& p, bool endianBig) {
  for (int n = 0; n < kHourMeters; ++n) {
    auto& h = p.HourMeterTable[n];
    const uint8_t* r = image.data() + kHourMeterRecordOffset + n * kHourMeterRecordSize;
    uint8_t f = r[0] & 0x03;
    // Bit 2 wins when both unit bits are set, so the value 3 that CheckHourMeters refuses cannot
    // enter the table: 0x0F becomes 0x07.
    if (r[0] & 0x04) f |= 0x04;
    else if (r[0] & 0x08) f |= 0x08;
    h[0] = f;
    SplitDigits(static_cast<int32_t>(GetLong(r + 1, endianBig)), &h[1], 5);
  }
}

}  // namespace mirvane

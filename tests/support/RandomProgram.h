/*
 * Fills a ProgramData with random ladder lines and block tables, drawing every value from one
 * generator. Each Fill function takes the next numbers from that generator, so within one build
 * the seed and the order of calls decide the result; adding or moving a draw changes all that come
 * after it. Values keep to the range of their field, but cells are drawn independently, so the
 * ladder need not be a sensible circuit. Several fields are packed into single bytes, with the bit
 * positions set by the shifts in each function.
 */
#pragma once
// Random programs within the ranges the editor and the parameter dialogs
// allow, for round trips and benchmarks. Header-only so the benchmarks can use
// it without the test support library.

#include "model/ProgramData.h"

#include <random>

namespace mirvane::testing {

class RandomProgramMaker {
 public:
  explicit RandomProgramMaker(unsigned seed) : rng_(seed) {}

  // Both ends are included, so an index into an array of n entries needs Pick(0, n - 1).
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return Pick(0, 1) == 1; }

  // Five digits of v, most significant first.
  static void Digits(int v, uint8_t* d, int n = 5) {
    // Works from the last digit back: 1234 with five digits gives 0 1 2 3 4. Digits that do not
    // fit are dropped, so callers keep v below 10 to the power n, and v must not be negative.
    for (int i = n - 1; i >= 0; --i) {
      d[i] = static_cast<uint8_t>(v % 10);
      v /= 10;
    }
  }

  // `fillLines`: how many ladder lines hold elements (the rest stay empty).
  void Fill(ProgramData& p, int fillLines = kLadderLines) {
    // Lines from fillLines on are not touched, so they are empty only if `p` came in with them
    // empty. fillLines must not exceed kLadderLines.
    for (int line = 0; line < fillLines; ++line) FillLine(p, line);
    for (auto& t : p.TimerTable) FillTimer(t);
    for (auto& c : p.CounterTable) FillCounter(c);
    for (auto& c : p.CompareTable) FillCompare(c);
    for (auto& h : p.HourMeterTable) FillHourMeter(h);
    for (auto& t : p.TimeSwitchTable) FillTimeSwitch(t);
    for (auto& a : p.AnalogTable) FillAnalog(a);
    for (auto& s : p.ScalingTable) FillScaling(s);
    for (auto& m : p.SoftTextTable) FillMessage(m);
    p.DeviceModelIndex = Pick(0, 15);
    for (auto& e : p.ExtModuleSelected) e = Pick(0, 1);
  }

  void FillLine(ProgramData& p, int line) {
    static constexpr ElementKind kContactKinds[] = {
        ElementKind::I, ElementKind::J, ElementKind::K, ElementKind::L, ElementKind::Q, ElementKind::U,
        ElementKind::V, ElementKind::W, ElementKind::M, ElementKind::T, ElementKind::C, ElementKind::A,
        ElementKind::P, ElementKind::H, ElementKind::TimeSwitch, ElementKind::Z};
    for (int k = 0; k < 3; ++k) {
      // Of six equal outcomes, 0 is a wire, 1 leaves the position empty and 2 to 5 place a
      // contact.
      const int choice = Pick(0, 5);
      int16_t element = kCellEmpty, number = kCellEmpty;
      if (choice == 0) {
        element = number = kCellWire;
      } else if (choice > 1) {
        // The upper bound is the last index of kContactKinds; change both together.
        const ElementKindInfo& info = KindInfo(kContactKinds[Pick(0, 15)]);
        element = Coin() ? info.noCode : info.ncCode;
        number = EncodeNumber(Pick(0, info.count - 1));
      }
      p.Cell(line, ContactElementColumn(k)) = element;
      p.Cell(line, ContactNumberColumn(k)) = number;
      // Any of the 16 arm combinations, drawn without regard to the neighbouring cells or lines.
      p.Cell(line, LinkColumn(k)) = static_cast<int16_t>(128 + Pick(0, 15));
    }
    // Half the lines get no coil. All three coil cells are emptied together, so no mode is left
    // without an element.
    if (Coin()) {
      p.Cell(line, kColCoilMode) = p.Cell(line, kColCoilElement) = p.Cell(line, kColCoilNumber) = kCellEmpty;
      return;
    }
    static constexpr ElementKind kCoilKinds[] = {ElementKind::Q, ElementKind::U, ElementKind::V,
                                                 ElementKind::W, ElementKind::M, ElementKind::T,
                                                 ElementKind::C, ElementKind::H, ElementKind::X};
    const ElementKindInfo& info = KindInfo(kCoilKinds[Pick(0, 8)]);
    int16_t mode = CoilContactor;
    // The mode is drawn from those listed for the kind; only M gets the retentive ones here.
    switch (info.kind) {
      case ElementKind::T: mode = Coin() ? CoilTrigger : CoilReset; break;
      case ElementKind::C: {
        const int16_t modes[] = {CoilCount, CoilDirection, CoilReset};
        mode = modes[Pick(0, 2)];
        break;
      }
      case ElementKind::H: {
        const int16_t modes[] = {CoilEnable, CoilReset, CoilResetAll};
        mode = modes[Pick(0, 2)];
        break;
      }
      case ElementKind::X: mode = CoilContactor; break;
      case ElementKind::M: {
        const int16_t modes[] = {CoilContactor, CoilImpulse, CoilSet, CoilReset,
                                 CoilImpulseRetentive, CoilSetRetentive, CoilResetRetentive};
        mode = modes[Pick(0, 6)];
        break;
      }
      default: {
        const int16_t modes[] = {CoilContactor, CoilImpulse, CoilSet, CoilReset};
        mode = modes[Pick(0, 3)];
        break;
      }
    }
    p.Cell(line, kColCoilMode) = mode;
    p.Cell(line, kColCoilElement) = info.noCode;
    p.Cell(line, kColCoilNumber) = EncodeNumber(Pick(0, info.count - 1));
  }

  // Base 0 is one number of four digits. The other bases are two pairs, the second limited to 59:
  // 45 and 7 give 4 5 0 7.
  void TimerPreset(uint8_t* d, int base) {
    if (base == 0) {
      Digits(Pick(0, 9999), d, 4);
    } else {
      Digits(Pick(0, 99), d, 2);
      Digits(Pick(0, 59), d + 2, 2);
    }
  }

  void FillTimer(std::array<uint8_t, kTimerCols>& t) {
    const int base1 = Pick(0, 2), base2 = Pick(0, 2);
    t[0] = static_cast<uint8_t>(Pick(0, 3));
    // One byte holds both time bases, the second in the high half: base2 1 and base1 2 give 0x12.
    // Each preset below must be drawn with its own base, or its second pair could exceed 59.
    t[1] = static_cast<uint8_t>(base2 << 4 | base1);
    t[2] = static_cast<uint8_t>(Pick(0, 13));
    TimerPreset(&t[3], base1);
    TimerPreset(&t[7], base2);
  }

  void FillCounter(std::array<uint8_t, kCounterCols>& c) {
    // Bits 0 and 1, bit 4 and bits 5 to 7 are separate fields; the largest draw is 3 + 16 + 128 =
    // 147, which still fits the byte.
    c[0] = static_cast<uint8_t>(Pick(0, 3) | (Coin() ? 0x10 : 0) | Pick(0, 4) << 5);
    Digits(Pick(0, 99999), &c[1]);
    Digits(Pick(1, 65535), &c[6]);
    Digits(Pick(1, 65535), &c[11]);
  }

  void FillCompare(std::array<uint8_t, kCompareCols>& c) {
    const bool absolute = Coin();
    // The flag in bit 3 also decides byte 6 below: when it is set, the high half of that byte
    // stays 0.
    c[0] = static_cast<uint8_t>(Pick(0, 3) | (absolute ? 0x08 : 0) | Pick(0, 5) << 4);
    Digits(Pick(0, 99999), &c[1]);
    c[6] = static_cast<uint8_t>(Pick(0, 15) | (absolute ? 0 : Pick(0, 15) << 4));
  }

  void FillHourMeter(std::array<uint8_t, kHourMeterCols>& h) {
    h[0] = static_cast<uint8_t>(Pick(0, 3) | Pick(0, 2) << 2);
    Digits(Pick(0, 99999), &h[1]);
  }

  void FillTimeSwitch(std::array<uint8_t, kTimeSwitchCols>& t) {
    t[0] = static_cast<uint8_t>(Pick(0, 3));
    t[1] = static_cast<uint8_t>(Pick(0, 127));
    t[2] = static_cast<uint8_t>(Pick(0, 127));
    t[3] = static_cast<uint8_t>(Pick(0, 23));
    t[4] = static_cast<uint8_t>(Pick(0, 59));
    t[5] = static_cast<uint8_t>(Pick(0, 23));
    t[6] = static_cast<uint8_t>(Pick(0, 59));
  }

  void FillAnalog(std::array<uint8_t, kAnalogCols>& a) {
    a[0] = static_cast<uint8_t>(Pick(0, 3) | Pick(0, 4) << 5);
    const int ref = Pick(-32768, 32767);
    // Taken as an int, so -32768 gives 32768 without overflow. The magnitude is split high byte
    // first and the sign is kept apart in a[5]: -300 is stored as 1, 44 and 45.
    const int magnitude = ref < 0 ? -ref : ref;
    a[1] = static_cast<uint8_t>(magnitude / 256);
    a[2] = static_cast<uint8_t>(magnitude % 256);
    a[3] = static_cast<uint8_t>(Pick(0, 7) << 1 | Pick(0, 8) << 4);
    // Bits 1 to 3 and 4 to 7 hold the two fields; bit 0 stays clear.
    a[4] = static_cast<uint8_t>(Pick(0, 5));
    a[5] = ref < 0 ? 45 : 0;
  }

  // Writes six bytes, the sign and then five digits: -32768 becomes 45 3 2 7 6 8. The two values
  // of a scaling row therefore start at 1 and 7.
  void SignedDigits(int v, uint8_t* signAndDigits) {
    signAndDigits[0] = v < 0 ? 45 : 0;
    Digits(v < 0 ? -v : v, signAndDigits + 1);
  }

  void FillScaling(std::array<uint8_t, kScalingCols>& s) {
    s[0] = static_cast<uint8_t>(Pick(0, 4));
    SignedDigits(Pick(-32768, 32767), &s[1]);
    SignedDigits(Pick(-32768, 32767), &s[7]);
  }

  // Plain characters (never the marker), blanks and items that fit their row.
  void FillMessage(std::array<uint8_t, kSoftTextBytes>& m) {
    if (Pick(0, 7) == 0) {
      m.fill(0);  // never edited
      return;
    }
    // The message is treated as three rows of 12 bytes, and no item runs over a row's end.
    for (int row = 0; row < 3; ++row) {
      int col = 0;
      while (col < 12) {
        uint8_t* cell = &m[row * 12 + col];
        // 0 to 3 choose an item, 4 and 5 a blank, the rest a character. An item that does not fit
        // in the row falls through to the blank, so the row is filled to exactly 12.
        const int what = Pick(0, 9);
        int width = 0;
        if (what == 0 && col + 7 <= 12) {
          const uint8_t type = Coin() ? 2 : 8;
          // The type sets the limits: type 2 has numbers up to 16 and parameter 0 or 1, type 8
          // numbers up to 4 and parameter 0 to 2. The trailing 32s blank the rest of the field,
          // which keeps later text out of it.
          const int bytes[] = {96, type, type == 2 ? Pick(1, 16) : Pick(1, 4), Pick(0, type == 2 ? 1 : 2), 32, 32, 32};
          for (int i = 0; i < 7; ++i) cell[i] = static_cast<uint8_t>(bytes[i]);
          width = 7;
        } else if (what == 1 && col + 5 <= 12) {
          const int bytes[] = {96, 1, Pick(1, 16), Pick(0, 2), 32};
          for (int i = 0; i < 5; ++i) cell[i] = static_cast<uint8_t>(bytes[i]);
          width = 5;
        } else if (what == 2 && col + 8 <= 12) {
          const bool analog = Coin();
          // Both variants are 8 bytes wide but differ in the third and fourth: type 4 has a number
          // and then 32, type 7 has 32 and then 0.
          const int bytes[] = {96, analog ? 4 : 7, analog ? Pick(1, 8) : 32, analog ? 32 : 0, 32, 32, 32, 32};
          for (int i = 0; i < 8; ++i) cell[i] = static_cast<uint8_t>(bytes[i]);
          width = 8;
        } else if (what == 3 && col + 5 <= 12) {
          const int bytes[] = {96, 7, 32, 1, 32};
          for (int i = 0; i < 5; ++i) cell[i] = static_cast<uint8_t>(bytes[i]);
          width = 5;
        } else if (what < 6) {
          *cell = 32;
          width = 1;
        } else {
          int c = Pick(33, 255);
          if (c == 96 || c == 128) c = 'a';  // the marker; the one code the device keeps for blank
          *cell = static_cast<uint8_t>(c);
          width = 1;
        }
        col += width;
      }
    }
  }

 private:
  std::mt19937 rng_;
};

}  // namespace mirvane::testing

/*
 * Builds one fixed ladder program in memory. AllCoils and ContactPool make flat lists first;
 * FullProgram then walks the grid, taking contacts by a stride through the pool and coils in list
 * order, and fills the block tables from formulas on the row index. No random or stored state is
 * involved, so repeated calls build equal programs. The coil list must hold an entry for each line
 * that takes a coil.
 */
#pragma once
// A full 250-line program that uses every block kind: all input rows, Z keys,
// 16 timers over the 14 modes, 16 counters, 16 compare counters, 4 hour
// meters, 12 analog functions, 16 time switches, every output row, 64 M
// relays with every coil function, soft-text coils, and a parallel branch in
// every tenth line. Shared by the scan and the run benchmarks.

#include "model/ProgramData.h"

#include <vector>

namespace mirvane::benchprog {

struct Coil {
  int16_t element;
  int number;  // zero-based
  int16_t function;
};

inline std::vector<Coil> AllCoils() {
  std::vector<Coil> coils;
  const int16_t outputFunctions[4] = {CoilContactor, CoilImpulse, CoilSet, CoilReset};
  for (int16_t letter : {81, 85, 86, 87}) {  // Q U V W
    for (int n = 0; n < 4; ++n) {
      for (int16_t f : outputFunctions) coils.push_back({letter, n, f});
    }
  }
  const int16_t relayFunctions[7] = {CoilContactor, CoilImpulse, CoilSet, CoilReset,
                                     CoilImpulseRetentive, CoilSetRetentive, CoilResetRetentive};
  // The seven functions rotate over the relays, one coil per relay: relay 9 gets entry 9 % 7 = 2,
  // CoilSet.
  for (int n = 0; n < 64; ++n) coils.push_back({77, n, relayFunctions[n % 7]});
  for (int n = 0; n < 16; ++n) {
    coils.push_back({84, n, CoilTrigger});
    coils.push_back({84, n, CoilReset});
    coils.push_back({67, n, CoilCount});
    coils.push_back({67, n, CoilDirection});
    coils.push_back({67, n, CoilReset});
  }
  for (int n = 0; n < 4; ++n) {
    coils.push_back({72, n, CoilEnable});
    coils.push_back({72, n, CoilReset});
    coils.push_back({72, n, CoilResetAll});
  }
  // Pads the list from 220 entries to 225, one per coil line: 250 lines less the 25 branch lines.
  // A shorter list would let FullProgram index past its end.
  for (int n = 0; coils.size() < 225; ++n) coils.push_back({88, n % 16, CoilContactor});
  return coils;
}

struct Contact {
  int16_t code;
  int number;
};

inline std::vector<Contact> ContactPool() {
  std::vector<Contact> pool;
  const auto add = [&](ElementKind kind, int count) {
    const ElementKindInfo& k = KindInfo(kind);
    for (int n = 0; n < count; ++n) {
      pool.push_back({k.noCode, n});
      // A kind with a zero ncCode adds only its noCode entries.
      if (k.ncCode) pool.push_back({k.ncCode, n});
    }
  };
  add(ElementKind::I, 8);
  add(ElementKind::J, 8);
  add(ElementKind::K, 8);
  add(ElementKind::L, 8);
  add(ElementKind::Z, 4);
  add(ElementKind::T, 16);
  add(ElementKind::C, 16);
  add(ElementKind::TimeSwitch, 16);
  add(ElementKind::Q, 4);
  add(ElementKind::U, 4);
  add(ElementKind::V, 4);
  add(ElementKind::W, 4);
  add(ElementKind::X, 16);
  add(ElementKind::H, 4);
  add(ElementKind::A, 12);
  add(ElementKind::P, 16);
  add(ElementKind::M, 64);
  return pool;
}

inline ProgramData FullProgram() {
  ProgramData p;
  p.DeviceModelIndex = 9;  // text display, analog inputs, day-mask time switches
  p.ExtModuleSelected = {1, 1, 1};
  const std::vector<Coil> coils = AllCoils();
  const std::vector<Contact> pool = ContactPool();
  const int16_t straight = kCellEmpty + kArmLeft + kArmRight;
  size_t nextCoil = 0;
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) {
      const Contact& c = pool[static_cast<size_t>(line * 3 + k * 101) % pool.size()];
      p.Cell(line, ContactElementColumn(k)) = c.code;
      p.Cell(line, ContactNumberColumn(k)) = EncodeNumber(c.number);
      p.Cell(line, LinkColumn(k)) = straight;
    }
    if (line % 10 == 9) {
      // A branch without coil joined into the line above at the first link.
      p.Cell(line - 1, LinkColumn(0)) = kCellEmpty + kArmLeft + kArmRight + kArmDown;
      p.Cell(line, LinkColumn(0)) = kCellEmpty + kArmLeft + kArmUp;
      // Erases the second and third contacts written just above, keeping the first contact and its
      // link. The continue leaves nextCoil alone, so no coil is skipped.
      for (int col = 3; col < kCellsPerLine; ++col) p.Cell(line, col) = kCellEmpty;
      continue;
    }
    const Coil& coil = coils[nextCoil++];
    p.Cell(line, kColCoilMode) = coil.function;
    p.Cell(line, kColCoilElement) = coil.element;
    p.Cell(line, kColCoilNumber) = EncodeNumber(coil.number);
  }
  for (int n = 0; n < kTimers; ++n) {
    auto& t = p.TimerTable[n];
    // With 14 modes for 16 timers, timers 14 and 15 repeat modes 0 and 1.
    t = {1, 0x00, static_cast<uint8_t>(n % 14), 0, 0, static_cast<uint8_t>(n % 3), 5, 0, 0, 1, 0};
  }
  for (int n = 0; n < kCounters; ++n) {
    p.CounterTable[n] = {static_cast<uint8_t>(1 | ((n % 3) << 5)), 0, 0, 0, 1, static_cast<uint8_t>(n % 10),
                         0, 0, 0, 1, 1, 0, 0, 0, 0, 3};
  }
  for (int n = 0; n < kCompares; ++n) {
    // The last byte holds n in the low nibble and 15 - n in the high one, which can never be
    // equal: n = 3 gives 0xC3.
    p.CompareTable[n] = {static_cast<uint8_t>(1 | ((n % 2) ? 0x08 : 0) | ((n % 6) << 4)), 0, 0, 0, 0,
                         static_cast<uint8_t>(n % 10), static_cast<uint8_t>(n | ((15 - n) << 4))};
  }
  for (int n = 0; n < kHourMeters; ++n) p.HourMeterTable[n] = {static_cast<uint8_t>(1 | (n % 3) << 2), 0, 0, 0, 1, 0};
  for (int n = 0; n < kTimeSwitches; ++n) {
    // Each mask has a single bit, the second two places further on modulo 7: row 6 gives 0x40 and
    // 0x02.
    p.TimeSwitchTable[n] = {1, static_cast<uint8_t>(1 << (n % 7)), static_cast<uint8_t>(1 << ((n + 2) % 7)),
                            static_cast<uint8_t>(n), 30, static_cast<uint8_t>((n + 5) % 24), 0};
  }
  for (int n = 0; n < kAnalogs; ++n) {
    // Packed below into the high nibble, beside n % 8 shifted left by one: row 2 gives 0x34, row 3
    // gives 0x86.
    const int f2 = n % 2 ? 8 : (n + 1) % 8;
    p.AnalogTable[n] = {static_cast<uint8_t>(1 | (2 << 5)), 0x01, 0xF4, static_cast<uint8_t>(((n % 8) << 1) | (f2 << 4)),
                        static_cast<uint8_t>(n % 6), 0};
  }
  return p;
}

}  // namespace mirvane::benchprog

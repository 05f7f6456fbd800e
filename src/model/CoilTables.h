#pragma once
// For every coil input of every element, the OR3 group (rung) that drives it,
// or kNoRung. Indexed by the zero-based element number. Filled by the
// compiler's coil assignment, read by every scan of a run.

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int16_t kNoRung = 255;

struct CoilTables {
  // Q, U, V, W outputs: contactor, impulse, set, reset.
  std::array<int16_t, 4> QD{}, QP{}, QS{}, QR{};
  std::array<int16_t, 4> UD{}, UP{}, US{}, UR{};
  std::array<int16_t, 4> VD{}, VP{}, VS{}, VR{};
  std::array<int16_t, 4> WD{}, WP{}, WS{}, WR{};
  // M relays: contactor, impulse (and retentive impulse), set (and retentive), reset (and retentive).
  std::array<int16_t, 64> MD{}, MP{}, MS{}, MR{};
  // Timers: trigger, reset.
  std::array<int16_t, 16> TT{}, RT{};
  // Soft text messages: trigger, reset.
  std::array<int16_t, 16> XT{}, XR{};
  // Counters: count, reset, direction.
  std::array<int16_t, 16> CC{}, RC{}, DC{};
  // Hour meters: enable, reset, reset all.
  std::array<int16_t, 4> EH{}, RH{}, AH{};

  CoilTables() { Reset(); }
  void Reset();
};

// Sets every entry of the 30 coil tables to kNoRung.
void ResetCoilTables(CoilTables& tables);

// One table of the set, for code that walks them generically (the dump).
struct CoilTableRef {
  const char* name;
  int16_t* entries;
  int size;
};
struct ConstCoilTableRef {
  const char* name;
  const int16_t* entries;
  int size;
};

// The table that a coil of element code `element` (the coil element cell) with
// coil function `function` (the coil function cell) feeds; entries == nullptr
// when the pair has no table.
CoilTableRef CoilTableFor(CoilTables& tables, int function, int element);
ConstCoilTableRef CoilTableFor(const CoilTables& tables, int function, int element);
ConstCoilTableRef CoilTableByName(const CoilTables& tables, const char* name);

}  // namespace mirvane

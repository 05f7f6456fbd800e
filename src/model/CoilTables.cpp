/*
 * Finds the rung table that belongs to a coil, either from its function and element codes or from
 * the table's name, and resets all tables to kNoRung. The results are small references that point
 * into the CoilTables object, so they copy nothing and are valid only as long as that object.
 * Resetting and the lookup by name both walk the list in ForEachTable, while the lookup by codes
 * has its own switch, so a new table has to be entered in both.
 */
#include "model/CoilTables.h"

#include <cstring>

namespace mirvane {

namespace {

// The length comes from the array type, so a reference cannot carry a wrong size.
template <size_t N>
CoilTableRef Ref(const char* name, std::array<int16_t, N>& t) {
  return {name, t.data(), static_cast<int>(N)};
}

// Every table with its name, in declaration order.
template <typename Tables, typename Fn>
void ForEachTable(Tables& t, Fn fn) {
  // Each name must match its member, since CoilTableByName relies on the pairing. A table missing
  // from this list would keep the zeros of its initialiser after construction, and 0 is not
  // kNoRung.
  fn("QD", t.QD); fn("QP", t.QP); fn("QS", t.QS); fn("QR", t.QR);
  fn("UD", t.UD); fn("UP", t.UP); fn("US", t.US); fn("UR", t.UR);
  fn("VD", t.VD); fn("VP", t.VP); fn("VS", t.VS); fn("VR", t.VR);
  fn("WD", t.WD); fn("WP", t.WP); fn("WS", t.WS); fn("WR", t.WR);
  fn("MD", t.MD); fn("MP", t.MP); fn("MS", t.MS); fn("MR", t.MR);
  fn("TT", t.TT); fn("RT", t.RT);
  fn("XT", t.XT); fn("XR", t.XR);
  fn("CC", t.CC); fn("RC", t.RC); fn("DC", t.DC);
  fn("EH", t.EH); fn("RH", t.RH); fn("AH", t.AH);
}

}  // namespace

void CoilTables::Reset() {
  // The lambda is generic because the arrays have different lengths: 4, 16 or 64 entries.
  ForEachTable(*this, [](const char*, auto& table) { table.fill(kNoRung); });
}

void ResetCoilTables(CoilTables& tables) { tables.Reset(); }

// Both codes are plain ints and some numbers occur in both roles, so swapped arguments still
// compile: 84 is the trigger function and also element T, 67 is count and also element C. Function
// 82 with element 67 gives RC; the other way round finds no table.
CoilTableRef CoilTableFor(CoilTables& t, int function, int element) {
  // Coil function cell values.
  constexpr int kContactor = 148, kImpulse = 149, kImpulseRet = 150, kSet = 83, kSetRet = 151,
                kReset = 82, kResetRet = 152, kTrigger = 84, kCount = 67, kDirection = 68,
                kEnable = 69, kResetAll = 65;
  constexpr CoilTableRef kNone{nullptr, nullptr, 0};
  // The four output kinds share one pattern: contactor, impulse, set, reset.
  auto output = [&](const char* d, auto& D, const char* p, auto& P, const char* s, auto& S,
                    const char* r, auto& R) -> CoilTableRef {
    // Unlike M below, the outputs have no retentive forms: function 150, 151 or 152 ends in the
    // default and gives no table.
    switch (function) {
      case kContactor: return Ref(d, D);
      case kImpulse: return Ref(p, P);
      case kSet: return Ref(s, S);
      case kReset: return Ref(r, R);
      default: return kNone;
    }
  };
  switch (element) {
    case 81: return output("QD", t.QD, "QP", t.QP, "QS", t.QS, "QR", t.QR);
    case 85: return output("UD", t.UD, "UP", t.UP, "US", t.US, "UR", t.UR);
    case 86: return output("VD", t.VD, "VP", t.VP, "VS", t.VS, "VR", t.VR);
    case 87: return output("WD", t.WD, "WP", t.WP, "WS", t.WS, "WR", t.WR);
    case 77:  // M: the retentive forms share the tables of the plain ones
      switch (function) {
        case kContactor: return Ref("MD", t.MD);
        case kImpulse: case kImpulseRet: return Ref("MP", t.MP);
        case kSet: case kSetRet: return Ref("MS", t.MS);
        case kReset: case kResetRet: return Ref("MR", t.MR);
        default: return kNone;
      }
    case 84:  // T
      if (function == kTrigger) return Ref("TT", t.TT);
      if (function == kReset) return Ref("RT", t.RT);
      return kNone;
    case 88:  // X
      // The trigger table of X is fed by the contactor function; kTrigger gives no table here,
      // unlike for T.
      if (function == kContactor) return Ref("XT", t.XT);
      if (function == kReset) return Ref("XR", t.XR);
      return kNone;
    case 67:  // C
      if (function == kCount) return Ref("CC", t.CC);
      if (function == kReset) return Ref("RC", t.RC);
      if (function == kDirection) return Ref("DC", t.DC);
      return kNone;
    case 72:  // H
      if (function == kEnable) return Ref("EH", t.EH);
      if (function == kReset) return Ref("RH", t.RH);
      if (function == kResetAll) return Ref("AH", t.AH);
      return kNone;
    default:
      return kNone;
  }
}

ConstCoilTableRef CoilTableFor(const CoilTables& tables, int function, int element) {
  // The lookup only hands out a pointer; nothing is written through it here.
  const CoilTableRef r = CoilTableFor(const_cast<CoilTables&>(tables), function, element);
  // Handing the pointer on as const gives the caller back the read-only view that the cast
  // removed.
  return {r.name, r.entries, r.size};
}

// The match is exact, including case, and name must not be null because strcmp reads it. An
// unknown name leaves entries null, which callers have to test.
ConstCoilTableRef CoilTableByName(const CoilTables& tables, const char* name) {
  ConstCoilTableRef found{nullptr, nullptr, 0};
  // The walk cannot stop early, so once a table is found the test on entries skips the remaining
  // comparisons.
  ForEachTable(tables, [&](const char* n, const auto& table) {
    if (!found.entries && std::strcmp(n, name) == 0) {
      // The name returned is the literal from the list, not the caller's pointer, so the caller's
      // string need not outlive the result.
      found = {n, table.data(), static_cast<int>(table.size())};
    }
  });
  return found;
}

}  // namespace mirvane

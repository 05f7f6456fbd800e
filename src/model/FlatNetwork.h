#pragma once
// The compiled network as one flat list that a scan walks without looking
// anything up or checking anything, with the checks a scan of the tables
// makes on every element (counts, Dev IDs, group and term numbers) made once
// here instead. Built from the tables by the first scan after a compile, not
// by the compile itself: checks and transfers compile too, and only a run
// scans.
//
// The list holds OR groups only, level by level (OR1, OR2, then the rungs:
// the OR3 groups, in their order), each group reading only groups of earlier
// levels. Group n ORs its inputs; an input ANDs three operands, each a
// signal-image entry, the always-off operand or the result of a group of an
// earlier level, and is padded with the always-on Dev ID (set by every scan
// before the network). A scan keeps the image and the groups' results side by
// side, so every operand is read the same way. Each group has a first input (a
// rung without any takes an always-off one) and may have further ones; since
// no group reads another of its own level, a level takes the first inputs of
// all its groups and then ORs in the further ones, with no bookkeeping per group.
//
// Each AND term becomes an input of the OR group that takes it. A group with
// one input that only one input reads is folded into that input (its operands
// join the reader's); groups no rung depends on, inputs that are always off
// and operands of the always-on Dev ID are left out. Whatever a scan of the
// tables skips (a Dev ID outside the image, a group or term number outside its
// table, inputs past the end of the input table) is left out too, and what it
// reads as off (a group past its level's count) is off here.
//
// The coil list drives the M relays that have coils and every Q, U, V and W
// output (one without coils is switched off). Each element has one coil
// entry and a coil reads and writes only its own element's entries, so the
// entries need no order among themselves: they are kept in three runs by what
// the element's coils can do, and a scan takes each run in a loop of its own.
// An M relay without coils keeps its state and has no entry.

#include <array>
#include <cstdint>
#include <memory>

namespace mirvane {

struct CompiledNetwork;

constexpr int kFlatMaxGroups = 3 * 250;
constexpr int kFlatMaxInputs = 3 * 250;
constexpr int kFlatLevels = 3;
constexpr int kFlatInputOperands = 3;

// Operands 0..500 are the signal-image entries of those Dev IDs.
constexpr int kFlatOperandOff = 501;                         // always off
constexpr int kFlatFirstGroupOperand = kFlatOperandOff + 1;  // + n: the result of group n
constexpr int kFlatOperands = kFlatFirstGroupOperand + kFlatMaxGroups;

struct FlatInput {
  std::array<uint16_t, kFlatInputOperands> operands{};  // padded with the always-on Dev ID
};

// A further input of group `group`.
struct FlatExtraInput {
  uint16_t group = 0;
  FlatInput input;
};

// Rung numbers of a coil: 0..249, or these two.
constexpr uint8_t kFlatRungOff = 250;  // no coil of this function, or its rung never conducts
constexpr uint8_t kFlatRungOn = 251;   // always on: an output without coils is reset
constexpr int kFlatRungStates = 252;

// The runs of the coil list, by what drives the element besides its reset
// and set coils, which stand over it (reset over set):
enum FlatCoilRun {
  kFlatCoilsSetReset,   // nothing: the element keeps its state
  kFlatCoilsContactor,  // a contactor coil; an impulse coil beside it counts for nothing
  kFlatCoilsImpulse,    // an impulse coil, which toggles the element when its rung comes on
  kFlatCoilRuns,
};

struct FlatCoil {
  uint16_t onDevId = 0;
  uint16_t ncDevId = 0;
  uint8_t reset = kFlatRungOff;
  uint8_t set = kFlatRungOff;
  uint8_t drive = kFlatRungOff;  // the contactor's or the impulse coil's rung, by the run
};

constexpr int kFlatMaxCoils = 64 + 4 * 4;

struct FlatNetwork {
  // False when an OR2 or OR3 group takes an AND term at or past its level's
  // term count: a scan of the tables reads what an earlier scan left in that
  // term's state, which no list built from this network alone can give, so
  // such a network is scanned from its tables.
  bool PassesPreChecks = true;

  // The level counts the list was built from. Counts that differ mean the
  // tables were written since, without a compile, and the list is built again.
  std::array<int16_t, 5> SourceCounts{};

  std::array<int16_t, kFlatLevels> LevelGroups{};  // the last level's are the rungs, 0..250; rungs past them are off
  std::array<int16_t, kFlatLevels> LevelExtraInputs{};
  std::array<int16_t, kFlatCoilRuns> CoilCounts{};  // the runs follow each other in Coils

  std::array<FlatInput, kFlatMaxGroups> FirstInputs{};       // one per group, in group order
  std::array<FlatExtraInput, kFlatMaxInputs> ExtraInputs{};  // level by level
  std::array<FlatCoil, kFlatMaxCoils> Coils{};
};

// The level counts of `net` (OR1, AND1, OR2, AND2, OR3).
std::array<int16_t, 5> NetworkLevelCounts(const CompiledNetwork& net);

// Builds the flat form of the tables of `net`.
FlatNetwork BuildFlatNetwork(const CompiledNetwork& net);

// Where a compiled network keeps its flat form, outside the tables so that the
// network stays as small as its tables: built on first use, kept until a
// compile marks it stale or the tables' counts change. A copy of a network
// starts without one and builds its own.
class FlatNetworkCache {
 public:
  FlatNetworkCache() = default;
  FlatNetworkCache(const FlatNetworkCache&) {}
  FlatNetworkCache& operator=(const FlatNetworkCache&) {
    MarkStale();
    return *this;
  }

  void MarkStale() { stale_ = true; }

  // The flat form of the tables of `net`, whose cache this is.
  const FlatNetwork& For(const CompiledNetwork& net);

  // Keeps `list` as the flat form, as if built from the tables: for tests.
  void Keep(const FlatNetwork& list);

 private:
  std::unique_ptr<FlatNetwork> list_;
  bool stale_ = true;
};

// The flat form of `net`: net.Flat.For(net).
const FlatNetwork& CurrentFlatNetwork(const CompiledNetwork& net);

}  // namespace mirvane

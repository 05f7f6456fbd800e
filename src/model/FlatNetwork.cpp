#include "model/FlatNetwork.h"

#include "model/CompiledNetwork.h"
#include "model/DevIds.h"

#include <algorithm>

namespace mirvane {

static_assert(kFlatMaxGroups == 3 * kNetworkTableSize && kFlatMaxInputs == 3 * kNetworkTableSize);
static_assert(kFlatRungOff >= kNetworkTableSize, "a rung number past every rung");
static_assert(kFlatOperandOff == kSignalImageSize, "the image's entries, then the always-off operand");
static_assert(kSigAlwaysOn < kSignalImageSize && kFlatOperands <= 65536);

namespace {

int LevelCount(int16_t count) { return std::clamp<int>(count, 0, kNetworkTableSize); }

bool InImage(int devId) { return devId >= 0 && devId < kSignalImageSize; }

// An input as the tables give it: a state (always off, always on or the
// result of a group) AND up to three entries, padded with the always-on Dev ID.
constexpr int kStateOff = 0;
constexpr int kStateOn = 1;
constexpr int kFirstGroupState = 2;

struct RawInput {
  int state = kStateOff;
  std::array<uint16_t, kFlatInputOperands> devIds{};
};

bool IsGroup(int state) { return state >= kFirstGroupState; }
int GroupOf(int state) { return state - kFirstGroupState; }

// An input whose entries are all the always-on one.
RawInput StateInput(int state) {
  RawInput in;
  in.state = state;
  in.devIds.fill(kSigAlwaysOn);
  return in;
}

RawInput EntryInput(int state, int devId) {
  RawInput in = StateInput(state);
  in.devIds[0] = static_cast<uint16_t>(devId);
  return in;
}

// `outer` with the group it reads replaced by that group's one input
// `inner`: inner's state AND the entries of both. False when the group and
// the entries are more operands than an input holds.
bool Fold(const RawInput& inner, RawInput& outer) {
  RawInput folded = StateInput(inner.state);
  const int room = kFlatInputOperands - (IsGroup(inner.state) ? 1 : 0);
  int n = 0;
  auto add = [&folded, &n, room](uint16_t id) {
    const auto used = folded.devIds.begin() + n;
    if (id == kSigAlwaysOn || std::find(folded.devIds.begin(), used, id) != used) return true;
    if (n == room) return false;
    folded.devIds[static_cast<size_t>(n++)] = id;
    return true;
  };
  for (uint16_t id : inner.devIds) {
    if (!add(id)) return false;
  }
  for (uint16_t id : outer.devIds) {
    if (!add(id)) return false;
  }
  outer = folded;
  return true;
}

// The input as the scan reads it, with the groups numbered as emitted.
FlatInput Operands(const RawInput& in, const std::array<int16_t, kFlatMaxGroups>& index) {
  FlatInput out;
  out.operands.fill(kSigAlwaysOn);
  size_t n = 0;
  if (in.state == kStateOff) {
    out.operands[n++] = kFlatOperandOff;
  } else if (IsGroup(in.state)) {
    out.operands[n++] = static_cast<uint16_t>(kFlatFirstGroupOperand + index[static_cast<size_t>(GroupOf(in.state))]);
  }
  // An input as the tables give it holds one entry, and folding stops at a full input, so these fit.
  for (uint16_t id : in.devIds) {
    if (id != kSigAlwaysOn && n < out.operands.size()) out.operands[n++] = id;
  }
  return out;
}

// The groups and inputs as a scan of the tables meets them, one input per
// AND term or OR1 contact.
class RawList {
 public:
  // One OR level: groups take their inputs in turn from one table, as many as
  // each count says, until the table ends. `input(entry, &in)` gives the input
  // of a table entry, false when a scan skips the entry.
  template <typename Input>
  void OrLevel(int groupCount, const std::array<int16_t, kNetworkTableSize>& counts,
               const std::array<int16_t, kNetworkTableSize>& entries, Input input) {
    int k = 0;
    for (int g = 0; g < groupCount; ++g) {
      for (int i = 0; i < counts[static_cast<size_t>(g)] && k < kNetworkTableSize; ++i, ++k) {
        RawInput in;
        if (input(entries[static_cast<size_t>(k)], &in)) inputs[static_cast<size_t>(inputCount++)] = in;
      }
      end[static_cast<size_t>(groupCount_++)] = static_cast<int16_t>(inputCount);
    }
  }

  int Groups() const { return groupCount_; }
  int End(int g) const { return end[static_cast<size_t>(g)]; }

  std::array<int16_t, kFlatMaxGroups> end{};
  std::array<RawInput, kFlatMaxInputs> inputs{};
  int inputCount = 0;

 private:
  int groupCount_ = 0;
};

// Drops what never conducts and what no rung reads, folds single-input
// groups into their one reader, and writes what is left into `flat`. The
// groups of `raw` end their levels at `levelEnds`; the last level's are the rungs.
void Simplify(RawList& raw, const std::array<int, kFlatLevels>& levelEnds, FlatNetwork& flat) {
  const int groups = raw.Groups();
  const int firstRung = levelEnds[1];
  int extras = 0;
  std::array<bool, kFlatMaxGroups> off{};  // no input left: the group is always off
  std::array<bool, kFlatMaxGroups> live{};
  std::array<bool, kFlatMaxGroups> folded{};
  std::array<int16_t, kFlatMaxGroups> readers{};
  std::array<int16_t, kFlatMaxGroups> begin{};

  // Inputs that are always off add nothing to their group.
  int kept = 0;
  for (int g = 0, from = 0; g < groups; ++g) {
    const int to = raw.End(g);
    begin[static_cast<size_t>(g)] = static_cast<int16_t>(kept);
    for (int k = from; k < to; ++k) {
      const RawInput in = raw.inputs[static_cast<size_t>(k)];
      if (in.state == kStateOff || (IsGroup(in.state) && off[static_cast<size_t>(GroupOf(in.state))])) continue;
      raw.inputs[static_cast<size_t>(kept++)] = in;
    }
    raw.end[static_cast<size_t>(g)] = static_cast<int16_t>(kept);
    off[static_cast<size_t>(g)] = kept == begin[static_cast<size_t>(g)];
    from = to;
  }

  // What the rungs depend on, from the last group back.
  for (int g = groups - 1; g >= 0; --g) {
    if (g < firstRung && !live[static_cast<size_t>(g)]) continue;
    live[static_cast<size_t>(g)] = true;
    for (int k = begin[static_cast<size_t>(g)]; k < raw.End(g); ++k) {
      const int state = raw.inputs[static_cast<size_t>(k)].state;
      if (IsGroup(state)) {
        live[static_cast<size_t>(GroupOf(state))] = true;
        ++readers[static_cast<size_t>(GroupOf(state))];
      }
    }
  }

  // A group read once with one input becomes part of its reader.
  for (int g = 0; g < groups; ++g) {
    if (!live[static_cast<size_t>(g)]) continue;
    for (int k = begin[static_cast<size_t>(g)]; k < raw.End(g); ++k) {
      RawInput& in = raw.inputs[static_cast<size_t>(k)];
      if (!IsGroup(in.state)) continue;
      const int x = GroupOf(in.state);
      if (readers[static_cast<size_t>(x)] != 1 || raw.End(x) - begin[static_cast<size_t>(x)] != 1) continue;
      if (Fold(raw.inputs[static_cast<size_t>(begin[static_cast<size_t>(x)])], in))
        folded[static_cast<size_t>(x)] = true;
    }
  }

  std::array<int16_t, kFlatMaxGroups> index{};
  int16_t emitted = 0;
  for (int g = 0; g < groups; ++g) {
    if (!live[static_cast<size_t>(g)] || folded[static_cast<size_t>(g)]) continue;
    const int level = g < levelEnds[0] ? 0 : g < levelEnds[1] ? 1 : 2;
    index[static_cast<size_t>(g)] = emitted;
    ++flat.LevelGroups[static_cast<size_t>(level)];
    // A rung without inputs takes an always-off one, so that every group has a first.
    FlatInput first = Operands(StateInput(kStateOff), index);
    for (int k = begin[static_cast<size_t>(g)]; k < raw.End(g); ++k) {
      const FlatInput in = Operands(raw.inputs[static_cast<size_t>(k)], index);
      if (k == begin[static_cast<size_t>(g)]) {
        first = in;
      } else {
        const int x = extras++;
        flat.ExtraInputs[static_cast<size_t>(x)] = {static_cast<uint16_t>(emitted), in};
        ++flat.LevelExtraInputs[static_cast<size_t>(level)];
      }
    }
    flat.FirstInputs[static_cast<size_t>(emitted++)] = first;
  }
}

// The coil list's runs as they are found, joined at the end.
struct CoilRuns {
  std::array<std::array<FlatCoil, kFlatMaxCoils>, kFlatCoilRuns> coils{};
  std::array<int, kFlatCoilRuns> counts{};
};

// The coils of one element; an element without coils is left alone, or
// switched off when `offWhenUndriven`.
void AddCoil(const FlatNetwork& flat, CoilRuns& runs, int onDevId, int ncDevId, int16_t r, int16_t s, int16_t d,
             int16_t p, bool offWhenUndriven) {
  // A rung past the last one is off in every scan, as is the number of a missing coil.
  const int rungs = flat.LevelGroups[kFlatLevels - 1];
  auto rung = [rungs](int16_t n) { return n >= 0 && n < rungs ? static_cast<uint8_t>(n) : kFlatRungOff; };
  FlatCoil c;
  c.onDevId = static_cast<uint16_t>(onDevId);
  c.ncDevId = static_cast<uint16_t>(ncDevId);
  int run = kFlatCoilsSetReset;
  if (r == kNoRung && s == kNoRung && d == kNoRung && p == kNoRung) {
    if (!offWhenUndriven) return;
    c.reset = kFlatRungOn;
  } else {
    c.reset = rung(r);
    c.set = rung(s);
    if (d != kNoRung) {
      // An impulse coil beside a contactor counts for nothing.
      run = kFlatCoilsContactor;
      c.drive = rung(d);
    } else if (rung(p) != kFlatRungOff) {
      run = kFlatCoilsImpulse;
      c.drive = rung(p);
    }
  }
  runs.coils[static_cast<size_t>(run)][static_cast<size_t>(runs.counts[static_cast<size_t>(run)]++)] = c;
}

void AddCoils(const CoilTables& t, FlatNetwork& flat) {
  CoilRuns runs;
  for (int n = 0; n < 64; ++n) AddCoil(flat, runs, kSigM + n, kSigMNc + n, t.MR[n], t.MS[n], t.MD[n], t.MP[n], false);
  for (int n = 0; n < 4; ++n) AddCoil(flat, runs, kSigQ + n, kSigQNc + n, t.QR[n], t.QS[n], t.QD[n], t.QP[n], true);
  for (int n = 0; n < 4; ++n) AddCoil(flat, runs, kSigU + n, kSigUNc + n, t.UR[n], t.US[n], t.UD[n], t.UP[n], true);
  for (int n = 0; n < 4; ++n) AddCoil(flat, runs, kSigV + n, kSigVNc + n, t.VR[n], t.VS[n], t.VD[n], t.VP[n], true);
  for (int n = 0; n < 4; ++n) AddCoil(flat, runs, kSigW + n, kSigWNc + n, t.WR[n], t.WS[n], t.WD[n], t.WP[n], true);
  auto out = flat.Coils.begin();
  for (size_t run = 0; run < kFlatCoilRuns; ++run) {
    out = std::copy_n(runs.coils[run].begin(), runs.counts[run], out);
    flat.CoilCounts[run] = static_cast<int16_t>(runs.counts[run]);
  }
}

}  // namespace

std::array<int16_t, 5> NetworkLevelCounts(const CompiledNetwork& net) {
  return {net.Or1Count, net.And1Count, net.Or2Count, net.And2Count, net.Or3Count};
}

FlatNetwork BuildFlatNetwork(const CompiledNetwork& net) {
  FlatNetwork flat;
  flat.SourceCounts = NetworkLevelCounts(net);
  const int or1 = LevelCount(net.Or1Count), and1 = LevelCount(net.And1Count);
  const int or2 = LevelCount(net.Or2Count), and2 = LevelCount(net.And2Count);
  const int or3 = LevelCount(net.Or3Count);

  RawList raw;
  raw.OrLevel(or1, net.Or1InputCount, net.Or1Inputs, [](int devId, RawInput* in) {
    *in = EntryInput(kStateOn, devId);
    return InImage(devId);
  });
  // The inputs of OR2 and OR3 groups are the AND terms of the level before:
  // the group feeding the term (off when it names no group of the level) AND
  // the term's Dev ID (off when it is outside the image).
  auto terms = [&flat](const std::array<int16_t, kTermTableSize>& table, int termCount, int firstGroup,
                       int groupCount) {
    return [&flat, &table, termCount, firstGroup, groupCount](int t, RawInput* in) {
      if (t < 0 || t >= kNetworkTableSize) return false;
      if (t >= termCount) {
        flat.PassesPreChecks = false;
        return false;
      }
      const int g = table[static_cast<size_t>(2 * t)];
      const int devId = table[static_cast<size_t>(2 * t + 1)];
      if (!InImage(devId) || g < 0 || g >= groupCount) return false;
      *in = EntryInput(kFirstGroupState + firstGroup + g, devId);
      return true;
    };
  };
  raw.OrLevel(or2, net.Or2InputCount, net.Or2Inputs, terms(net.And1Terms, and1, 0, or1));
  raw.OrLevel(or3, net.Or3InputCount, net.Or3Inputs, terms(net.And2Terms, and2, or1, or2));

  Simplify(raw, {or1, or1 + or2, or1 + or2 + or3}, flat);
  AddCoils(net.Coils, flat);
  return flat;
}

const FlatNetwork& FlatNetworkCache::For(const CompiledNetwork& net) {
  if (stale_ || list_->SourceCounts != NetworkLevelCounts(net)) Keep(BuildFlatNetwork(net));
  return *list_;
}

void FlatNetworkCache::Keep(const FlatNetwork& list) {
  if (!list_) list_ = std::make_unique<FlatNetwork>();
  *list_ = list;
  stale_ = false;
}

const FlatNetwork& CurrentFlatNetwork(const CompiledNetwork& net) { return net.Flat.For(net); }

}  // namespace mirvane

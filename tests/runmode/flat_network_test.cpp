// The scan walks the compiled network's flat form. These tests hold it to the
// scan of the tables it replaced: the network step alone against the
// reference copy (ReferenceNetwork.h) over hand-made and generated tables,
// sound and unsound; and whole scans of generated programs against scans of
// the same programs from their tables, state for state.

#include "check/Compiler.h"
#include "model/ProgramOps.h"
#include "runmode/RunControl.h"
#include "runmode/Scan.h"
#include "ReferenceNetwork.h"
#include "support/RandomProgram.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace mirvane {
namespace {

using testing::RandomProgramMaker;
using testing::ReferenceNetworkStep;

template <typename T, size_t N>
bool SameBytes(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(T) * N) == 0;
}

template <size_t N>
std::string FirstDifference(const char* name, const std::array<int16_t, N>& a, const std::array<int16_t, N>& b) {
  for (size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) {
      return std::string(name) + "[" + std::to_string(i) + "] " + std::to_string(a[i]) + " against " +
             std::to_string(b[i]);
    }
  }
  return {};
}

// Empty when the two run states are the same in everything a scan leaves for
// the next scan, the blocks and the windows; the states of the four inner
// levels are a scan's own working values and are not compared.
std::string RunStateDifference(const RunState& a, const RunState& b) {
  std::string d = FirstDifference("image", a.Image.entries, b.Image.entries);
  if (d.empty()) d = FirstDifference("rung", a.Or3State, b.Or3State);
  if (d.empty()) d = FirstDifference("previous rung", a.PrevOr3State, b.PrevOr3State);
  if (!d.empty()) return d;
  const TimerRunState& t = a.Timers;
  const TimerRunState& u = b.Timers;
  if (!SameBytes(t.TimerState, u.TimerState) || !SameBytes(t.TimerStart, u.TimerStart) ||
      !SameBytes(t.TimerValue, u.TimerValue) || !SameBytes(t.TimerPreset1Sec, u.TimerPreset1Sec) ||
      !SameBytes(t.TimerPreset2Sec, u.TimerPreset2Sec) || !SameBytes(t.TimerEdgeLatch, u.TimerEdgeLatch) ||
      !SameBytes(t.TimerTrailFlag, u.TimerTrailFlag) || !SameBytes(t.TimerBaseChanged, u.TimerBaseChanged) ||
      !SameBytes(t.TimerPresetChanged, u.TimerPresetChanged) || !SameBytes(t.TimerPhaseShown, u.TimerPhaseShown)) {
    return "timers";
  }
  const CounterRunState& c = a.Counters;
  const CounterRunState& e = b.Counters;
  if (!SameBytes(c.CounterPulses, e.CounterPulses) || !SameBytes(c.CounterCount, e.CounterCount) ||
      !SameBytes(c.CounterValue, e.CounterValue) || !SameBytes(c.CounterSetPoint, e.CounterSetPoint) ||
      !SameBytes(c.CounterSetPointDecimals, e.CounterSetPointDecimals) ||
      !SameBytes(c.CounterPresetScaled, e.CounterPresetScaled)) {
    return "counters";
  }
  const HourMeterRunState& h = a.HourMeters;
  const HourMeterRunState& i = b.HourMeters;
  if (!SameBytes(h.HourMeterState, i.HourMeterState) || !SameBytes(h.HourMeterPresetSec, i.HourMeterPresetSec) ||
      !SameBytes(h.HourMeterValue, i.HourMeterValue) || !SameBytes(h.HourMeterSecondAcc, i.HourMeterSecondAcc) ||
      !SameBytes(h.HourMeterStart1, i.HourMeterStart1) || !SameBytes(h.HourMeterStart2, i.HourMeterStart2)) {
    return "hour meters";
  }
  if (!SameBytes(a.RetentiveMList, b.RetentiveMList)) return "retentive list";
  if (!SameBytes(a.AnalogInputs, b.AnalogInputs)) return "analog inputs";
  const DecodedScaling& s = a.Scaling;
  const DecodedScaling& r = b.Scaling;
  if (s.source != r.source || s.decoded != r.decoded || s.errors != r.errors) return "scaling";
  for (size_t ch = 0; ch < s.bounds.size(); ++ch) {
    if (s.bounds[ch].has_value() != r.bounds[ch].has_value() ||
        (s.bounds[ch] && (std::memcmp(&s.bounds[ch]->min, &r.bounds[ch]->min, sizeof(float)) != 0 ||
                          std::memcmp(&s.bounds[ch]->max, &r.bounds[ch]->max, sizeof(float)) != 0))) {
      return "scaling bounds";
    }
  }
  return {};
}

// ---- the network step alone ----
//
// A program without used blocks or coils, scanned in the device mode: the
// network step then reads the image the test wrote, with the time switches
// cleared and the always-on entry set, and afterwards only the outputs no coil
// drives are switched off.

struct NetworkOnly {
  ProgramData program;  // empty ladder, no block used, a model without analog inputs
  RunState scanned;
  RunState reference;
  ManualRunClock clock;
  test::ScriptedPrompts prompts;

  // Both runs start from the same leftovers in every level's states, which a
  // network that fails the pre-checks reads.
  void SeedLeftovers(RandomProgramMaker& m) {
    for (auto* states : {&scanned.Or1State, &scanned.And1State, &scanned.Or2State, &scanned.And2State,
                         &scanned.Or3State, &scanned.PrevOr3State}) {
      for (auto& v : *states) v = static_cast<int16_t>(m.Coin());
    }
    reference = scanned;
  }

  // One scan of `image`; the failure message names what differs.
  ::testing::AssertionResult Scan(const CompiledNetwork& net, const SignalImage& image) {
    scanned.Image = image;
    reference.Image = image;
    const bool goesOn = RunScan(program, net, scanned, clock, ScanModeDevice, ScanIo{}, prompts);
    for (int n = 0; n < kTimeSwitches; ++n) reference.Image.SetPair(kSigTimeSwitch, kSigTimeSwitchNc, n, false);
    ReferenceNetworkStep(net, reference);
    for (const auto& [on, nc] : {std::pair{kSigQ, kSigQNc}, {kSigU, kSigUNc}, {kSigV, kSigVNc}, {kSigW, kSigWNc}}) {
      for (int n = 0; n < 4; ++n) reference.Image.SetPair(on, nc, n, false);
    }
    if (!goesOn) return ::testing::AssertionFailure() << "the scan stopped";
    if (!prompts.shown().empty()) return ::testing::AssertionFailure() << "the scan reported something";
    const std::string d = RunStateDifference(scanned, reference);
    if (!d.empty()) return ::testing::AssertionFailure() << d;
    return ::testing::AssertionSuccess();
  }
};

SignalImage RandomImage(RandomProgramMaker& m) {
  SignalImage image;
  for (auto& e : image.entries) e = static_cast<int16_t>(m.Coin());
  return image;
}

// Values no table entry should hold; the scan of the tables skips or reads
// them as off.
int16_t OddValue(RandomProgramMaker& m) {
  static constexpr int16_t kOdd[] = {-32768, -251, -1, 250, 251, 255, 499, 500, 501, 502, 1000, 32767};
  return kOdd[m.Pick(0, static_cast<int>(std::size(kOdd)) - 1)];
}

struct TableShape {
  const char* name;
  int maxGroups;          // per level; above 250 counts run past the tables
  int maxInputs;          // per group
  int emptyGroupPercent;  // groups that take no input
  int oddPercent;         // entries outside their ranges, counts below 0
  int pastCountPercent;   // OR inputs naming a term at or past the term count (fails the pre-checks)
  bool expectChecked;
};

void FillOrLevel(RandomProgramMaker& m, const TableShape& shape, int16_t& count, std::array<int16_t, 250>& counts,
                 std::array<int16_t, 250>& inputs, const std::function<int16_t()>& input) {
  count = static_cast<int16_t>(m.Pick(0, shape.maxGroups));
  if (m.Pick(1, 100) <= shape.oddPercent) count = m.Coin() ? -3 : 300;
  for (auto& n : counts) {
    n = static_cast<int16_t>(m.Pick(1, 100) <= shape.emptyGroupPercent ? 0 : m.Pick(1, shape.maxInputs));
    if (m.Pick(1, 100) <= shape.oddPercent) n = m.Coin() ? -2 : 400;
  }
  for (auto& e : inputs) e = input();
}

void FillAndLevel(RandomProgramMaker& m, const TableShape& shape, int16_t& count, std::array<int16_t, 500>& terms,
                  int groupCount) {
  count = static_cast<int16_t>(m.Pick(1, std::min(shape.maxGroups, 250)));
  if (m.Pick(1, 100) <= shape.oddPercent) count = m.Coin() ? -1 : 270;
  for (size_t t = 0; t < 250; ++t) {
    terms[2 * t] = static_cast<int16_t>(m.Pick(0, std::max(groupCount, 1) - 1));
    terms[2 * t + 1] = static_cast<int16_t>(m.Pick(0, kSignalImageSize - 1));
    if (m.Pick(1, 100) <= shape.oddPercent) {
      // A group number past the level's count, or outside the tables.
      const int count = std::clamp(groupCount, 0, 250);
      terms[2 * t] = count < 250 && m.Coin() ? static_cast<int16_t>(m.Pick(count, 249)) : OddValue(m);
    }
    if (m.Pick(1, 100) <= shape.oddPercent) terms[2 * t + 1] = OddValue(m);
  }
}

CompiledNetwork RandomTables(RandomProgramMaker& m, const TableShape& shape) {
  CompiledNetwork net;
  auto dev = [&] { return m.Pick(1, 100) <= shape.oddPercent ? OddValue(m) : static_cast<int16_t>(m.Pick(0, 500)); };
  // A term of the level before: within the term count, or past it (but inside
  // the tables), or anything at all.
  auto term = [&](int termCount) {
    return [&m, &shape, termCount]() -> int16_t {
      const int count = std::clamp(termCount, 0, 250);
      if (count < 250 && m.Pick(1, 100) <= shape.pastCountPercent) return static_cast<int16_t>(m.Pick(count, 249));
      if (m.Pick(1, 100) <= shape.oddPercent) return m.Coin() ? int16_t{-1} : int16_t{250};
      return static_cast<int16_t>(count == 0 ? m.Pick(-2, -1) : m.Pick(0, count - 1));
    };
  };
  FillOrLevel(m, shape, net.Or1Count, net.Or1InputCount, net.Or1Inputs, dev);
  FillAndLevel(m, shape, net.And1Count, net.And1Terms, net.Or1Count);
  FillOrLevel(m, shape, net.Or2Count, net.Or2InputCount, net.Or2Inputs, term(net.And1Count));
  FillAndLevel(m, shape, net.And2Count, net.And2Terms, net.Or2Count);
  FillOrLevel(m, shape, net.Or3Count, net.Or3InputCount, net.Or3Inputs, term(net.And2Count));
  return net;
}

TEST(FlatNetwork, GeneratedTablesScanLikeTheReference) {
  const TableShape shapes[] = {
      {"sound", 250, 3, 0, 0, 0, true},
      {"empty rungs", 250, 2, 40, 0, 0, true},
      {"many parallel branches", 12, 250, 0, 0, 0, true},
      {"max sizes", 300, 250, 0, 0, 0, true},
      {"entries out of range", 250, 4, 10, 8, 0, true},
      {"fails the pre-checks", 250, 3, 10, 5, 6, false},
  };
  RandomProgramMaker m(20260311u);
  for (const TableShape& shape : shapes) {
    int unchecked = 0;
    for (int n = 0; n < 150; ++n) {
      const CompiledNetwork net = RandomTables(m, shape);
      const bool checked = CurrentFlatNetwork(net).PassesPreChecks;
      if (shape.expectChecked) {
        ASSERT_TRUE(checked) << shape.name << " " << n;
      }
      unchecked += !checked;
      NetworkOnly run;
      run.SeedLeftovers(m);
      for (int scan = 0; scan < 6; ++scan) {
        ASSERT_TRUE(run.Scan(net, RandomImage(m))) << shape.name << ", network " << n << ", scan " << scan;
      }
    }
    if (!shape.expectChecked) {
      EXPECT_GT(unchecked, 100) << shape.name;
    }
  }
}

// Networks at the edges, each with whether its flat form can stand in for it.
TEST(FlatNetwork, EdgeNetworksScanLikeTheReference) {
  struct Case {
    const char* name;
    std::function<void(CompiledNetwork&)> build;
    bool checked;
  };
  auto oneChain = [](CompiledNetwork& n, int groups) {
    // Group g of every level takes one input: Dev ID g, OR1 group g, OR2 group g.
    n.Or1Count = n.And1Count = n.Or2Count = n.And2Count = n.Or3Count = static_cast<int16_t>(groups);
    for (int g = 0; g < std::min(groups, 250); ++g) {
      n.Or1InputCount[g] = n.Or2InputCount[g] = n.Or3InputCount[g] = 1;
      n.Or1Inputs[g] = static_cast<int16_t>(g);
      n.Or2Inputs[g] = n.Or3Inputs[g] = static_cast<int16_t>(g);
      n.And1Terms[2 * g] = n.And2Terms[2 * g] = static_cast<int16_t>(g);
      n.And1Terms[2 * g + 1] = n.And2Terms[2 * g + 1] = kSigAlwaysOn;
    }
  };
  const std::vector<Case> cases = {
      {"no network at all", [](CompiledNetwork&) {}, true},
      {"250 rungs of one contact each", [&](CompiledNetwork& n) { oneChain(n, 250); }, true},
      {"counts past the tables",
       [&](CompiledNetwork& n) {
         oneChain(n, 250);
         n.Or1Count = n.Or3Count = 400;
       },
       true},
      {"negative counts",
       [&](CompiledNetwork& n) {
         oneChain(n, 40);
         n.Or2Count = -5;
         n.Or1InputCount[3] = -1;
       },
       true},
      {"rungs without inputs",
       [&](CompiledNetwork& n) {
         oneChain(n, 30);
         for (int g = 0; g < 30; g += 2) n.Or3InputCount[g] = 0;
         n.Or1InputCount[7] = 0;
       },
       true},
      {"one group of 250 parallel contacts",
       [](CompiledNetwork& n) {
         n.Or1Count = n.And1Count = n.Or2Count = n.And2Count = n.Or3Count = 1;
         n.Or1InputCount[0] = 250;
         for (int k = 0; k < 250; ++k) n.Or1Inputs[k] = static_cast<int16_t>(2 * k);
         n.Or2InputCount[0] = n.Or3InputCount[0] = 1;
         n.And1Terms[1] = n.And2Terms[1] = kSigAlwaysOn;
       },
       true},
      {"inputs past the end of the input table",
       [&](CompiledNetwork& n) {
         oneChain(n, 200);
         n.Or1InputCount[10] = 100;  // groups after it run out of table
         n.Or3InputCount[0] = 240;
       },
       true},
      {"a term whose group is past the level count",
       [&](CompiledNetwork& n) {
         oneChain(n, 20);
         n.Or1Count = 10;
         n.And1Terms[2 * 15] = 15;
       },
       true},
      {"Dev IDs and numbers outside the tables",
       [&](CompiledNetwork& n) {
         oneChain(n, 20);
         n.Or1Inputs[1] = -1;
         n.Or1Inputs[2] = kSignalImageSize;
         n.And1Terms[2 * 3] = 250;
         n.And2Terms[2 * 4 + 1] = 600;
         n.Or2Inputs[5] = -7;
         n.Or3Inputs[6] = 250;
       },
       true},
      {"an OR2 input past the AND1 count",
       [&](CompiledNetwork& n) {
         oneChain(n, 20);
         n.And1Count = 12;
       },
       false},
      {"an OR3 input past the AND2 count",
       [&](CompiledNetwork& n) {
         oneChain(n, 20);
         n.Or3Inputs[3] = 200;
       },
       false},
  };
  RandomProgramMaker m(77u);
  for (const Case& c : cases) {
    CompiledNetwork net;
    c.build(net);
    EXPECT_EQ(CurrentFlatNetwork(net).PassesPreChecks, c.checked) << c.name;
    NetworkOnly run;
    run.SeedLeftovers(m);
    for (int scan = 0; scan < 8; ++scan) ASSERT_TRUE(run.Scan(net, RandomImage(m))) << c.name << ", scan " << scan;
  }
}

// Tables written since the list was built, without a compile, are built
// again before the scan: a network made by hand, or one whose tables were
// replaced after its first scan.
TEST(FlatNetwork, TablesWrittenWithoutACompileAreBuiltAgain) {
  RandomProgramMaker m(5u);
  const TableShape sound{"sound", 250, 3, 0, 0, 0, true};
  for (int n = 0; n < 40; ++n) {
    CompiledNetwork net = RandomTables(m, sound);
    CompiledNetwork other = RandomTables(m, sound);
    const FlatNetwork& list = CurrentFlatNetwork(net);
    if (list.SourceCounts == NetworkLevelCounts(other)) continue;
    other.Flat.Keep(list);  // the list of another network
    NetworkOnly run;
    for (int scan = 0; scan < 4; ++scan) ASSERT_TRUE(run.Scan(other, RandomImage(m))) << n << ", scan " << scan;
  }
  CompiledNetwork byHand;
  byHand.Or1Count = byHand.And1Count = byHand.Or2Count = byHand.And2Count = byHand.Or3Count = 1;
  byHand.Or1InputCount[0] = byHand.Or2InputCount[0] = byHand.Or3InputCount[0] = 1;
  byHand.Or1Inputs[0] = kSigI;
  byHand.And1Terms[1] = byHand.And2Terms[1] = kSigAlwaysOn;
  NetworkOnly run;
  SignalImage image;
  image.SetPair(kSigI, kSigINc, 0, true);
  ASSERT_TRUE(run.Scan(byHand, image));
  EXPECT_EQ(run.scanned.Or3State[0], 1);
}

// The coil list carries the checks a scan makes on the coil tables: a
// missing coil, a rung number outside the tables and a rung past the last one
// never conduct, an output without coils is switched off, an M relay without
// coils is left alone, and an impulse coil counts only without a contactor.
// Each element has one entry, so the list is compared without its order.
TEST(FlatNetwork, CoilListTakesTheChecksOfTheScan) {
  using Coil = std::tuple<int, int, int, int, int, int, bool>;  // on, nc, reset, set, contactor, impulse, contactor?
  auto listOf = [](const FlatNetwork& f) {
    std::vector<Coil> list;
    size_t i = 0;
    for (int run = 0; run < kFlatCoilRuns; ++run) {
      for (int n = 0; n < f.CoilCounts[static_cast<size_t>(run)]; ++n, ++i) {
        const FlatCoil& c = f.Coils[i];
        const bool contactor = run == kFlatCoilsContactor;
        list.emplace_back(c.onDevId, c.ncDevId, c.reset, c.set, contactor ? c.drive : kFlatRungOff,
                          run == kFlatCoilsImpulse ? c.drive : kFlatRungOff, contactor);
      }
    }
    std::sort(list.begin(), list.end());
    return list;
  };
  constexpr int Off = kFlatRungOff, On = kFlatRungOn;
  struct Case {
    const char* name;
    std::array<int16_t, 4> m1;  // reset, set, contactor, impulse
    std::array<int16_t, 4> q1;
    std::vector<Coil> head;  // the list before the 15 outputs Q2..W4, none of which has a coil
  };
  const int16_t No = kNoRung;
  const std::vector<Case> cases = {
      {"no coils", {No, No, No, No}, {No, No, No, No}, {{kSigQ, kSigQNc, On, Off, Off, Off, false}}},
      {"every function",
       {3, 4, 5, 6},
       {0, 1, No, 2},
       {{kSigM, kSigMNc, 3, 4, 5, Off, true}, {kSigQ, kSigQNc, 0, 1, Off, 2, false}}},
      {"rungs past the last one",
       {10, 12, 249, No},
       {No, No, No, 10},
       {{kSigM, kSigMNc, Off, Off, Off, Off, true}, {kSigQ, kSigQNc, Off, Off, Off, Off, false}}},
      {"rung numbers outside the tables",
       {-1, 300, No, -4},
       {No, 32767, -32768, 0},
       {{kSigM, kSigMNc, Off, Off, Off, Off, false}, {kSigQ, kSigQNc, Off, Off, Off, Off, true}}},
  };
  for (const Case& c : cases) {
    CompiledNetwork net;
    net.Or3Count = 10;
    net.Coils.MR[0] = c.m1[0];
    net.Coils.MS[0] = c.m1[1];
    net.Coils.MD[0] = c.m1[2];
    net.Coils.MP[0] = c.m1[3];
    net.Coils.QR[0] = c.q1[0];
    net.Coils.QS[0] = c.q1[1];
    net.Coils.QD[0] = c.q1[2];
    net.Coils.QP[0] = c.q1[3];
    std::vector<Coil> expected = c.head;
    for (const auto& [on, nc] : {std::pair{kSigQ, kSigQNc}, {kSigU, kSigUNc}, {kSigV, kSigVNc}, {kSigW, kSigWNc}}) {
      for (int n = on == kSigQ ? 1 : 0; n < 4; ++n) expected.emplace_back(on + n, nc + n, On, Off, Off, Off, false);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listOf(BuildFlatNetwork(net)), expected) << c.name;
  }
}

// Coil tables of any shape (missing coils, rung numbers outside the tables or
// past the last rung, a contactor and an impulse coil on one element) over
// random networks, images and last rungs: the coil list drives every element
// as a scan of the tables does, whatever state its two entries are in.
TEST(FlatNetwork, RandomCoilTablesDriveLikeTheirTables) {
  RandomProgramMaker m(20261217u);
  const TableShape sound{"sound", 250, 3, 10, 0, 0, true};
  const TableShape oneInput{"one input a group", 250, 1, 5, 0, 0, true};
  // Many coils read the last rungs, which the scan copies on their own.
  auto rung = [&m](int rungs) -> int16_t {
    const int p = m.Pick(1, 100);
    if (p <= 35) return kNoRung;
    const int count = std::clamp(rungs, 0, 250);
    if (p <= 60 && count > 0) return static_cast<int16_t>(m.Pick(std::max(count - 12, 0), count - 1));
    if (p <= 92 && count > 0) return static_cast<int16_t>(m.Pick(0, count - 1));
    return count < 250 && m.Coin() ? static_cast<int16_t>(m.Pick(count, 249)) : OddValue(m);
  };
  // Mostly on, so that rungs conduct and stay on for some scans.
  auto entry = [&m] { return static_cast<int16_t>(m.Pick(1, 100) <= 80); };
  for (int n = 0; n < 150; ++n) {
    // Every other network has all 250 rungs, one input each so that the input
    // table reaches the last ones.
    CompiledNetwork net = RandomTables(m, n % 2 == 0 ? oneInput : sound);
    if (n % 2 == 0) net.Or3Count = 250;
    CoilTables& t = net.Coils;
    for (auto* table : {&t.MR, &t.MS, &t.MD, &t.MP}) {
      for (auto& r : *table) r = rung(net.Or3Count);
    }
    for (auto* table : {&t.QR, &t.QS, &t.QD, &t.QP, &t.UR, &t.US, &t.UD, &t.UP, &t.VR, &t.VS, &t.VD, &t.VP, &t.WR,
                        &t.WS, &t.WD, &t.WP}) {
      for (auto& r : *table) r = rung(net.Or3Count);
    }
    CompiledNetwork fromTables = net;
    FlatNetwork unchecked = BuildFlatNetwork(net);
    unchecked.PassesPreChecks = false;
    fromTables.Flat.Keep(unchecked);

    NetworkOnly flat, tables;
    flat.SeedLeftovers(m);
    for (auto& e : flat.scanned.Image.entries) e = entry();
    tables.scanned = flat.scanned;
    for (int scan = 0; scan < 8; ++scan) {
      // Some entries change between scans; the rest, the coils' among them, carry over.
      for (int d = 0; d < kSignalImageSize; ++d) {
        if (m.Pick(1, 100) <= 5) flat.scanned.Image[d] = tables.scanned.Image[d] = entry();
      }
      ASSERT_TRUE(RunScan(flat.program, net, flat.scanned, flat.clock, ScanModeDevice, ScanIo{}, flat.prompts));
      ASSERT_TRUE(
          RunScan(tables.program, fromTables, tables.scanned, tables.clock, ScanModeDevice, ScanIo{}, tables.prompts));
      const std::string d = RunStateDifference(flat.scanned, tables.scanned);
      ASSERT_TRUE(d.empty()) << "network " << n << ", scan " << scan << ": " << d;
    }
  }
}

// ---- whole scans of generated programs ----

struct RecordingLamps : OutputLamps {
  std::array<int, 16> lamp{};
  int calls = 0;
  void ShowLamp(int k, bool on) override {
    lamp[static_cast<size_t>(k)] = on;
    ++calls;
  }
};

// Ladders the compiler takes: networks of lines whose link cells join
// neighbouring lines into buses, contacts of every kind, coils of every kind
// and function, a block table row for every block.
class LadderMaker {
 public:
  explicit LadderMaker(unsigned seed) : m_(seed) {}
  RandomProgramMaker& maker() { return m_; }

  // `lines` lines from line 0 on; `busPercent` is the chance that a bus goes
  // on to the next line.
  ProgramData Make(int lines, int busPercent) {
    ProgramData p;
    int line = m_.Pick(0, 3);
    while (line < lines) {
      const int count = std::min(m_.Pick(1, busPercent > 80 ? 40 : 6), kLadderLines - line);
      Network(p, line, count, busPercent);
      line += count + m_.Pick(0, 2);
    }
    for (auto& t : p.TimerTable) m_.FillTimer(t);
    for (auto& c : p.CounterTable) m_.FillCounter(c);
    for (auto& c : p.CompareTable) m_.FillCompare(c);
    for (auto& h : p.HourMeterTable) m_.FillHourMeter(h);
    for (auto& t : p.TimeSwitchTable) m_.FillTimeSwitch(t);
    for (auto& a : p.AnalogTable) m_.FillAnalog(a);
    for (auto& s : p.ScalingTable) m_.FillScaling(s);
    p.DeviceModelIndex = m_.Pick(0, 15);
    for (auto& e : p.ExtModuleSelected) e = m_.Pick(0, 1);
    if (m_.Coin()) UpdateBlockUsedFlags(p);
    return p;
  }

 private:
  void Contact(ProgramData& p, int line, int k) {
    static constexpr ElementKind kKinds[] = {
        ElementKind::I, ElementKind::J, ElementKind::K,          ElementKind::L, ElementKind::Q, ElementKind::U,
        ElementKind::V, ElementKind::W, ElementKind::M,          ElementKind::T, ElementKind::C, ElementKind::A,
        ElementKind::P, ElementKind::H, ElementKind::TimeSwitch, ElementKind::Z, ElementKind::X};
    if (m_.Pick(1, 100) <= 15) {
      p.Cell(line, ContactElementColumn(k)) = p.Cell(line, ContactNumberColumn(k)) = kCellWire;
      return;
    }
    const ElementKindInfo& info = KindInfo(kKinds[m_.Pick(0, static_cast<int>(std::size(kKinds)) - 1)]);
    p.Cell(line, ContactElementColumn(k)) = m_.Coin() ? info.noCode : info.ncCode;
    p.Cell(line, ContactNumberColumn(k)) = EncodeNumber(m_.Pick(0, info.count - 1));
  }

  void Coil(ProgramData& p, int line) {
    struct Choice {
      ElementKind kind;
      std::vector<int16_t> functions;
    };
    static const std::vector<Choice> kChoices = {
        {ElementKind::Q, {CoilContactor, CoilImpulse, CoilSet, CoilReset}},
        {ElementKind::U, {CoilContactor, CoilImpulse, CoilSet, CoilReset}},
        {ElementKind::V, {CoilContactor, CoilImpulse, CoilSet, CoilReset}},
        {ElementKind::W, {CoilContactor, CoilImpulse, CoilSet, CoilReset}},
        {ElementKind::M,
         {CoilContactor, CoilImpulse, CoilSet, CoilReset, CoilImpulseRetentive, CoilSetRetentive, CoilResetRetentive}},
        {ElementKind::T, {CoilTrigger, CoilReset}},
        {ElementKind::C, {CoilCount, CoilDirection, CoilReset}},
        {ElementKind::H, {CoilEnable, CoilReset, CoilResetAll}},
        {ElementKind::X, {CoilContactor}},
    };
    const Choice& c = kChoices[static_cast<size_t>(m_.Pick(0, static_cast<int>(kChoices.size()) - 1))];
    const ElementKindInfo& info = KindInfo(c.kind);
    p.Cell(line, kColCoilMode) = c.functions[static_cast<size_t>(m_.Pick(0, static_cast<int>(c.functions.size()) - 1))];
    p.Cell(line, kColCoilElement) = info.noCode;
    // Few numbers, so that several coils drive one element.
    p.Cell(line, kColCoilNumber) = EncodeNumber(m_.Pick(0, std::min(info.count, 6) - 1));
  }

  void Network(ProgramData& p, int first, int count, int busPercent) {
    std::vector<bool> input(static_cast<size_t>(count));
    for (auto&& in : input) in = m_.Pick(1, 100) <= 85;
    for (int k = 0; k < 3; ++k) {
      std::vector<bool> right(static_cast<size_t>(count), false);
      int a = 0;
      while (a < count) {
        int b = a;
        while (b + 1 < count && m_.Pick(1, 100) <= busPercent) ++b;
        bool anyInput = false;
        for (int i = a; i <= b; ++i) anyInput = anyInput || input[static_cast<size_t>(i)];
        if (anyInput) {
          bool anyOutput = false;
          for (int i = a; i <= b; ++i) {
            right[static_cast<size_t>(i)] = m_.Coin();
            anyOutput = anyOutput || right[static_cast<size_t>(i)];
          }
          if (!anyOutput) right[static_cast<size_t>(m_.Pick(a, b))] = true;
          // The ends of a bus need a left or right arm besides the vertical one.
          if (!input[static_cast<size_t>(a)]) right[static_cast<size_t>(a)] = true;
          if (!input[static_cast<size_t>(b)]) right[static_cast<size_t>(b)] = true;
          for (int i = a; i <= b; ++i) {
            const int arms = (input[static_cast<size_t>(i)] ? kArmLeft : 0) |
                             (right[static_cast<size_t>(i)] ? kArmRight : 0) | (i > a ? kArmUp : 0) |
                             (i < b ? kArmDown : 0);
            p.Cell(first + i, LinkColumn(k)) = static_cast<int16_t>(kCellEmpty + arms);
            if (input[static_cast<size_t>(i)]) Contact(p, first + i, k);
          }
        }
        a = b + 1;
      }
      input = right;
    }
    for (int i = 0; i < count; ++i) {
      if (input[static_cast<size_t>(i)]) Coil(p, first + i);
    }
  }

  RandomProgramMaker m_;
};

// One side of the comparison: a program's run on its own clock, prompts and lamps.
struct Side {
  ProgramData program;
  const CompiledNetwork* net = nullptr;
  RunState run;
  ManualRunClock clock{1, 7 * 3600 * 100};
  test::ScriptedPrompts prompts;
  RecordingLamps lamps;
  InputArrays inputs;

  bool Scan(int mode) { return RunScan(program, *net, run, clock, mode, ScanIo{&inputs, &lamps, nullptr}, prompts); }
};

std::string SideDifference(const Side& a, const Side& b) {
  std::string d = RunStateDifference(a.run, b.run);
  if (!d.empty()) return d;
  if (a.prompts.texts() != b.prompts.texts()) return "prompt texts";
  for (size_t i = 0; i < a.prompts.shown().size(); ++i) {
    if (a.prompts.shown()[i].icon != b.prompts.shown()[i].icon) return "prompt icons";
  }
  if (a.lamps.lamp != b.lamps.lamp || a.lamps.calls != b.lamps.calls) return "lamps";
  return {};
}

// Scans `program` compiled into `net` twice, from the flat form `net` keeps or
// builds and from a copy's tables, with the same inputs and clock, comparing
// after every scan.
::testing::AssertionResult ScansAlike(LadderMaker& maker, const ProgramData& program, const CompiledNetwork& net,
                                      int scans) {
  RandomProgramMaker& m = maker.maker();
  Side flat, tables;
  flat.program = tables.program = program;
  flat.net = &net;
  CompiledNetwork fromTables = net;
  FlatNetwork unchecked = BuildFlatNetwork(net);
  unchecked.PassesPreChecks = false;
  fromTables.Flat.Keep(unchecked);
  tables.net = &fromTables;
  PrepareRunState(program, flat.run, &flat.lamps);
  PrepareRunState(program, tables.run, &tables.lamps);
  for (int scan = 0; scan < scans; ++scan) {
    InputArrays in;
    for (auto& i : in.inputs) i = m.Pick(1, 100) <= 40;
    for (auto& a : in.analog) a = m.Pick(0, 1000);
    flat.inputs = tables.inputs = in;
    int mode = ScanModePc;
    if (m.Pick(1, 100) <= 15) {
      // Inputs as a device reading writes them into the image.
      mode = ScanModeDevice;
      for (int k = 0; k < 32; ++k) {
        const bool on = m.Coin();
        flat.run.Image.SetPair(kSigI + 16 * (k / 8), kSigINc + 16 * (k / 8), k % 8, on);
        tables.run.Image.SetPair(kSigI + 16 * (k / 8), kSigINc + 16 * (k / 8), k % 8, on);
      }
    }
    const bool a = flat.Scan(mode);
    const bool b = tables.Scan(mode);
    if (a != b) return ::testing::AssertionFailure() << "scan " << scan << ": results " << a << " and " << b;
    const std::string d = SideDifference(flat, tables);
    if (!d.empty()) return ::testing::AssertionFailure() << "scan " << scan << ": " << d;
    const int64_t step = m.Pick(1, 100) <= 5 ? m.Pick(6000, 400000) : m.Pick(0, 150);
    flat.clock.AdvanceHundredths(step);
    tables.clock.AdvanceHundredths(step);
  }
  return ::testing::AssertionSuccess();
}

TEST(FlatNetwork, GeneratedProgramsScanLikeFromTheirTables) {
  struct Kind {
    const char* name;
    int lines;
    int busPercent;
  };
  const Kind kinds[] = {{"short", 20, 40}, {"full", kLadderLines, 40}, {"long buses", kLadderLines, 92}};
  LadderMaker maker(424242u);
  for (const Kind& kind : kinds) {
    for (int n = 0; n < 60; ++n) {
      const ProgramData program = maker.Make(kind.lines, kind.busPercent);
      CompiledNetwork net;
      const CompileResult r = CompileProgram(program, net);
      ASSERT_TRUE(r.ok) << kind.name << " " << n << ": " << r.text.toStdString();
      // Whatever compiles is scanned from its flat form.
      ASSERT_TRUE(CurrentFlatNetwork(net).PassesPreChecks) << kind.name << " " << n;
      ASSERT_TRUE(ScansAlike(maker, program, net, 40)) << kind.name << " " << n;
    }
  }
}

// A compile that fails part way leaves the later levels as an earlier compile
// made them; the flat form follows exactly those tables.
TEST(FlatNetwork, FailedCompilesScanLikeFromTheirTables) {
  LadderMaker maker(99u);
  RandomProgramMaker& m = maker.maker();
  int unchecked = 0;
  for (int n = 0; n < 150; ++n) {
    ProgramData program = maker.Make(kLadderLines, 50);
    CompiledNetwork net;
    ASSERT_TRUE(CompileProgram(program, net).ok);
    // Break some lines of the ladder and compile it again into the same network.
    for (int k = m.Pick(1, 6); k > 0; --k) {
      const int line = m.Pick(0, kLadderLines - 1);
      const int column = m.Pick(0, kCellsPerLine - 1);
      program.Cell(line, column) = m.Coin() ? kCellEmpty : static_cast<int16_t>(kCellEmpty + m.Pick(0, 15));
    }
    for (int line = m.Pick(0, 3); line < kLadderLines && m.Coin(); line += 1 + m.Pick(0, 40)) {
      program.Cell(line, ContactElementColumn(1)) = kCellEmpty;
    }
    CompileProgram(program, net);
    unchecked += !CurrentFlatNetwork(net).PassesPreChecks;
    ASSERT_TRUE(ScansAlike(maker, program, net, 12)) << n;
  }
  EXPECT_GT(unchecked, 0);
}

// In the failing compile above the AND1 pass finds no term: the OR2 groups an
// earlier compile made then take terms the network no longer has.
TEST(FlatNetwork, CompileFailingAtTheTermsKeepsTheScanOnItsTables) {
  LadderMaker maker(3u);
  const ProgramData good = maker.Make(60, 40);
  CompiledNetwork net;
  ASSERT_TRUE(CompileProgram(good, net).ok);
  ProgramData broken;
  broken.Cell(0, ContactElementColumn(0)) = KindInfo(ElementKind::I).noCode;
  broken.Cell(0, ContactNumberColumn(0)) = EncodeNumber(0);
  broken.Cell(0, LinkColumn(0)) = kCellEmpty + kArmLeft + kArmRight;
  const CompileResult r = CompileProgram(broken, net);
  ASSERT_FALSE(r.ok);
  ASSERT_EQ(r.number, kCompileErrAnd1Empty);
  EXPECT_FALSE(CurrentFlatNetwork(net).PassesPreChecks);
  EXPECT_TRUE(ScansAlike(maker, broken, net, 20));
}

// A compile into a network scanned before builds the list again, even when
// the new ladder has the same shape and so the same counts; so does a network
// scanned before that is given the new tables by assignment.
TEST(FlatNetwork, RecompiledNetworkIsScannedFromItsNewTables) {
  LadderMaker maker(8u);
  for (int n = 0; n < 20; ++n) {
    ProgramData program = maker.Make(kLadderLines, 40);
    CompiledNetwork net;
    ASSERT_TRUE(CompileProgram(program, net).ok);
    CompiledNetwork assigned = net;
    CurrentFlatNetwork(net);  // built for these tables
    CurrentFlatNetwork(assigned);
    const std::array<int16_t, 5> counts = NetworkLevelCounts(net);
    // Other elements in the same places.
    for (int line = 0; line < kLadderLines; ++line) {
      for (int k = 0; k < 3; ++k) {
        int16_t& number = program.Cell(line, ContactNumberColumn(k));
        if (number != kCellWire && number != kCellEmpty) number = EncodeNumber(0);
      }
    }
    ASSERT_TRUE(CompileProgram(program, net).ok);
    ASSERT_EQ(NetworkLevelCounts(net), counts);
    assigned = net;
    ASSERT_TRUE(ScansAlike(maker, program, net, 20)) << n;
    ASSERT_TRUE(ScansAlike(maker, program, assigned, 20)) << n;
  }
}

}  // namespace
}  // namespace mirvane

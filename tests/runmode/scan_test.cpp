// Whole scans of compiled ladder fixtures: coil rules over multi-scan
// sequences, the one-scan delay of coil results, the blocks inside a scan,
// the run-to-run carry-over and the scan's calls out.

#include "check/Compiler.h"
#include "runmode/RunControl.h"
#include "runmode/Scan.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirvane {
namespace {

using namespace mirvane::testing;

struct RecordingLamps : OutputLamps {
  std::array<int, 16> lamp{};  // -1 never shown
  int calls = 0;
  RecordingLamps() { lamp.fill(-1); }
  void ShowLamp(int k, bool on) override {
    lamp[static_cast<size_t>(k)] = on ? 1 : 0;
    ++calls;
  }
};

struct ScriptedSoftText : SoftTextStep {
  bool answer = true;
  int calls = 0;
  bool UpdateSoftTextDisplay(RunState&) override {
    ++calls;
    return answer;
  }
};

// A compiled program with its run state, on a fake clock.
struct Sim {
  ProgramData program;
  CompiledNetwork net;
  RunState run;
  ManualRunClock clock{1, 3600 * 100};  // Monday 01:00
  InputArrays in;
  RecordingLamps lamps;
  ScriptedSoftText text;
  test::ScriptedPrompts prompts;
  double scanPeriod = 0.1;

  explicit Sim(const ProgramBuilder& b) : program(b.build()) {}

  // Compiles and prepares a run, as the start of a run does.
  void Start() {
    MarkUsedBlocks();
    const CompileResult r = CompileProgram(program, net);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    PrepareRunState(program, run, &lamps);
  }
  // One scan as a run shows it. False: the run stops.
  bool Scan(int mode = ScanModePc) {
    const bool goesOn = RunScan(program, net, run, clock, mode, ScanIo{&in, &lamps, &text}, prompts);
    clock.Advance(scanPeriod);
    return goesOn;
  }
  bool On(Element e) const {
    const auto* block = SignalBlockOfCode(e.noCode());
    const int n = e.number - 1;
    EXPECT_EQ(run.Image[block->onBase + n], 1 - run.Image[block->ncBase + n]) << "entries out of step";
    return run.Image[block->onBase + n] == 1;
  }
  void Input(int number, bool on) { in.inputs[static_cast<size_t>(number - 1)] = on; }

  // Sets the used bit of every block the ladder names (the editor keeps these).
  void MarkUsedBlocks() {
    for (int line = 0; line < kLadderLines; ++line) {
      for (int col : {0, 3, 6, kColCoilElement}) {
        ElementKind kind;
        if (!KindOfElementCode(program.Cell(line, col), &kind)) continue;
        const int n = DecodeNumber(program.Cell(line, col + 1));
        if (n < 0) continue;
        switch (kind) {
          case ElementKind::T: program.TimerTable[n][0] |= kFlagUsed; break;
          case ElementKind::C: program.CounterTable[n][0] |= kFlagUsed; break;
          case ElementKind::A: program.AnalogTable[n][0] |= kFlagUsed; break;
          case ElementKind::P: program.CompareTable[n][0] |= kFlagUsed; break;
          case ElementKind::H: program.HourMeterTable[n][0] |= kFlagUsed; break;
          case ElementKind::TimeSwitch: program.TimeSwitchTable[n][0] |= kFlagUsed; break;
          default: break;
        }
      }
    }
  }
};

// Drives inputs I1 and I2 with one character per scan and returns the states
// of two elements after each scan.
void Track(Sim& s, const char* i1, const char* i2, Element a, Element b, std::string* outA, std::string* outB) {
  for (size_t k = 0; i1[k]; ++k) {
    s.Input(1, i1[k] == '1');
    s.Input(2, i2[k] == '1');
    EXPECT_TRUE(s.Scan());
    *outA += s.On(a) ? '1' : '0';
    *outB += s.On(b) ? '1' : '0';
  }
}

TEST(ScanCoils, ResetWinsOverSetAndContactsSeeItNextScan) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(1), CoilSet);
  b.line(1).contact(I(2)).coil(M(1), CoilReset);
  b.line(2).contact(M(1)).coil(Q(1));
  Sim s(b);
  s.Start();
  std::string m1, q1;
  Track(s, "1000110", "0011100", M(1), Q(1), &m1, &q1);
  EXPECT_EQ(m1, "1100011");
  EXPECT_EQ(q1, "0110001");  // Q1 follows M1 one scan later
}

TEST(ScanCoils, SetOverContactorAndImpulseTogglesOncePerEdge) {
  // M1: set by I1, contactor on I2. M2: impulse on I2.
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(1), CoilSet);
  b.line(1).contact(I(2)).coil(M(1), CoilContactor);
  b.line(2).contact(I(2)).coil(M(2), CoilImpulse);
  Sim s(b);
  s.Start();
  std::string m1, m2;
  Track(s, "00001100", "01110001", M(1), M(2), &m1, &m2);
  EXPECT_EQ(m1, "01111101");  // the set holds it with the contactor rung off
  EXPECT_EQ(m2, "01111110");  // I2 held for three scans toggles once
}

TEST(ScanCoils, PriorityResetSetContactorImpulse) {
  // M1 has all four coils: reset I1, set I2, contactor I3, impulse I4; M2 only
  // impulse I4 and reset I1. One column per scan; rows are I1..I4.
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(1), CoilReset);
  b.line(1).contact(I(2)).coil(M(1), CoilSet);
  b.line(2).contact(I(3)).coil(M(1), CoilContactor);
  b.line(3).contact(I(4)).coil(M(1), CoilImpulse);
  b.line(4).contact(I(4)).coil(M(2), CoilImpulse);
  b.line(5).contact(I(1)).coil(M(2), CoilReset);
  Sim s(b);
  s.Start();
  const char* rows[4] = {"000011000100", "000111100000", "001110100000", "010000001101"};
  const std::string m1Expected = "001100100000";  // the contactor hides the impulse coil
  const std::string m2Expected = "011100001001";  // the reset wins over the impulse rung
  std::string m1, m2;
  for (size_t k = 0; k < m1Expected.size(); ++k) {
    for (int i = 0; i < 4; ++i) s.Input(i + 1, rows[i][k] == '1');
    s.Scan();
    m1 += s.On(M(1)) ? '1' : '0';
    m2 += s.On(M(2)) ? '1' : '0';
  }
  EXPECT_EQ(m1, m1Expected);
  EXPECT_EQ(m2, m2Expected);
}

TEST(ScanCoils, UndrivenOutputIsOffAndSetOnlyOutputHolds) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilSet);
  b.line(1).contact(I(2)).coil(M(3));
  Sim s(b);
  s.Start();
  s.run.Image.SetPair(kSigQ, kSigQNc, 1, true);  // Q2, driven by nothing
  s.run.Image.SetPair(kSigM, kSigMNc, 4, true);  // M5, used nowhere as a coil
  s.Input(1, true);
  s.Scan();
  s.Input(1, false);
  for (int i = 0; i < 5; ++i) s.Scan();
  EXPECT_TRUE(s.On(Q(1)));
  EXPECT_FALSE(s.On(Q(2)));
  EXPECT_TRUE(s.On(M(5)));  // an M relay without coils keeps its state
  EXPECT_EQ(s.lamps.lamp[0], 1);
  EXPECT_EQ(s.lamps.lamp[1], 0);
}

TEST(ScanCoils, CoilResultVisibleNextScanWhereverTheCoilStands) {
  for (bool coilFirst : {true, false}) {
    ProgramBuilder b;
    b.line(coilFirst ? 0 : 1).contact(I(1)).coil(M(5));
    b.line(coilFirst ? 1 : 0).contact(M(5)).coil(Q(1));
    Sim s(b);
    s.Start();
    s.Input(1, true);
    s.Scan();
    EXPECT_TRUE(s.On(M(5)));
    EXPECT_FALSE(s.On(Q(1))) << coilFirst;
    s.Scan();
    EXPECT_TRUE(s.On(Q(1))) << coilFirst;
  }
}

TEST(Scan, NormallyClosedAndWireContacts) {
  ProgramBuilder b;
  b.line(0).contactNC(I(1)).coil(Q(1));  // wires fill the rest of the line
  b.line(1).contact(X(1)).coil(Q(2));
  b.line(2).contact(X(1)).coil(Q(3));
  b.data().Cell(1, 0) = 114;  // the closed form of X1
  Sim s(b);
  s.Start();
  s.Scan();
  EXPECT_TRUE(s.On(Q(1)));
  EXPECT_TRUE(s.On(Q(2)));   // a soft text reads off, its closed form on
  EXPECT_FALSE(s.On(Q(3)));
  s.Input(1, true);
  s.Scan();
  EXPECT_FALSE(s.On(Q(1)));
}

TEST(Scan, DeviceModeLeavesInputsToTheDeviceReading) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  Sim s(b);
  s.Start();
  s.Input(1, true);
  s.Scan(ScanModeDevice);
  EXPECT_FALSE(s.On(I(1)));
  EXPECT_FALSE(s.On(Q(1)));
  s.run.Image.SetPair(kSigI, kSigINc, 0, true);  // what the device reported
  s.Input(1, false);
  s.Scan(ScanModeDevice);
  EXPECT_TRUE(s.On(Q(1)));
}

TEST(Scan, SoftTextStepEndsTheRunAfterOutputsAreShown) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(4));
  Sim s(b);
  s.Start();
  s.Input(1, true);
  s.text.answer = false;
  EXPECT_FALSE(s.Scan());
  EXPECT_EQ(s.lamps.lamp[3], 1);
  EXPECT_EQ(s.text.calls, 1);
}

TEST(Scan, CounterCountsOneEdgeAndReactsOneScanLate) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(C(1), CoilCount);
  b.line(1).contact(C(1)).coil(Q(1));
  b.data().CounterTable[0] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // set point 2, 1 unit per pulse
  Sim s(b);
  s.Start();
  s.Input(1, true);
  s.Scan();  // the rung turns on in this scan; the counter looks before the network
  EXPECT_EQ(s.run.Counters.CounterValue[0], 0.0);
  for (int i = 0; i < 5; ++i) s.Scan();
  EXPECT_EQ(s.run.Counters.CounterValue[0], 1.0);  // held on: one pulse
  s.Input(1, false);
  s.Scan();
  s.Input(1, true);
  s.Scan();
  s.Scan();  // counted here, the network of this scan sees the new output
  EXPECT_TRUE(s.On(C(1)));
  EXPECT_TRUE(s.On(Q(1)));
}

TEST(Scan, ZeroPulsesPerUnitStopsTheRunWithItsMessage) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(C(1), CoilCount);
  b.data().CounterTable[0] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  Sim s(b);
  s.Start();
  EXPECT_FALSE(s.Scan());
  ASSERT_EQ(s.prompts.shown().size(), 1u);
  EXPECT_EQ(s.prompts.shown()[0].text, "Division by zero");
  EXPECT_EQ(s.prompts.shown()[0].icon, PromptIcon::Critical);
}

TEST(Scan, TimerStartsInTheTriggerScanAndItsContactFollowsNextScan) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1));
  b.line(1).contact(T(1)).coil(Q(1));
  b.timerPreset1(1, {0, 0, 0, 3});  // 0.3 s, time base 0, mode 0
  Sim s(b);
  s.Start();
  EXPECT_DOUBLE_EQ(s.run.Timers.TimerPreset1Sec[0], 0.3);
  s.Input(1, true);
  s.Scan();  // starts
  EXPECT_EQ(s.run.Timers.TimerState[0], 1);
  s.Scan();
  s.Scan();
  s.Scan();  // 0.3 s after the start: expired
  EXPECT_TRUE(s.On(T(1)));
  EXPECT_EQ(s.run.Timers.TimerValue[0], 0.3);
  EXPECT_FALSE(s.On(Q(1)));
  s.Scan();
  EXPECT_TRUE(s.On(Q(1)));
}

TEST(Scan, UnknownTimerModeNeverEvaluated) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(2));
  b.data().TimerTable[1][kTimerColMode] = 14;
  Sim s(b);
  s.Start();
  s.Input(1, true);
  for (int i = 0; i < 20; ++i) s.Scan();
  EXPECT_FALSE(s.On(T(2)));
  EXPECT_EQ(s.run.Timers.TimerValue[1], 0.0);
}

TEST(Scan, TimeSwitchesFollowTheClockAndUnusedOnesStayOff) {
  ProgramBuilder b;
  b.line(0).contact(TS(1)).coil(Q(1));
  b.data().TimeSwitchTable[0] = {0, 1, 1, 8, 0, 9, 0};  // Monday 08:00..09:00 (weekday layout)
  b.data().TimeSwitchTable[1] = {0, 1, 1, 0, 0, 23, 59};  // not in the ladder
  Sim s(b);
  s.scanPeriod = 1.0;
  s.Start();
  s.clock.SetWeekTime(1, 7, 59, 59);
  s.Scan();
  EXPECT_FALSE(s.On(TS(1)));
  s.Scan();  // 08:00:00 on the next reading
  EXPECT_TRUE(s.On(TS(1)));
  EXPECT_FALSE(s.On(TS(2)));
  s.clock.SetWeekTime(2, 8, 30);
  s.Scan();
  EXPECT_FALSE(s.On(TS(1)));
}

TEST(Scan, AnalogFunctionsOnlyOnModelsWithAnalogInputs) {
  for (int model : {0, 1}) {
    ProgramBuilder b;
    b.line(0).contact(A(1)).coil(Q(1));
    b.model(model);
    b.data().AnalogTable[0] = {0, 0x01, 0xF4, 0x80, 0, 0};  // V1 > 500 counts
    Sim s(b);
    s.Start();
    s.in.analog[0] = 600;
    s.Scan();
    EXPECT_EQ(s.On(A(1)), model == 1) << model;
    EXPECT_EQ(s.run.AnalogInputs[0], 600);
  }
}

TEST(Scan, AnalogChannelScalingAndItsHysteresisStep) {
  // V1 scaled -100..400 (0.5 per raw step, so H = 2.5) compared "=" with 150.
  ProgramBuilder b;
  b.line(0).contact(A(1)).coil(Q(1));
  b.model(3);
  b.data().ScalingTable[0] = {0, 0, 0, 0, 4, 0, 0, 45, 0, 0, 1, 0, 0};
  b.data().AnalogTable[0] = {0, 0, 150, 0x80, 4, 0};
  Sim s(b);
  s.Start();
  std::string states;
  for (int raw : {400, 500, 504, 505, 506, 500, 2000}) {
    s.in.analog[0] = raw;  // 100, 150, 152, 152.5, 153, 150, 400 (held at Max)
    s.Scan();
    states += s.On(A(1)) ? '1' : '0';
  }
  EXPECT_EQ(states, "0111010");
  EXPECT_TRUE(s.prompts.shown().empty());
}

// The bounds are read once per run, yet a scaling edited during the run
// counts from the next scan on, and an unreadable bound is still reported.
TEST(Scan, ScalingEditedDuringARunCountsFromTheNextScan) {
  ProgramBuilder b;
  b.line(0).contact(A(1)).coil(Q(1));
  b.model(3);
  b.data().ScalingTable[0] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 0..1000
  b.data().AnalogTable[0] = {0, 0, 150, 0x80, 0, 0};                     // V1 > 150
  Sim s(b);
  s.Start();
  s.in.analog[0] = 200;
  s.Scan();
  EXPECT_TRUE(s.On(A(1)));  // 200
  s.program.ScalingTable[0] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};  // 0..500
  s.Scan();
  EXPECT_FALSE(s.On(A(1)));  // 100
  EXPECT_TRUE(s.prompts.shown().empty());
  s.program.ScalingTable[0][kScalingColMaxSign] = 3;  // "300500" does not fit
  s.Scan();
  ASSERT_EQ(s.prompts.shown().size(), 1u);
  EXPECT_EQ(s.prompts.shown()[0].text, QStringLiteral("Overflow"));
}

// ---- the scan's faults

// A box as one line: icon and text.
std::string Box(PromptIcon icon, const QString& text) {
  return "icon " + std::to_string(static_cast<int>(icon)) + ": " + text.toStdString();
}
std::string Described(const ScanFault& f) {
  return (f.kind == ScanFaultKind::Scaling ? "scaling, " : "block, ") + Box(f.icon, f.text);
}

// The scan itself shows nothing, not even the lamps or the soft-text step:
// its faults come back in the order they arose. A run shows each in its box
// in that order, and stops only on a block fault.
TEST(ScanFaults, TheScanShowsNothingAndARunShowsItsFaultsInOrder) {
  const ScanFault scaling{ScanFaultKind::Scaling, QStringLiteral("Overflow"), PromptIcon::None};
  const ScanFault block{ScanFaultKind::Block, QStringLiteral("Division by zero"), PromptIcon::Critical};
  struct Case {
    const char* name;
    bool badScaling;  // V1's bounds do not fit 16 bits
    bool zeroPulses;  // C1 counts 0 pulses per unit, which P1 divides by
    bool counting;    // C1 is in the ladder, so the counter step meets it first
    std::vector<ScanFault> faults;
    bool stop;
  };
  const Case cases[] = {
      {"no fault", false, false, false, {}, false},
      {"scaling", true, false, false, {scaling}, false},
      {"compare counter", false, true, false, {block}, true},
      {"scaling, then compare counter", true, true, false, {scaling, block}, true},
      {"counter before the analog step", true, true, true, {block}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramBuilder b;
    b.model(3);
    b.line(0).contact(A(1)).coil(Q(1));
    b.line(1).contact(P(1)).coil(Q(2));
    if (c.counting) b.line(2).contact(I(1)).coil(C(1), CoilCount);
    b.data().ScalingTable[0] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};  // 0..500
    if (c.badScaling) b.data().ScalingTable[0][kScalingColMaxSign] = 3;  // "300500"
    b.data().AnalogTable[0] = {0, 0, 150, 0x80, 0, 0};                  // V1 > 150
    b.data().CounterTable[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (c.zeroPulses) b.data().CounterTable[0][10] = 0;
    b.data().CompareTable[0] = {static_cast<uint8_t>(0x08 | (2 << 4)), 0, 0, 0, 0, 2, 0};  // C1 >= 2
    std::vector<std::string> expected, expectedBoxes;
    for (const ScanFault& f : c.faults) {
      expected.push_back(Described(f));
      expectedBoxes.push_back(Box(f.icon, f.text));
    }
    test::ScopedScriptedPrompts box;
    Sim s(b);
    s.Start();
    s.in.analog[0] = 400;  // 200 once scaled
    const int lampCalls = s.lamps.calls;

    const ScanResult result = SimulateScan(s.program, s.net, s.run, s.clock, ScanModePc, &s.in);
    std::vector<std::string> faults;
    for (const ScanFault& f : result.Faults()) faults.push_back(Described(f));
    EXPECT_EQ(faults, expected);
    EXPECT_EQ(result.stop, c.stop);
    EXPECT_TRUE(box.shown().empty()) << box.texts().join("|").toStdString();
    EXPECT_TRUE(s.prompts.shown().empty());
    EXPECT_EQ(s.lamps.calls, lampCalls);
    EXPECT_EQ(s.text.calls, 0);
    // A channel that cannot be scaled reads 0; a counter fault ends the scan before the analog step.
    EXPECT_EQ(s.On(A(1)), !c.badScaling && !c.counting);

    EXPECT_EQ(s.Scan(), !c.stop);
    std::vector<std::string> boxes;
    for (const auto& p : s.prompts.shown()) {
      boxes.push_back(Box(p.icon, p.text));
      EXPECT_EQ(p.buttons, PromptButtons::Ok);
    }
    EXPECT_EQ(boxes, expectedBoxes);
    EXPECT_TRUE(box.shown().empty());
    EXPECT_EQ(s.lamps.calls, c.stop ? lampCalls : lampCalls + 16);
    EXPECT_EQ(s.text.calls, c.stop ? 0 : 1);
  }
}

TEST(Scan, HourMeterAndCompareCounterInsideTheScan) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(H(1), CoilEnable);
  b.line(1).contact(I(2)).coil(C(1), CoilCount);
  b.line(2).contact(P(1)).coil(Q(1));
  b.hourMeterPreset(1, {0, 0, 0, 0, 1});  // 36 s
  b.data().CounterTable[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  b.data().CompareTable[0] = {static_cast<uint8_t>(0x08 | (2 << 4)), 0, 0, 0, 0, 2, 0};  // C1 >= 2
  Sim s(b);
  s.scanPeriod = 1.0;
  s.Start();
  s.Input(1, true);
  for (int i = 0; i < 37; ++i) s.Scan();
  EXPECT_TRUE(s.On(H(1)));
  EXPECT_EQ(s.run.HourMeters.HourMeterValue[0], 36.0);
  for (int k = 0; k < 2; ++k) {
    s.Input(2, true);
    s.Scan();
    s.Input(2, false);
    s.Scan();
  }
  s.Scan();
  EXPECT_TRUE(s.On(P(1)));
  s.Scan();
  EXPECT_TRUE(s.On(Q(1)));
}

// ---- the run-to-run carry-over

TEST(RunCarryOver, RetentiveRelaysCountersAndHourMetersSurviveARestart) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(1), CoilSetRetentive);
  b.line(1).contact(I(1)).coil(M(2), CoilSet);
  b.line(2).contact(I(2)).coil(C(1), CoilCount);
  b.line(3).contact(I(2)).coil(C(2), CoilCount);
  b.line(4).contact(I(3)).coil(H(1), CoilEnable);
  b.data().CounterTable[0] = {kCounterFlagRetentive, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  b.data().CounterTable[1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  b.hourMeterPreset(1, {0, 0, 0, 1, 0});
  Sim s(b);
  s.scanPeriod = 1.0;
  s.Start();
  s.Input(1, true);
  s.Input(3, true);
  for (int k = 0; k < 7; ++k) {
    s.Input(2, true);
    s.Scan();
    s.Input(2, false);
    s.Scan();
  }
  s.Scan();
  ASSERT_EQ(s.run.Counters.CounterValue[0], 7.0);
  const double metered = s.run.HourMeters.HourMeterValue[0];
  ASSERT_GT(metered, 10.0);

  // A second run of the same program, some time later, nothing pressed.
  s.in = InputArrays{};
  s.clock.Advance(500);
  s.Start();
  s.Scan();
  EXPECT_TRUE(s.On(M(1)));
  EXPECT_FALSE(s.On(M(2)));
  EXPECT_EQ(s.run.Counters.CounterValue[0], 7.0);
  EXPECT_EQ(s.run.Counters.CounterValue[1], 0.0);
  EXPECT_EQ(s.run.HourMeters.HourMeterValue[0], metered);
  s.Input(3, true);
  s.Scan();
  s.Scan();
  EXPECT_EQ(s.run.HourMeters.HourMeterValue[0], metered + 1.0);  // continues, not from 0

  // A new or loaded program ends the carry-over.
  ClearRetainedRunState(s.run);
  s.in = InputArrays{};
  s.Start();
  s.Scan();
  EXPECT_FALSE(s.On(M(1)));
  EXPECT_EQ(s.run.Counters.CounterValue[0], 0.0);
  EXPECT_EQ(s.run.HourMeters.HourMeterValue[0], 0.0);
}

TEST(RunCarryOver, OnlyTheFirst64RetentiveCoilLinesCount) {
  // 70 lines of retentive coils. M11's is the first entry of the list and is
  // kept; M64's is on line 69, past the 64 entries the device consults, so M64
  // starts off again like a plain relay, as it does on the device.
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(11), CoilSetRetentive);
  for (int line = 1; line < 69; ++line) b.line(line).contact(I(2)).coil(M(1 + line % 10), CoilResetRetentive);
  b.line(69).contact(I(1)).coil(M(64), CoilSetRetentive);
  Sim s(b);
  s.Start();
  std::array<uint8_t, kLadderLines> list{};
  ListRetentiveMRelays(s.program, list);
  EXPECT_EQ(list[0], 10);
  EXPECT_EQ(list[69], 63);
  EXPECT_EQ(list[70], kNoRetentiveRelay);
  s.Input(1, true);
  s.Scan();
  ASSERT_TRUE(s.On(M(64)));
  ASSERT_TRUE(s.On(M(11)));
  s.in = InputArrays{};
  s.Start();
  EXPECT_TRUE(s.On(M(11)));
  EXPECT_FALSE(s.On(M(64)));
}

TEST(RunState, PresetsDecodeFromTheBlockTables) {
  ProgramData p;
  auto& t = p.TimerTable;
  t[0] = {1, 0x01, 0, 0, 1, 3, 0, 0, 0, 0, 0};  // MM:SS 01:30
  t[1] = {1, 0x02, 0, 0, 1, 3, 0, 0, 0, 0, 0};  // HH:MM 01:30
  t[2] = {1, 0x10, 3, 0, 1, 2, 5, 0, 1, 3, 0};  // preset 1 SEC 012.5, preset 2 MM:SS 01:30
  t[3] = {1, 0x05, 0, 9, 9, 9, 9, 0, 0, 0, 0};  // an unknown time base keeps the old preset
  p.CounterTable[0] = {static_cast<uint8_t>(2 << 5), 0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  p.HourMeterTable[0] = {static_cast<uint8_t>(1 << 2), 0, 0, 1, 5, 0};
  RunState run;
  run.Timers.TimerPreset1Sec[3] = 42.0;
  DecodeTimerPresets(p, run);
  DecodeCounterPresets(p, run);
  DecodeHourMeterPresets(p, run);
  EXPECT_EQ(run.Timers.TimerPreset1Sec[0], 90.0);
  EXPECT_EQ(run.Timers.TimerPreset1Sec[1], 5400.0);
  EXPECT_EQ(run.Timers.TimerPreset1Sec[2], 12.5);
  EXPECT_EQ(run.Timers.TimerPreset2Sec[2], 90.0);
  EXPECT_EQ(run.Timers.TimerPreset1Sec[3], 42.0);
  EXPECT_DOUBLE_EQ(run.Counters.CounterPresetScaled[0], 12.34);
  EXPECT_EQ(run.HourMeters.HourMeterPresetSec[0], 54000.0);
}

TEST(RunClockTest, ManualClockCalendarFollowsTheSeconds) {
  ManualRunClock c(7);  // ClockBase on a Sunday
  c.SetSeconds(86400.0 * 1 + 3600 * 13 + 60 * 5 + 0.37);
  const RunClockReading r = c.Read();
  EXPECT_EQ(r.weekday, 1);
  EXPECT_EQ(r.hour, 13);
  EXPECT_EQ(r.minute, 5);
  EXPECT_EQ(r.WholeSeconds(), 86400 + 13 * 3600 + 300);
  EXPECT_DOUBLE_EQ(r.Seconds(), 86400.0 + 13 * 3600 + 300 + 0.37);
}

TEST(RunClockTest, SystemClockNeverStepsBack) {
  SystemRunClock c;
  int64_t last = c.Read().hundredths;
  for (int i = 0; i < 20000; ++i) {
    const RunClockReading r = c.Read();
    ASSERT_GE(r.hundredths, last);
    ASSERT_EQ(r.Seconds(), static_cast<double>(r.WholeSeconds()) + static_cast<double>(r.hundredths % 100) / 100.0);
    last = r.hundredths;
  }
}

}  // namespace
}  // namespace mirvane

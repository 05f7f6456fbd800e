// Timelines of the 14 timer modes on a fake clock. Every character of a
// pattern is one scan, 0.5 s apart: the trigger and reset rungs going in, the
// output coming out.

#include "runmode/TimerModes.h"

#include <gtest/gtest.h>

#include <string>

namespace mirvane {
namespace {

constexpr double kScan = 0.5;

struct Timeline {
  const char* name;
  int mode;
  double p1;
  double p2;
  const char* trigger;
  const char* reset;  // empty: reset off throughout
  const char* output;
};

std::string RunTimeline(const Timeline& c) {
  TimerRunState t;
  t.TimerPreset1Sec[3] = c.p1;
  t.TimerPreset2Sec[3] = c.p2;
  bool out = false;
  bool was = false;
  std::string result;
  const std::string trig = c.trigger;
  const std::string reset = c.reset;
  for (size_t i = 0; i < trig.size(); ++i) {
    TimerInputs in;
    in.trigger = trig[i] == '1';
    in.triggerWas = was;
    in.reset = i < reset.size() && reset[i] == '1';
    // 1000 s into the run, so no timing relies on a clock that starts at 0.
    EvaluateTimerMode(c.mode, t, 3, in, 1000.0 + kScan * static_cast<double>(i), out);
    was = in.trigger;
    result += out ? '1' : '0';
  }
  return result;
}

class TimerTimeline : public ::testing::TestWithParam<Timeline> {};

TEST_P(TimerTimeline, OutputFollowsTheModeTable) {
  const Timeline& c = GetParam();
  EXPECT_EQ(RunTimeline(c), c.output) << c.name;
}

// The expected outputs are worked out from the modes' state tables: an output
// changes in the scan whose evaluation writes it, and a phase expires at the
// first scan at or after its preset.
const Timeline kTimelines[] = {
    // Mode 0, On-Delay, P1 = 1 s.
    {"OnDelayShortTriggerNeverSwitches", 0, 1.0, 0, "1100000", "", "0000000"},
    {"OnDelayOnAfterDelayOffOneScanAfterDrop", 0, 1.0, 0, "111110000", "", "001111000"},
    {"OnDelayResetDuringDelayRestartsAtTriggerLevel", 0, 1.0, 0, "1111111", "0100000", "0000111"},
    {"OnDelayResetAfterExpiryOffNextScanThenRestarts", 0, 1.0, 0, "11111111", "00001000", "00111001"},
    {"OnDelayResetHeldKeepsItIdle", 0, 1.0, 0, "1111111", "1111100", "0000000"},
    // Mode 1, Off-Delay, P1 = 1 s.
    {"OffDelayOnWithTriggerOffAfterDelay", 1, 1.0, 0, "1100000000", "", "0111100000"},
    {"OffDelayShortGapsNeverDropIt", 1, 1.0, 0, "1010101000000", "", "0111111111000"},
    {"OffDelayResetHoldsItOffThenOnOneScanLater", 1, 1.0, 0, "1111", "1100", "0001"},
    // Mode 2, Single Pulse, P1 = 1 s.
    {"SinglePulseHeldTriggerGivesOnePulse", 2, 1.0, 0, "1111111111", "", "0110000000"},
    {"SinglePulseTriggerBackDuringPulseDoesNotRepeat", 2, 1.0, 0, "1011000000", "", "0110000000"},
    {"SinglePulseResetEndsPulseAndRestartsAtLevel", 2, 1.0, 0, "11111111", "01000000", "01011000"},
    // Modes 3 and 4, Equal/Unequal 1, P1 = 1 s on, P2 = 1.5 s off; run without the trigger.
    {"OnOff1CyclesAfterTriggerDropped", 3, 1.0, 1.5, "1000000000000", "", "0110001100011"},
    {"OffOn1BeginsWithOffPhase", 4, 1.0, 1.5, "100000000000", "", "000011000110"},
    {"OnOff1ResetRestartsFromFirstPhase", 3, 1.0, 1.5, "1111111", "0001000", "0110011"},
    // Modes 5 and 6, Equal/Unequal 2: only while the trigger is on.
    {"OnOff2CyclesWhileTriggerOn", 5, 1.0, 1.5, "1111111111111", "", "0110001100011"},
    {"OnOff2DropInOffPhaseEndsCycle", 5, 1.0, 1.5, "1111000000", "", "0110000000"},
    {"OnOff2ResetHeldTriggerOnGivesOneScan", 5, 1.0, 1.5, "0111", "1111", "0010"},
    {"OffOn2ResetHeldTriggerOnStaysOff", 6, 1.0, 1.5, "0111", "1111", "0000"},
    {"OnOff2TriggerHeldThroughResetWaitsForNewEdge", 5, 1.0, 1.5, "1111111110001111", "0001100000000000",
     "0110000000000110"},
    // Mode 7, Delayed Impulse: P2 = 1.5 s off, then P1 = 1 s on.
    {"DelayedImpulseOffThenPulse", 7, 1.0, 1.5, "1111111111", "", "0001100000"},
    {"DelayedImpulseDropDuringDelayStillPulses", 7, 1.0, 1.5, "1000000000", "", "0001100000"},
    {"DelayedImpulseDropAndReturnRestartsDelay", 7, 1.0, 2.0, "110111111111", "", "000000001100"},
    {"DelayedImpulseResetHeldStaysOff", 7, 1.0, 1.5, "0111111", "1111111", "0000000"},
    // Modes 8 and 9, Leading Edge Impulse, P1 = 1 s.
    {"LeadingEdge1ShortTriggerFullPulse", 8, 1.0, 0, "1000000", "", "0110000"},
    {"LeadingEdge2PulseEndsWithTrigger", 9, 1.0, 0, "1000000", "", "0100000"},
    {"LeadingEdge2LongTriggerFullPulse", 9, 1.0, 0, "1111000", "", "0110000"},
    {"LeadingEdge1HeldTriggerOnePulse", 8, 1.0, 0, "1111111", "", "0110000"},
    {"LeadingEdge1ResetHeldGivesOneScan", 8, 1.0, 0, "0111", "1111", "0010"},
    {"LeadingEdge2ResetHeldGivesOneScan", 9, 1.0, 0, "0111", "1111", "0010"},
    // Modes 10 and 11, Trailing Edge Impulse, P1 = 1 s.
    {"TrailingEdge1PulseAtDrop", 10, 1.0, 0, "1110000000", "", "0001100000"},
    {"TrailingEdge1ReapplyDoesNotLengthen", 10, 1.0, 0, "1110100000", "", "0001100000"},
    {"TrailingEdge2ReapplyRearmsAndPulsesAgain", 11, 1.0, 0, "1110100000", "", "0001011000"},
    {"TrailingEdge1OneScanTriggerTimedFromItsScan", 10, 1.0, 0, "1000000", "", "0110000"},
    {"TrailingEdge1ResetHeldStaysOff", 10, 1.0, 0, "0111", "1111", "0000"},
    {"TrailingEdge2ResetHeldStaysOff", 11, 1.0, 0, "0111", "1111", "0000"},
    // Mode 12, Signal OFF/ON, P1 = 1.5 s both ways.
    {"SignalOffOnDelaysBothEdges", 12, 1.5, 0, "1111100000000", "", "0001111100000"},
    {"SignalOffOnShortTriggerNever", 12, 1.5, 0, "1100000", "", "0000000"},
    {"SignalOffOnShortGapKeepsItOn", 12, 1.5, 0, "1111110111111", "", "0001111111111"},
    {"SignalOffOnResetHeldStaysOff", 12, 1.5, 0, "011111", "111111", "000000"},
    {"SignalOffOnOneScanResetSwitchesOff", 12, 1.5, 0, "11111111", "00000100", "00011100"},
    // Mode 13, Impulse ON/OFF.
    {"ImpulseOnOffPulseAtBothEdges", 13, 1.0, 0, "11111100000000", "", "01000011000000"},
    {"ImpulseOnOffShortTriggerRestartsPulse", 13, 2.0, 0, "1100000000", "", "0111110000"},
    {"ImpulseOnOffResetHeldGivesOneScan", 13, 1.0, 0, "0111", "1111", "0010"},
};

INSTANTIATE_TEST_SUITE_P(Modes, TimerTimeline, ::testing::ValuesIn(kTimelines),
                         [](const ::testing::TestParamInfo<Timeline>& info) { return std::string(info.param.name); });

// A harness for the cases that need the run state between scans.
struct OneTimer {
  TimerRunState t;
  bool out = false;
  bool was = false;
  double now = 100.0;
  int mode;
  explicit OneTimer(int m, double p1, double p2 = 0) : mode(m) {
    t.TimerPreset1Sec[0] = p1;
    t.TimerPreset2Sec[0] = p2;
  }
  void Scan(bool trigger, bool reset = false, double dt = kScan) {
    TimerInputs in;
    in.trigger = trigger;
    in.triggerWas = was;
    in.reset = reset;
    EvaluateTimerMode(mode, t, 0, in, now, out);
    was = trigger;
    now += dt;
  }
  double value() const { return t.TimerValue[0]; }
  int state() const { return t.TimerState[0]; }
};

TEST(TimerEvaluation, OnDelayValueShowsPresetWhileOnAndReturnsToZero) {
  OneTimer x(0, 3.0);
  x.Scan(true);  // starts
  for (int i = 0; i < 5; ++i) x.Scan(true);
  EXPECT_DOUBLE_EQ(x.value(), 2.5);
  EXPECT_FALSE(x.out);
  x.Scan(true);  // exactly 3.00 s after the start
  EXPECT_TRUE(x.out);
  EXPECT_EQ(x.value(), 3.0);
  x.Scan(true);
  EXPECT_EQ(x.value(), 3.0);  // capped, never a little more
  x.Scan(false);
  x.Scan(false);
  EXPECT_FALSE(x.out);
  EXPECT_EQ(x.value(), 0.0);
}

TEST(TimerEvaluation, ExpiryExactlyAtPresetWithHundredthsAndLargeClock) {
  // Presets with tenths, a clock far into a run: a phase ends at the first
  // reading that reaches it, whatever the binary rounding of the seconds.
  for (double preset : {0.1, 0.3, 1.7, 12.5, 999.9}) {
    for (double start : {0.07, 86399.99, 1234567.89}) {
      OneTimer x(0, preset);
      x.now = start;
      x.Scan(true, false, preset);  // start, the next scan exactly one preset later
      x.Scan(true, false, 0.01);
      EXPECT_TRUE(x.out) << preset << " from " << start;
      EXPECT_EQ(x.value(), preset);
    }
  }
}

TEST(TimerEvaluation, ZeroPresetExpiresOneScanAfterStartWithValueZero) {
  OneTimer x(2, 0.0);
  x.Scan(true);
  EXPECT_FALSE(x.out);
  x.Scan(true);
  EXPECT_TRUE(x.out);
  EXPECT_EQ(x.value(), 0.0);
  EXPECT_EQ(x.state(), 2);
}

TEST(TimerEvaluation, RunAcrossMidnightKeepsTiming) {
  OneTimer x(0, 5.0);
  x.now = 86398.0;  // 23:59:58 of the first day
  x.Scan(true, false, 1.0);
  for (int i = 0; i < 4; ++i) x.Scan(true, false, 1.0);
  EXPECT_FALSE(x.out);
  x.Scan(true, false, 1.0);  // 00:00:03 of the next day, 5 s after the start
  EXPECT_TRUE(x.out);
}

TEST(TimerEvaluation, OnDelayLoweredPresetExpiresNextScan) {
  OneTimer x(0, 10.0);
  x.Scan(true, false, 1.0);
  for (int i = 0; i < 5; ++i) x.Scan(true, false, 1.0);
  EXPECT_DOUBLE_EQ(x.value(), 5.0);
  x.t.TimerPreset1Sec[0] = 2.0;
  x.t.TimerPresetChanged[0] = true;
  x.Scan(true, false, 1.0);
  EXPECT_TRUE(x.out);
  EXPECT_EQ(x.value(), 2.0);
  EXPECT_FALSE(x.t.TimerPresetChanged[0]);
}

TEST(TimerEvaluation, OnDelayRaisedPresetSkipsOneScanThenTimesFromFirstStart) {
  OneTimer x(0, 10.0);
  x.Scan(true, false, 1.0);  // start at 100
  for (int i = 0; i < 5; ++i) x.Scan(true, false, 1.0);
  x.t.TimerPreset1Sec[0] = 20.0;
  x.t.TimerPresetChanged[0] = true;
  x.Scan(true, false, 1.0);  // at 106: no timing
  EXPECT_DOUBLE_EQ(x.value(), 5.0);
  x.Scan(true, false, 1.0);  // at 107
  EXPECT_DOUBLE_EQ(x.value(), 7.0);
  x.now = 120.0;
  x.Scan(true);
  EXPECT_TRUE(x.out);
}

TEST(TimerEvaluation, OnDelayTimeBaseChangeReturnsToIdleUntilNewEdge) {
  OneTimer x(0, 3.0);
  x.Scan(true);
  x.Scan(true);
  x.t.TimerBaseChanged[0] = true;
  x.Scan(true);
  EXPECT_EQ(x.state(), 0);
  EXPECT_EQ(x.value(), 0.0);
  for (int i = 0; i < 10; ++i) x.Scan(true);
  EXPECT_FALSE(x.out);
  EXPECT_EQ(x.state(), 0);
  x.Scan(false);
  x.Scan(true);  // rising edge
  EXPECT_EQ(x.state(), 1);
}

TEST(TimerEvaluation, TimeBaseChangeInCyclicModesLatchesOrNotByMode) {
  // Modes 2, 3 and 4 wait for a new edge; modes 5..13 restart at the trigger level.
  for (int mode : {2, 3, 4, 5, 8, 9, 12, 13}) {
    OneTimer x(mode, 5.0, 5.0);
    x.Scan(true);
    x.Scan(true);
    ASSERT_NE(x.state(), 0) << mode;
    x.t.TimerBaseChanged[0] = true;
    x.Scan(true);
    EXPECT_EQ(x.state(), 0) << mode;
    EXPECT_FALSE(x.t.TimerBaseChanged[0]) << mode;
    x.Scan(true);
    const bool latched = mode <= 4;
    EXPECT_EQ(x.state() == 0, latched) << mode;
    EXPECT_EQ(x.t.TimerEdgeLatch[0], latched) << mode;
  }
}

TEST(TimerEvaluation, ShownPhaseFollowsTheTwoPresetPhases) {
  OneTimer x(7, 1.0, 2.0);  // delayed impulse: 2 s off, 1 s on
  std::string phases;
  for (int i = 0; i < 9; ++i) {
    x.Scan(true);
    phases += static_cast<char>('0' + x.t.TimerPhaseShown[0]);
  }
  EXPECT_EQ(phases, "022221133");
  EXPECT_EQ(x.value(), 0.0);
  OneTimer y(8, 1.0);
  y.Scan(true);
  y.Scan(true);
  EXPECT_EQ(y.t.TimerPhaseShown[0], 0);
}

TEST(TimerEvaluation, PulseModesKeepShowingPresetAfterPulse) {
  for (int mode : {8, 10}) {
    OneTimer x(mode, 1.0);
    x.Scan(true);
    x.Scan(mode == 8);
    x.Scan(mode == 8);
    x.Scan(false);
    x.Scan(false);
    x.Scan(false);
    EXPECT_EQ(x.value(), 1.0) << mode;
    EXPECT_FALSE(x.out) << mode;
  }
}

TEST(TimerEvaluation, LoweredPresetLeavesSignalOffOnValueAboveItUntilPhaseEnds) {
  OneTimer x(12, 10.0);
  x.Scan(true, false, 1.0);
  for (int i = 0; i < 6; ++i) x.Scan(true, false, 1.0);
  EXPECT_DOUBLE_EQ(x.value(), 6.0);
  x.t.TimerPreset1Sec[0] = 4.0;
  x.Scan(true, false, 1.0);
  EXPECT_DOUBLE_EQ(x.value(), 6.0);  // left as shown
  EXPECT_TRUE(x.out);                // but the phase has expired
}

TEST(TimerEvaluation, MissingTriggerCoilKeepsTimerIdle) {
  for (int mode = 0; mode < kTimerModeCount; ++mode) {
    TimerRunState t;
    t.TimerPreset1Sec[0] = 1.0;
    bool out = false;
    TimerInputs in;
    in.hasTrigger = false;
    in.trigger = true;  // whatever the rung, there is no trigger coil
    for (int i = 0; i < 6; ++i) EvaluateTimerMode(mode, t, 0, in, 10.0 + i, out);
    EXPECT_EQ(t.TimerState[0], 0) << mode;
    EXPECT_EQ(t.TimerValue[0], 0.0) << mode;
    EXPECT_FALSE(out) << mode;
  }
}

TEST(TimerEvaluation, UnknownModeChangesNothing) {
  TimerRunState t;
  t.TimerState[0] = 2;
  t.TimerPhaseShown[0] = 7;
  bool out = true;
  TimerInputs in;
  in.trigger = true;
  EvaluateTimerMode(14, t, 0, in, 5.0, out);
  EXPECT_EQ(t.TimerState[0], 2);
  EXPECT_EQ(t.TimerPhaseShown[0], 7);
  EXPECT_TRUE(out);
}

}  // namespace
}  // namespace mirvane

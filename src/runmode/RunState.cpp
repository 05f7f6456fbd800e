/*
 * Sets the run state up for a start and clears what would otherwise carry over. PrepareRunState
 * first resets signals, timers and network levels, then decodes the presets from the program's
 * tables; that order matters because the reset zeroes presets. Retentive relays and counters and
 * the hour-meter times pass through the reset, and ClearRetainedRunState or the clear functions
 * for single blocks remove them.
 */
#include "runmode/RunState.h"

namespace mirvane {

namespace {

void SetKindOff(SignalImage& image, int onBase, int ncBase, int count) {
  for (int n = 0; n < count; ++n) image.SetPair(onBase, ncBase, n, false);
}

constexpr int kMRelays = 64;

}  // namespace

void ShowOutputLamps(const RunState& run, OutputLamps* lamps) {
  if (!lamps) return;
  constexpr int kBases[4] = {kSigQ, kSigU, kSigV, kSigW};
  for (int row = 0; row < 4; ++row) {
    // V is row 2, so its third output (k = 2) is lamp 4 * 2 + 2 = 10.
    for (int k = 0; k < 4; ++k) lamps->ShowLamp(4 * row + k, run.Image[kBases[row] + k] == 1);
  }
}

void ListRetentiveMRelays(const ProgramData& program, std::array<uint8_t, kLadderLines>& list) {
  list.fill(kNoRetentiveRelay);
  size_t next = 0;
  for (int line = 0; line < kLadderLines; ++line) {
    const int function = program.Cell(line, kColCoilMode);
    if (program.Cell(line, kColCoilElement) != KindInfo(ElementKind::M).noCode) continue;
    if (function != CoilImpulseRetentive && function != CoilSetRetentive && function != CoilResetRetentive) continue;
    const int relay = DecodeNumber(program.Cell(line, kColCoilNumber));
    if (relay < 0 || relay >= kMRelays) continue;
    // A line adds at most one entry, so next stays within the list. A relay driven by several
    // retentive coils appears several times.
    list[next++] = static_cast<uint8_t>(relay);
  }
}

void ResetRunState(const ProgramData& program, RunState& run, OutputLamps* lamps) {
  SignalImage& image = run.Image;
  // Every element kind off, except the M relays below.
  for (const SignalBlock& b : kSignalBlocks) {
    if (b.onBase != kSigM) SetKindOff(image, b.onBase, b.ncBase, b.count);
  }

  // M relays: those of retentive coils keep their state. Only the first 64
  // entries of the list count, as on the device, so a run on the PC keeps
  // exactly the relays the device keeps.
  ListRetentiveMRelays(program, run.RetentiveMList);
  std::array<bool, kMRelays> retained{};
  for (int i = 0; i < kMRelays; ++i) {
    const uint8_t relay = run.RetentiveMList[static_cast<size_t>(i)];
    // The check also drops the filler 255, and a repeated relay just sets its flag again.
    if (relay < kMRelays) retained[relay] = true;
  }
  for (int n = 0; n < kMRelays; ++n) {
    if (!retained[static_cast<size_t>(n)]) image.SetPair(kSigM, kSigMNc, n, false);
  }

  CounterRunState& c = run.Counters;
  for (int a = 0; a < kCounters; ++a) {
    // The retentive flag protects only value, count and pulses; the preset and set-point fields
    // below are zeroed for every counter.
    if (!(program.CounterTable[a][kCounterColFlags] & kCounterFlagRetentive)) {
      c.CounterValue[a] = 0;
      c.CounterCount[a] = 0;
      c.CounterPulses[a] = 0;
    }
    c.CounterPresetScaled[a] = 0;
    c.CounterSetPoint[a] = 0;
    c.CounterSetPointDecimals[a] = 0;
  }

  TimerRunState& t = run.Timers;
  t.TimerPreset1Sec.fill(0);
  t.TimerStart.fill(0);
  t.TimerValue.fill(0);
  t.TimerState.fill(0);

  // HourMeterValue and HourMeterSecondAcc are left alone, which is how hour-meter times carry over
  // to the next run.
  run.HourMeters.HourMeterPresetSec.fill(0);
  run.HourMeters.HourMeterState.fill(0);

  run.Or1State.fill(0);
  run.Or2State.fill(0);
  run.Or3State.fill(0);
  run.PrevOr3State.fill(0);

  ShowOutputLamps(run, lamps);
}

void DecodeTimerPresets(const ProgramData& program, RunState& run) {
  // All presets 1 first, then all presets 2; a time base beyond a hexadecimal
  // digit the dialogs store ends the decoding, later presets keep their values.
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < kTimers; ++n) {
      const auto& row = program.TimerTable[n];
      // One byte holds both time bases: 0x21 gives base 1 for preset 1 and base 2 for preset 2.
      const int base = pass == 0 ? (row[kTimerColTimeBase] & 0x0F) : (row[kTimerColTimeBase] >> 4);
      const uint8_t* d = &row[pass == 0 ? kTimerColPreset1 : kTimerColPreset2];
      double seconds = 0;
      switch (base) {
        // Digits 1 2 3 4 mean 123.4 s in base 0, 12 min 34 s = 754 s in base 1 and 12 h 34 min =
        // 45240 s in base 2.
        case 0: seconds = (1000.0 * d[0] + 100.0 * d[1] + 10.0 * d[2] + d[3]) / 10.0; break;
        case 1: seconds = 600.0 * d[0] + 60.0 * d[1] + 10.0 * d[2] + d[3]; break;
        case 2: seconds = 36000.0 * d[0] + 3600.0 * d[1] + 600.0 * d[2] + 60.0 * d[3]; break;
        // Bases 3 to 9 skip this one preset; 10 to 15 leave the function, and if that happens in
        // the first pass no preset 2 is decoded.
        default:
          if (base > 9) return;
          continue;  // the preset keeps its previous value
      }
      (pass == 0 ? run.Timers.TimerPreset1Sec : run.Timers.TimerPreset2Sec)[n] = seconds;
    }
  }
}

void DecodeCounterPresets(const ProgramData& program, RunState& run) {
  for (int a = 0; a < kCounters; ++a) DecodeCounterPreset(program.CounterTable[a], run.Counters, a);
}

void DecodeHourMeterPresets(const ProgramData& program, RunState& run) {
  for (int n = 0; n < kHourMeters; ++n) {
    // The first meter that fails to decode ends the loop, and later meters keep their presets,
    // which are 0 right after a reset.
    if (!DecodeHourMeterPreset(program.HourMeterTable[n], run.HourMeters, n)) return;
  }
}

void PrepareRunState(const ProgramData& program, RunState& run, OutputLamps* lamps) {
  ResetRunState(program, run, lamps);
  TimerRunState& t = run.Timers;
  t.TimerBaseChanged.fill(false);
  t.TimerPresetChanged.fill(false);
  t.TimerEdgeLatch.fill(false);
  DecodeTimerPresets(program, run);
  DecodeCounterPresets(program, run);
  DecodeHourMeterPresets(program, run);
  run.Scaling.Refresh(program.ScalingTable);
}

void ClearRetainedRunState(RunState& run) {
  // Every M relay goes off here, including those ResetRunState would keep.
  SetKindOff(run.Image, kSigM, kSigMNc, kMRelays);
  for (int a = 0; a < kCounters; ++a) ClearCounterRunState(run, a);
  for (int n = 0; n < kHourMeters; ++n) ClearHourMeterRunState(run, n);
}

void ClearCounterRunState(RunState& run, int a) {
  // A number outside the table is ignored, so callers need not check it first.
  if (a < 0 || a >= kCounters) return;
  CounterRunState& c = run.Counters;
  c.CounterValue[a] = 0;
  c.CounterCount[a] = 0;
  c.CounterPulses[a] = 0;
  c.CounterPresetScaled[a] = 0;
  c.CounterSetPoint[a] = 0;
  c.CounterSetPointDecimals[a] = 0;
}

void ClearHourMeterRunState(RunState& run, int n) {
  if (n < 0 || n >= kHourMeters) return;
  HourMeterRunState& h = run.HourMeters;
  h.HourMeterState[n] = 0;
  h.HourMeterPresetSec[n] = 0;
  h.HourMeterValue[n] = 0;
  h.HourMeterSecondAcc[n] = 0;
  h.HourMeterStart1[n] = 0;
  h.HourMeterStart2[n] = 0;
}

}  // namespace mirvane

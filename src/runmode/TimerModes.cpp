#include "runmode/TimerModes.h"

#include <cmath>

namespace mirvane {

double ElapsedHundredths(double now, double start) { return std::round((now - start) * 100.0) / 100.0; }

namespace {

// The steps every mode table is written in, bound to one timer for one evaluation.
struct Timer {
  int16_t& state;
  double& start;
  double& value;
  const double p1;
  const double p2;
  bool& edgeLatch;
  bool& trailFlag;
  bool& baseChanged;
  bool& presetChanged;
  const TimerInputs& in;
  const double now;
  bool& out;

  Timer(TimerRunState& t, int n, const TimerInputs& inputs, double clock, bool& output)
      : state(t.TimerState[n]),
        start(t.TimerStart[n]),
        value(t.TimerValue[n]),
        p1(t.TimerPreset1Sec[n]),
        p2(t.TimerPreset2Sec[n]),
        edgeLatch(t.TimerEdgeLatch[n]),
        trailFlag(t.TimerTrailFlag[n]),
        baseChanged(t.TimerBaseChanged[n]),
        presetChanged(t.TimerPresetChanged[n]),
        in(inputs),
        now(clock),
        out(output) {}

  bool Trigger() const { return in.hasTrigger && in.trigger; }
  bool RisingEdge() const { return Trigger() && !in.triggerWas; }
  bool Reset() const { return in.reset; }
  void On() { out = true; }
  void Off() { out = false; }
  void Restart() { start = now; }
  // Enters a timed phase: its time counts from this scan.
  void Enter(int16_t phase) {
    state = phase;
    Restart();
  }
  // A reset clears the value and parks the timer until the reset and trigger allow again.
  void ParkOnReset(int16_t parked = 3) {
    if (!Reset()) return;
    value = 0;
    state = parked;
  }
  // Caps the value at the preset; true when the phase has expired.
  bool Advance(double p) {
    const double e = ElapsedHundredths(now, start);
    value = e >= p ? p : e;
    return value >= p;
  }
  // Modes 12 and 13: a value already past a lowered preset is left as shown.
  bool AdvanceUnlessPast(double p) {
    if (!(value > p)) Advance(p);
    return value >= p;
  }
  void ClearChangeFlags() {
    baseChanged = false;
    presetChanged = false;
  }
  // The base-change step of the running states: back to idle. Modes 0, 2, 3
  // and 4 latch the edge, so only a fresh rising edge starts them again.
  bool BaseChangedToIdle(bool latchEdge = false) {
    if (!baseChanged) return false;
    baseChanged = false;
    state = 0;
    edgeLatch = latchEdge;
    return true;
  }
  // Start from idle, by level, or by a rising edge once a time-base change has latched it.
  bool StartAllowed() {
    if (!edgeLatch) return Trigger();
    if (RisingEdge()) {
      edgeLatch = false;
      return true;
    }
    return false;
  }
};

// At rest in modes 2..7: output off, value 0, change flags cleared; `start`
// enters `phase`, timed from this scan.
void IdleUntil(Timer& t, bool start, int16_t phase) {
  if (start) t.Enter(phase);
  t.Off();
  t.value = 0;
  t.ClearChangeFlags();
}

// Parked after a reset (modes 5, 6, 8, 9): idle again once the trigger drops.
void Parked(Timer& t) {
  if (!t.Trigger()) t.state = 0;
  if (t.Reset()) t.value = 0;
  t.Off();
}

void UpdateTimerElapsed(Timer& t) {
  if (t.Trigger()) {
    if (t.Advance(t.p1)) {
      t.On();
      t.state = 2;
    }
  } else {
    t.state = 0;  // the value stays; state 0 clears it at the next scan
  }
}

void EvaluateOnDelayTimer(Timer& t) {
  switch (t.state) {
    case 0:
      if (!t.in.hasTrigger) {
        t.value = 0;
        return;
      }
      if (t.Trigger() && !t.Reset() && t.StartAllowed()) {
        t.Enter(1);
      }
      t.Off();
      t.ClearChangeFlags();
      t.value = 0;
      break;
    case 1:
      if (t.BaseChangedToIdle(true)) {
        t.value = 0;
        return;
      }
      if (t.presetChanged) {
        // A new preset above the elapsed time costs one scan without timing.
        if (t.value >= t.p1) {
          t.value = t.p1;
          UpdateTimerElapsed(t);
        }
        t.presetChanged = false;
        return;
      }
      if (t.Reset()) {
        t.state = 0;
      } else {
        UpdateTimerElapsed(t);
      }
      break;
    case 2:
      if (t.Reset() || !t.Trigger() || t.baseChanged) t.state = 0;
      t.ClearChangeFlags();
      t.value = t.p1;  // the output stays on; state 0 switches it off next scan
      break;
    default:
      break;
  }
}

void EvaluateOffDelayTimer(Timer& t) {
  switch (t.state) {
    case 0:
      if (!t.in.hasTrigger) {
        t.value = 0;
        return;  // the reset step is skipped too
      }
      if (t.Trigger()) t.state = 1;
      t.Off();
      t.value = 0;
      break;
    case 1:
      t.On();
      if (t.Trigger()) {
        t.value = 0;
      } else {
        t.Enter(2);
      }
      break;
    case 2:
      if (t.baseChanged) {
        t.state = 0;
        t.baseChanged = false;
      } else {
        if (t.Advance(t.p1)) t.state = 3;
        if (t.Trigger()) t.state = 1;  // a re-applied trigger cancels the delay
      }
      break;
    case 3:
      if (t.Trigger()) t.state = 1;
      t.Off();
      t.value = 0;
      break;
    default:
      break;
  }
  if (t.Reset()) t.state = 0;
}

void EvaluateSinglePulseTimer(Timer& t) {
  switch (t.state) {
    case 0:
      IdleUntil(t, t.StartAllowed(), 1);
      break;
    case 1:
      if (t.BaseChangedToIdle(true)) break;
      t.On();
      if (t.Advance(t.p1)) t.state = 2;
      break;
    case 2:
      t.Off();
      if (!t.Trigger()) t.state = 0;
      t.ClearChangeFlags();
      t.value = t.p1;
      break;
    default:
      break;
  }
  if (t.Reset()) t.state = 0;
}

// Modes 3 and 4: once started the cycle runs until a reset, whatever the trigger does.
void EvaluateCyclic1(Timer& t, int16_t firstPhase) {
  switch (t.state) {
    case 0:
      IdleUntil(t, t.StartAllowed(), firstPhase);
      break;
    case 1:
    case 2:
      if (t.BaseChangedToIdle(true)) break;
      if (t.state == 1) {
        t.On();
        if (t.Advance(t.p1)) t.Enter(2);
      } else {
        t.Off();
        if (t.Advance(t.p2)) t.Enter(1);
      }
      break;
    default:
      break;
  }
  if (t.Reset()) t.state = 0;
}

void EvaluateOnOffTimer1(Timer& t) { EvaluateCyclic1(t, 1); }
void EvaluateOffOnTimer1(Timer& t) { EvaluateCyclic1(t, 2); }

// Modes 5 and 6: the cycle runs while the trigger stays on; a reset parks it.
void EvaluateCyclic2(Timer& t, int16_t firstPhase) {
  switch (t.state) {
    case 0:
      IdleUntil(t, t.Trigger(), firstPhase);
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      t.On();
      if (t.Advance(t.p1)) {
        t.Enter(2);
      }
      if (!t.Trigger()) t.state = 0;
      t.ParkOnReset();
      break;
    case 2:
      t.Off();
      if (t.Advance(t.p2)) {
        t.Enter(1);
      }
      if (!t.Trigger()) t.state = 0;
      t.ParkOnReset();
      break;
    case 3:
      Parked(t);
      break;
    default:
      break;
  }
}

void EvaluateOnOffTimer2(Timer& t) { EvaluateCyclic2(t, 1); }
void EvaluateOffOnTimer2(Timer& t) { EvaluateCyclic2(t, 2); }

void EvaluateDelayedImpulseTimer(Timer& t) {
  switch (t.state) {
    case 0:
      IdleUntil(t, t.Trigger(), 2);
      t.trailFlag = false;
      break;
    case 2:
      if (t.Advance(t.p2)) {
        t.On();
        t.Enter(1);
      }
      if (!t.Trigger()) t.trailFlag = true;                // dropped during the delay
      if (t.trailFlag && t.Trigger()) t.state = 0;         // dropped and re-applied: start over
      t.ParkOnReset();
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      if (t.Advance(t.p1)) {
        t.Off();
        t.value = 0;
        t.Enter(3);
      }
      t.ParkOnReset();
      break;
    case 3:
      if (!t.Trigger()) t.state = 0;
      t.Off();
      break;
    default:
      break;
  }
}

void EvaluateLeadingEdge(Timer& t, bool endsWithTrigger) {
  switch (t.state) {
    case 0:
      if (t.Trigger()) {
        t.Enter(1);
        t.value = 0;
      }
      if (t.Reset()) t.value = 0;
      t.Off();
      t.ClearChangeFlags();
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      t.On();
      if (t.Advance(t.p1)) t.state = 2;
      if (endsWithTrigger && !t.Trigger()) t.state = 0;
      t.ParkOnReset();
      break;
    case 2:
      t.Off();
      if (!t.Trigger()) t.state = 0;
      if (t.Reset()) t.state = 3;
      t.ClearChangeFlags();
      t.value = t.p1;
      break;
    case 3:
      Parked(t);
      break;
    default:
      break;
  }
}

void EvaluateLeadingEdgeTimer1(Timer& t) { EvaluateLeadingEdge(t, false); }
void EvaluateLeadingEdgeTimer2(Timer& t) { EvaluateLeadingEdge(t, true); }

// Modes 10 and 11. Mode 10 also restarts the clock when it arms, as mode 11
// does, so a trigger that lasts one scan times its pulse from that scan
// rather than from the start of some earlier phase.
void EvaluateTrailingEdge(Timer& t, bool reArmDuringPulse) {
  switch (t.state) {
    case 0:
      if (t.Trigger()) {
        t.Enter(1);
      }
      t.Off();
      t.ClearChangeFlags();
      if (!reArmDuringPulse) t.trailFlag = false;
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      if (t.Trigger() && (reArmDuringPulse || !t.trailFlag)) {
        t.Off();  // armed: the pulse is timed from the last scan with the trigger on
        t.Restart();
      } else {
        t.On();
        const bool expired = t.Advance(t.p1);
        t.trailFlag = true;
        if (expired) t.state = 2;
      }
      t.ParkOnReset(0);
      break;
    case 2:
      t.Off();
      if (t.Trigger()) t.state = 0;
      if (t.Reset()) t.state = 0;
      t.ClearChangeFlags();
      t.value = t.p1;
      break;
    default:
      break;
  }
}

void EvaluateTrailingEdgeTimer1(Timer& t) { EvaluateTrailingEdge(t, false); }
void EvaluateTrailingEdgeTimer2(Timer& t) { EvaluateTrailingEdge(t, true); }

// Modes 12 and 13 at rest: output off, value 0, the trigger starts the first phase.
void IdleUntilTrigger(Timer& t) {
  t.value = 0;
  if (!t.in.hasTrigger) return;
  if (t.Trigger()) t.Enter(1);
  t.Off();
}

void EvaluateSignalOffOnTimer(Timer& t) {
  switch (t.state) {
    case 0:
      IdleUntilTrigger(t);
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      if (t.Trigger()) {
        if (t.AdvanceUnlessPast(t.p1)) t.On();
      } else if (t.out) {  // the on delay had expired: the off delay begins
        t.Restart();
        t.value = 0;
        t.state = 2;
      } else {
        t.value = 0;
        t.state = 0;
      }
      t.ParkOnReset();
      break;
    case 2:
      if (t.AdvanceUnlessPast(t.p1)) t.Off();
      if (t.Trigger()) {
        t.Restart();
        t.value = 0;
        if (!t.out) t.state = 1;  // the off delay had expired: a new on delay
      }
      t.ParkOnReset();
      break;
    case 3:
      if (t.Reset() && !t.Trigger()) {
        t.state = 0;
      } else if (!t.Reset() && !t.Trigger()) {
        t.Restart();
        t.value = 0;
        t.state = 0;
      }
      // The output is off in every case, also after a reset that lasted one
      // scan while the output was on, so a reset always ends with it off.
      t.Off();
      break;
    default:
      break;
  }
}

void EvaluateImpulseOnOffTimer(Timer& t) {
  switch (t.state) {
    case 0:
      IdleUntilTrigger(t);
      break;
    case 1:
      if (t.BaseChangedToIdle()) return;
      t.On();
      if (t.Trigger()) {
        if (t.AdvanceUnlessPast(t.p1)) t.Off();
      } else {  // trailing edge: its pulse begins now
        t.Restart();
        t.value = 0;
        t.state = 2;
      }
      t.ParkOnReset();
      break;
    case 2:
      if (t.baseChanged) {
        t.state = 0;
        t.baseChanged = false;
        return;
      }
      t.On();
      if (t.AdvanceUnlessPast(t.p1)) t.Off();
      if (t.Trigger()) t.state = 0;
      t.ParkOnReset();
      break;
    case 3:
      if (t.Reset() && !t.Trigger()) {
        t.state = 0;
      } else if (!t.Reset() && !t.Trigger()) {
        t.Enter(2);
      }
      t.Off();
      break;
    default:
      break;
  }
}

using ModeProcedure = void (*)(Timer&);
constexpr ModeProcedure kModeProcedures[kTimerModeCount] = {
    EvaluateOnDelayTimer,        EvaluateOffDelayTimer,      EvaluateSinglePulseTimer,
    EvaluateOnOffTimer1,         EvaluateOffOnTimer1,        EvaluateOnOffTimer2,
    EvaluateOffOnTimer2,         EvaluateDelayedImpulseTimer, EvaluateLeadingEdgeTimer1,
    EvaluateLeadingEdgeTimer2,   EvaluateTrailingEdgeTimer1, EvaluateTrailingEdgeTimer2,
    EvaluateSignalOffOnTimer,    EvaluateImpulseOnOffTimer,
};

}  // namespace

void EvaluateTimerMode(int mode, TimerRunState& t, int n, const TimerInputs& in, double now, bool& output) {
  if (mode < 0 || mode >= kTimerModeCount || n < 0 || n >= 16) return;
  // The shown phase is the state found on entry in the two-preset modes.
  const bool twoPresets = mode >= TimerOnOff1 && mode <= TimerDelayedImpulse;
  t.TimerPhaseShown[n] = twoPresets ? static_cast<uint8_t>(t.TimerState[n]) : 0;
  Timer timer(t, n, in, now, output);
  kModeProcedures[mode](timer);
}

}  // namespace mirvane

#include "runmode/Scan.h"

#include "model/AnalogScaling.h"
#include "model/ModelTable.h"
#include "runmode/AnalogComparators.h"
#include "runmode/TimeSwitches.h"

#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirvane {

static_assert(kNetworkStates == kNetworkTableSize, "the flat form has one rung state per OR3 group");
static_assert(kFlatFirstGroupOperand + 2 * kNetworkTableSize + kNetworkStates <= kFlatOperands,
              "room for every rung after the groups of the two levels before");

namespace {

// A block that cannot be evaluated ends the scan with its reason.
struct BlockFault {
  QString text;
};

bool Used(uint8_t flags) { return (flags & kFlagUsed) != 0; }

class ScanRun {
 public:
  ScanRun(const ProgramData& p, const CompiledNetwork& n, RunState& r, const RunClockReading& c,
          const ScanInputSource* i, ScanResult& res)
      : program(p),
        net(n),
        run(r),
        image(r.Image),
        coils(n.Coils),
        clock(c),
        inputs(i),
        result(res),
        flatForm(CurrentFlatNetwork(n)),
        flat(flatForm.PassesPreChecks) {}

  void Counters();
  void NetworkHistory();
  void Inputs();
  void TimeSwitches();
  void AnalogFunctions();
  void Network();
  void FlatNetworkPass();
  void KeepRungs(const uint8_t* rungOn);
  void CheckedNetworkPass();
  void HourMeters();
  void CompareCounters();
  void Timers();
  void Coils();
  void FlatCoils();
  void CheckedCoils();

 private:
  bool RungOn(int16_t rung) const { return rung >= 0 && rung < kNetworkStates && run.Or3State[rung] != 0; }
  bool RungWasOn(int16_t rung) const {
    return rung >= 0 && rung < kNetworkStates && run.PrevOr3State[rung] != 0;
  }
  bool OutputIsOn(int onIndex, int ncIndex) const { return image[onIndex] == 1 && image[ncIndex] == 0; }
  void DriveCoil(int onBase, int ncBase, int n, int16_t r, int16_t s, int16_t d, int16_t p, bool keepWhenUndriven);
  AnalogChannelReading Channel(int channel, std::optional<QString>* scalingFault) const;

  const ProgramData& program;
  const CompiledNetwork& net;
  RunState& run;
  SignalImage& image;
  const CoilTables& coils;
  const RunClockReading& clock;
  const ScanInputSource* inputs;
  ScanResult& result;
  const FlatNetwork& flatForm;
  const bool flat;  // the flat form stands in for the tables
  // This scan's rungs for the flat coil list, and its always-off and always-on
  // entries; and which rungs have just come on. Aligned for the copies in blocks of 16.
  alignas(16) std::array<uint8_t, kFlatRungStates> rungStates;
  alignas(16) std::array<uint8_t, kNetworkStates> risen;
};

void ScanRun::Counters() {
  for (int a = 0; a < kCounters; ++a) {
    const auto& row = program.CounterTable[a];
    if (!Used(row[kCounterColFlags])) continue;
    CounterInputs in;
    in.reset = coils.RC[a] != kNoRung && RungOn(coils.RC[a]);
    in.countEdge = coils.CC[a] != kNoRung && !RungWasOn(coils.CC[a]) && RungOn(coils.CC[a]);
    in.down = coils.DC[a] != kNoRung && RungOn(coils.DC[a]);
    bool out = OutputIsOn(kSigC + a, kSigCNc + a);
    QString error;
    if (!EvaluateCounter(row, run.Counters, a, in, out, &error)) throw BlockFault{error};
    image.SetPair(kSigC, kSigCNc, a, out);
  }
}

// The flat pass keeps the rungs' history itself, when it writes the rungs.
void ScanRun::NetworkHistory() {
  if (!flat) {
    run.PrevOr3State = run.Or3State;
    run.Or3State.fill(0);  // rungs past the count stay off
    run.Or1State.fill(0);
    run.Or2State.fill(0);
  }
  image[kSigAlwaysOn] = 1;
}

void ScanRun::Inputs() {
  if (!inputs) return;
  constexpr int kOn[4] = {kSigI, kSigJ, kSigK, kSigL};
  constexpr int kNc[4] = {kSigINc, kSigJNc, kSigKNc, kSigLNc};
  for (int row = 0; row < 4; ++row) {
    for (int n = 0; n < 8; ++n) image.SetPair(kOn[row], kNc[row], n, inputs->InputOn(8 * row + n));
  }
}

void ScanRun::TimeSwitches() {
  for (int n = 0; n < kTimeSwitches; ++n) image.SetPair(kSigTimeSwitch, kSigTimeSwitchNc, n, false);
  for (int n = 0; n < kTimeSwitches; ++n) {
    const auto& row = program.TimeSwitchTable[n];
    if (!Used(row[0])) continue;
    const bool on = IsTimeSwitchRowOn(row, program.DeviceModelIndex, clock.weekday, clock.hour, clock.minute);
    image.SetPair(kSigTimeSwitch, kSigTimeSwitchNc, n, on);
  }
}

// The scaled count of a channel and its step. A bound that does not fit 16
// bits is reported once per scan and the channel reads 0.
AnalogChannelReading ScanRun::Channel(int channel, std::optional<QString>* scalingFault) const {
  AnalogChannelReading r;
  r.decimals = program.ScalingTable[static_cast<size_t>(channel)][kScalingColDecimals];
  const int raw = inputs ? inputs->AnalogRaw(channel) : 0;
  const auto& bounds = run.Scaling.bounds[static_cast<size_t>(channel)];
  if (!bounds) {
    if (scalingFault && !scalingFault->has_value()) *scalingFault = run.Scaling.errors[static_cast<size_t>(channel)];
    return r;
  }
  r.scaled = ScaleWithin(*bounds, static_cast<int16_t>(raw));
  r.step = ScaleStep(*bounds);
  return r;
}

void ScanRun::AnalogFunctions() {
  if (inputs) {
    for (int ch = 0; ch < 8; ++ch) run.AnalogInputs[ch] = static_cast<int16_t>(inputs->AnalogRaw(ch));
  }
  if (!ModelHasAnalogInputs(program.DeviceModelIndex)) return;
  // Only the channels that used functions compare are scaled.
  std::array<bool, 8> needed{};
  for (const auto& row : program.AnalogTable) {
    if (!Used(row[kAnalogColFlags])) continue;
    needed[static_cast<size_t>(AnalogF1Channel(row))] = true;
    if (AnalogF2Operand(row) < 8) needed[static_cast<size_t>(AnalogF2Operand(row))] = true;
  }
  run.Scaling.Refresh(program.ScalingTable);  // a table edited during the run is read again
  std::optional<QString> scalingFault;
  std::array<AnalogChannelReading, 8> channels;
  for (int ch = 0; ch < 8; ++ch) {
    if (needed[static_cast<size_t>(ch)]) channels[static_cast<size_t>(ch)] = Channel(ch, &scalingFault);
  }
  // The scaling reports its own failure and reads 0; the run goes on.
  if (scalingFault) result.Add(ScanFaultKind::Scaling, *scalingFault, PromptIcon::None);
  for (int n = 0; n < kAnalogs; ++n) {
    const auto& row = program.AnalogTable[n];
    if (!Used(row[kAnalogColFlags])) continue;
    switch (EvaluateAnalogFunction(row, channels)) {
      case AnalogDecision::On: image.SetPair(kSigA, kSigANc, n, true); break;
      case AnalogDecision::Off: image.SetPair(kSigA, kSigANc, n, false); break;
      case AnalogDecision::Unchanged: break;
    }
  }
}

void ScanRun::Network() {
  if (flat) {
    FlatNetworkPass();
  } else {
    CheckedNetworkPass();
  }
}

// The image's entries and the groups' results live side by side in a local
// array, so that every operand is read the same way and the compiler knows
// that writing a result changes neither the list nor the image. Image entries
// are 0 or 1, so 8 bits hold every one; every group read was written earlier
// in the same pass, so nothing needs clearing first.
void ScanRun::FlatNetworkPass() {
  const FlatNetwork& f = flatForm;
  alignas(16) uint8_t v[kFlatOperands];
  const int16_t* e = image.entries.data();
  int d = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi16(0xff);
  for (; d + 16 <= kSignalImageSize; d += 16) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + d)), low);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + d + 8)), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + d), _mm_packus_epi16(a, b));
  }
#endif
  for (; d < kSignalImageSize; ++d) v[d] = static_cast<uint8_t>(e[d]);
  v[kFlatOperandOff] = 0;
  auto term = [&v](const FlatInput& in) {
    return static_cast<uint8_t>(v[in.operands[0]] & v[in.operands[1]] & v[in.operands[2]]);
  };
  const FlatInput* first = f.FirstInputs.data();
  const FlatExtraInput* extra = f.ExtraInputs.data();
  uint8_t* groups = v + kFlatFirstGroupOperand;
  int g = 0;
  for (int level = 0; level < kFlatLevels; ++level) {
    for (const int end = g + f.LevelGroups[static_cast<size_t>(level)]; g < end; ++g) groups[g] = term(first[g]);
    for (const FlatExtraInput* x = extra + f.LevelExtraInputs[static_cast<size_t>(level)]; extra < x; ++extra) {
      groups[extra->group] |= term(extra->input);
    }
  }
  // The rungs, the last groups, go to the coils, blocks and windows; those past the count stay off.
  const int rungs = f.LevelGroups[kFlatLevels - 1];
  uint8_t* rungOn = groups + g - rungs;
  std::memset(rungOn + rungs, 0, static_cast<size_t>(kNetworkStates - rungs));
  KeepRungs(rungOn);
}

// This scan's rungs become Or3State, the last scan's PrevOr3State; the coils
// get their own copy with the always-off and always-on entries, and the rungs
// that have just come on.
void ScanRun::KeepRungs(const uint8_t* rungOn) {
  int16_t* or3 = run.Or3State.data();
  int16_t* prev = run.PrevOr3State.data();
  int r = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; r + 16 <= kNetworkStates; r += 16) {
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rungOn + r));
    const __m128i was0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(or3 + r));
    const __m128i was1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(or3 + r + 8));
    const __m128i wasOff = _mm_packs_epi16(_mm_cmpeq_epi16(was0, zero), _mm_cmpeq_epi16(was1, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rungStates.data() + r), now);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(risen.data() + r), _mm_and_si128(now, wasOff));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prev + r), was0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prev + r + 8), was1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(or3 + r), _mm_unpacklo_epi8(now, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(or3 + r + 8), _mm_unpackhi_epi8(now, zero));
  }
#endif
  for (; r < kNetworkStates; ++r) {
    rungStates[static_cast<size_t>(r)] = rungOn[r];
    risen[static_cast<size_t>(r)] = or3[r] == 0 ? rungOn[r] : 0;
    prev[r] = or3[r];
    or3[r] = rungOn[r];
  }
  rungStates[kFlatRungOff] = 0;
  rungStates[kFlatRungOn] = 1;
}

// A network whose flat form cannot stand in for it, read from its tables.
void ScanRun::CheckedNetworkPass() {
  // Each level's groups take their inputs in turn from one flat list.
  int k = 0;
  for (int g = 0; g < net.Or1Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or1InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int dev = net.Or1Inputs[k];
      if (dev >= 0 && dev < kSignalImageSize) v |= image[dev];
    }
    run.Or1State[g] = v;
  }
  for (int t = 0; t < net.And1Count && t < kNetworkStates; ++t) {
    const int g = net.And1Terms[2 * t];
    const int dev = net.And1Terms[2 * t + 1];
    const int16_t a = (g >= 0 && g < kNetworkStates) ? run.Or1State[g] : 0;
    const int16_t b = (dev >= 0 && dev < kSignalImageSize) ? image[dev] : 0;
    run.And1State[t] = a & b;
  }
  k = 0;
  for (int g = 0; g < net.Or2Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or2InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int t = net.Or2Inputs[k];
      if (t >= 0 && t < kNetworkStates) v |= run.And1State[t];
    }
    run.Or2State[g] = v;
  }
  for (int t = 0; t < net.And2Count && t < kNetworkStates; ++t) {
    const int g = net.And2Terms[2 * t];
    const int dev = net.And2Terms[2 * t + 1];
    const int16_t a = (g >= 0 && g < kNetworkStates) ? run.Or2State[g] : 0;
    const int16_t b = (dev >= 0 && dev < kSignalImageSize) ? image[dev] : 0;
    run.And2State[t] = a & b;
  }
  k = 0;
  for (int g = 0; g < net.Or3Count && g < kNetworkStates; ++g) {
    int16_t v = 0;
    for (int i = 0; i < net.Or3InputCount[g] && k < kNetworkTableSize; ++i, ++k) {
      const int t = net.Or3Inputs[k];
      if (t >= 0 && t < kNetworkStates) v |= run.And2State[t];
    }
    run.Or3State[g] = v;
  }
}

void ScanRun::HourMeters() {
  for (int n = 0; n < kHourMeters; ++n) {
    const auto& row = program.HourMeterTable[n];
    if (!Used(row[kHourMeterColFlags])) continue;
    HourMeterInputs in;
    in.enable = coils.EH[n] != kNoRung && RungOn(coils.EH[n]);
    in.hasReset = coils.RH[n] != kNoRung;
    in.reset = in.hasReset && RungOn(coils.RH[n]);
    in.hasResetAll = coils.AH[n] != kNoRung;
    in.resetAll = in.hasResetAll && RungOn(coils.AH[n]);
    bool out = OutputIsOn(kSigH + n, kSigHNc + n);
    if (!EvaluateHourMeterBlock(row, run.HourMeters, n, in, clock.WholeSeconds(), out)) {
      throw BlockFault{QStringLiteral("Subscript out of range")};
    }
    image.SetPair(kSigH, kSigHNc, n, out);
  }
}

void ScanRun::CompareCounters() {
  for (int n = 0; n < kCompares; ++n) {
    const auto& row = program.CompareTable[n];
    if (!Used(row[kCompareColFlags])) continue;
    bool out = false;
    QString error;
    if (!EvaluateCompareCounter(row, program.CounterTable, run.Counters, out, &error)) throw BlockFault{error};
    image.SetPair(kSigP, kSigPNc, n, out);
  }
}

void ScanRun::Timers() {
  const double now = clock.Seconds();
  for (int n = 0; n < kTimers; ++n) {
    const auto& row = program.TimerTable[n];
    const int mode = row[kTimerColMode];
    if (!Used(row[kTimerColFlags]) || mode >= kTimerModeCount) continue;
    TimerInputs in;
    in.hasTrigger = coils.TT[n] != kNoRung;
    in.trigger = in.hasTrigger && RungOn(coils.TT[n]);
    in.triggerWas = in.hasTrigger && RungWasOn(coils.TT[n]);
    in.reset = coils.RT[n] != kNoRung && RungOn(coils.RT[n]);
    bool out = OutputIsOn(kSigT + n, kSigTNc + n);
    EvaluateTimerMode(mode, run.Timers, n, in, now, out);
    image.SetPair(kSigT, kSigTNc, n, out);
  }
}

// Reset over set over contactor over impulse; an element no coil drives is
// kept (M relays) or switched off (outputs).
void ScanRun::DriveCoil(int onBase, int ncBase, int n, int16_t r, int16_t s, int16_t d, int16_t p,
                        bool keepWhenUndriven) {
  if (r == kNoRung && s == kNoRung && d == kNoRung && p == kNoRung) {
    if (!keepWhenUndriven) image.SetPair(onBase, ncBase, n, false);
    return;
  }
  if (r != kNoRung && RungOn(r)) {
    image.SetPair(onBase, ncBase, n, false);
  } else if (s != kNoRung && RungOn(s)) {
    image.SetPair(onBase, ncBase, n, true);
  } else if (d != kNoRung) {
    image.SetPair(onBase, ncBase, n, RungOn(d));
  } else if (p != kNoRung) {
    if (RungOn(p) && !RungWasOn(p)) {
      const int16_t on = image[onBase + n];
      image[onBase + n] = image[ncBase + n];
      image[ncBase + n] = on;
    }
  }
}

void ScanRun::Coils() {
  if (flat) {
    FlatCoils();
  } else {
    CheckedCoils();
  }
}

// Each run of the list is a loop of its own, so that no coil asks what drives
// it: reset over set over what the run adds.
void ScanRun::FlatCoils() {
  const FlatNetwork& f = flatForm;
  const uint8_t* rung = rungStates.data();
  int16_t* e = image.entries.data();
  // The element's entries as the run drove them, with set and then reset over them.
  const auto drive = [rung, e](const FlatCoil& k, int16_t on, int16_t nc) {
    const bool set = rung[k.set] != 0;
    const bool reset = rung[k.reset] != 0;
    on = set ? int16_t{1} : on;
    nc = set ? int16_t{0} : nc;
    e[k.onDevId] = reset ? int16_t{0} : on;
    e[k.ncDevId] = reset ? int16_t{1} : nc;
  };
  const FlatCoil* c = f.Coils.data();
  for (const FlatCoil* end = c + f.CoilCounts[kFlatCoilsSetReset]; c < end; ++c) {
    const FlatCoil k = *c;
    drive(k, e[k.onDevId], e[k.ncDevId]);
  }
  for (const FlatCoil* end = c + f.CoilCounts[kFlatCoilsContactor]; c < end; ++c) {
    const FlatCoil k = *c;
    const int16_t d = rung[k.drive];
    drive(k, d, static_cast<int16_t>(1 - d));
  }
  for (const FlatCoil* end = c + f.CoilCounts[kFlatCoilsImpulse]; c < end; ++c) {
    const FlatCoil k = *c;
    const bool pulse = risen[k.drive] != 0;
    const int16_t on = e[k.onDevId];
    const int16_t nc = e[k.ncDevId];
    drive(k, pulse ? nc : on, pulse ? on : nc);
  }
}

void ScanRun::CheckedCoils() {
  for (int n = 0; n < 64; ++n) DriveCoil(kSigM, kSigMNc, n, coils.MR[n], coils.MS[n], coils.MD[n], coils.MP[n], true);
  for (int n = 0; n < 4; ++n) DriveCoil(kSigQ, kSigQNc, n, coils.QR[n], coils.QS[n], coils.QD[n], coils.QP[n], false);
  for (int n = 0; n < 4; ++n) DriveCoil(kSigU, kSigUNc, n, coils.UR[n], coils.US[n], coils.UD[n], coils.UP[n], false);
  for (int n = 0; n < 4; ++n) DriveCoil(kSigV, kSigVNc, n, coils.VR[n], coils.VS[n], coils.VD[n], coils.VP[n], false);
  for (int n = 0; n < 4; ++n) DriveCoil(kSigW, kSigWNc, n, coils.WR[n], coils.WS[n], coils.WD[n], coils.WP[n], false);
}

}  // namespace

ScanResult SimulateScan(const ProgramData& program, const CompiledNetwork& net, RunState& run, RunClock& clock,
                        int mode, const ScanInputSource* inputs) {
  const RunClockReading now = clock.Read();
  ScanResult result;
  ScanRun scan(program, net, run, now, inputs, result);
  try {
    scan.Counters();
    scan.NetworkHistory();
    if (mode == ScanModePc) scan.Inputs();
    scan.TimeSwitches();
    scan.AnalogFunctions();
    scan.Network();
    scan.HourMeters();
    scan.CompareCounters();
    scan.Timers();
    scan.Coils();
  } catch (const BlockFault& fault) {
    result.Add(ScanFaultKind::Block, fault.text, PromptIcon::Critical);
    result.stop = true;
  }
  return result;
}

}  // namespace mirvane

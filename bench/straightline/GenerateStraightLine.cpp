// Writes the straight-line evaluation of the full benchmark program (see
// StraightLine.h): compiles the program as a run does and writes the scan's
// steps out for that one network. Every rung becomes one boolean expression
// over the bit-packed image, each coil element its priority chain with the
// driving rungs filled in, each used block one call with its table row as a
// constant. Run at build time; the file it writes is compiled into the
// benchmark with the benchmark's own flags.
//
// Usage: GenerateStraightLine <output.cpp>

#include "model/AnalogScaling.h"
#include "check/Compiler.h"
#include "model/ModelTable.h"
#include "runmode/AnalogComparators.h"
#include "runmode/Counters.h"
#include "runmode/HourMeters.h"
#include "runmode/RunState.h"
#include "runmode/TimerModes.h"
#include "FullProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mirvane {
namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "GenerateStraightLine: %s\n", why.c_str());
  std::exit(1);
}

template <size_t N>
std::string Row(const std::array<uint8_t, N>& row) {
  std::string s = "{{";
  for (size_t i = 0; i < N; ++i) s += (i ? ", " : "") + std::to_string(row[i]);
  return s + "}}";
}

std::string FloatLiteral(float f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%af", static_cast<double>(f));
  return buf;
}

bool Used(uint8_t flags) { return (flags & kFlagUsed) != 0; }

class Generator {
 public:
  Generator(const ProgramData& p, const CompiledNetwork& n) : program_(p), net_(n) {}

  std::string Write() {
    BuildRungExpressions();
    out_ << "// Written at build time by bench/straightline/GenerateStraightLine.cpp from the\n"
            "// full benchmark program; do not edit.\n\n"
            "#include \"StraightLine.h\"\n\n"
            "#include \"model/AnalogScaling.h\"\n"
            "#include \"runmode/AnalogComparators.h\"\n"
            "#include \"runmode/TimeSwitches.h\"\n\n"
            "namespace mirvane::benchprog {\n\nnamespace {\n\n";
    Constants();
    out_ << "}  // namespace\n\n"
            "int StraightLineScan(StraightLineState& s, const RunClockReading& clock, const ScanInputSource& inputs,\n"
            "                     OutputLamps* lamps) {\n"
            "  // The image lives in locals for the whole scan; they go back at every return.\n";
    for (size_t w = 0; w < kImageWords; ++w) out_ << "  uint64_t i" << w << " = s.image[" << w << "];\n";
    for (size_t w = 0; w < kRungWords; ++w) {
      out_ << "  [[maybe_unused]] const uint64_t q" << w << " = s.rungs[" << w << "];  // the previous scan's rungs\n";
      out_ << "  [[maybe_unused]] const uint64_t w" << w << " = s.prevRungs[" << w << "];  // and the scan's before\n";
    }
    Counters();
    out_ << "  s.prevRungs = s.rungs;\n  " << SetBit(kSigAlwaysOn, "true") << "\n";
    Inputs();
    TimeSwitches();
    Analog();
    Network();
    HourMeters();
    Compares();
    Timers();
    Coils();
    Lamps();
    out_ << "  " << StoreImage() << "\n  return kScanContinue;\n}\n\n}  // namespace mirvane::benchprog\n";
    return out_.str();
  }

 private:
  static constexpr size_t kRungWords = (kNetworkStates + 63) / 64;

  static constexpr size_t kImageWords = (kSignalImageSize + 63) / 64;

  // An image entry in a rung expression: its word shifted so the entry is bit 0.
  static std::string Entry(int devId) {
    if (devId < 0 || devId >= kSignalImageSize) Fail("Dev ID out of range: " + std::to_string(devId));
    return "(i" + std::to_string(devId / 64) + " >> " + std::to_string(devId % 64) + ")";
  }
  static std::string Word(int devId) { return "i" + std::to_string(devId / 64) + ", " + std::to_string(devId % 64); }
  static std::string GetBit(int devId) { return "Bit(" + Word(devId) + ")"; }
  static std::string SetBit(int devId, const std::string& value) {
    return "PutBit(" + Word(devId) + ", " + value + ");";
  }
  // SignalImage::SetPair for the entries `on` and `nc`.
  static std::string Pair(int on, int nc, const std::string& value) {
    return "PutPair(" + Word(on) + ", " + Word(nc) + ", " + value + ");";
  }
  static std::string OutputIsOn(int on, int nc) { return "(" + GetBit(on) + " && !" + GetBit(nc) + ")"; }
  static std::string StoreImage() {
    std::string s = "s.image = {";
    for (size_t w = 0; w < kImageWords; ++w) s += (w ? ", i" : "i") + std::to_string(w);
    return s + "};";
  }
  static std::string Stop() { return "{\n      " + StoreImage() + "\n      return kScanStop;\n    }"; }

  bool RungExists(int16_t rung) const { return rung >= 0 && rung < net_.Or3Count && rung < kNetworkStates; }
  // This scan's result of a rung, once the network ran.
  std::string Now(int16_t rung) const { return RungExists(rung) ? "(r" + std::to_string(rung) + " != 0)" : "false"; }
  // A rung's value in an earlier scan, from the words q (the previous scan)
  // or w (the one before that, which only the counters read, before the
  // network history step).
  std::string Before(const char* prefix, int16_t rung) const {
    if (!RungExists(rung)) return "false";
    return "(((" + std::string(prefix) + std::to_string(rung / 64) + " >> " + std::to_string(rung % 64) +
           ") & 1) != 0)";
  }

  void BuildRungExpressions() {
    auto orLevel = [](int count, const auto& counts, const auto& inputs, auto input) {
      std::vector<std::string> out;
      int k = 0;
      for (int g = 0; g < count; ++g) {
        std::string e;
        for (int i = 0; i < counts[static_cast<size_t>(g)]; ++i, ++k) {
          if (k >= kNetworkTableSize) Fail("network table overrun");
          e += (e.empty() ? "" : " | ") + input(inputs[static_cast<size_t>(k)]);
        }
        out.push_back(e.empty() ? "uint64_t{0}" : "(" + e + ")");
      }
      return out;
    };
    auto andLevel = [](int count, const auto& terms, const std::vector<std::string>& groups) {
      std::vector<std::string> out;
      for (int t = 0; t < count; ++t) {
        const int g = terms[static_cast<size_t>(2 * t)];
        if (g < 0 || g >= static_cast<int>(groups.size())) Fail("AND term names a missing group");
        out.push_back("(" + groups[static_cast<size_t>(g)] + " & " + Entry(terms[static_cast<size_t>(2 * t + 1)]) +
                      ")");
      }
      return out;
    };
    auto termOf = [](const std::vector<std::string>& terms) {
      return [&terms](int t) {
        if (t < 0 || t >= static_cast<int>(terms.size())) Fail("OR group names a missing term");
        return terms[static_cast<size_t>(t)];
      };
    };
    const auto or1 = orLevel(net_.Or1Count, net_.Or1InputCount, net_.Or1Inputs, [](int d) { return Entry(d); });
    const auto and1 = andLevel(net_.And1Count, net_.And1Terms, or1);
    const auto or2 = orLevel(net_.Or2Count, net_.Or2InputCount, net_.Or2Inputs, termOf(and1));
    const auto and2 = andLevel(net_.And2Count, net_.And2Terms, or2);
    rungs_ = orLevel(net_.Or3Count, net_.Or3InputCount, net_.Or3Inputs, termOf(and2));
  }

  void Constants() {
    const auto& p = program_;
    out_ << "constexpr std::array<CounterRow, 16> kCounterTable = {{\n";
    for (const auto& row : p.CounterTable) out_ << "    " << Row(row) << ",\n";
    out_ << "}};\n";
    for (int n = 0; n < kCompares; ++n) {
      if (Used(p.CompareTable[n][kCompareColFlags])) {
        out_ << "constexpr CompareRow kCompare" << n << " = " << Row(p.CompareTable[n]) << ";\n";
      }
    }
    for (int n = 0; n < kHourMeters; ++n) {
      if (Used(p.HourMeterTable[n][kHourMeterColFlags])) {
        out_ << "constexpr HourMeterRow kHourMeter" << n << " = " << Row(p.HourMeterTable[n]) << ";\n";
      }
    }
    for (int n = 0; n < kTimeSwitches; ++n) {
      if (Used(p.TimeSwitchTable[n][0])) {
        out_ << "constexpr TimeSwitchRow kTimeSwitch" << n << " = " << Row(p.TimeSwitchTable[n]) << ";\n";
      }
    }
    for (int n = 0; n < kAnalogs; ++n) {
      if (Used(p.AnalogTable[n][kAnalogColFlags])) {
        out_ << "constexpr AnalogRow kAnalog" << n << " = " << Row(p.AnalogTable[n]) << ";\n";
      }
    }
    if (!ModelHasAnalogInputs(p.DeviceModelIndex)) return;
    for (int ch = 0; ch < 8; ++ch) {
      if (!ChannelNeeded(ch)) continue;
      QString error;
      const auto bounds = TryReadScalingBounds(p.ScalingTable, ch, &error);
      if (!bounds) Fail("the scaling of a compared channel does not read: " + error.toStdString());
      out_ << "constexpr ScalingBounds kBounds" << ch << "{" << FloatLiteral(bounds->min) << ", "
           << FloatLiteral(bounds->max) << "};\n";
    }
    out_ << "\n";
  }

  bool ChannelNeeded(int ch) const {
    for (const auto& row : program_.AnalogTable) {
      if (!Used(row[kAnalogColFlags])) continue;
      if (AnalogF1Channel(row) == ch || AnalogF2Operand(row) == ch) return true;
    }
    return false;
  }

  void Counters() {
    const CoilTables& c = net_.Coils;
    for (int a = 0; a < kCounters; ++a) {
      if (!Used(program_.CounterTable[a][kCounterColFlags])) continue;
      out_ << "  {\n    CounterInputs in;\n";
      out_ << "    in.reset = " << Before("q", c.RC[a]) << ";\n";
      out_ << "    in.countEdge = !" << Before("w", c.CC[a]) << " && " << Before("q", c.CC[a]) << ";\n";
      out_ << "    in.down = " << Before("q", c.DC[a]) << ";\n";
      out_ << "    bool out = " << OutputIsOn(kSigC + a, kSigCNc + a) << ";\n";
      out_ << "    QString error;\n";
      out_ << "    if (!EvaluateCounter(kCounterTable[" << a << "], s.Counters, " << a << ", in, out, &error)) "
           << Stop() << "\n";
      out_ << "    " << Pair(kSigC + a, kSigCNc + a, "out") << "\n  }\n";
    }
  }

  void Inputs() {
    constexpr int kOn[4] = {kSigI, kSigJ, kSigK, kSigL};
    constexpr int kNc[4] = {kSigINc, kSigJNc, kSigKNc, kSigLNc};
    for (int row = 0; row < 4; ++row) {
      for (int n = 0; n < 8; ++n) {
        out_ << "  " << Pair(kOn[row] + n, kNc[row] + n, "inputs.InputOn(" + std::to_string(8 * row + n) + ")") << "\n";
      }
    }
  }

  void TimeSwitches() {
    for (int n = 0; n < kTimeSwitches; ++n) {
      const std::string on = Used(program_.TimeSwitchTable[n][0])
                                 ? "IsTimeSwitchRowOn(kTimeSwitch" + std::to_string(n) + ", " +
                                       std::to_string(program_.DeviceModelIndex) +
                                       ", clock.weekday, clock.hour, clock.minute)"
                                 : "false";
      out_ << "  " << Pair(kSigTimeSwitch + n, kSigTimeSwitchNc + n, on) << "\n";
    }
  }

  void Analog() {
    for (int ch = 0; ch < 8; ++ch) {
      out_ << "  s.AnalogInputs[" << ch << "] = static_cast<int16_t>(inputs.AnalogRaw(" << ch << "));\n";
    }
    if (!ModelHasAnalogInputs(program_.DeviceModelIndex)) return;
    out_ << "  {\n    std::array<AnalogChannelReading, 8> ch;\n";
    for (int c = 0; c < 8; ++c) {
      if (!ChannelNeeded(c)) continue;
      QString error;
      const auto bounds = TryReadScalingBounds(program_.ScalingTable, c, &error);
      out_ << "    ch[" << c
           << "].decimals = " << int(program_.ScalingTable[static_cast<size_t>(c)][kScalingColDecimals]) << ";\n";
      out_ << "    ch[" << c << "].scaled = ScaleWithin(kBounds" << c << ", s.AnalogInputs[" << c << "]);\n";
      out_ << "    ch[" << c << "].step = " << FloatLiteral(ScaleStep(*bounds)) << ";\n";
    }
    for (int n = 0; n < kAnalogs; ++n) {
      if (!Used(program_.AnalogTable[n][kAnalogColFlags])) continue;
      out_ << "    switch (EvaluateAnalogFunction(kAnalog" << n << ", ch)) {\n";
      out_ << "      case AnalogDecision::On: " << Pair(kSigA + n, kSigANc + n, "true") << " break;\n";
      out_ << "      case AnalogDecision::Off: " << Pair(kSigA + n, kSigANc + n, "false") << " break;\n";
      out_ << "      case AnalogDecision::Unchanged: break;\n    }\n";
    }
    out_ << "  }\n";
  }

  void Network() {
    for (size_t g = 0; g < rungs_.size(); ++g) {
      out_ << "  const uint64_t r" << g << " = " << rungs_[g] << " & 1;\n";
    }
    for (size_t w = 0; w < kRungWords; ++w) {
      out_ << "  s.rungs[" << w << "] = uint64_t{0}";
      for (size_t g = 64 * w; g < rungs_.size() && g < 64 * (w + 1); ++g) out_ << " | r" << g << " << " << g % 64;
      out_ << ";\n";
    }
  }

  void HourMeters() {
    const CoilTables& c = net_.Coils;
    for (int n = 0; n < kHourMeters; ++n) {
      if (!Used(program_.HourMeterTable[n][kHourMeterColFlags])) continue;
      out_ << "  {\n    HourMeterInputs in;\n";
      out_ << "    in.enable = " << Now(c.EH[n]) << ";\n";
      out_ << "    in.hasReset = " << (c.RH[n] != kNoRung ? "true" : "false") << ";\n";
      out_ << "    in.reset = " << Now(c.RH[n]) << ";\n";
      out_ << "    in.hasResetAll = " << (c.AH[n] != kNoRung ? "true" : "false") << ";\n";
      out_ << "    in.resetAll = " << Now(c.AH[n]) << ";\n";
      out_ << "    bool out = " << OutputIsOn(kSigH + n, kSigHNc + n) << ";\n";
      out_ << "    if (!EvaluateHourMeterBlock(kHourMeter" << n << ", s.HourMeters, " << n
           << ", in, clock.WholeSeconds(), out)) " << Stop() << "\n";
      out_ << "    " << Pair(kSigH + n, kSigHNc + n, "out") << "\n  }\n";
    }
  }

  void Compares() {
    for (int n = 0; n < kCompares; ++n) {
      if (!Used(program_.CompareTable[n][kCompareColFlags])) continue;
      out_ << "  {\n    bool out = false;\n    QString error;\n";
      out_ << "    if (!EvaluateCompareCounter(kCompare" << n << ", kCounterTable, s.Counters, out, &error)) " << Stop()
           << "\n";
      out_ << "    " << Pair(kSigP + n, kSigPNc + n, "out") << "\n  }\n";
    }
  }

  void Timers() {
    const CoilTables& c = net_.Coils;
    out_ << "  const double now = clock.Seconds();\n";
    for (int n = 0; n < kTimers; ++n) {
      const auto& row = program_.TimerTable[n];
      if (!Used(row[kTimerColFlags]) || row[kTimerColMode] >= kTimerModeCount) continue;
      const bool hasTrigger = c.TT[n] != kNoRung;
      out_ << "  {\n    TimerInputs in;\n";
      out_ << "    in.hasTrigger = " << (hasTrigger ? "true" : "false") << ";\n";
      out_ << "    in.trigger = " << (hasTrigger ? Now(c.TT[n]) : "false") << ";\n";
      out_ << "    in.triggerWas = " << (hasTrigger ? Before("q", c.TT[n]) : "false") << ";\n";
      out_ << "    in.reset = " << Now(c.RT[n]) << ";\n";
      out_ << "    bool out = " << OutputIsOn(kSigT + n, kSigTNc + n) << ";\n";
      out_ << "    EvaluateTimerMode(" << int(row[kTimerColMode]) << ", s.Timers, " << n << ", in, now, out);\n";
      out_ << "    " << Pair(kSigT + n, kSigTNc + n, "out") << "\n  }\n";
    }
  }

  // Reset over set over contactor over impulse, with only the coils the ladder has.
  void Coil(int on, int nc, int16_t r, int16_t s, int16_t d, int16_t p, bool keepWhenUndriven) {
    if (r == kNoRung && s == kNoRung && d == kNoRung && p == kNoRung) {
      if (!keepWhenUndriven) out_ << "  " << Pair(on, nc, "false") << "\n";
      return;
    }
    std::string chain;
    auto branch = [&](const std::string& cond, const std::string& action) {
      chain += (chain.empty() ? "  if (" : " else if (") + cond + ") {\n    " + action + "\n  }";
    };
    if (r != kNoRung && RungExists(r)) branch(Now(r), Pair(on, nc, "false"));
    if (s != kNoRung && RungExists(s)) branch(Now(s), Pair(on, nc, "true"));
    if (d != kNoRung) {
      const std::string action = Pair(on, nc, Now(d));
      chain += chain.empty() ? "  " + action : " else {\n    " + action + "\n  }";
    } else if (p != kNoRung && RungExists(p)) {
      branch(Now(p) + " && !" + Before("q", p), "const bool a = " + GetBit(on) + ", b = " + GetBit(nc) + ";\n    " +
                                                    SetBit(on, "b") + "\n    " + SetBit(nc, "a"));
    }
    if (!chain.empty()) out_ << chain << "\n";
  }

  void Coils() {
    const CoilTables& c = net_.Coils;
    for (int n = 0; n < 64; ++n) Coil(kSigM + n, kSigMNc + n, c.MR[n], c.MS[n], c.MD[n], c.MP[n], true);
    for (int n = 0; n < 4; ++n) Coil(kSigQ + n, kSigQNc + n, c.QR[n], c.QS[n], c.QD[n], c.QP[n], false);
    for (int n = 0; n < 4; ++n) Coil(kSigU + n, kSigUNc + n, c.UR[n], c.US[n], c.UD[n], c.UP[n], false);
    for (int n = 0; n < 4; ++n) Coil(kSigV + n, kSigVNc + n, c.VR[n], c.VS[n], c.VD[n], c.VP[n], false);
    for (int n = 0; n < 4; ++n) Coil(kSigW + n, kSigWNc + n, c.WR[n], c.WS[n], c.WD[n], c.WP[n], false);
  }

  void Lamps() {
    constexpr int kBases[4] = {kSigQ, kSigU, kSigV, kSigW};
    out_ << "  if (lamps) {\n";
    for (int row = 0; row < 4; ++row) {
      for (int k = 0; k < 4; ++k) {
        out_ << "    lamps->ShowLamp(" << 4 * row + k << ", " << GetBit(kBases[row] + k) << ");\n";
      }
    }
    out_ << "  }\n";
  }

  const ProgramData& program_;
  const CompiledNetwork& net_;
  std::vector<std::string> rungs_;
  std::ostringstream out_;
};

}  // namespace
}  // namespace mirvane

int main(int argc, char** argv) {
  using namespace mirvane;
  if (argc != 2) Fail("usage: GenerateStraightLine <output.cpp>");
  const ProgramData program = benchprog::FullProgram();
  CompiledNetwork net;
  const CompileResult compiled = CompileProgram(program, net);
  if (!compiled.ok) Fail("the full program does not compile: " + compiled.text.toStdString());
  const std::string text = Generator(program, net).Write();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}

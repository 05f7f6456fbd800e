// A whole program download at 9600 baud over a pseudo-terminal to the device
// emulator, with the real timing (frame gaps, stop pauses). Reported beside it:
// the time the link itself needs (the silence gaps after every reply, the
// pauses before the stop commands and the bytes' wire time at 9600 baud), so
// the PC's own share is the difference.

#include "comm/Modbus.h"
#include "comm/PortReady.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/TimingProfile.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/FileHandlingFixture.h"
#include "support/ProgramBuilder.h"
#include "support/RandomProgram.h"
#include "support/emulator/DeviceEmulator.h"
#include "transfer/ProgramTransfer.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace mirvane {
namespace {

using namespace mirvane::test;

class QuietHost : public TransferHost {
 public:
  void EnableControls(bool) override {}
  void SetStatusText(const QString&) override {}
  void SetProgressVisible(bool) override {}
  TransferProgress& Progress() override { return bar; }
  void ReplaceProgram(int, const DeviceImageBytes&, const std::array<int, 3>&) override {}
  TransferProgress bar;
};

// The image is always 4,190 bytes, whatever the program holds.
ProgramData BenchProgram() {
  using namespace testing;
  ProgramBuilder b;
  b.line(0).contact(I(1)).contactNC(T(1)).coil(Q(1));
  b.line(1).contact(C(2)).contact(A(3)).coil(T(1));
  b.line(2).contact(P(4)).contactNC(H(1)).coil(C(2));
  b.line(3).contact(TS(5)).contact(Z(2)).coil(M(7));
  ProgramData p = b.build();
  RandomProgramMaker(11).Fill(p, 0);
  p.DeviceModelIndex = 9;
  p.ExtModuleSelected = {1, 0, 1};
  return p;
}

void BM_ProgramDownload9600Pty(benchmark::State& st) {
  DeviceEmulator emu;
  if (!emu.Start()) {
    st.SkipWithError("no emulator");
    return;
  }
  qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
  FileHandlingRig rig;
  Settings settings;
  settings.CommPort = 7;
  settings.BaudText = QStringLiteral("9600");
  settings.ParityText = QStringLiteral("NONE");
  settings.StopBitText = QStringLiteral("1");
  settings.ModbusId = emu.device().slaveId;
  LinkState state;
  bool stop = false;
  SerialTransport serial;
  TcpTransport tcp;
  FakeUsbBridgeEnumerator usb;
  DeviceLink link{state, settings, stop, serial, tcp, usb, {}, {}, {}};
  ApplyCommSettings(link);
  ProbeState probeState;
  ProbeContext probe{link, probeState, [] {}};
  CompiledNetwork network;
  ProgramErrorList errors;
  rig.program = BenchProgram();
  TransferContext ctx{link, probe, rig.program, network, errors, CompileOptions{}, DeviceCommandHooks{},
                      rig.session.AppFolder};
  QuietHost host;
  const TimingProfile& t = Timing();
  double measured = 0, design = 0, gapTotal = 0;
  for (auto _ : st) {
    emu.ClearLog();
    rig.prompts.clear();
    rig.prompts.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
    rig.prompts.QueueAnswer(PromptAnswer::No);   // stay stopped
    QElapsedTimer clock;
    clock.start();
    const TransferOutcome outcome = DownloadProgram(ctx, host);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (outcome != TransferOutcome::Done) {
      const std::string why = ("download failed: " + rig.prompts.texts().join(QStringLiteral(" | "))).toStdString();
      st.SkipWithError(why.c_str());
      break;
    }
    double wireBytes = 0, gaps = 2.0 * t.StopPauseMs;
    for (const auto& f : emu.Requests()) {
      wireBytes += f.bytes.size();
      const bool compat = f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == 100 && f.bytes[3] == 14;
      gaps += compat ? t.CompatFrameGapMs : t.FrameGapMs;
    }
    for (const auto& f : emu.Replies()) wireBytes += f.bytes.size();
    const double wireMs = wireBytes * 10.0 / 9600.0 * 1000.0;
    measured += ms;
    design += gaps + wireMs;
    gapTotal += gaps;
    st.SetIterationTime(ms / 1000.0);
  }
  st.counters["measured_ms"] = measured / static_cast<double>(st.iterations());
  st.counters["gaps_and_wire_ms"] = design / static_cast<double>(st.iterations());
  st.counters["gaps_ms"] = gapTotal / static_cast<double>(st.iterations());
  // What the PC adds beyond the gaps and pauses (a pty has no wire time), against the design's sum.
  st.counters["pc_share_pct"] = design > 0 ? (measured - gapTotal) / design * 100.0 : 0;
  st.counters["over_design_pct"] = design > 0 ? (measured - design) / design * 100.0 : 0;
  qunsetenv("MIRVANE_COM7");
}
BENCHMARK(BM_ProgramDownload9600Pty)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvane

// Whole program transfers (download and upload) over a pseudo-terminal to the
// device emulator, with the real timing (frame gaps, stop pauses), at 9600 and
// 115200 baud. A pty moves bytes at once, so a real line would take the
// measured time plus the bytes' wire time. The time the link itself needs is
// the wire-time sum: the bytes at the baud rate, the silence gap after every
// reply and the pause before every stop command. `ratio` is the time on a
// real line against that sum (1 would be a PC that costs nothing).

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

bool IsStopCommand(const QByteArray& f) {
  return f.size() > 6 && static_cast<uint8_t>(f[1]) == 101 && f[3] == 9 && f[6] == 3;
}

void ProgramTransferPty(benchmark::State& st, bool download, int baud) {
  DeviceEmulator emu;
  if (!emu.Start()) {
    st.SkipWithError("no emulator");
    return;
  }
  qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
  FileHandlingRig rig;
  Settings settings;
  settings.CommPort = 7;
  settings.BaudText = QString::number(baud);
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
  if (!download) {
    // The device holds the program the upload reads.
    rig.prompts.QueueAnswer(PromptAnswer::Yes);
    rig.prompts.QueueAnswer(PromptAnswer::No);
    if (DownloadProgram(ctx, host) != TransferOutcome::Done) {
      st.SkipWithError("no program in the device");
      return;
    }
  }
  const TimingProfile& t = Timing();
  double measured = 0, design = 0, gapTotal = 0, wireTotal = 0;
  for (auto _ : st) {
    emu.ClearLog();
    rig.prompts.clear();
    rig.program.ProgramModified = false;
    rig.prompts.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
    if (download) rig.prompts.QueueAnswer(PromptAnswer::No);  // stay stopped
    QElapsedTimer clock;
    clock.start();
    const TransferOutcome outcome = download ? DownloadProgram(ctx, host) : UploadProgram(ctx, host);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (outcome != TransferOutcome::Done) {
      const std::string why = ("transfer failed: " + rig.prompts.texts().join(QStringLiteral(" | "))).toStdString();
      st.SkipWithError(why.c_str());
      break;
    }
    double wireBytes = 0, gaps = 0;
    for (const auto& f : emu.Requests()) {
      wireBytes += static_cast<double>(f.bytes.size());
      const bool compat = f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[1]) == 100 && f.bytes[3] == 14;
      gaps += compat ? t.CompatFrameGapMs : t.FrameGapMs;
      if (IsStopCommand(f.bytes)) gaps += t.StopPauseMs;
    }
    for (const auto& f : emu.Replies()) wireBytes += static_cast<double>(f.bytes.size());
    const double wireMs = wireBytes * 10.0 / baud * 1000.0;
    measured += ms;
    design += gaps + wireMs;
    gapTotal += gaps;
    wireTotal += wireMs;
    st.SetIterationTime(ms / 1000.0);
  }
  const double n = static_cast<double>(st.iterations());
  if (n > 0 && design > 0) {
    st.counters["measured_ms"] = measured / n;
    st.counters["wire_ms"] = wireTotal / n;
    st.counters["gaps_ms"] = gapTotal / n;
    st.counters["wire_sum_ms"] = design / n;
    // What the PC adds beyond the gaps and pauses, against the wire-time sum.
    st.counters["pc_share_pct"] = (measured - gapTotal) / design * 100.0;
    st.counters["ratio"] = (measured + wireTotal) / design;
  }
  qunsetenv("MIRVANE_COM7");
}

void BM_ProgramDownload9600Pty(benchmark::State& st) { ProgramTransferPty(st, true, 9600); }
void BM_ProgramDownload115200Pty(benchmark::State& st) { ProgramTransferPty(st, true, 115200); }
void BM_ProgramUpload9600Pty(benchmark::State& st) { ProgramTransferPty(st, false, 9600); }
void BM_ProgramUpload115200Pty(benchmark::State& st) { ProgramTransferPty(st, false, 115200); }
BENCHMARK(BM_ProgramDownload9600Pty)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramDownload115200Pty)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramUpload9600Pty)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramUpload115200Pty)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvane

// Whole firmware updates through the update dialog at 9600 baud over a
// pseudo-terminal to the device emulator, with the real timing (frame gaps,
// the erase gap). A pty moves bytes at once, so the measured time is the gaps
// plus what the PC (and the in-process emulator) spends; the bytes' wire time
// at 9600 baud is counted from the emulator's log. The PC's share is the
// measured time beyond the gaps, against the time the same update needs on a
// real line (wire time plus gaps).

#include "comm/Modbus.h"
#include "comm/PortReady.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/TimingProfile.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/FirmwarePackages.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/emulator/DeviceEmulator.h"
#include "transfer/ui/frmUpdateFirmware.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace mirvane {
namespace {

using namespace mirvane::test;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool IsEraseCommand(uint8_t cmd, int generation) {
  return generation == 1 ? cmd == bootcmd::kEraseGen1
                         : (cmd == bootcmd::kEraseGen2A || cmd == bootcmd::kEraseGen2B || cmd == bootcmd::kEraseGen2C);
}

void FirmwareUpdate9600Pty(benchmark::State& st, int generation) {
  QTemporaryDir dir;
  DeviceEmulator emu;
  if (!dir.isValid() || !emu.Start()) {
    st.SkipWithError("no emulator");
    return;
  }
  qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
  ScopedScriptedPrompts prompts;
  ScopedScriptedFileDialogs files;
  Settings settings;
  settings.CommPort = 7;
  settings.BaudText = QStringLiteral("9600");
  settings.ParityText = QStringLiteral("NONE");
  settings.StopBitText = QStringLiteral("1");
  settings.ModbusId = 9;
  emu.device().slaveId = 9;
  LinkState state;
  bool stop = false;
  SerialTransport serial;
  TcpTransport tcp;
  FakeUsbBridgeEnumerator usb;
  DeviceLink link{state, settings, stop, serial, tcp, usb, {}, {}, {}};
  ApplyCommSettings(link);
  FirmwareDialogContext ctx{link, tcp, dir.filePath(QStringLiteral("user")), QString(), nullptr, {}};

  const QString path = dir.filePath(QStringLiteral("fw.qovx"));
  QByteArray package = generation == 1 ? MakeGen1Package(RandomBytes(kGen1ImageSize, 1))
                                       : MakeGen2Package(RandomGen2Records());
  WriteFileBytes(path, package);
  const TimingProfile& t = Timing();
  double measured = 0, cpu = 0, gaps = 0, wire = 0;
  for (auto _ : st) {
    EmulatedDevice& d = emu.device();
    d.bootLoader = false;
    d.bootGeneration = generation;
    d.infoBytes = {0, static_cast<uint8_t>(generation == 2 ? 1 : 0), 0x25, 0, 0};
    d.protocolLevel = 1;
    d.compatModel = 4;
    d.series = 2;
    d.featureFlag = 3;
    d.SetModel(4);  // OK-key group
    d.series = 2;
    frmUpdateFirmware dlg(ctx);
    dlg.show();
    files.QueueFile(path);
    dlg.BrowseBinFile->click();
    prompts.clear();
    prompts.QueueAnswer(PromptAnswer::Ok);   // hold the key
    prompts.QueueAnswer(PromptAnswer::Yes);  // overwrite
    emu.ClearLog();
    QElapsedTimer clock;
    const double cpu0 = CpuMs();
    clock.start();
    dlg.WriteHexFileButton->click();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = CpuMs() - cpu0;
    if (!prompts.texts().contains(QStringLiteral("Successful!"))) {
      const std::string why = ("update failed: " + prompts.texts().join(QStringLiteral(" | "))).toStdString();
      st.SkipWithError(why.c_str());
      break;
    }
    double bytes = 0, gapMs = 0;
    for (const auto& f : emu.Requests()) {
      bytes += static_cast<double>(f.bytes.size());
      const uint8_t b0 = static_cast<uint8_t>(f.bytes[0]);
      const bool modbus = b0 == emu.device().slaveId;
      const bool compat = modbus ? (f.bytes.size() > 3 && static_cast<uint8_t>(f.bytes[3]) == 14)
                                 : b0 == bootcmd::kCompatibility;
      gapMs += compat ? t.CompatFrameGapMs : (!modbus && IsEraseCommand(b0, generation)) ? t.BootEraseGapMs : t.FrameGapMs;
    }
    for (const auto& f : emu.Replies()) bytes += static_cast<double>(f.bytes.size());
    measured += ms;
    cpu += cpuMs;
    gaps += gapMs;
    wire += bytes * 10.0 / 9600.0 * 1000.0;
    st.SetIterationTime(ms / 1000.0);
  }
  const double n = static_cast<double>(st.iterations());
  if (n == 0) return;
  st.counters["measured_ms"] = measured / n;
  st.counters["cpu_ms"] = cpu / n;
  st.counters["gaps_ms"] = gaps / n;
  st.counters["wire_ms"] = wire / n;
  // The PC's time beyond the gaps, against wire time plus gaps (budget: 2 %).
  st.counters["pc_overhead_pct"] = (measured - gaps) / (wire + gaps) * 100.0;
  st.counters["cpu_pct"] = cpu / (wire + gaps) * 100.0;
  qunsetenv("MIRVANE_COM7");
}

void BM_FirmwareUpdateGen1_9600Pty(benchmark::State& st) { FirmwareUpdate9600Pty(st, 1); }
void BM_FirmwareUpdateGen2_9600Pty(benchmark::State& st) { FirmwareUpdate9600Pty(st, 2); }
BENCHMARK(BM_FirmwareUpdateGen1_9600Pty)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirmwareUpdateGen2_9600Pty)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvane

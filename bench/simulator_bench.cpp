// One tick of our simulation library with the full program: the run
// function (one scan) and the four output reads, as the simulator window's
// tick makes them. The display is drawn at most 50 times a second of run time.

#include "simulator/QuendraLibrary.h"
#include "transfer/ProgramImage.h"
#include "FullProgram.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace mirvane {
namespace {

void BM_SimulatorLibraryTick(benchmark::State& state) {
  ProgramData program = benchprog::FullProgram();
  program.DeviceModelIndex = 9;
  program.ExtModuleSelected = {1, 1, 1};
  QTemporaryDir dir;
  ProgramImage image;
  const ImageResult packed = PackProgramImage(program, image, false, dir.path());
  if (!packed.ok) {
    std::fprintf(stderr, "full program does not pack: %s\n", packed.error.toLocal8Bit().constData());
    std::abort();
  }
  ManualRunClock clock(1, 8 * 3600 * 100);
  QuendraLibrary lib(SimVariant::NewTimeSwitch, &clock);
  if (lib.InitialiseDLL(QFile::encodeName(dir.filePath(QStringLiteral("LAD.LAD"))), SimBodyCode(9)) != 0) {
    std::fprintf(stderr, "library refused the full program: %s\n", lib.LastError().toLocal8Bit().constData());
    std::abort();
  }
  lib.StartDLLTimer();
  SimScreen screen;
  int64_t tick = 0;
  int32_t sum = 0;
  for (auto _ : state) {
    // Inputs and voltages change every few ticks so rungs, edges and timers move.
    if ((tick & 7) == 0) {
      lib.UpdateInputs_Base(static_cast<uint8_t>(tick >> 3));
      lib.UpdateInputs_ExtA(static_cast<uint8_t>(tick >> 4));
      lib.UpdateVoltage_Base(static_cast<int16_t>((tick * 7) % 1001), static_cast<int16_t>((tick * 3) % 1001));
    }
    const uint8_t s = lib.RunInfiniteLoopFunction(&screen, 0);
    if (s == 0) {
      sum += lib.UpdateOutputs_Base() + lib.UpdateOutputs_ExtA() + lib.UpdateOutputs_ExtB() +
             lib.UpdateOutputs_ExtC();
    }
    benchmark::DoNotOptimize(sum);
    clock.AdvanceHundredths(1);
    ++tick;
  }
  state.counters["screens"] = screen.revision;
}
BENCHMARK(BM_SimulatorLibraryTick);

}  // namespace
}  // namespace mirvane

// SimulateScan of a full 250-line program that uses every block kind: all
// input rows, Z keys, 16 timers over the 14 modes, 16 counters, 16 compare
// counters, 4 hour meters, 12 analog functions, 16 time switches, every
// output row, 64 M relays with every coil function, soft-text coils, and a
// parallel branch in every tenth line.

#include "check/Compiler.h"
#include "runmode/Scan.h"
#include "FullProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <vector>

namespace mirvane {
namespace {

using benchprog::FullProgram;

struct NoLamps : OutputLamps {
  int lit = 0;
  void ShowLamp(int, bool on) override { lit += on; }
};

void BM_SimulateScanFullProgram(benchmark::State& state) {
  const ProgramData program = FullProgram();
  CompiledNetwork net;
  const CompileResult compiled = CompileProgram(program, net);
  if (!compiled.ok) {
    std::fprintf(stderr, "full program does not compile: %s\n", compiled.text.toLocal8Bit().constData());
    std::abort();
  }
  RunState run;
  NoLamps lamps;
  PrepareRunState(program, run, &lamps);
  ManualRunClock clock(1, 8 * 3600 * 100);
  InputArrays inputs;
  ScanIo io{&inputs, &lamps, nullptr, nullptr};
  int64_t scan = 0;
  for (auto _ : state) {
    // Inputs change pattern every few scans so rungs, edges and timers move.
    for (int k = 0; k < 32; ++k) inputs.inputs[static_cast<size_t>(k)] = ((scan >> (k % 5)) + k) & 1;
    for (int c = 0; c < 8; ++c) inputs.analog[static_cast<size_t>(c)] = static_cast<int>((scan * 7 + c * 125) % 1001);
    const int r = SimulateScan(program, net, run, clock, ScanModePc, io);
    benchmark::DoNotOptimize(r);
    clock.AdvanceHundredths(1);
    ++scan;
  }
  state.counters["or3"] = net.Or3Count;
  benchmark::DoNotOptimize(lamps.lit);
}
BENCHMARK(BM_SimulateScanFullProgram);

}  // namespace
}  // namespace mirvane

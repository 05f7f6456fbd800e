// SimulateScan of a full 250-line program that uses every block kind: all
// input rows, Z keys, 16 timers over the 14 modes, 16 counters, 16 compare
// counters, 4 hour meters, 12 analog functions, 16 time switches, every
// output row, 64 M relays with every coil function, soft-text coils, and a
// parallel branch in every tenth line.
//
// Beside it the straight-line evaluation of the same compiled program
// (StraightLine.h), the limit a scan of this program can hope for; the ratio
// benchmark runs both in turn and reports scan time / straight-line time.
// Before any timing, both run side by side and must end every scan in the
// same state.

#include "check/Compiler.h"
#include "runmode/Scan.h"
#include "FullProgram.h"
#include "StraightLine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mirvane {
namespace {

using benchprog::FullProgram;
using benchprog::kScanContinue;
using benchprog::kScanStop;
using benchprog::StraightLineScan;
using benchprog::StraightLineState;

struct Lamps : OutputLamps {
  std::array<int, 16> lamp{};
  int lit = 0;
  void ShowLamp(int k, bool on) override {
    lamp[static_cast<size_t>(k)] = on;
    lit += on;
  }
};

// Inputs change pattern every few scans so rungs, edges and timers move.
void SetInputs(InputArrays& inputs, int64_t scan) {
  for (int k = 0; k < 32; ++k) inputs.inputs[static_cast<size_t>(k)] = ((scan >> (k % 5)) + k) & 1;
  for (int c = 0; c < 8; ++c) inputs.analog[static_cast<size_t>(c)] = static_cast<int>((scan * 7 + c * 125) % 1001);
}

// The full program compiled and started, once on the scan's side and once on
// the straight line's, each with its own clock.
struct FullProgramRun {
  ProgramData program = FullProgram();
  CompiledNetwork net;
  RunState run;
  Lamps lamps;
  ManualRunClock clock{1, 8 * 3600 * 100};
  InputArrays inputs;
  int64_t scan = 0;

  StraightLineState straight;
  Lamps straightLamps;
  ManualRunClock straightClock{1, 8 * 3600 * 100};
  InputArrays straightInputs;
  int64_t straightScan = 0;

  FullProgramRun() {
    const CompileResult compiled = CompileProgram(program, net);
    if (!compiled.ok) {
      std::fprintf(stderr, "full program does not compile: %s\n", compiled.text.toLocal8Bit().constData());
      std::abort();
    }
    PrepareRunState(program, run, &lamps);
    straight = benchprog::StraightLineStateOf(run);
  }

  // The scan and, as a run follows it, the lamps.
  int Scan() {
    SetInputs(inputs, scan);
    const ScanResult result = SimulateScan(program, net, run, clock, ScanModePc, &inputs);
    if (!result.stop) ShowOutputLamps(run, &lamps);
    clock.AdvanceHundredths(1);
    ++scan;
    return result.stop ? kScanStop : kScanContinue;
  }

  int StraightScan() {
    SetInputs(straightInputs, straightScan);
    const int r = StraightLineScan(straight, straightClock.Read(), straightInputs, &straightLamps);
    straightClock.AdvanceHundredths(1);
    ++straightScan;
    return r;
  }
};

// Both evaluations over enough scans for every timer, counter and hour meter
// of the program to run through its phases; the process stops at the first
// scan after which they differ.
void CheckStraightLineMatchesScan() {
  FullProgramRun both;
  for (int n = 0; n < 40000; ++n) {
    const int a = both.Scan();
    const int b = both.StraightScan();
    std::string difference = benchprog::StateDifference(both.straight, both.run);
    if (difference.empty() && a != b) difference = "scan result";
    if (difference.empty() && both.lamps.lamp != both.straightLamps.lamp) difference = "lamps";
    if (!difference.empty()) {
      std::fprintf(stderr, "straight-line evaluation differs from SimulateScan after scan %d: %s\n", n + 1,
                   difference.c_str());
      std::abort();
    }
  }
}

void EnsureChecked() {
  static const bool checked = (CheckStraightLineMatchesScan(), true);
  benchmark::DoNotOptimize(checked);
}

void BM_SimulateScanFullProgram(benchmark::State& state) {
  EnsureChecked();
  FullProgramRun r;
  for (auto _ : state) {
    const int result = r.Scan();
    benchmark::DoNotOptimize(result);
  }
  state.counters["or3"] = r.net.Or3Count;
  benchmark::DoNotOptimize(r.lamps.lit);
}
BENCHMARK(BM_SimulateScanFullProgram);

void BM_StraightLineFullProgram(benchmark::State& state) {
  EnsureChecked();
  FullProgramRun r;
  for (auto _ : state) {
    const int result = r.StraightScan();
    benchmark::DoNotOptimize(result);
  }
  benchmark::DoNotOptimize(r.straightLamps.lit);
}
BENCHMARK(BM_StraightLineFullProgram);

// Batches of scans of each in turn, so both see the same machine state; the
// time reported is the scan's, the counters give both per scan and the ratio.
void BM_ScanOverStraightLine(benchmark::State& state) {
  EnsureChecked();
  constexpr int kBatch = 64;
  using Clock = std::chrono::steady_clock;
  FullProgramRun r;
  Clock::duration scanTime{}, straightTime{};
  int64_t batches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(r.Scan());
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(r.StraightScan());
    const auto t2 = Clock::now();
    scanTime += t1 - t0;
    straightTime += t2 - t1;
    ++batches;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  if (batches == 0) return;
  const double scans = static_cast<double>(batches * kBatch);
  const double scanNs = std::chrono::duration<double, std::nano>(scanTime).count() / scans;
  const double straightNs = std::chrono::duration<double, std::nano>(straightTime).count() / scans;
  state.counters["scan_ns"] = scanNs;
  state.counters["straight_ns"] = straightNs;
  state.counters["ratio"] = scanNs / straightNs;
  state.SetItemsProcessed(batches * kBatch);
}
BENCHMARK(BM_ScanOverStraightLine)->UseManualTime();

}  // namespace
}  // namespace mirvane

/*
 * Times the construction and destruction of one default ProgramData in each iteration.
 */
#include "model/ProgramData.h"

#include <benchmark/benchmark.h>

static void BM_ClearProgram(benchmark::State& state) {
  for (auto _ : state) {
    mirvane::ProgramData p;
    benchmark::DoNotOptimize(p.LadderGrid.data());
  }
}
BENCHMARK(BM_ClearProgram);

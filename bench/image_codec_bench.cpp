// Packing and unpacking the device image of a full program (every line,
// every block, every message).

#include "support/RandomProgram.h"
#include "transfer/ProgramImage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

mirvane::ProgramData FullProgram() {
  mirvane::ProgramData p;
  mirvane::testing::RandomProgramMaker(2026).Fill(p);
  for (auto& t : p.TimerTable) t[0] |= mirvane::kFlagUsed;
  for (auto& a : p.AnalogTable) a[0] |= mirvane::kFlagUsed;
  return p;
}

void BM_PackUnpackProgramImage(benchmark::State& state) {
  const mirvane::ProgramData p = FullProgram();
  mirvane::ProgramData q = p;
  mirvane::ProgramImage image;
  const bool big = state.range(0) != 0;
  for (auto _ : state) {
    if (!mirvane::PackImageTables(p, image, big).ok) state.SkipWithError("refused");
    mirvane::UnpackProgramImage(image, q, big);
    benchmark::DoNotOptimize(q.LadderGrid.data());
  }
}
BENCHMARK(BM_PackUnpackProgramImage)->Arg(1)->Arg(0);

// With the simulator's image file written each time, as the transfers do.
void BM_PackProgramImageWithFile(benchmark::State& state) {
  const mirvane::ProgramData p = FullProgram();
  QTemporaryDir dir;
  mirvane::ProgramImage image;
  for (auto _ : state) {
    if (!mirvane::PackProgramImage(p, image, true, dir.path()).ok) state.SkipWithError("not written");
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_PackProgramImageWithFile);

}  // namespace

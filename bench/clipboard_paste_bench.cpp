// One Paste of a clipboard entry of our own type: the largest real line
// entry, and hostile entries announcing 32,767 fields (the large ones are
// refused by their size, the one within the bound is read field by field).

#include "editor/ClipboardText.h"
#include "platform/Prompts.h"
#include "support/ClipboardEntries.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace mirvane {
namespace {

using namespace mirvane::testing;

class NoPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString&, PromptIcon, PromptButtons, const QString&) override { return PromptAnswer::Ok; }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

void PasteEntry(benchmark::State& state, const QByteArray& entry) {
  ProgramData p;
  PasteHooks hooks;
  NoPrompts prompts;
  for (auto _ : state) {
    const bool written = PasteFromText(p, 7, 7 * 12, 0, ClipboardTextOfBytes(entry), false, hooks, prompts);
    benchmark::DoNotOptimize(written);
  }
  state.counters["entry_bytes"] = static_cast<double>(entry.size());
}

void BM_PasteLargestRealLine(benchmark::State& state) {
  const std::vector<QByteArray> entries = LineEntries(FullProgramWithLongestComments());
  const QByteArray largest =
      *std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  qsizetype all = 0;
  for (const QByteArray& e : entries) all += e.size();
  state.counters["all_250_lines_bytes"] = static_cast<double>(all);
  PasteEntry(state, largest);
}
BENCHMARK(BM_PasteLargestRealLine)->Unit(benchmark::kMicrosecond);

// Argument: the entry's size in KB; the last announced key closes it.
void BM_PasteEntryAnnouncing32767Fields(benchmark::State& state) {
  PasteEntry(state, HostileLineEntry(state.range(0) * 1024, true));
}
BENCHMARK(BM_PasteEntryAnnouncing32767Fields)->Arg(60)->Arg(480)->Arg(2560)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvane

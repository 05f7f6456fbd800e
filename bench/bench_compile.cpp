// Compile (and check + compile) of a full 250-line ladder that uses every
// contact kind, every coil table and every junction shape the compiler knows.
#include "check/CompileDump.h"
#include "check/Compiler.h"
#include "check/ProgramCheck.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mirvane;

// The count limits the element numbers Rung may give this code; it must not be zero, as Rung
// divides by it.
struct Contact {
  int16_t code;
  int count;
};

// Every contact kind, normally open and closed.
constexpr Contact kContacts[] = {
    {73, 8}, {99, 8}, {74, 8}, {100, 8}, {75, 8}, {101, 8}, {76, 8}, {102, 8}, {90, 4}, {116, 4},
    {84, 16}, {110, 16}, {67, 16}, {93, 16}, {146, 16}, {156, 16}, {81, 4}, {107, 4}, {85, 4}, {111, 4},
    {86, 4}, {112, 4}, {87, 4}, {113, 4}, {88, 16}, {114, 16}, {72, 4}, {98, 4}, {65, 12}, {91, 12},
    {80, 16}, {106, 16}, {77, 64}, {103, 64},
};

// Function comes before element here, and the rows of kCoils rely on that order.
struct Coil {
  int16_t function, element;
  int count;
};

// One coil per coil table.
constexpr Coil kCoils[] = {
    {148, 81, 4}, {149, 81, 4}, {83, 81, 4}, {82, 81, 4}, {148, 85, 4}, {149, 85, 4}, {83, 85, 4}, {82, 85, 4},
    {148, 86, 4}, {149, 86, 4}, {83, 86, 4}, {82, 86, 4}, {148, 87, 4}, {149, 87, 4}, {83, 87, 4}, {82, 87, 4},
    {148, 77, 64}, {150, 77, 64}, {151, 77, 64}, {152, 77, 64}, {84, 84, 16}, {82, 84, 16}, {148, 88, 16},
    {82, 88, 16}, {67, 67, 16}, {82, 67, 16}, {68, 67, 16}, {69, 72, 4}, {82, 72, 4}, {65, 72, 4},
};

// Fills a grid from two cursors that run on from rung to rung, so the contact and coil tables are
// cycled independently of the line shapes. Build is meant for a fresh object, since the cursors
// and the grid keep their contents afterwards.
class FullLadder {
 public:
  // Repeats an eight-line pattern while a whole one fits: 250 lines take 31 patterns, and the last
  // two lines become plain series rungs. Each pattern uses 20 contacts and 5 coils, so both tables
  // are cycled several times.
  ProgramData Build() {
    int line = 0;
    while (line + 8 <= kLadderLines) {
      // One line in series.
      Rung(line, {133, 133, 133}, true);
      // Two contacts in parallel in column 1.
      Rung(line + 1, {141, 133, 133}, true);
      // Only the first link is written for this row; the other two values are placeholders that
      // Rung ignores.
      Rung(line + 2, {131, 128, 128}, false, true);
      // A column-2 bus over three lines.
      Rung(line + 3, {133, 141, 133}, true);
      // 139 sits between the 141 above and the 131 below, carrying the bus through the middle row.
      // The third link is not written.
      Rung(line + 4, {133, 139, 128}, false, false, true);
      Rung(line + 5, {133, 131, 128}, false, false, true);
      // One rung driving two coils through a column-3 bus.
      Rung(line + 6, {133, 133, 141}, true);
      // 135 ends the bus and still leads on to this row's own coil, unlike 131, which closes a row
      // without one.
      Rung(line + 7, {133, 133, 135}, true);
      line += 8;
    }
    for (; line < kLadderLines; ++line) Rung(line, {133, 133, 133}, true);
    return p_;
  }

 private:
  // Writes one row from the left. If both onlyFirst and twoContacts are set, onlyFirst wins.
  void Rung(int line, std::array<int16_t, 3> links, bool coil, bool onlyFirst = false, bool twoContacts = false) {
    const int contacts = onlyFirst ? 1 : twoContacts ? 2 : 3;
    for (int k = 0; k < contacts; ++k) {
      const Contact& c = kContacts[next_contact_++ % std::size(kContacts)];
      p_.Cell(line, ContactElementColumn(k)) = c.code;
      p_.Cell(line, ContactNumberColumn(k)) = EncodeNumber(line % c.count);
      p_.Cell(line, LinkColumn(k)) = links[static_cast<size_t>(k)];
    }
    // Returning here leaves the coil cursor where it was, so rows without a coil do not use up a
    // table entry.
    if (!coil) return;
    const Coil& c = kCoils[next_coil_++ % std::size(kCoils)];
    p_.Cell(line, kColCoilMode) = c.function;
    p_.Cell(line, kColCoilElement) = c.element;
    p_.Cell(line, kColCoilNumber) = EncodeNumber(line % c.count);
  }

  ProgramData p_;
  size_t next_contact_ = 0;
  size_t next_coil_ = 0;
};

// Built once, on first use, and shared by the benchmarks below as a constant.
const ProgramData& FullProgram() {
  static const ProgramData program = [] {
    ProgramData p = FullLadder().Build();
    CompiledNetwork net;
    if (!CompileProgram(p, net).ok) std::abort();  // the fixture itself must compile
    return p;
  }();
  return program;
}

void BM_CompileProgram(benchmark::State& state) {
  const ProgramData& program = FullProgram();
  // Reused by all iterations, so its construction stays out of the measured time.
  CompiledNetwork net;
  for (auto _ : state) {
    CompileResult r = CompileProgram(program, net);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(net.Or3Count);
  }
}
BENCHMARK(BM_CompileProgram)->Unit(benchmark::kMicrosecond);

void BM_CheckAndCompileProgram(benchmark::State& state) {
  // A private copy, so the shared fixture stays as built whatever happens to this one.
  ProgramData program = FullProgram();
  ProgramErrorList errors;
  CompiledNetwork net;
  for (auto _ : state) {
    RunProgramCheck(program, 0, errors);
    CompileResult r = CompileProgram(program, net);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CheckAndCompileProgram)->Unit(benchmark::kMicrosecond);

// The rule check alone, with the number of rows it finds in the program.
void BM_CheckProgram(benchmark::State& state) {
  ProgramData program = FullProgram();
  ProgramErrorList errors;
  for (auto _ : state) RunProgramCheck(program, 0, errors);
  // Read after the loop, so it reports the list as the last check left it.
  state.counters["rows"] = static_cast<double>(errors.Rows().size());
}
BENCHMARK(BM_CheckProgram)->Unit(benchmark::kMicrosecond);

void BM_FormatNetworkDump(benchmark::State& state) {
  CompiledNetwork net;
  // Compiled once before timing, so the loop measures formatting alone. The result can be ignored
  // because FullProgram aborts if this program does not compile.
  CompileProgram(FullProgram(), net);
  for (auto _ : state) benchmark::DoNotOptimize(FormatNetworkDump(net));
}
BENCHMARK(BM_FormatNetworkDump)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Translates the ladder grid into alternating OR and AND levels that end in the coil tables. After
 * a scan for loose links, the grid is cut into networks of lines, and the passes then work from
 * the left link column to the right, each reading tables filled earlier, so their order is fixed.
 * Link cells decide where groups open, close and deliver, while contact cells supply the signals.
 * A pass reports a numbered error or, through an internal exception, an unexpected failure, and
 * the first failure stops the chain. The last functions turn the result into prompts.
 */
#include "check/Compiler.h"

#include "check/CompileDump.h"
#include "check/ProgramErrorList.h"
#include "check/SignalIndex.h"
#include "model/DevIds.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mirvane {

namespace {

// String ids of the compile texts.
constexpr int kStrErrorNo = 4053;
constexpr int kStrHasErrors = 4257;
constexpr int kStrVerify = 4258;
constexpr int kStrDangling = 4262;
constexpr int kStrNoProgram = 4263;
constexpr int kStrColumn1 = 4264;
constexpr int kStrLeftRightMissing = 4265;
constexpr int kStrLeftDownEtc = 4266;
constexpr int kStrUpRight = 4267;
constexpr int kStrDownRight = 4268;
constexpr int kStrUpDownRight = 4269;
constexpr int kStrConnectionIs = 4270;
constexpr int kStrConnectionMissing = 4271;
constexpr int kStrAndError = 4272;
constexpr int kStrColumn2 = 4273;
constexpr int kStrConnectionThere = 4274;

// A table index or element number out of range inside a pass; ends the
// compile as an unexpected failure instead of writing outside a table.
struct OutOfRange : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Out of line, so that the checked accesses below stay small enough to inline.
[[noreturn]] void ThrowSubscriptOutOfRange() { throw OutOfRange("Subscript out of range"); }

template <size_t N>
inline int16_t& Slot(std::array<int16_t, N>& a, int i) {
  if (i < 0 || static_cast<size_t>(i) >= N) [[unlikely]]
    ThrowSubscriptOutOfRange();
  return a[static_cast<size_t>(i)];
}

template <size_t N>
inline int16_t Get(const std::array<int16_t, N>& a, int i) {
  if (i < 0 || static_cast<size_t>(i) >= N) [[unlikely]]
    ThrowSubscriptOutOfRange();
  return a[static_cast<size_t>(i)];
}

CompileResult Failure(int number, QString text, int line = -1) {
  CompileResult r;
  r.ok = false;
  r.number = number;
  r.text = std::move(text);
  r.line = line;
  return r;
}

CompileResult Unexpected(const QString& description) {
  CompileResult r;
  r.ok = false;
  // Left without an error number, so the message is the description alone and is shown as
  // critical.
  r.unexpected = true;
  r.text = description;
  return r;
}

// Runs a pass body, turning an out-of-range index into an unexpected failure.
template <typename Fn>
CompileResult Guarded(Fn fn) {
  // Covers OutOfRange alone; other exceptions pass through to the caller. The tables keep what the
  // pass had written before it stopped.
  try {
    return fn();
  } catch (const OutOfRange& e) {
    return Unexpected(QString::fromUtf8(e.what()));
  }
}

QString Line1(int line) { return QString::number(line + 1); }

// Arms of a link cell; none for a value that is no junction.
bool HasArm(int16_t code, int arm) { return code >= kCellEmpty && code <= kCellEmpty + 15 && ((code - kCellEmpty) & arm); }

// Link codes are 128 plus a bit per arm: left 1, up 2, right 4, down 8. So 133 is left and right,
// 138 up and down, and 143 all four; the switches below list these sums.
int16_t Link(const ProgramData& p, int line, int k) { return p.Cell(line, LinkColumn(k)); }

// Dev ID of contact k (0..2) of `line`; a number outside its element's table ends the compile.
int16_t ContactSignal(const ProgramData& p, int line, int k) {
  bool inRange = true;
  const int16_t id = GetSignalIndex(p, CellIndex(line, ContactElementColumn(k)), &inRange);
  if (!inRange) {
    const SignalBlock* block = SignalBlockOfCode(p.Cell(line, ContactElementColumn(k)));
    const int number = DecodeNumber(p.Cell(line, ContactNumberColumn(k))) + 1;
    throw OutOfRange(QStringLiteral("Element number %1 of %2 is out of range at line %3")
                         .arg(number)
                         .arg(block && block->letter != '@' ? QString(QLatin1Char(block->letter))
                                                            : QStringLiteral("time switch"))
                         .arg(line + 1)
                         .toStdString());
  }
  return id;
}

// For each line, the first group whose output line it is, or -1; looked up
// instead of searching the groups for every line.
std::array<int16_t, kLadderLines> FirstGroupOfLine(const std::array<int16_t, 250>& outputs, int groupCount) {
  std::array<int16_t, kLadderLines> first;
  first.fill(-1);
  for (int g = groupCount - 1; g >= 0; --g) {
    const int o = Get(outputs, g);
    if (o >= 0 && o < kLadderLines) first[static_cast<size_t>(o)] = static_cast<int16_t>(g);
  }
  return first;
}

std::optional<int> GroupOfLine(const std::array<int16_t, kLadderLines>& first, int line) {
  if (line < 0 || line >= kLadderLines || first[static_cast<size_t>(line)] < 0) return std::nullopt;
  return first[static_cast<size_t>(line)];
}

// The OR pass of link column `k` (0, 1, 2). `add(line)` appends the line's
// inputs and tells whether it appended any.
template <typename Add>
int16_t BuildOrLevel(const ProgramData& p, const CompiledNetwork& net, int k, std::array<int16_t, 250>& counts,
                     std::array<int16_t, 250>& outputs, Add add) {
  int g = 0;
  for (int n = 0; n < net.NetworkCount; ++n) {
    bool open = false;
    int inputs = 0;
    // Stores the count and moves on to the next slot, whereas reset forgets the running count
    // without touching the tables.
    auto close = [&] {
      Slot(counts, g) = static_cast<int16_t>(inputs);
      ++g;
    };
    auto reset = [&] {
      open = false;
      inputs = 0;
    };
    for (int L = Get(net.NetworkFirstLine, n); L <= Get(net.NetworkLastLine, n); ++L) {
      if (L < 0 || L >= kLadderLines) throw OutOfRange("Subscript out of range");
      switch (Link(p, L, k)) {
        case 128:
          reset();
          break;
        // Left and up: the foot of a group with no right arm here, so an output line set further
        // up stands.
        case 131: {
          ++inputs;
          close();
          if (add(L)) reset();
          break;
        }
        // No down arm, so the group ends on this line. 133 has no up arm either and makes a group
        // of this line alone.
        case 133:
        case 135: {
          ++inputs;
          Slot(outputs, g) = static_cast<int16_t>(L);
          close();
          if (add(L)) reset();
          break;
        }
        // Up and right: it brings no input of its own, so it closes a group just when a line above
        // has given one.
        case 134:
          if (open) {
            Slot(outputs, g) = static_cast<int16_t>(L);
            close();
          }
          reset();
          break;
        case 137:
        case 139:
          ++inputs;
          add(L);
          open = true;
          break;
        // Right and down: a group starts here with its output but no input yet, hence the count
        // returns to 0 while g stays.
        case 140:
          Slot(outputs, g) = static_cast<int16_t>(L);
          reset();
          break;
        case 141:
        case 143:
          ++inputs;
          Slot(outputs, g) = static_cast<int16_t>(L);
          add(L);
          open = true;
          break;
        case 142:
          Slot(outputs, g) = static_cast<int16_t>(L);
          break;
        default:  // 138: the bus passes; anything else does nothing
          break;
      }
    }
  }
  return static_cast<int16_t>(g);
}

// The AND pass fed through link column `k` (0 or 1) with contact k + 1.
CompileResult BuildAndLevel(const ProgramData& p, CompiledNetwork& net, int k, int languageOffset) {
  const bool second = (k == 1);
  const int16_t groupCount = second ? net.Or2Count : net.Or1Count;
  const auto& groupOutputs = second ? net.Or2OutputLine : net.Or1OutputLine;
  auto& count = second ? net.And2Count : net.And1Count;
  auto& lines = second ? net.And2Line : net.And1Line;
  auto& terms = second ? net.And2Terms : net.And1Terms;
  auto text = [languageOffset](int id) { return ResText(id, languageOffset); };

  // The first group whose output line is o, when link cell k of o turns right.
  const auto groupOfLine = FirstGroupOfLine(groupOutputs, groupCount);
  auto offers = [&](int o) -> std::optional<int> {
    if (!HasArm(Link(p, o, k), kArmRight)) return std::nullopt;
    return GroupOfLine(groupOfLine, o);
  };

  count = 0;
  for (int n = 0; n < net.NetworkCount; ++n) {
    const int first = Get(net.NetworkFirstLine, n);
    const int last = Get(net.NetworkLastLine, n);
    // Testing both ends once keeps each L of the loop below inside the grid.
    if (first < 0 || last >= kLadderLines) throw OutOfRange("Subscript out of range");
    for (int L = first; L <= last; ++L) {
      if (p.Cell(L, ContactElementColumn(k + 1)) == kCellEmpty) continue;
      std::optional<int> g;
      const int16_t code = Link(p, L, k);
      switch (code) {
        // Left and right with no bus: just a group that delivers on this line can feed the
        // contact, so there is no search.
        case 133:
          g = GroupOfLine(groupOfLine, L);
          if (!g) {
            return Failure(second ? kCompileErrAnd2Junction : kCompileErrJunction,
                           text(kStrLeftRightMissing) + Line1(L), L);
          }
          break;
        case 134:
        case 135:
          for (int o = L; o >= first && !g; --o) g = offers(o);
          if (!g) return Failure(kCompileErrJunction, text(kStrUpRight) + text(kStrConnectionMissing) + Line1(L), L);
          break;
        case 140:
        case 141:
          for (int o = L; o <= last && !g; ++o) g = offers(o);
          if (!g) {
            return Failure(kCompileErrJunction, text(kStrDownRight) + text(kStrConnectionMissing) + Line1(L), L);
          }
          break;
        case 142:
        case 143: {
          // Up the bus first, as far as it goes; then down the network.
          for (int o = L; o >= first && !g;) {
            g = offers(o);
            if (g) break;
            // Without an up arm the bus ends here, and the lines above are not joined to it.
            if (!HasArm(Link(p, o, k), kArmUp)) break;
            --o;
          }
          for (int o = L; o <= last && !g; ++o) g = offers(o);
          if (!g) {
            return Failure(kCompileErrJunction, text(kStrUpDownRight) + text(kStrConnectionMissing) + Line1(L), L);
          }
          break;
        }
        // None of these codes includes the 4 of a right arm.
        case 131:
        case 137:
        case 138:
        case 139:
          // The contact has no feed from the left.
          if (second) {
            return Failure(kCompileErrAnd2Junction, text(kStrLeftDownEtc) + text(kStrConnectionThere) + Line1(L), L);
          }
          return Failure(kCompileErrJunction, text(kStrLeftDownEtc) + text(kStrConnectionIs) + Line1(L), L);
        default:
          // Applies to the line loop, not the switch, so code 128 and the one-arm codes skip the
          // term below instead of failing.
          continue;  // no term for this line
      }
      // The count goes up last: ContactSignal may throw, and `count` then still covers complete
      // terms alone. Term t takes entries 2t and 2t + 1, so term 3 fills 6 and 7.
      const int t = count;
      Slot(terms, 2 * t) = static_cast<int16_t>(*g);
      Slot(terms, 2 * t + 1) = ContactSignal(p, L, k + 1);
      Slot(lines, t) = static_cast<int16_t>(L);
      count = static_cast<int16_t>(t + 1);
    }
  }
  // An empty level ends the compile, because the OR pass after it would have no input.
  if (count == 0) return Failure(second ? kCompileErrAnd2Empty : kCompileErrAnd1Empty, text(kStrAndError));
  return CompileResult::Success();
}

// OR pass over the terms of the AND level before it: each line's term (a
// line has at most one) is the line's input.
CompileResult BuildOrOfTerms(const ProgramData& p, CompiledNetwork& net, int k, int languageOffset) {
  const bool third = (k == 2);
  const int16_t termCount = third ? net.And2Count : net.And1Count;
  const auto& termLines = third ? net.And2Line : net.And1Line;
  auto& count = third ? net.Or3Count : net.Or2Count;
  auto& counts = third ? net.Or3InputCount : net.Or2InputCount;
  auto& outputs = third ? net.Or3OutputLine : net.Or2OutputLine;
  auto& inputs = third ? net.Or3Inputs : net.Or2Inputs;

  // The terms of each line in term order, gathered by a counting sort into one
  // array (a vector per line cost an allocation per line on every compile).
  std::array<int16_t, kLadderLines + 1> first{};
  for (int t = 0; t < termCount; ++t) {
    const int line = Get(termLines, t);
    if (line < 0 || line >= kLadderLines) throw OutOfRange("Subscript out of range");
    ++first[static_cast<size_t>(line) + 1];
  }
  for (int L = 0; L < kLadderLines; ++L) first[static_cast<size_t>(L) + 1] += first[static_cast<size_t>(L)];
  std::vector<int16_t> terms(static_cast<size_t>(std::max<int>(termCount, 0)));
  {
    std::array<int16_t, kLadderLines> next{};
    // Placing a term moves its line's cursor, so the starts are copied; `first` must keep the
    // ranges for the callback below.
    std::copy_n(first.begin(), kLadderLines, next.begin());
    for (int t = 0; t < termCount; ++t)
      terms[static_cast<size_t>(next[static_cast<size_t>(Get(termLines, t))]++)] = static_cast<int16_t>(t);
  }
  // Held outside the callback because the inputs of successive groups lie end to end in one table.
  int position = 0;
  count = BuildOrLevel(p, net, k, counts, outputs, [&](int L) {
    const int from = first[static_cast<size_t>(L)];
    const int to = first[static_cast<size_t>(L) + 1];
    for (int i = from; i < to; ++i) Slot(inputs, position++) = terms[static_cast<size_t>(i)];
    return to > from;
  });
  if (count == 0) {
    return Failure(third ? kCompileErrOr3Empty : kCompileErrOr1Empty, ResText(kStrColumn2, languageOffset));
  }
  return CompileResult::Success();
}

void EmptyOr(int16_t& count, std::array<int16_t, 250>& counts, std::array<int16_t, 250>& outputs,
             std::array<int16_t, 250>& inputs) {
  // Cleared whole, not just the count: the dump lists groups up to the first zero input count, so
  // entries of an earlier compile would show up in it.
  count = 0;
  counts.fill(0);
  outputs.fill(0);
  inputs.fill(0);
}

void EmptyAnd(int16_t& count, std::array<int16_t, 250>& lines, std::array<int16_t, 500>& terms) {
  count = 0;
  lines.fill(0);
  terms.fill(0);
}

}  // namespace

CompileResult CheckDanglingConnections(const ProgramData& program, int languageOffset) {
  for (int i = 0; i < kLadderCells; ++i) {
    // 129, 130, 132 and 136: a link cell with one arm only. One range test
    // first, as nearly every cell is outside 129..136.
    const unsigned arm = static_cast<unsigned>(program.LadderGrid[static_cast<size_t>(i)] - 129);
    // The cast to unsigned turns codes under 129 into large values, which fail the first test.
    // 0x8B has bits 0, 1, 3 and 7 set: 132 gives 3 and hits, 131 gives 2 and passes.
    if (arm < 8 && ((0x8Bu >> arm) & 1u)) {
      const int line = i / kCellsPerLine;
      return Failure(kCompileErrDangling, ResText(kStrDangling, languageOffset) + Line1(line), line);
    }
  }
  return CompileResult::Success();
}

CompileResult FindLadderBlocks(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    net.NetworkCount = 0;
    bool open = false;
    for (int L = 0; L < kLadderLines; ++L) {
      bool empty = true;
      for (int c = 0; c < kCellsPerLine && empty; ++c) empty = program.Cell(L, c) == kCellEmpty;
      if (empty) continue;  // an open network stays open across empty lines
      auto anyArm = [&](int arm) {
        for (int k = 0; k < 3; ++k) {
          if (HasArm(Link(program, L, k), arm)) return true;
        }
        return false;
      };
      if (!open) {
        if (anyArm(kArmUp)) continue;  // hangs below nothing: belongs to no network
        // Goes into the slot after the last finished network. The count rises when the network
        // ends, so one still open at the foot of the grid is not counted.
        Slot(net.NetworkFirstLine, net.NetworkCount) = static_cast<int16_t>(L);
        open = true;
      }
      if (!anyArm(kArmDown)) {
        Slot(net.NetworkLastLine, net.NetworkCount) = static_cast<int16_t>(L);
        ++net.NetworkCount;
        open = false;
      }
    }
    if (net.NetworkCount == 0) return Failure(kCompileErrNoProgram, ResText(kStrNoProgram, languageOffset));
    return CompileResult::Success();
  });
}

CompileResult BuildOr1Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    EmptyOr(net.Or1Count, net.Or1InputCount, net.Or1OutputLine, net.Or1Inputs);
    int position = 0;
    net.Or1Count = BuildOrLevel(program, net, 0, net.Or1InputCount, net.Or1OutputLine, [&](int L) {
      Slot(net.Or1Inputs, position++) = ContactSignal(program, L, 0);
      // Each line that reaches this callback supplies exactly one signal, its first contact, hence
      // the constant true.
      return true;
    });
    if (net.Or1Count == 0) return Failure(kCompileErrOr1Empty, ResText(kStrColumn1, languageOffset));
    return CompileResult::Success();
  });
}

CompileResult BuildAnd1Terms(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    EmptyAnd(net.And1Count, net.And1Line, net.And1Terms);
    return BuildAndLevel(program, net, 0, languageOffset);
  });
}

CompileResult BuildOr2Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    EmptyOr(net.Or2Count, net.Or2InputCount, net.Or2OutputLine, net.Or2Inputs);
    // Inputs of this level are AND1 term numbers, not Dev IDs as in OR1.
    return BuildOrOfTerms(program, net, 1, languageOffset);
  });
}

CompileResult BuildAnd2Terms(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    EmptyAnd(net.And2Count, net.And2Line, net.And2Terms);
    return BuildAndLevel(program, net, 1, languageOffset);
  });
}

CompileResult BuildOr3Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset) {
  return Guarded([&] {
    EmptyOr(net.Or3Count, net.Or3InputCount, net.Or3OutputLine, net.Or3Inputs);
    return BuildOrOfTerms(program, net, 2, languageOffset);
  });
}

// Finds the OR3 group that drives each coil and writes its number into the entry of that element,
// in the table chosen by coil mode and element. If two lines lead to the same entry, the later
// line's group remains.
CompileResult AssignCoilsToOr3(const ProgramData& program, CompiledNetwork& net) {
  return Guarded([&] {
    ResetCoilTables(net.Coils);
    // The first OR3 group whose output line is o, when link cell 3 of o turns right.
    const auto groupOfLine = FirstGroupOfLine(net.Or3OutputLine, net.Or3Count);
    auto offers = [&](int o) -> std::optional<int> {
      if (!HasArm(Link(program, o, 2), kArmRight)) return std::nullopt;
      return GroupOfLine(groupOfLine, o);
    };
    for (int i = 0; i < kLadderLines; ++i) {
      if (!HasArm(Link(program, i, 2), kArmRight)) continue;
      std::optional<int> h;
      for (int o = i; o >= 0 && !h;) {
        h = offers(o);
        if (h) break;
        // The climb follows the bus as in BuildAndLevel, but the limits here are those of the grid
        // rather than of a network.
        if (!HasArm(Link(program, o, 2), kArmUp)) break;
        --o;
      }
      for (int o = i; o < kLadderLines && !h; ++o) h = offers(o);
      if (!h) continue;
      const int16_t element = program.Cell(i, kColCoilElement);
      const CoilTableRef table = CoilTableFor(net.Coils, program.Cell(i, kColCoilMode), element);
      if (!table.entries) continue;
      const int n = DecodeNumber(program.Cell(i, kColCoilNumber));
      // n is zero-based, so coil 1 uses entry 0 and the message adds 1.
      if (n < 0 || n >= table.size) {
        throw OutOfRange(QStringLiteral("Coil number %1 of %2 is out of range at line %3")
                             .arg(n + 1)
                             .arg(QLatin1Char(static_cast<char>(element)))
                             .arg(i + 1)
                             .toStdString());
      }
      table.entries[n] = static_cast<int16_t>(*h);
    }
    return CompileResult::Success();
  });
}

CompileResult CompileProgram(const ProgramData& program, CompiledNetwork& net, const CompileOptions& options) {
  const int lang = options.languageOffset;
  net.Flat.MarkStale();  // whatever pass stops it, the tables may change
  CompileResult result = CheckDanglingConnections(program, lang);
  if (result.ok) result = FindLadderBlocks(program, net, lang);
  if (result.ok) result = BuildOr1Groups(program, net, lang);
  if (result.ok) result = BuildAnd1Terms(program, net, lang);
  if (result.ok) result = BuildOr2Groups(program, net, lang);
  if (result.ok) result = BuildAnd2Terms(program, net, lang);
  if (result.ok) result = BuildOr3Groups(program, net, lang);
  if (result.ok) result = AssignCoilsToOr3(program, net);
  // The dump always shows the last attempt; its own failure does not change the result.
  if (!options.dumpFolder.isEmpty()) WriteNetworkDump(net, options.dumpFolder);
  return result;
}

QString CompileFailureMessage(const CompileResult& result, int languageOffset) {
  if (result.unexpected) return result.text;
  return ResText(kStrErrorNo, languageOffset) + QLatin1Char(' ') + QString::number(result.number) +
         QStringLiteral("\r\n") + result.text;
}

void ShowCompileFailure(const CompileResult& result, int languageOffset) {
  if (result.ok) return;
  AppPrompts().Message(CompileFailureMessage(result, languageOffset),
                       result.unexpected ? PromptIcon::Critical : PromptIcon::Warning);
}

bool WarnIfProgramHasErrors(const ProgramData& program, CompiledNetwork& net, bool errorListHoldsErrors,
                            const CompileOptions& options) {
  // Compiled even when the list already holds errors, so the passes run on `net` either way. A
  // failed compile shows two prompts, its own and the general one; list errors alone show just the
  // second.
  const CompileResult result = CompileProgram(program, net, options);
  ShowCompileFailure(result, options.languageOffset);
  if (result.ok && !errorListHoldsErrors) return false;
  AppPrompts().Message(ResText(kStrHasErrors, options.languageOffset) + ResText(kStrVerify, options.languageOffset),
                       PromptIcon::Information);
  return true;
}

bool WarnIfProgramHasErrors(const ProgramData& program, CompiledNetwork& net, const ProgramErrorList& errors,
                            const CompileOptions& options) {
  return WarnIfProgramHasErrors(program, net, errors.HasErrorRows(), options);
}

}  // namespace mirvane

// The compiled network against a small evaluator that reads the ladder grid
// directly: power flows left to right along a line through conducting contacts
// and spreads through the vertical arms of each link column. For generated
// well-formed ladders both must switch every coil the same way for every
// combination of the inputs used.
#include "check/Compiler.h"
#include "runmode/SignalImage.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace mirvane {
namespace {

// ---- the independent evaluator, straight from the grid ----

bool Arm(int16_t code, int arm) { return code >= 128 && code <= 143 && ((code - 128) & arm) != 0; }

// Whether contact cell `element` (with number cell `number`) conducts when
// the base inputs are `inputs` (bit n = I(n+1)).
bool Conducts(int16_t element, int16_t number, unsigned inputs) {
  if (element == kCellWire) return true;
  const int n = number - 210;
  const bool on = (inputs >> n) & 1u;
  if (element == 73) return on;
  if (element == 99) return !on;
  ADD_FAILURE() << "generator placed an unexpected element " << element;
  return false;
}

// Coil power of every line for one input combination.
std::vector<bool> EvaluateGrid(const ProgramData& p, unsigned inputs) {
  // powered[k][line]: the node of link cell k on `line` carries power.
  std::vector<std::vector<bool>> powered(3, std::vector<bool>(kLadderLines, false));
  for (int k = 0; k < 3; ++k) {
    std::vector<bool> inflow(kLadderLines, false);
    for (int line = 0; line < kLadderLines; ++line) {
      const int16_t link = p.Cell(line, LinkColumn(k));
      if (!Arm(link, kArmLeft)) continue;
      const int16_t element = p.Cell(line, ContactElementColumn(k));
      if (element == kCellEmpty) continue;
      const bool fed = k == 0 || (Arm(p.Cell(line, LinkColumn(k - 1)), kArmRight) && powered[k - 1][line]);
      inflow[line] = fed && Conducts(element, p.Cell(line, ContactNumberColumn(k)), inputs);
    }
    // Spread through each vertical bus: runs of lines joined by down/up arms.
    int start = 0;
    while (start < kLadderLines) {
      int end = start;
      while (end + 1 < kLadderLines && Arm(p.Cell(end, LinkColumn(k)), kArmDown) &&
             Arm(p.Cell(end + 1, LinkColumn(k)), kArmUp)) {
        ++end;
      }
      bool any = false;
      for (int line = start; line <= end; ++line) any = any || inflow[line];
      for (int line = start; line <= end; ++line) powered[k][line] = any;
      start = end + 1;
    }
  }
  std::vector<bool> coil(kLadderLines, false);
  for (int line = 0; line < kLadderLines; ++line) {
    coil[line] = Arm(p.Cell(line, LinkColumn(2)), kArmRight) && powered[2][line];
  }
  return coil;
}

// ---- the compiled network, evaluated the way a scan does ----

std::vector<bool> Or3States(const CompiledNetwork& net, const SignalImage& image) {
  std::vector<bool> or1, and1, or2, and2, or3;
  auto orLevel = [](int count, const auto& counts, const auto& inputs, auto value) {
    std::vector<bool> out;
    int position = 0;
    for (int g = 0; g < count; ++g) {
      bool any = false;
      for (int i = 0; i < counts[g]; ++i) any = value(inputs[position++]) || any;
      out.push_back(any);
    }
    return out;
  };
  auto andLevel = [&](int count, const auto& terms, const std::vector<bool>& groups) {
    std::vector<bool> out;
    for (int t = 0; t < count; ++t) out.push_back(groups[terms[2 * t]] && image[terms[2 * t + 1]] == 1);
    return out;
  };
  or1 = orLevel(net.Or1Count, net.Or1InputCount, net.Or1Inputs, [&](int id) { return image[id] == 1; });
  and1 = andLevel(net.And1Count, net.And1Terms, or1);
  or2 = orLevel(net.Or2Count, net.Or2InputCount, net.Or2Inputs, [&](int t) { return bool(and1[t]); });
  and2 = andLevel(net.And2Count, net.And2Terms, or2);
  or3 = orLevel(net.Or3Count, net.Or3InputCount, net.Or3Inputs, [&](int t) { return bool(and2[t]); });
  return or3;
}

// ---- generated well-formed ladders ----

struct Generated {
  ProgramData program;
  std::vector<std::pair<int, int>> coils;  // (line, M number - 1)
  std::set<int> inputsUsed;                // zero-based I numbers
};

class LadderGenerator {
 public:
  explicit LadderGenerator(unsigned seed) : rng_(seed) {}

  Generated Next() {
    Generated g;
    int line = Pick(0, 4);
    const int networks = Pick(1, 4);
    for (int n = 0; n < networks && line < kLadderLines - 6; ++n) {
      const int lines = Pick(1, 5);
      Network(g, line, lines);
      line += lines + Pick(0, 2);
    }
    return g;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  void PlaceContact(Generated& g, int line, int k) {
    ProgramData& p = g.program;
    if (Chance(0.15)) {
      p.Cell(line, ContactElementColumn(k)) = kCellWire;
      p.Cell(line, ContactNumberColumn(k)) = kCellWire;
      return;
    }
    const int n = Pick(0, 7);
    g.inputsUsed.insert(n);
    p.Cell(line, ContactElementColumn(k)) = Chance(0.6) ? 73 : 99;
    p.Cell(line, ContactNumberColumn(k)) = static_cast<int16_t>(210 + n);
  }

  void Network(Generated& g, int first, int count) {
    std::vector<bool> input(static_cast<size_t>(count));
    for (auto&& in : input) in = Chance(0.85);
    for (int k = 0; k < 3; ++k) {
      std::vector<bool> right(static_cast<size_t>(count), false);
      int a = 0;
      while (a < count) {
        int b = a;
        while (b + 1 < count && Chance(0.5)) ++b;
        bool anyInput = false;
        for (int i = a; i <= b; ++i) anyInput = anyInput || input[static_cast<size_t>(i)];
        if (anyInput) {
          bool anyOutput = false;
          for (int i = a; i <= b; ++i) {
            right[static_cast<size_t>(i)] = Chance(0.5);
            anyOutput = anyOutput || right[static_cast<size_t>(i)];
          }
          if (!anyOutput) right[static_cast<size_t>(Pick(a, b))] = true;
          // The ends of a bus need a left or right arm besides the vertical one.
          if (!input[static_cast<size_t>(a)]) right[static_cast<size_t>(a)] = true;
          if (!input[static_cast<size_t>(b)]) right[static_cast<size_t>(b)] = true;
          for (int i = a; i <= b; ++i) {
            const int line = first + i;
            int arms = (input[static_cast<size_t>(i)] ? kArmLeft : 0) | (right[static_cast<size_t>(i)] ? kArmRight : 0) |
                       (i > a ? kArmUp : 0) | (i < b ? kArmDown : 0);
            g.program.Cell(line, LinkColumn(k)) = static_cast<int16_t>(kCellEmpty + arms);
            if (input[static_cast<size_t>(i)]) PlaceContact(g, line, k);
          }
        }
        // A segment without inputs stays empty: its lines carry nothing on.
        a = b + 1;
      }
      input = right;  // a right arm feeds the next contact (or the coil)
    }
    for (int i = 0; i < count; ++i) {
      if (!input[static_cast<size_t>(i)]) continue;
      const int m = static_cast<int>(g.coils.size());
      g.program.Cell(first + i, kColCoilMode) = CoilContactor;
      g.program.Cell(first + i, kColCoilElement) = 77;
      g.program.Cell(first + i, kColCoilNumber) = static_cast<int16_t>(210 + m);
      g.coils.push_back({first + i, m});
    }
  }

  std::mt19937 rng_;
};

TEST(CompilerDifferential, CompiledNetworkSwitchesCoilsLikeTheLadder) {
  LadderGenerator gen(20261216u);
  int compared = 0;
  for (int ladder = 0; ladder < 3000; ++ladder) {
    const Generated g = gen.Next();
    if (g.coils.empty()) continue;
    ASSERT_LE(g.coils.size(), 64u);
    CompiledNetwork net;
    const CompileResult r = CompileProgram(g.program, net);
    ASSERT_TRUE(r.ok) << "ladder " << ladder << ": " << r.number << " " << r.text.toStdString();
    const std::vector<int> used(g.inputsUsed.begin(), g.inputsUsed.end());
    const unsigned combos = 1u << used.size();
    for (unsigned c = 0; c < combos; ++c) {
      unsigned inputs = 0;
      for (size_t b = 0; b < used.size(); ++b) {
        if ((c >> b) & 1u) inputs |= 1u << used[b];
      }
      SignalImage image;
      for (int n = 0; n < 8; ++n) image.SetPair(kSigI, kSigINc, n, (inputs >> n) & 1u);
      image[kSigAlwaysOn] = 1;
      const std::vector<bool> or3 = Or3States(net, image);
      const std::vector<bool> expected = EvaluateGrid(g.program, inputs);
      for (const auto& [line, m] : g.coils) {
        const int16_t group = net.Coils.MD[static_cast<size_t>(m)];
        ASSERT_NE(group, kNoRung) << "ladder " << ladder << " line " << line;
        ASSERT_EQ(bool(or3[static_cast<size_t>(group)]), bool(expected[static_cast<size_t>(line)]))
            << "ladder " << ladder << " line " << line << " inputs " << inputs;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 100000);
}

}  // namespace
}  // namespace mirvane

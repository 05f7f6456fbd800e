// The compiler passes on small ladders whose compiled tables can be worked out
// by hand, and the failures a user sees.
#include "check/Compiler.h"
#include "check/CompileDump.h"
#include "model/Language.h"
#include "platform/Paths.h"
#include "shell/AppChecks.h"
#include "shell/AppContext.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace mirvane::testing {
namespace {

// Arm bits add to the empty link code 128: left 1, up 2, right 4, down 8. The link codes named in
// the tests below are such sums, so kL | kD is 137, kL | kU | kR is 135 and kU | kR | kD is 142.
constexpr int kL = kArmLeft, kU = kArmUp, kR = kArmRight, kD = kArmDown;

// Copies the first count entries so that one EXPECT_EQ compares a filled prefix and prints both
// sides on failure. There is no range check: count must not exceed N, which is why the tests check
// the number of groups or terms as well.
template <size_t N>
std::vector<int> Head(const std::array<int16_t, N>& a, int count) {
  return std::vector<int>(a.begin(), a.begin() + count);
}

// Passes no options, so the tests work with the default language, whose English texts they expect,
// and name no folder for the dump.
CompileResult Compile(const ProgramData& p, CompiledNetwork& net) { return CompileProgram(p, net); }

// The smallest complete program, and the key to reading the later expectations: signals, coil
// entries and groups all count from zero. I(3) is signal 2, Q(1) is entry 0 of QD, and the value
// in that entry is the group that drives it. The network lines stay ladder lines, here 7.
TEST(CompilerNetworks, SingleStraightRungIsOneNetworkAndOneGroup) {
  ProgramBuilder b;
  b.line(7).contact(I(3)).contact(I(4)).contact(I(5)).coil(Q(1));
  CompiledNetwork net;
  ASSERT_TRUE(Compile(b.build(), net).ok);
  EXPECT_EQ(net.NetworkCount, 1);
  EXPECT_EQ(net.NetworkFirstLine[0], 7);
  EXPECT_EQ(net.NetworkLastLine[0], 7);
  EXPECT_EQ(net.Or1Count, 1);
  EXPECT_EQ(net.Or1InputCount[0], 1);
  EXPECT_EQ(net.Or1OutputLine[0], 7);
  EXPECT_EQ(net.Or1Inputs[0], 2);
  EXPECT_EQ(net.Coils.QD[0], 0);
}

// The OR1 bus shapes: inputs in line order, output where the bus turns right last.
TEST(CompilerNetworks, Or1BusShapes) {
  struct Case {
    const char* name;
    void (*build)(ProgramBuilder&);
    std::vector<int> inputs;
    int outputLine;
  };
  // Each case name lists the link codes of column 1 from the top line down. A line adds an input
  // only if its link has a left arm. The output is the last line of the bus with a right arm, even
  // when an earlier line has one too.
  const Case cases[] = {
      {"137/139/135",
       [](ProgramBuilder& b) {
         b.line(3).contact(I(1)).junction(kL | kD);
         b.line(4).contact(I(2)).junction(kL | kU | kD);
         b.line(5).contact(I(3)).junction(kL | kU | kR).contact(I(4)).coil(Q(1));
       },
       {0, 1, 2}, 5},
      {"141/131",
       [](ProgramBuilder& b) {
         b.line(3).contact(I(1)).junction(kL | kR | kD).contact(I(2)).coil(Q(1));
         b.line(4).contact(I(3)).junction(kL | kU);
       },
       {0, 2}, 3},
      {"140/139/131",
       [](ProgramBuilder& b) {
         // The top line has no contact 1 and no left arm, so it adds no input, yet its right arm
         // makes it the output line. The inputs are I(3) and I(4) from the lines below it, signals
         // 2 and 3.
         b.line(3).link(0, kR | kD).at(1).contact(I(2)).coil(Q(1));
         b.line(4).contact(I(3)).junction(kL | kU | kD);
         b.line(5).contact(I(4)).junction(kL | kU);
       },
       {2, 3}, 3},
      {"141/138/134 with an NC input",
       [](ProgramBuilder& b) {
         b.line(0).contactNC(M(64)).junction(kL | kR | kD).contact(I(2)).coil(Q(1));
         b.line(1).link(0, kU | kD);
         b.line(2).link(0, kU | kR).at(1).contact(I(3)).coil(Q(2));
       },
       {439}, 2},
  };
  for (const auto& c : cases) {
    ProgramBuilder b;
    c.build(b);
    CompiledNetwork net;
    const CompileResult r = Compile(b.build(), net);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.text.toStdString();
    EXPECT_EQ(net.NetworkCount, 1) << c.name;
    ASSERT_EQ(net.Or1Count, 1) << c.name;
    EXPECT_EQ(net.Or1InputCount[0], static_cast<int>(c.inputs.size())) << c.name;
    EXPECT_EQ(Head(net.Or1Inputs, static_cast<int>(c.inputs.size())), c.inputs) << c.name;
    EXPECT_EQ(net.Or1OutputLine[0], c.outputLine) << c.name;
  }
}

// Arms in any link column join lines into one network, while groups form per column. Here column 1
// has two separate links, giving two OR1 groups of one input each, and the bus in column 3 gathers
// AND2 terms 0 and 1 into the single OR3 group that drives Q(1).
TEST(CompilerNetworks, LinesJoinedOnlyInColumn3FormOneNetworkWithTwoOr1Groups) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contact(I(2)).contact(I(3)).junction(kL | kR | kD).coilOnly(Q(1));
  b.line(1).contact(I(4)).contact(I(5)).contact(I(6)).junction(kL | kU);
  CompiledNetwork net;
  ASSERT_TRUE(Compile(b.build(), net).ok);
  EXPECT_EQ(net.NetworkCount, 1);
  EXPECT_EQ(net.NetworkLastLine[0], 1);
  EXPECT_EQ(net.Or1Count, 2);
  EXPECT_EQ(Head(net.Or1InputCount, 2), (std::vector<int>{1, 1}));
  EXPECT_EQ(Head(net.Or1OutputLine, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(net.Or3Count, 1);
  EXPECT_EQ(net.Or3InputCount[0], 2);
  EXPECT_EQ(Head(net.Or3Inputs, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(net.Coils.QD[0], 0);
}

TEST(CompilerNetworks, NetworkBoundaries) {
  ProgramBuilder b;
  // Down arm, two empty lines, up arm: one network over all four lines.
  b.line(2).contact(I(1)).contact(I(2)).contact(I(3)).junction(kL | kR | kD).coilOnly(Q(1));
  b.line(5).contact(I(4)).contact(I(5)).contact(I(6)).junction(kL | kU);
  // A line hanging from nothing (up arm, no open network) belongs to none.
  b.line(8).contact(I(7)).junction(kL | kU | kR).contact(I(8)).coil(Q(2));
  // A network whose down arm runs past the last line is not counted.
  b.line(249).contact(I(1)).junction(kL | kR | kD).contact(I(2)).coil(Q(3));
  CompiledNetwork net;
  ASSERT_TRUE(FindLadderBlocks(b.build(), net, 0).ok);
  ASSERT_EQ(net.NetworkCount, 1);
  EXPECT_EQ(net.NetworkFirstLine[0], 2);
  EXPECT_EQ(net.NetworkLastLine[0], 5);
}

// One ladder for each way a pass can refuse a program. The texts are compared character by
// character, so leading, trailing and double spaces count. The number alone does not identify a
// failure: 51 comes with a text for column 1 and with one for column 2, and 1 covers several
// connection errors.
TEST(CompilerFailures, PassFailuresNumberTextAndLine) {
  struct Case {
    const char* name;
    void (*build)(ProgramBuilder&);
    int number;
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"empty ladder", [](ProgramBuilder&) {}, 50, "There is no program to run.", -1},
      {"only lines hanging from nothing",
       [](ProgramBuilder& b) {
         b.line(4).contact(I(1)).junction(kL | kU | kR).contact(I(2)).coil(Q(1));
         b.line(9).contact(I(1)).contact(I(2)).contact(I(3)).junction(kL | kU | kR).coilOnly(Q(2));
       },
       50, "There is no program to run.", -1},
      {"up arm alone",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
         b.line(7).link(1, kU);
         b.line(11).link(2, kD);
       },
       99, "Improper connection in one of the column of line 8", 7},
      {"down arm alone on line 11",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
         b.line(11).link(2, kD);
       },
       99, "Improper connection in one of the column of line 12", 11},
      {"no contact in column 1",
       [](ProgramBuilder& b) { b.line(0).link(0, kR).at(1).contact(I(1)).coil(Q(1)); },
       99, "Improper connection in one of the column of line 1", 0},
      {"column 1 holds no group",
       [](ProgramBuilder& b) {
         // Both links have two arms and so pass the check for loose ends, but neither has a left
         // arm. Nothing enters the bus, and column 1 ends up without a group.
         b.line(0).link(0, kR | kD).at(1).contact(I(1)).coil(Q(1));
         b.line(1).link(0, kU | kR).at(1).contact(I(2)).coil(Q(2));
       },
       51, "There are insufficient contacts in column 1.", -1},
      {"contacts only in column 1", [](ProgramBuilder& b) { b.line(0).contact(I(1)); }, 52,
       "Error in AND operations. ", -1},
      {"contact 2 fed by 137",
       [](ProgramBuilder& b) {
         // Link 137 has left and down arms but no right one, so contact 2 on this line has nothing
         // to feed it. The case after this one does the same to contact 3, which gives number 10
         // instead of 1.
         b.line(2).contact(I(1)).junction(kL | kD).contact(I(2)).coil(Q(1));
         b.line(3).contact(I(3)).junction(kL | kU);
       },
       1, " Left-down, left-up, up-down, or left-up-down  connection is at line 3", 2},
      {"contact 3 fed by 137",
       [](ProgramBuilder& b) {
         b.line(2).contact(I(1)).contact(I(2)).junction(kL | kD).contact(I(3)).coil(Q(1));
         b.line(3).contact(I(4)).contact(I(5)).junction(kL | kU);
       },
       10, " Left-down, left-up, up-down, or left-up-down connection is there at line 3", 2},
      {"140 with no group below in its network",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
         b.line(1).link(0, kR | kD).at(1).contact(I(3)).coil(Q(2));
         b.line(2).link(0, kU | kR).at(1).contact(I(4)).coil(Q(3));
       },
       1, " Down-right or left-down-right  connection is missing at line 2", 1},
      {"134 with no group above in its network",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
         b.line(1).link(0, kR | kD);
         b.line(2).link(0, kU | kR).at(1).contact(I(4)).coil(Q(3));
       },
       1, " Up-right or left-up-right  connection is missing at line 3", 2},
      {"142 with no group on its bus",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
         b.line(1).link(0, kR | kD);
         b.line(2).link(0, kU | kR | kD).at(1).contact(I(3)).coil(Q(2));
         b.line(3).link(0, kU | kR);
       },
       1, " Up-down-right or left-up-down-right  connection is missing at line 3", 2},
      {"column 2 bus broken by an empty line",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).junction(kL | kD);
         b.line(2).link(1, kU | kR).at(2).contact(I(3)).coil(Q(1));
       },
       51, "There are insufficient contacts in column 2.", -1},
      {"no AND2 term", [](ProgramBuilder& b) { b.line(0).contact(I(1)).contact(I(2)); }, 54,
       "Error in AND operations. ", -1},
      {"column 3 bus broken by an empty line",
       [](ProgramBuilder& b) {
         b.line(0).contact(I(1)).contact(I(2)).contact(I(3)).junction(kL | kD);
         b.line(2).link(2, kU | kR).coilOnly(Q(1));
       },
       55, "There are insufficient contacts in column 2.", -1},
  };
  for (const auto& c : cases) {
    ProgramBuilder b;
    c.build(b);
    CompiledNetwork net;
    const CompileResult r = Compile(b.build(), net);
    EXPECT_FALSE(r.ok) << c.name;
    // These are mistakes a user can draw, so they are expected failures. The flag is set for
    // element numbers outside their tables, and ShowCompileFailure picks its icon and text by it.
    EXPECT_FALSE(r.unexpected) << c.name;
    EXPECT_EQ(r.number, c.number) << c.name;
    EXPECT_EQ(r.text.toStdString(), c.text) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name;
  }
}

TEST(CompilerFailures, BoxShowsNumberTextAndLineWithExclamationIcon) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
  b.line(11).link(2, kD);
  CompiledNetwork net;
  const CompileResult r = Compile(b.build(), net);
  // Takes the place of the message boxes while in scope and records them, so it must exist before
  // ShowCompileFailure is called.
  test::ScopedScriptedPrompts prompts;
  ShowCompileFailure(r, 0);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Error no. : 99\r\nImproper connection in one of the column of line 12"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Mirvane"));

  prompts.clear();
  // A successful result shows nothing, so a caller may pass any result without testing it first.
  // The clear above is needed because the first box is still recorded.
  ShowCompileFailure(CompileResult::Success(), 0);
  EXPECT_TRUE(prompts.shown().empty());
}

// A link cell with one arm only hangs in the air, whichever arm it is; two
// arms make a wire, which this first step lets through.
TEST(CompilerFailures, EveryOneArmLinkIsDanglingAndNoTwoArmOne) {
  const int arms[] = {kL, kR, kU, kD};
  // Pairing the list with itself covers both halves of the rule: when a equals b, a | b is still
  // one arm, which gives the four loose ends, and the other twelve pairs give each of the six
  // two-arm links twice.
  for (int a : arms) {
    for (int b : arms) {
      ProgramBuilder p;
      p.line(0).contact(I(1)).contact(I(2)).coil(Q(1));
      p.line(7).link(1, a | b);
      CompiledNetwork net;
      const CompileResult r = Compile(p.build(), net);
      if (a == b) {
        EXPECT_EQ(r.number, 99) << "arm " << a;
        EXPECT_EQ(r.line, 7) << "arm " << a;
      } else {
        // Only 99 is ruled out. A two-arm link may still make a later pass refuse the ladder with
        // another number.
        EXPECT_NE(r.number, 99) << "arms " << a << " and " << b;
      }
    }
  }
}

// The check for loose ends comes before anything is written, so a compile that fails there keeps
// the previous network whole. Later failures differ: they may leave tables of the new program next
// to those of the old one.
TEST(CompilerFailures, DanglingJunctionLeavesEveryTableAsItWas) {
  ProgramBuilder good;
  good.line(0).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(1));
  good.line(1).contact(I(4)).contact(I(5)).contact(I(6)).coil(M(2));
  CompiledNetwork net;
  ASSERT_TRUE(Compile(good.build(), net).ok);
  const CompiledNetwork before = net;

  ProgramBuilder bad;
  bad.line(3).contact(I(1)).contact(I(2)).coil(Q(1));
  bad.line(5).link(0, kU);
  ASSERT_EQ(Compile(bad.build(), net).number, 99);
  EXPECT_EQ(FormatNetworkDump(net), FormatNetworkDump(before));
  // The network lists are compared directly as well, so the test does not depend on the dump
  // showing them.
  EXPECT_EQ(net.NetworkCount, before.NetworkCount);
  EXPECT_EQ(net.NetworkFirstLine, before.NetworkFirstLine);
}

TEST(CompilerAndTerms, BusWithTwoOutputsFeedsBothTermsFromOneGroup) {
  ProgramBuilder b;
  b.line(3).contact(I(1)).junction(kL | kR | kD).contact(I(5)).coil(Q(1));
  b.line(4).contact(I(2)).junction(kL | kU | kD);
  b.line(5).contact(I(3)).junction(kL | kU | kR).contact(I(6)).coil(Q(2));
  CompiledNetwork net;
  ASSERT_TRUE(Compile(b.build(), net).ok);
  ASSERT_EQ(net.Or1Count, 1);
  EXPECT_EQ(net.Or1InputCount[0], 3);
  EXPECT_EQ(net.Or1OutputLine[0], 5);
  ASSERT_EQ(net.And1Count, 2);
  EXPECT_EQ(Head(net.And1Line, 2), (std::vector<int>{3, 5}));
  EXPECT_EQ(Head(net.And1Terms, 4), (std::vector<int>{0, 4, 0, 5}));
  // Each term goes on alone to its coil.
  EXPECT_EQ(net.Or3Count, 2);
  EXPECT_EQ(net.Coils.QD[0], 0);
  EXPECT_EQ(net.Coils.QD[1], 1);
}

TEST(CompilerAndTerms, Column2BusAndWalkUpToTheGroup) {
  // Column 2 bus over three lines; line 2's contact 3 is fed from the middle of
  // the bus (142) and finds the group below it.
  ProgramBuilder b;
  b.line(0).contact(I(1)).contact(I(2)).junction(kL | kD);
  b.line(1).contact(I(3)).contact(I(4)).junction(kL | kU | kR | kD).contact(I(7)).coil(M(1));
  b.line(2).contact(I(5)).contact(I(6)).junction(kL | kU | kR).contact(I(8)).coil(M(2));
  CompiledNetwork net;
  const CompileResult r = Compile(b.build(), net);
  ASSERT_TRUE(r.ok) << r.text.toStdString();
  EXPECT_EQ(net.Or1Count, 3);
  EXPECT_EQ(net.And1Count, 3);
  ASSERT_EQ(net.Or2Count, 1);
  EXPECT_EQ(net.Or2InputCount[0], 3);
  EXPECT_EQ(net.Or2OutputLine[0], 2);
  EXPECT_EQ(Head(net.Or2Inputs, 3), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(net.And2Count, 2);
  // Pairs again, now the OR2 group and the signal of contact 3: (0, I(7) = 6) and (0, I(8) = 7).
  // Both terms share group 0, and each then drives its own M coil.
  EXPECT_EQ(Head(net.And2Terms, 4), (std::vector<int>{0, 6, 0, 7}));
  EXPECT_EQ(net.Coils.MD[0], 0);
  EXPECT_EQ(net.Coils.MD[1], 1);
}

// Which coil table entry each coil line fills; every other entry stays 255.
TEST(CompilerCoils, CoilTablesByFunctionAndElement) {
  ProgramBuilder b;
  int line = 0;
  // Puts a full rung on the next free line. No rung is joined to another, so each yields one
  // group, and the group number equals the order of the calls. The numbers noted at the calls rely
  // on that, so a rung added in the middle shifts all the later ones.
  auto rung = [&](Element e, CoilFunction f) { b.line(line++).contact(I(1)).contact(I(2)).contact(I(3)).coil(e, f); };
  rung(Q(1), CoilContactor);           // group 0
  rung(Q(1), CoilContactor);           // group 1: the later line wins
  // For M, the retentive and the plain impulse coil go to the same table, MP; the set and reset
  // coils below likewise use MS and MR whether retentive or not.
  rung(M(5), CoilImpulseRetentive);    // 2
  rung(M(6), CoilImpulse);             // 3
  rung(M(7), CoilSetRetentive);        // 4
  rung(M(64), CoilResetRetentive);     // 5
  rung(T(16), CoilTrigger);            // 6
  rung(T(2), CoilReset);               // 7
  rung(C(3), CoilCount);               // 8
  // The same counter as the line above, but count and direction inputs have separate tables, so
  // both entries at index 2 survive.
  rung(C(3), CoilDirection);           // 9
  rung(C(4), CoilReset);               // 10
  rung(H(4), CoilEnable);              // 11
  rung(H(1), CoilResetAll);            // 12
  rung(H(2), CoilReset);               // 13
  rung(X(9), CoilContactor);           // 14
  rung(X(9), CoilReset);               // 15
  rung(U(2), CoilSet);                 // 16
  rung(W(4), CoilImpulse);             // 17
  // A function that has no table for its element is passed over without failing the compile. The
  // rung still takes its group number, so the numbering goes on.
  rung(X(1), CoilImpulse);             // 18: no table
  rung(T(1), CoilContactor);           // 19: no table
  rung(Q(2), CoilImpulseRetentive);    // 20: no table
  rung(V(3), CoilReset);               // 21
  // The number cell is overwritten with the old encoding, which starts at 49 for number 1. 51
  // therefore reads as Q(3) and fills QS[2], just as the current encoding, starting at 210, would
  // with 212.
  b.line(line++).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(3), CoilSet).cell(kColCoilNumber, 51);  // 22: old encoding
  // A coil whose line does not reach it (no right arm in link column 3).
  b.line(line++).contact(I(1)).contact(I(2)).contact(I(3)).junction(kL | kU).coilOnly(Q(4));
  CompiledNetwork net;
  const CompileResult r = Compile(b.build(), net);
  ASSERT_TRUE(r.ok) << r.text.toStdString();

  // Table name, then zero-based entry, then group. Only filled entries are listed. Q(4) is absent
  // because its link has no right arm, so its coil is never reached.
  const std::map<std::string, std::map<int, int>> expected = {
      {"QD", {{0, 1}}}, {"MP", {{4, 2}, {5, 3}}}, {"MS", {{6, 4}}}, {"MR", {{63, 5}}},
      {"TT", {{15, 6}}}, {"RT", {{1, 7}}}, {"CC", {{2, 8}}}, {"DC", {{2, 9}}}, {"RC", {{3, 10}}},
      {"EH", {{3, 11}}}, {"AH", {{0, 12}}}, {"RH", {{1, 13}}}, {"XT", {{8, 14}}}, {"XR", {{8, 15}}},
      {"US", {{1, 16}}}, {"WP", {{3, 17}}}, {"VR", {{2, 21}}}, {"QS", {{2, 22}}},
  };
  const char* names[] = {"QD", "QP", "QS", "QR", "UD", "UP", "US", "UR", "VD", "VP", "VS", "VR", "WD", "WP", "WS",
                         "WR", "MD", "MP", "MS", "MR", "TT", "RT", "XT", "XR", "CC", "RC", "DC", "EH", "RH", "AH"};
  for (const char* name : names) {
    const ConstCoilTableRef t = CoilTableByName(net.Coils, name);
    ASSERT_NE(t.entries, nullptr) << name;
    const auto it = expected.find(name);
    for (int i = 0; i < t.size; ++i) {
      // Starts from "no rung", so a table or entry missing from the map is checked to be 255 too.
      // This catches a coil written to the wrong table as well as one not written at all.
      int want = kNoRung;
      if (it != expected.end() && it->second.count(i)) want = it->second.at(i);
      EXPECT_EQ(t.entries[i], want) << name << "[" << i << "]";
    }
  }
}

// Numbers outside an element's table end the compile with a message instead
// of reading or writing outside a table.
TEST(CompilerFailures, ElementNumbersOutsideTheirTablesFailTheCompile) {
  struct Case {
    const char* name;
    // The cell to overwrite and its raw value. In the current encoding the number is the value
    // less 209, so 274 gives 65 and 214 gives 5; a value as low as 10 is read in the old encoding
    // as 10 - 48 = -38.
    int line, column, value;
    const char* mentions;
    int coilElement = 0;  // replaces the M coil when set
  } cases[] = {
      {"M coil 65", 0, kColCoilNumber, 274, "Coil number 65 of M"},
      {"Q coil 5", 0, kColCoilNumber, 214, "Coil number 5 of Q", 81},
      {"old encoding below 49", 0, kColCoilNumber, 10, "Coil number -38 of M"},
      {"contact 1 M65", 0, ContactNumberColumn(0), 274, "Element number 65 of M"},
      {"contact 2 I9", 0, ContactNumberColumn(1), 218, "Element number 9 of I"},
      {"contact 3 Z5", 0, ContactNumberColumn(2), 214, "Element number 5 of Z"},
  };
  for (const auto& c : cases) {
    ProgramBuilder b;
    // Valid as it stands, with a different element in each place, so that changing one number cell
    // sends each lookup in turn out of its range.
    b.line(0).contact(M(1)).contact(I(1)).contact(Z(1)).coil(M(2));
    b.cell(c.line, c.column, c.value);
    if (c.coilElement) b.cell(c.line, kColCoilElement, c.coilElement);
    CompiledNetwork net;
    const CompileResult r = Compile(b.build(), net);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.unexpected) << c.name;
    EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.mentions))) << c.name << ": " << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("line 1"))) << c.name;
    // The coil pass must not have entered anything, neither for the bad number nor, when a contact
    // is at fault, for the valid coil M(2), which would otherwise fill MD[1].
    for (int16_t v : net.Coils.MD) EXPECT_EQ(v, kNoRung) << c.name;

    test::ScopedScriptedPrompts prompts;
    ShowCompileFailure(r, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    // An unexpected failure gets the critical icon and its bare text, without the "Error no." line
    // that the expected failures carry.
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown()[0].text, r.text);
  }
}

// Either cause alone must stop the user: a compile that fails or errors already in the list. A
// failed compile shows its own box first and the refusal after it; errors in the list give the
// refusal alone.
TEST(WarnIfProgramHasErrors, RefusesWhenCompileFailsOrListHoldsErrors) {
  ProgramBuilder good;
  good.line(0).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(1));
  const ProgramData empty;
  const QString refusal = QStringLiteral(
      "Few errors have been noticed while compiling the program. Please verify the program before proceeding.");
  struct Case {
    const char* name;
    // Null stands for the good program, which is built only after this table.
    const ProgramData* program;
    bool listHasErrors;
    bool stop;
    QStringList texts;
  } cases[] = {
      {"clean", nullptr, false, false, {}},
      {"list errors", nullptr, true, true, {refusal}},
      {"compile fails", &empty, false, true, {QStringLiteral("Error no. : 50\r\nThere is no program to run."), refusal}},
  };
  const ProgramData goodProgram = good.build();
  for (const auto& c : cases) {
    test::ScopedScriptedPrompts prompts;
    CompiledNetwork net;
    EXPECT_EQ(WarnIfProgramHasErrors(c.program ? *c.program : goodProgram, net, c.listHasErrors), c.stop) << c.name;
    EXPECT_EQ(prompts.texts(), c.texts) << c.name;
    if (!c.texts.isEmpty()) {
      EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information) << c.name;
    }
  }
}

}  // namespace
}  // namespace mirvane::testing

namespace mirvane::testing {
namespace {

// The application's entry points: its own network, error list, language and
// the dump in the per-user writable folder.
TEST(CompilerApp, CompilesIntoTheAppNetworkAndWritesTheDumpInTheWritableFolder) {
  // The override below sends the writable folder here, so the dump of this test stays out of the
  // user's real one.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetAppDataFolderOverride(dir.path());
  AppContext app;
  ProgramBuilder b;
  b.line(0).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(1));
  app.program = b.build();
  test::ScopedScriptedPrompts prompts;
  EXPECT_TRUE(CompileProgram(app));
  EXPECT_EQ(app.Network.Coils.QD[0], 0);
  EXPECT_TRUE(QFile::exists(WritableAppFolder() + QStringLiteral("/x.txt")));
  EXPECT_FALSE(WarnIfProgramHasErrors(app));
  EXPECT_TRUE(prompts.shown().empty());

  // The program still compiles, so the row in the list is the only reason to refuse, and only the
  // refusal box appears.
  app.ProgramErrors.SetRows({ErrorRow{1, ErrorPlaceCoil, 0, QStringLiteral("some rule")}}, 0);
  EXPECT_TRUE(WarnIfProgramHasErrors(app));
  EXPECT_EQ(prompts.shown().size(), 1u);

  prompts.clear();
  app.program = ProgramData();
  // Sets the language in the settings alone. The box must then take both its label and its message
  // in Spanish, which shows that this entry point passes the setting on.
  app.settings.LanguageOffset = kLanguageSpanish;
  EXPECT_FALSE(CompileProgram(app));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.endsWith(ResText(4263, kLanguageSpanish)));
  EXPECT_TRUE(prompts.shown()[0].text.startsWith(ResText(4053, kLanguageSpanish) + QStringLiteral(" 50\r\n")));
  // The override outlives the test's objects, so it is lifted here; later tests would otherwise be
  // sent to a folder that is deleted when dir goes out of scope.
  SetAppDataFolderOverride(QString());
}

}  // namespace
}  // namespace mirvane::testing

// The live colouring of the ladder: element and rung states, the screen
// position of a grid cell, the selection colours, and drawing only changes.

#include "check/Compiler.h"
#include "model/ProgramOps.h"
#include "runmode/LiveLadder.h"
#include "runmode/Scan.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Pictures with a background each; counts what is drawn.
struct FakeCanvas : LiveCellCanvas {
  std::array<uint32_t, kScreenContacts> contact{};
  std::array<uint32_t, kVisibleRows> coil{};
  std::vector<std::pair<int, int>> draws;  // (kind, index)
  FakeCanvas() {
    contact.fill(kContactBack);
    coil.fill(kCoilBack);
  }
  uint32_t Background(int kind, int index) const override {
    return kind == kKindContact ? contact[static_cast<size_t>(index)] : coil[static_cast<size_t>(index)];
  }
  void DrawContact(int index, uint32_t back) override {
    contact[static_cast<size_t>(index)] = back;
    draws.push_back({kKindContact, index});
  }
  void DrawCoil(int index, uint32_t back) override {
    coil[static_cast<size_t>(index)] = back;
    draws.push_back({kKindCoil, index});
  }
};

struct Live {
  ProgramData program;
  CompiledNetwork net;
  RunState run;
  LadderViewPosition ed;
  ManualRunClock clock{1, 0};
  InputArrays in;
  FakeCanvas canvas;

  explicit Live(const ProgramBuilder& b) : program(b.build()) {
    UpdateBlockUsedFlags(program);
    const CompileResult r = CompileProgram(program, net);
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    PrepareRunState(program, run);
    ed.SelectedCell = -1;
  }
  void Scan() {
    SimulateScan(program, net, run, clock, ScanModePc, &in);
    clock.AdvanceHundredths(1);
  }
  void Show(bool runMode = true) { ShowLiveLadderStates(program, net.Coils, run, ed, runMode, canvas); }
};

TEST(LiveLadder, ClosedContactOfAnOffInputShowsOnAndTheOpenOneOff) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contactNC(I(1)).coil(Q(1));
  b.line(1).contactNC(I(2)).coil(Q(2));
  Live l(b);
  l.Scan();
  l.Show();
  EXPECT_EQ(l.canvas.contact[0], kContactBack);  // I1 open, off
  EXPECT_EQ(l.canvas.contact[1], kRunOnBack);    // I1 closed conducts
  EXPECT_EQ(l.canvas.contact[2], kContactBack);  // the wire never changes colour
  EXPECT_EQ(l.canvas.contact[3], kRunOnBack);
  // Both coils follow their rungs: line 0 is I1 and not I1, never on; line 1 is on.
  l.Scan();
  l.Show();
  EXPECT_EQ(l.canvas.coil[0], kCoilBack);
  EXPECT_EQ(l.canvas.coil[1], kRunOnBack);
}

TEST(LiveLadder, ASetCoilShowsItsRungWhileTheRelayStaysOn) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(M(1), CoilSet);
  b.line(1).contact(M(1)).coil(Q(1));
  b.line(2).contact(I(2)).coil(T(1), CoilTrigger);
  Live l(b);
  l.in.inputs[0] = true;
  l.in.inputs[1] = true;
  l.Scan();
  l.Scan();
  l.Show();
  EXPECT_EQ(l.canvas.coil[0], kRunOnBack);
  EXPECT_EQ(l.canvas.contact[3], kRunOnBack);  // M1
  EXPECT_EQ(l.canvas.coil[2], kRunOnBack);     // trigger coil: its rung, whatever the timer does
  l.in.inputs[0] = false;
  l.Scan();
  l.Scan();
  l.Show();
  EXPECT_EQ(l.canvas.coil[0], kCoilBack);      // set rung off
  EXPECT_EQ(l.canvas.contact[3], kRunOnBack);  // relay held
  EXPECT_EQ(l.canvas.coil[1], kRunOnBack);
}

TEST(LiveLadder, OnlyChangedCellsAreDrawn) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  Live l(b);
  l.Scan();
  l.Show();
  EXPECT_TRUE(l.canvas.draws.empty());  // all off: the editor's colours already
  l.in.inputs[0] = true;
  l.Scan();
  l.Show();
  ASSERT_EQ(l.canvas.draws.size(), 2u);  // I1 and the Q1 coil
  l.canvas.draws.clear();
  for (int i = 0; i < 5; ++i) {
    l.Scan();
    l.Show();
  }
  EXPECT_TRUE(l.canvas.draws.empty());
}

TEST(LiveLadder, SelectedCellsTakeTheSelectedColours) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  b.line(1).contact(I(2));  // no coil
  Live l(b);
  l.in.inputs[0] = true;
  l.Scan();
  l.ed.SelectedCell = CellIndex(0, 0);
  l.Show();
  EXPECT_EQ(l.canvas.contact[0], kRunOnSelectedBack);
  // Selecting another cell returns it to the plain on colour at the next refresh.
  l.ed.SelectedCell = CellIndex(0, kColCoilElement);
  l.Show();
  EXPECT_EQ(l.canvas.contact[0], kRunOnBack);
  EXPECT_EQ(l.canvas.coil[0], kRunOnSelectedBack);
  // An off selected contact shows the editor's selection colour.
  l.ed.SelectedCell = CellIndex(1, 0);
  l.Show();
  EXPECT_EQ(l.canvas.contact[3], kSelectedBack);
  // A line without a coil keeps its light coil picture, also when selected.
  l.canvas.coil[1] = kSelectedBack;
  l.ed.SelectedCell = CellIndex(1, kColCoilElement);
  l.Show();
  EXPECT_EQ(l.canvas.coil[1], kCoilBack);
}

TEST(LiveLadder, AStopBeforeThePassLeavesThePicturesAlone) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  Live l(b);
  l.in.inputs[0] = true;
  l.Scan();
  l.Show(false);
  EXPECT_TRUE(l.canvas.draws.empty());
}

TEST(LiveLadder, ScrolledLinesUseTheirScreenRows) {
  ProgramBuilder b;
  b.line(12).contact(I(1)).coil(Q(1));
  Live l(b);
  l.in.inputs[0] = true;
  l.Scan();
  l.Scan();
  l.ed.TopLine = 10;
  l.Show();
  EXPECT_EQ(l.canvas.contact[6], kRunOnBack);
  EXPECT_EQ(l.canvas.coil[2], kRunOnBack);
}

TEST(LiveLadder, CellScreenPositions) {
  struct Case {
    int cell, top, kind, index;
  };
  const Case cases[] = {
      {CellIndex(0, 0), 0, kKindContact, 0},  {CellIndex(0, 1), 0, kKindContact, 0},
      {CellIndex(0, 2), 0, kKindLink, 0},     {CellIndex(0, 4), 0, kKindContact, 1},
      {CellIndex(0, 5), 0, kKindLink, 1},     {CellIndex(3, 6), 0, kKindContact, 11},
      {CellIndex(3, 8), 0, kKindLink, 11},    {CellIndex(3, 9), 0, kKindCoil, 3},
      {CellIndex(3, 11), 0, kKindCoil, 3},    {CellIndex(25, 3), 20, kKindContact, 16},
      {CellIndex(249, 10), 240, kKindCoil, 9},
  };
  for (const Case& c : cases) {
    const CellScreenPosition p = GetCellScreenPosition(c.cell, c.top);
    EXPECT_EQ(p.kind, c.kind) << c.cell;
    EXPECT_EQ(p.index, c.index) << c.cell;
  }
  LadderViewPosition ed;
  ed.TopLine = 10;
  ed.SelectedCell = CellIndex(9, 0);  // above the screen
  EXPECT_FALSE(IsSelectedScreenCell(ed, kKindContact, 27));
  ed.SelectedCell = -1;
  EXPECT_FALSE(IsSelectedScreenCell(ed, kKindContact, 0));
}

TEST(LiveLadder, ElementStatesByCode) {
  RunState run;
  run.Image.SetPair(kSigM, kSigMNc, 63, true);
  run.Image.SetPair(kSigTimeSwitch, kSigTimeSwitchNc, 2, true);
  EXPECT_EQ(GetElementState(run, 'M', 63), 1);
  EXPECT_EQ(GetElementState(run, 'M' + kNcOffset, 63), 0);
  EXPECT_EQ(GetElementState(run, kTimeSwitchNo, 2), 1);
  EXPECT_EQ(GetElementState(run, kTimeSwitchNc, 2), 0);
  EXPECT_EQ(GetElementState(run, kCellEmpty, 0), 0);
  EXPECT_EQ(GetElementState(run, kCellWire, 0), 0);
  EXPECT_EQ(GetElementState(run, 'M', 64), 0);  // beyond the block
  EXPECT_EQ(GetElementState(run, 'Q', -1), 0);
}

}  // namespace
}  // namespace mirvane

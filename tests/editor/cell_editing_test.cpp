// Placing, toggling and deleting single cells.

#include "editing_fixture.h"

#include "editor/CellEditing.h"

#include <gtest/gtest.h>

namespace mirvane::testing {
namespace {

// Exercises the functions that edit single cells of the ladder grid, and the rules that turn
// pointer positions, keys and cell codes into an action. An editing test picks an element or
// selects a cell in an EditingFixture, calls the function with the fixture's context, then reads
// back the grid, the block tables and the calls its hooks recorded. A line takes 12 cells: three
// contacts of two cells, each followed by a link cell, then the coil's cells.
constexpr int kTimersClass = 1, kCountersClass = 2, kOutputsClass = 3, kAnalogClass = 4, kRelaysClass = 7,
              kTextClass = 9, kHourClass = 11, kInputsClass = 0;

// T3 is stored as 84 and 209 + 3 = 212, and the link to its right gains a left arm. The snapshot
// still shows 128 in both cells, so the undo step must be taken before the first write.
TEST(PlaceElement, TimerOnContactWritesCodesAndOneUndoRestoresTheEmptyCell) {
  EditingFixture f;
  f.pick(T(3), kTimersClass);
  f.selectContact(0);
  PlaceElement(f.ctx);
  EXPECT_EQ(f.cell(0, 0), 84);
  EXPECT_EQ(f.cell(0, 1), 212);
  EXPECT_EQ(f.cell(0, 2), 128 | kArmLeft);
  ASSERT_EQ(f.hooks.undoSnapshots.size(), 1u);
  EXPECT_EQ(f.hooks.undoSnapshots[0].Cell(0, 0), 128);
  EXPECT_EQ(f.hooks.undoSnapshots[0].Cell(0, 1), 128);
  EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
  EXPECT_EQ(f.editor.PickedRow, kNoPick);
  EXPECT_EQ(f.hooks.clearedRows, std::vector<int>{2});
}

// Wiring runs left from the new contact. A plain link gets both arms (5 is left plus right); a
// link with an up arm gains just the right arm and ends the run. Contact 3 turns an empty contact
// 2 into wire and goes on, but stops at an element there.
TEST(PlaceElement, ContactWiringOfColumnsTwoAndThree) {
  struct Case {
    const char* name;
    int screenIndex;
    int linkBefore;       // arms already on the link cell before the contact
    bool contact2Filled;  // an element already in contact 2
    // Links are at columns 2, 5 and 8, contact 2 at column 3. The rows for contact 2 leave the
    // last three at 0 because they are not read.
    int16_t wantLink0, wantLink1, wantC2, wantLink2;
  };
  const Case cases[] = {
      {"contact 2, plain", 1, 0, false, 128 | 5, 0, 0, 0},
      {"contact 2, branch down", 1, kArmUp, false, 128 | kArmUp | kArmRight, 0, 0, 0},
      {"contact 3 fills empty contact 2", 2, 0, false, 128 | 5, 128 | 5, kCellWire, 128 | 1},
      {"contact 3 keeps element in 2", 2, 0, true, 128 | 1, 128 | 5, 77, 128 | 1},
      {"contact 3 beside a branch", 2, kArmUp, false, 128, 128 | kArmUp | kArmRight, 128, 128 | 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ProgramBuilder b;
    if (k.contact2Filled) b.line(4).cell(3, 77).cell(4, 210).cell(2, 128 | kArmLeft);
    EditingFixture f(b.build());
    const int linkBefore = k.screenIndex == 1 ? 2 : 5;
    f.program.Cell(4, linkBefore) = static_cast<int16_t>(f.program.Cell(4, linkBefore) | k.linkBefore);
    f.editor.TopLine = 2;  // line 4 is screen row 2
    f.pick(I(1), kInputsClass);
    f.selectContact(6 + k.screenIndex);
    PlaceElement(f.ctx);
    const int placed = k.screenIndex * 3;
    EXPECT_EQ(f.cell(4, placed), 73);
    EXPECT_EQ(f.cell(4, placed + 1), 210);
    if (k.screenIndex == 1) {
      EXPECT_EQ(f.cell(4, 2), k.wantLink0);
      EXPECT_EQ(f.cell(4, 5), 128 | kArmLeft);
    } else {
      EXPECT_EQ(f.cell(4, 2), k.wantLink0);
      EXPECT_EQ(f.cell(4, 5), k.wantLink1);
      EXPECT_EQ(f.cell(4, 3), k.wantC2);
      EXPECT_EQ(f.cell(4, 8), k.wantLink2);
    }
    EXPECT_EQ(f.cell(4, 0), 128) << "contact 1 is never filled";
  }
}

// From the coil the wire runs back through links 8, 5 and 2 and contacts 3 and 2, and leaves
// contact 1 at 128. The default mode depends on the kind: 67 for C, 69 for H, 84 for T, 148 for
// the others here.
TEST(PlaceElement, CoilOnEmptyLineWiresBackAndSetsTheDefaultMode) {
  struct Case {
    Element e;
    int cls;
    int16_t mode;
  };
  const Case cases[] = {{C(2), kCountersClass, 67}, {H(1), kHourClass, 69}, {T(5), kTimersClass, 84},
                        {M(40), kRelaysClass, 148}, {Q(2), kOutputsClass, 148}, {X(3), kTextClass, 148}};
  for (const Case& k : cases) {
    SCOPED_TRACE(KindInfo(k.e.kind).letter);
    EditingFixture f;
    f.pick(k.e, k.cls);
    f.selectCoil(3);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.cell(3, kColCoilMode), k.mode);
    EXPECT_EQ(f.cell(3, kColCoilElement), k.e.noCode());
    EXPECT_EQ(f.cell(3, kColCoilNumber), k.e.numberCode());
    for (int col : {3, 4, 6, 7}) EXPECT_EQ(f.cell(3, col), kCellWire) << col;
    for (int col : {2, 5, 8}) EXPECT_EQ(f.cell(3, col), 128 | 5) << col;
    EXPECT_EQ(f.cell(3, 0), 128);
    EXPECT_EQ(f.cell(3, 1), 128);
    EXPECT_TRUE(f.hooks.scrolls.empty());
  }
}

// The run back from the coil ends at the first branch or filled contact. A coil placed in screen
// row 9 also scrolls the view by one line, unless one of the two exceptions below applies.
TEST(PlaceElement, CoilWiringStopsAtABranchOrAnElement) {
  {
    EditingFixture f;
    // The up arm makes column 8 a branch: it gains the right arm, and contact 3 at column 6 stays
    // empty.
    f.program.Cell(9, 8) = 128 | kArmUp;
    f.pick(Q(1), kOutputsClass);
    f.selectCoil(9);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.cell(9, 8), 128 | kArmUp | kArmRight);
    EXPECT_EQ(f.cell(9, 6), 128);
    EXPECT_TRUE(f.hooks.scrolls.empty()) << "a branch into the coil link never scrolls";
  }
  {
    ProgramBuilder b;
    b.line(9).at(1).contact(I(2));
    EditingFixture f(b.build());
    f.pick(Q(1), kOutputsClass);
    f.selectCoil(9);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.cell(9, 6), kCellWire);
    EXPECT_EQ(f.cell(9, 3), 73) << "contact 2 keeps its element";
    EXPECT_EQ(f.hooks.scrolls, std::vector<int>{1}) << "row 9 scrolls one line";
  }
  {
    EditingFixture f;
    f.editor.TopLine = kMaxTopLine;
    f.pick(Q(1), kOutputsClass);
    f.selectCoil(9);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.cell(249, kColCoilElement), 81);
    EXPECT_TRUE(f.hooks.scrolls.empty()) << "the view already ends at line 249";
  }
}

// A refused element leaves the grid as it was, but the call otherwise ends like a placement: one
// snapshot, one refresh, no pick left. The undo count therefore does not tell whether anything was
// placed.
TEST(PlaceElement, ElementsThatDoNotFitStillTakeTheUndoStepAndConsumeThePick) {
  struct Case {
    const char* name;
    Element e;
    int cls;
    bool coil;
  };
  const Case cases[] = {{"soft text as contact", X(1), kTextClass, false},
                        {"input as coil", I(1), kInputsClass, true},
                        {"analog as coil", A(1), kAnalogClass, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditingFixture f;
    const ProgramData before = f.program;
    f.pick(k.e, k.cls);
    if (k.coil) f.selectCoil(0);
    else f.selectContact(1);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.program.LadderGrid, before.LadderGrid);
    EXPECT_EQ(f.hooks.undoSnapshots.size(), 1u);
    EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
    EXPECT_EQ(f.editor.PickedRow, kNoPick);
  }
}

// Overwriting the only T1 would count as losing its last use and reset the timer. Placing T1 on
// itself is exempt: comment and presets survive, and just the mode goes from CoilReset back to
// CoilTrigger.
TEST(PlaceElement, SameElementKeepsItsBlockAndGetsTheDefaultModeBack) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1), CoilReset).timerPreset1(1, {1, 2, 3, 4});
  EditingFixture f(b.build());
  f.program.Comment(ElementKind::T, 0) = "pump delay";
  f.pick(T(1), kTimersClass);
  f.selectCoil(0);
  PlaceElement(f.ctx);
  EXPECT_EQ(f.cell(0, kColCoilMode), CoilTrigger);
  EXPECT_EQ(f.program.Comment(ElementKind::T, 0), "pump delay");
  EXPECT_EQ(f.program.TimerTable[0], b.data().TimerTable[0]);
}

TEST(PlaceElement, OverwritingTheLastUseOfATimerResetsItUnlessUsedElsewhere) {
  for (bool usedElsewhere : {false, true}) {
    SCOPED_TRACE(usedElsewhere);
    ProgramBuilder b;
    b.line(0).contact(T(2)).coil(Q(1)).timerPreset1(2, {0, 0, 5, 0});
    if (usedElsewhere) b.line(7).contactNC(T(2)).coil(Q(2));
    EditingFixture f(b.build());
    f.program.Comment(ElementKind::T, 1) = "t2";
    f.pick(M(1), kRelaysClass);
    f.selectContact(0);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.cell(0, 0), 77);
    const bool reset = !usedElsewhere;
    EXPECT_EQ(f.program.Comment(ElementKind::T, 1).isEmpty(), reset);
    EXPECT_EQ(f.program.TimerTable[1] == (std::array<uint8_t, kTimerCols>{}), reset);
  }
}

// The cell still holds the element during the call, so its own occurrence must not count as
// another use. Closed contacts are mixed in because they have to lead to the same block.
TEST(ClearFunctionBlockIfUnused, ResetsEachKindToItsDefaults) {
  ProgramData fresh;
  struct Case {
    Element e;
    bool nc;
  };
  const Case cases[] = {{A(2), false}, {C(3), true}, {H(4), false}, {P(1), false}, {T(16), true},
                        {TS(5), true}, {I(8), false}, {M(64), false}, {Z(2), true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(KindInfo(k.e.kind).letter);
    ProgramBuilder b;
    if (k.nc) b.line(10).contactNC(k.e);
    else b.line(10).contact(k.e);
    EditingFixture f(b.build());
    const int i = k.e.number - 1;
    // Rows count from 0 and elements from 1, so these are the rows of A2, C3, H4, P1, T16 and TS5.
    // The 7 occurs in none of the defaults spelled out below, so a row left alone shows up.
    f.program.AnalogTable[1].fill(7);
    f.program.CounterTable[2].fill(7);
    f.program.HourMeterTable[3].fill(7);
    f.program.CompareTable[0].fill(7);
    f.program.TimerTable[15].fill(7);
    f.program.TimeSwitchTable[4].fill(7);
    f.program.Comment(k.e.kind, i) = "note";
    EXPECT_TRUE(ClearFunctionBlockIfUnused(f.ctx, CellIndex(10, 0)));
    EXPECT_TRUE(f.program.Comment(k.e.kind, i).isEmpty());
    EXPECT_EQ(f.hooks.refills, 1);
    switch (k.e.kind) {
      case ElementKind::A:
        EXPECT_EQ(f.program.AnalogTable[1], (std::array<uint8_t, kAnalogCols>{0, 0, 0, 128, 0, 0}));
        break;
      case ElementKind::C:
        // A counter's default row is not all zero, since its cell 10 is 1, so the comparison is
        // with a fresh program's row.
        EXPECT_EQ(f.program.CounterTable[2], fresh.CounterTable[2]);
        EXPECT_EQ(f.program.CounterTable[2][10], 1);
        EXPECT_EQ(f.hooks.resets.size(), 1u);
        break;
      case ElementKind::H:
        EXPECT_EQ(f.program.HourMeterTable[3], (std::array<uint8_t, kHourMeterCols>{0, 9, 9, 9, 9, 9}));
        EXPECT_EQ(f.hooks.resets.size(), 1u);
        break;
      case ElementKind::P:
        EXPECT_EQ(f.program.CompareTable[0], (std::array<uint8_t, kCompareCols>{128, 0, 0, 0, 0, 0, 0}));
        break;
      case ElementKind::T: EXPECT_EQ(f.program.TimerTable[15], (std::array<uint8_t, kTimerCols>{})); break;
      case ElementKind::TimeSwitch:
        EXPECT_EQ(f.program.TimeSwitchTable[4], (std::array<uint8_t, kTimeSwitchCols>{}));
        break;
      default:
        // I/O, relays and keys lose only the comment; no table is touched.
        EXPECT_EQ(f.program.TimerTable[15][0], 7);
        break;
    }
  }
}

// Neither cell names an element, so the call returns false. L1's comment would vanish if a wire
// were taken for a closed L contact.
TEST(ClearFunctionBlockIfUnused, WiresAndEmptyCellsResetNothing) {
  ProgramBuilder b;
  b.line(0).wire().coil(Q(1));
  EditingFixture f(b.build());
  f.program.Comment(ElementKind::L, 0) = "kept";  // 102 is L's closed code
  EXPECT_FALSE(ClearFunctionBlockIfUnused(f.ctx, CellIndex(0, 0)));
  EXPECT_FALSE(ClearFunctionBlockIfUnused(f.ctx, CellIndex(5, 0)));
  EXPECT_EQ(f.program.Comment(ElementKind::L, 0), "kept");
}

TEST(DeleteElement, SoftTextCoilsBlankTheMessageOnlyWithTheirLastUse) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(X(4)).softText(4, "HELLO");
  b.line(1).contact(I(2)).coil(X(4));
  EditingFixture f(b.build());
  f.program.Comment(ElementKind::X, 3) = "greeting";
  f.program.SoftTextUsed[3] = 1;
  f.selectCoil(0);
  DeleteElement(f.ctx);
  EXPECT_EQ(f.cell(0, kColCoilElement), 128);
  EXPECT_EQ(f.cell(0, kColCoilMode), 128);
  EXPECT_EQ(f.program.SoftTextTable[3][0], 'H') << "the other X4 keeps the message";
  EXPECT_EQ(f.program.Comment(ElementKind::X, 3), "greeting");

  f.selectCoil(1);
  DeleteElement(f.ctx);
  std::array<uint8_t, kSoftTextBytes> spaces{};
  spaces.fill(32);
  EXPECT_EQ(f.program.SoftTextTable[3], spaces);
  EXPECT_EQ(f.program.SoftTextUsed[3], 0);
  EXPECT_TRUE(f.program.Comment(ElementKind::X, 3).isEmpty());
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 2u);
}

// Without a message, placing X2 fills it with spaces, so bytes 0 and 35 are both 32. An existing
// text keeps its A, and its byte 35 stays 0, which shows that it was not padded or rewritten.
TEST(DeleteElement, PlacingAnXCoilCreatesAnEmptyMessageOnlyWhenItHasNone) {
  for (bool existing : {false, true}) {
    ProgramBuilder b;
    if (existing) b.softText(2, "AB");
    EditingFixture f(b.build());
    f.pick(X(2), kTextClass);
    f.selectCoil(0);
    PlaceElement(f.ctx);
    EXPECT_EQ(f.program.SoftTextTable[1][0], existing ? 'A' : 32);
    EXPECT_EQ(f.program.SoftTextTable[1][35], existing ? 0 : 32);
  }
}

TEST(DeleteElement, TimerUsedAsContactAndCoilKeepsItsParametersAndRunModeRefuses) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1)).timerPreset1(1, {0, 0, 1, 0});
  b.line(1).contactNC(T(1)).coil(Q(1));
  EditingFixture f(b.build());
  f.selectContact(3);
  DeleteElement(f.ctx);
  EXPECT_EQ(f.cell(1, 0), 128);
  EXPECT_EQ(f.program.TimerTable[0], b.data().TimerTable[0]);

  f.runMode = true;
  // This selection outlives the refused delete; the later call relies on it to remove the same
  // coil.
  f.selectCoil(0);
  DeleteElement(f.ctx);
  EXPECT_EQ(f.cell(0, kColCoilElement), 84);
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 1u) << "no undo step while running";

  f.runMode = false;
  DeleteElement(f.ctx);
  EXPECT_EQ(f.program.TimerTable[0], (std::array<uint8_t, kTimerCols>{})) << "the last use goes";
  EXPECT_EQ(f.cell(0, 8), 128 | 5) << "link arms stay";
}

// Closing adds 26 to a letter code (73 becomes 99) and opening subtracts it; 146 moves by 10 to
// 156. Codes already in the wanted state, and 128 and 133, which belong to no pair, stay. Both
// setters refresh with false even then.
TEST(NormallyOpenClosed, CodeTable) {
  struct Case {
    int16_t code, closed, open;
  };
  const Case cases[] = {{73, 99, 73}, {99, 99, 73}, {65, 91, 65}, {90, 116, 90}, {116, 116, 90},
                        {146, 156, 146}, {156, 156, 146}, {133, 133, 133}, {128, 128, 128}};
  for (const Case& k : cases) {
    EditingFixture f;
    f.program.Cell(2, 3) = k.code;
    f.editor.SelectedCell = CellIndex(2, 3);
    SetNormallyClosed(f.ctx);
    EXPECT_EQ(f.cell(2, 3), k.closed) << k.code;
    f.program.Cell(2, 3) = k.code;
    SetNormallyOpen(f.ctx);
    EXPECT_EQ(f.cell(2, 3), k.open) << k.code;
    EXPECT_EQ(f.hooks.refreshes, (std::vector<bool>{false, false}));
  }
  // The open codes are not one range: 65 is open, 66 is a gap, everything from 91 up is not open,
  // except 146.
  for (int code = 0; code < 300; ++code) {
    const bool open = (code >= 65 && code <= 90 && code != 66 && !(code >= 68 && code <= 71) && code != 78 &&
                       code != 79 && code != 82 && code != 83 && code != 89) ||
                      code == 146;
    EXPECT_EQ(IsNormallyOpenCode(code), open) << code;
  }
}

// Wire replaces C1's only use, yet the counter's comment stays, unlike after PlaceElement or
// DeleteElement, which clear the block with its last use.
TEST(SetConnection, MakesAWireAndKeepsTheBlock) {
  ProgramBuilder b;
  b.line(0).contact(C(1)).coil(Q(1));
  EditingFixture f(b.build());
  f.program.Comment(ElementKind::C, 0) = "parts";
  f.selectContact(0);
  SetConnection(f.ctx);
  EXPECT_EQ(f.cell(0, 0), kCellWire);
  EXPECT_EQ(f.cell(0, 1), kCellWire);
  EXPECT_EQ(f.program.Comment(ElementKind::C, 0), "parts");
  EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
}

// The middle zones exclude both limits, so 40 is out and 40.5 is in. For the halves, the midpoint
// 50 belongs to the right and to the lower side.
TEST(Zones, BoundariesAreOutside) {
  // "Exactly 0.6 h" is the single-precision product, which lies a hair above 60.
  EXPECT_FALSE(InMiddleBand(0.4f * 100.0f, 100.0f));
  EXPECT_FALSE(InMiddleBand(0.6f * 100.0f, 100.0f));
  EXPECT_TRUE(InMiddleBand(60.0f, 100.0f));
  EXPECT_TRUE(InMiddleBand(40.5f, 100.0f));
  EXPECT_FALSE(InMiddleColumn(0.4f * 100.0f, 100.0f));
  EXPECT_TRUE(InLeftHalf(49.9f, 100.0f));
  EXPECT_FALSE(InLeftHalf(50.0f, 100.0f));
  EXPECT_TRUE(InUpperHalf(49.0f, 100.0f));
  EXPECT_FALSE(InUpperHalf(50.0f, 100.0f));
}

// A press toggles wire only in contacts 2 and 3, without an element, and in the middle of the
// height, here between 20 and 30 of 50. A refused press returns false and takes no undo step.
TEST(ToggleContactWire, PressZonesOfContactCells) {
  const float w = 100, h = 50;
  struct Case {
    const char* name;
    int index;
    int16_t code;
    float y;
    bool toggles;
  };
  const Case cases[] = {
      {"empty column 2 in band", 1, 128, 25, true},  {"wire column 3 in band", 2, 133, 25, true},
      {"column 1 never", 0, 128, 25, false},         {"band edge 0.4h", 1, 128, 0.4f * 50, false},
      {"band edge 0.6h", 1, 128, 0.6f * 50, false},         {"element cell", 1, 73, 25, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditingFixture f;
    f.editor.TopLine = 5;
    const int line = 5 + k.index / 3;
    const int c = CellIndex(line, (k.index % 3) * 3);
    f.program.LadderGrid[c] = k.code;
    f.program.LadderGrid[c + 1] = k.code == 73 ? 210 : k.code;
    EXPECT_EQ(ToggleContactWire(f.ctx, k.index, 50, k.y, w, h), k.toggles);
    EXPECT_EQ(f.hooks.undoSnapshots.size(), k.toggles ? 1u : 0u);
    if (!k.toggles) continue;
    EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
    const int16_t want = k.code == 128 ? kCellWire : kCellEmpty;
    EXPECT_EQ(f.program.LadderGrid[c], want);
    EXPECT_EQ(f.program.LadderGrid[c + 1], want);
  }
  // A wire set then cleared: both link bits stay.
  EditingFixture f;
  // Contact 2 lies between link columns 2 and 5, so its wire gives the first a right arm and the
  // second a left arm.
  ASSERT_TRUE(ToggleContactWire(f.ctx, 1, 50, 25, w, h));
  EXPECT_EQ(f.cell(0, 2), 128 | kArmRight);
  EXPECT_EQ(f.cell(0, 5), 128 | kArmLeft);
  ASSERT_TRUE(ToggleContactWire(f.ctx, 1, 50, 25, w, h));
  EXPECT_EQ(f.cell(0, 3), 128);
  EXPECT_EQ(f.cell(0, 2), 128 | kArmRight);
  EXPECT_EQ(f.cell(0, 5), 128 | kArmLeft);
}

// The middle column is tested before the middle band: at x 50, y 50 the down arm toggles, since 50
// is not in the upper half. Beside that column, the band gives the left or right arm. An up or
// down arm has a partner in the neighbouring line; where that line would fall outside 0 to 249,
// the release is refused.
TEST(ToggleLinkArm, ReleaseZonesOfLinkCells) {
  const float w = 100, h = 100;
  struct Case {
    const char* name;
    int topLine, index;
    float x, y;
    LinkRelease result;
    int16_t self;               // the link cell after the release
    int otherLine;              // the line of the partner cell, -1 none
    int16_t other;
  };
  const Case cases[] = {
      {"up arm", 5, 0, 50, 10, LinkRelease::Toggled, 128 | kArmUp, 4, 128 | kArmDown},
      {"down arm", 5, 4, 50, 90, LinkRelease::Toggled, 128 | kArmDown, 7, 128 | kArmUp},
      {"left arm", 5, 0, 10, 50, LinkRelease::Toggled, 128 | kArmLeft, -1, 0},
      {"middle column wins over the band", 5, 0, 50.0f, 50, LinkRelease::Toggled, 128 | kArmDown, 6, 128 | kArmUp},
      {"x exactly 0.6w in band: right arm", 5, 0, 0.6f * 100, 50, LinkRelease::Toggled, 128 | kArmRight, -1, 0},
      {"right arm", 5, 0, 70, 50, LinkRelease::Toggled, 128 | kArmRight, -1, 0},
      {"x exactly 0.4w in band: left arm", 5, 0, 40, 50, LinkRelease::Toggled, 128 | kArmLeft, -1, 0},
      {"corner: nothing", 5, 0, 10, 10, LinkRelease::NoZone, 128, -1, 0},
      {"top of ladder", 0, 1, 50, 10, LinkRelease::Refused, 128, -1, 0},
      {"bottom of ladder", 240, 28, 50, 90, LinkRelease::Refused, 128, -1, 0},
      {"row 0 lower at top", 0, 1, 50, 90, LinkRelease::Toggled, 128 | kArmDown, 1, 128 | kArmUp},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditingFixture f;
    f.editor.TopLine = k.topLine;
    const int line = k.topLine + k.index / 3;
    const int col = (k.index % 3) * 3 + 2;
    EXPECT_EQ(ToggleLinkArm(f.ctx, k.index, k.x, k.y, w, h), k.result);
    EXPECT_EQ(f.cell(line, col), k.self);
    if (k.otherLine >= 0) {
      EXPECT_EQ(f.cell(k.otherLine, col), k.other);
    }
    EXPECT_EQ(f.hooks.undoSnapshots.size(), k.result == LinkRelease::Toggled ? 1u : 0u);
    // A release outside the zones changes no cell and takes no undo step but still refreshes; a
    // refusal skips the refresh too.
    EXPECT_EQ(f.hooks.refreshes.size(), k.result == LinkRelease::Refused ? 0u : 1u);
  }
}

TEST(ToggleLinkArm, UpArmTogglesBackAndKeepsADownArmThatWasAlreadyThere) {
  EditingFixture f;
  f.editor.TopLine = 0;
  ASSERT_EQ(ToggleLinkArm(f.ctx, 15, 50, 10, 100, 100), LinkRelease::Toggled);  // line 5, link 0
  EXPECT_EQ(f.cell(5, 2), 128 | kArmUp);
  EXPECT_EQ(f.cell(4, 2), 128 | kArmDown);
  ASSERT_EQ(ToggleLinkArm(f.ctx, 15, 50, 10, 100, 100), LinkRelease::Toggled);
  EXPECT_EQ(f.cell(5, 2), 128);
  EXPECT_EQ(f.cell(4, 2), 128);

  EditingFixture g;
  g.program.Cell(4, 2) = 128 | kArmDown;
  ASSERT_EQ(ToggleLinkArm(g.ctx, 15, 50, 10, 100, 100), LinkRelease::Toggled);
  EXPECT_EQ(g.cell(5, 2), 128 | kArmUp);
  EXPECT_EQ(g.cell(4, 2), 128 | kArmDown);

  g.runMode = true;
  EXPECT_EQ(ToggleLinkArm(g.ctx, 15, 50, 10, 100, 100), LinkRelease::Refused);
  EXPECT_EQ(g.cell(5, 2), 128 | kArmUp);
}

TEST(DeleteLink, ClearsAllArmsOfOneCellOnly) {
  EditingFixture f;
  f.program.Cell(3, 5) = 128 | 15;
  f.program.Cell(2, 5) = 128 | kArmDown;
  EXPECT_TRUE(DeleteLink(f.ctx, CellIndex(3, 5)));
  EXPECT_EQ(f.cell(3, 5), 128);
  EXPECT_EQ(f.cell(2, 5), 128 | kArmDown);
  f.runMode = true;
  f.program.Cell(3, 5) = 128 | 1;
  EXPECT_FALSE(DeleteLink(f.ctx, CellIndex(3, 5)));
  EXPECT_EQ(f.cell(3, 5), 128 | 1);
}

// Delete and Insert act on the line only with Shift alone; with Ctrl added, Delete falls back to
// the element and Insert does nothing. F4 accepts Shift, but Alt blocks it.
TEST(CellKeys, KeyTable) {
  struct Case {
    int key, shift;
    CellKeyAction action;
  };
  const Case cases[] = {
      {kKeyF4, 0, CellKeyAction::Properties},        {kKeyF4, kShiftBit, CellKeyAction::Properties},
      {kKeyF4, kAltBit, CellKeyAction::None},        {kKeyF4, kAltBit | kCtrlBit, CellKeyAction::None},
      {kKeyDelete, 0, CellKeyAction::DeleteElement}, {kKeyDelete, kCtrlBit, CellKeyAction::DeleteElement},
      {kKeyDelete, kShiftBit, CellKeyAction::DeleteLine},
      {kKeyDelete, kShiftBit | kCtrlBit, CellKeyAction::DeleteElement},
      {kKeyInsert, kShiftBit, CellKeyAction::InsertLine}, {kKeyInsert, 0, CellKeyAction::None},
      {kKeyInsert, kShiftBit | kCtrlBit, CellKeyAction::None}, {65, 0, CellKeyAction::None},
  };
  for (const Case& k : cases) EXPECT_EQ(CellKeyActionFor(k.key, k.shift), k.action) << k.key << " " << k.shift;
}

// The line cursors appear where a press could toggle something: over an empty contact 2, but not
// over contact 1 or an element. A pick overrides them, and over a link shows that it cannot go
// there. In run mode a pick still changes the cursor over a coil, but not over a contact.
TEST(Cursors, ChoiceRule) {
  auto q = [](CursorArea a, bool run, bool picked, int idx, int code, float x, float y) {
    CursorQuery r;
    r.area = a;
    r.runMode = run;
    r.picked = picked;
    r.screenIndex = idx;
    r.elementCode = code;
    r.x = x;
    r.y = y;
    r.w = 100;
    r.h = 100;
    return CursorFor(r);
  };
  EXPECT_EQ(q(CursorArea::Contact, false, false, 1, 128, 50, 50), CellCursor::HorizontalLine);
  EXPECT_EQ(q(CursorArea::Contact, false, false, 0, 128, 50, 50), CellCursor::Arrow);
  EXPECT_EQ(q(CursorArea::Contact, false, false, 1, 73, 50, 50), CellCursor::Arrow);
  EXPECT_EQ(q(CursorArea::Contact, false, true, 1, 128, 50, 50), CellCursor::ArrowContact);
  EXPECT_EQ(q(CursorArea::Contact, true, true, 1, 128, 50, 50), CellCursor::Arrow);
  EXPECT_EQ(q(CursorArea::Link, false, false, 0, 128, 50, 10), CellCursor::VerticalLine);
  EXPECT_EQ(q(CursorArea::Link, false, false, 0, 128, 10, 50), CellCursor::HorizontalLine);
  EXPECT_EQ(q(CursorArea::Link, false, true, 0, 128, 10, 50), CellCursor::ArrowNotAllowed);
  EXPECT_EQ(q(CursorArea::Coil, true, true, 0, 128, 0, 0), CellCursor::ArrowCoil);
  // 110 is a closed T contact, 84 + 26, so closed codes count too. 88 gives the properties cursor
  // over a coil comment only.
  EXPECT_EQ(q(CursorArea::ContactComment, false, false, 0, 110, 0, 0), CellCursor::Properties);
  EXPECT_EQ(q(CursorArea::ContactComment, false, false, 0, 88, 0, 0), CellCursor::Arrow);
  EXPECT_EQ(q(CursorArea::CoilComment, false, false, 0, 88, 0, 0), CellCursor::Properties);
  EXPECT_EQ(q(CursorArea::CoilComment, false, false, 0, 81, 0, 0), CellCursor::Arrow);
}

}  // namespace
}  // namespace mirvane::testing

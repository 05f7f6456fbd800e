// Line delete and insert, properties, GoToCell and LastUsedLine.

#include "editing_fixture.h"

#include "editor/ClipboardText.h"
#include "editor/LineOperations.h"
#include "model/Language.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane::testing {
namespace {

ProgramData ThreeLines() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  b.line(1).contact(I(2)).coil(T(1)).timerPreset1(1, {0, 1, 0, 0});
  b.line(2).contact(T(1)).coil(Q(2));
  ProgramData p = b.build();
  for (int i = 0; i < 3; ++i) p.LineComments[i] = QStringLiteral("line %1").arg(i);
  p.LineComments[249] = "last";
  return p;
}

TEST(DeleteLine, MovesLinesAndCommentsUpAndEmptiesTheLastLine) {
  EditingFixture f(ThreeLines());
  f.program.Cell(249, 0) = 73;
  f.program.Cell(249, 1) = 211;
  f.editor.SelectedLineStart = 12;
  ASSERT_TRUE(DeleteLineCommand(f.ctx));
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 1u);
  EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
  EXPECT_EQ(f.cell(1, 0), 84) << "line 2 moved up";
  EXPECT_EQ(f.cell(248, 0), 73) << "line 249 moved up";
  for (int col = 0; col < kCellsPerLine; ++col) EXPECT_EQ(f.cell(249, col), 128);
  EXPECT_EQ(f.program.LineComments[1], "line 2");
  EXPECT_EQ(f.program.LineComments[248], "last");
  EXPECT_TRUE(f.program.LineComments[249].isEmpty());
  EXPECT_EQ(f.program.TimerTable[0], ThreeLines().TimerTable[0]) << "T1 is still a contact of line 2";
}

// A cut line goes from the ladder: the lines below move up with their
// comments and the last line is freed; its timer keeps its parameters for a
// paste; the selection the user had stays.
TEST(CutLine, TakesTheLineOutAndKeepsItsBlockAndTheSelection) {
  EditingFixture f(ThreeLines());
  f.program.Cell(249, 0) = 73;
  f.program.Cell(249, 1) = 211;
  f.editor.SelectedLineStart = 0;
  f.editor.SelectedCell = 3;
  ProgramData expected = ThreeLines();
  const QString text = CopyLineToText(expected, 1, false);
  std::copy(expected.LadderGrid.begin() + 2 * kCellsPerLine, expected.LadderGrid.end(),
            expected.LadderGrid.begin() + kCellsPerLine);
  std::fill(expected.LadderGrid.end() - kCellsPerLine, expected.LadderGrid.end(), kCellEmpty);
  expected.Cell(248, 0) = 73;
  expected.Cell(248, 1) = 211;
  expected.LineComments[1] = "line 2";
  expected.LineComments[2].clear();
  expected.LineComments[248] = "last";
  expected.LineComments[249].clear();

  EXPECT_EQ(CutLine(f.ctx, 1), text);
  EXPECT_EQ(f.program.LadderGrid, expected.LadderGrid);
  EXPECT_EQ(f.program.LineComments, expected.LineComments);
  EXPECT_EQ(f.program.TimerTable, expected.TimerTable) << "T1's parameters stay for a paste";
  EXPECT_EQ(f.editor.SelectedLineStart, 0);
  EXPECT_EQ(f.editor.SelectedCell, 3);
  EXPECT_TRUE(f.hooks.undoSnapshots.empty()) << "the caller takes the undo step";
}

// A block's parameters and comment are reset only when its last use leaves the ladder. The first
// case has one use of T2 and loses both; the second has two uses in the same line and keeps its
// preset.
TEST(DeleteLine, ResetsBlocksWhoseLastUseGoesButNotOnesUsedTwiceInTheLine) {
  {
    ProgramBuilder b;
    b.line(3).contact(I(1)).coil(T(2)).timerPreset1(2, {0, 0, 0, 5});
    EditingFixture f(b.build());
    f.program.Comment(ElementKind::T, 1) = "t";
    f.editor.SelectedLineStart = 36;
    DeleteLine(f.ctx);
    EXPECT_EQ(f.program.TimerTable[1], (std::array<uint8_t, kTimerCols>{}));
    EXPECT_TRUE(f.program.Comment(ElementKind::T, 1).isEmpty());
    EXPECT_TRUE(f.program.Comment(ElementKind::I, 0).isEmpty());
    EXPECT_EQ(f.editor.SelectedCell, 36 + kColCoilElement);
  }
  {
    ProgramBuilder b;
    b.line(3).contact(T(2)).coil(T(2)).timerPreset1(2, {0, 0, 0, 5});
    EditingFixture f(b.build());
    f.editor.SelectedLineStart = 36;
    DeleteLine(f.ctx);
    EXPECT_EQ(f.program.TimerTable[1], b.data().TimerTable[1]) << "both uses counted while the line is there";
  }
}

TEST(DeleteLine, LineZeroLosesItsUpArms) {
  ProgramBuilder b;
  b.line(1).link(0, kArmUp | kArmRight).link(1, kArmUp).link(2, kArmUp | kArmLeft);
  EditingFixture f(b.build());
  f.editor.SelectedLineStart = 0;
  DeleteLine(f.ctx);
  EXPECT_EQ(f.cell(0, 2), 128 | kArmRight);
  EXPECT_EQ(f.cell(0, 5), 128);
  EXPECT_EQ(f.cell(0, 8), 128 | kArmLeft);
}

TEST(InsertLine, MovesLinesAndCommentsDown) {
  EditingFixture f(ThreeLines());
  f.program.LineComments[249].clear();
  f.editor.SelectedLineStart = 12;
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(InsertLineCommand(f.ctx, prompts, 0));
  EXPECT_TRUE(prompts.shown().empty());
  for (int col = 0; col < kCellsPerLine; ++col) EXPECT_EQ(f.cell(1, col), 128);
  EXPECT_EQ(f.cell(2, kColCoilElement), 84);
  EXPECT_EQ(f.cell(3, kColCoilElement), 81);
  EXPECT_TRUE(f.program.LineComments[1].isEmpty());
  EXPECT_EQ(f.program.LineComments[2], "line 1");
  EXPECT_EQ(f.program.LineComments[3], "line 2");
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 1u);
}

// Inserting pushes the last line off the grid, so the command refuses while that line holds
// anything, even one link arm or just a comment. The refusal comes before the undo snapshot, and
// program and comments stay as they were.
TEST(InsertLine, RefusedWhenLineTwoFortyNineHoldsCellsOrAComment) {
  struct Case {
    const char* name;
    bool cells, comment;
  };
  for (const Case& k : {Case{"cells", true, false}, Case{"comment only", false, true}, Case{"link arm", true, false}}) {
    SCOPED_TRACE(k.name);
    EditingFixture f;
    if (k.cells) f.program.Cell(249, 8) = 128 | kArmUp;
    if (k.comment) f.program.LineComments[249] = "keep me";
    const ProgramData before = f.program;
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(InsertLineCommand(f.ctx, prompts, 0));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, ResText(4224, 0));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
    EXPECT_EQ(f.program.LadderGrid, before.LadderGrid);
    EXPECT_EQ(f.program.LineComments, before.LineComments);
    EXPECT_TRUE(f.hooks.undoSnapshots.empty());
  }
}

// In run mode both commands return false before taking an undo step or touching the grid.
TEST(LineCommands, RefusedWhileRunning) {
  EditingFixture f(ThreeLines());
  f.runMode = true;
  test::ScriptedPrompts prompts;
  EXPECT_FALSE(DeleteLineCommand(f.ctx));
  EXPECT_FALSE(InsertLineCommand(f.ctx, prompts, 0));
  EXPECT_EQ(f.program.LadderGrid, ThreeLines().LadderGrid);
  EXPECT_TRUE(f.hooks.undoSnapshots.empty());
}

TEST(InsertLine, OnTheLastLineOnlyClearsItsComment) {
  EditingFixture f(ThreeLines());
  f.program.LineComments[249].clear();
  f.program.LineComments[248] = "248";
  f.editor.SelectedLineStart = 249 * 12;
  InsertLine(f.ctx);
  EXPECT_EQ(f.program.LadderGrid, ThreeLines().LadderGrid);
  EXPECT_EQ(f.program.LineComments[248], "248");
  EXPECT_TRUE(f.program.LineComments[249].isEmpty());
}

// The code cell picks the dialog and the number cell the block's zero-based index, so 212 gives 2
// and 225 gives 15. A number of 50 gives index 1, just as 211 does. Codes without a dialog still
// run the steps that follow it.
TEST(ShowElementProperties, DialogByCodeAndTheTrailingStepsForEveryCode) {
  struct Case {
    int16_t code, number;
    BlockDialog dialog;
    int index, cls;
  };
  const Case cases[] = {
      {84, 212, BlockDialog::Timer, 2, 1},      {110, 212, BlockDialog::Timer, 2, 1},
      {93, 225, BlockDialog::Counter, 15, 2},   {65, 221, BlockDialog::Analog, 11, 4},
      {98, 213, BlockDialog::HourMeter, 3, 11}, {106, 210, BlockDialog::Compare, 0, 10},
      {114, 215, BlockDialog::SoftText, 5, 9},  {156, 211, BlockDialog::TimeSwitch, 1, 5},
      {84, 50, BlockDialog::Timer, 1, 1},       {73, 210, BlockDialog::None, 0, -1},
      {90, 210, BlockDialog::None, 0, -1},      {133, 133, BlockDialog::None, 0, -1},
      {72, 214, BlockDialog::None, 0, -1},  // hour meter 5 does not exist
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    EditingFixture f;
    f.program.Cell(0, 3) = k.code;
    f.program.Cell(0, 4) = k.number;
    f.editor.SelectedCell = 3;
    // The toolbox is set to the class the dialog belongs to, which is the condition for the refill
    // expected below.
    f.editor.ToolboxCategory = k.cls;
    ShowElementProperties(f.ctx);
    if (k.dialog == BlockDialog::None) {
      EXPECT_TRUE(f.hooks.dialogs.empty());
    } else {
      ASSERT_EQ(f.hooks.dialogs.size(), 1u);
      EXPECT_EQ(f.hooks.dialogs[0].dialog, k.dialog);
      EXPECT_EQ(f.hooks.dialogs[0].index, k.index);
      EXPECT_EQ(f.hooks.dialogs[0].toolboxClass, k.cls);
      EXPECT_FALSE(f.hooks.modelessFlags[0]);
      EXPECT_EQ(f.hooks.refills, 1) << "the toolbox shows the class: its comments are read again";
    }
    // These counts are checked outside the branch because they must be 1 even when no dialog was
    // opened.
    EXPECT_EQ(f.hooks.checks, 1);
    EXPECT_EQ(f.hooks.errorListRefreshes, 1);
    EXPECT_EQ(f.hooks.commentRefreshes, 1);
    EXPECT_FALSE(f.editor.CommentFillActive);
  }
  // While running, the dialog opens modeless. The toolbox shows the timer class here as well, so
  // the missing refill comes from run mode and not from a different class.
  EditingFixture run;
  run.runMode = true;
  run.program.Cell(0, 0) = 84;
  run.program.Cell(0, 1) = 210;
  run.editor.SelectedCell = 0;
  run.editor.ToolboxCategory = 1;
  ShowElementProperties(run.ctx);
  ASSERT_EQ(run.hooks.modelessFlags, std::vector<bool>{true});
  EXPECT_EQ(run.hooks.refills, 0);
}

// The result counts lines from one: an arm on line index 7 gives 8, and an empty grid gives 0. A
// link arm or a wire alone is enough to make a line used.
TEST(LastUsedLine, CountsAnyNonEmptyCell) {
  EditingFixture f;
  EXPECT_EQ(LastUsedLine(f.program), 0);
  f.program.Cell(7, 5) = 128 | kArmDown;
  EXPECT_EQ(LastUsedLine(f.program), 8);
  f.program.Cell(249, 0) = kCellWire;
  EXPECT_EQ(LastUsedLine(f.program), 250);
}

TEST(GoToCell, ScrollsOnlyWhenNeededAndPicksThePicture) {
  struct Case {
    int cell, topLine;
    std::optional<GoToTarget> want;
  };
  const Case cases[] = {
      {2998, 0, GoToTarget{240, kKindCoil, 9}},
      {2999, 0, std::nullopt},
      {-1, 0, std::nullopt},
      {5 * 12 + 4, 20, GoToTarget{0, kKindContact, 5 * 3 + 1}},
      {245 * 12 + 8, 0, GoToTarget{240, kKindLink, 5 * 3 + 2}},
      {25 * 12 + 6, 20, GoToTarget{20, kKindContact, 5 * 3 + 2}},
      {40 * 12 + 9, 20, GoToTarget{40, kKindCoil, 0}},
      {12 * 12 + 2, 20, GoToTarget{12, kKindLink, 0}},
  };
  for (const Case& k : cases) EXPECT_EQ(GoToCellTarget(k.cell, k.topLine), k.want) << k.cell;
}

}  // namespace
}  // namespace mirvane::testing

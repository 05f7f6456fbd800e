// The cell popup's items.

#include "editing_fixture.h"

#include "editor/CellPopupCommands.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane::testing {
namespace {

// Every hook appends one text to the same list, so a test that compares calls checks the order of
// the hooks as well as their arguments. SetPopupItemChecked(0, true) is kept as "tick 0" and
// SetPopupItemChecked(1, false) as "untick 1".
class RecordingPopup : public PopupHooks {
 public:
  void SaveSelection() override { calls.push_back("save"); }
  void RestoreSelection() override { calls.push_back("restore"); }
  void SelectRung(int row) override { calls.push_back(QStringLiteral("rung %1").arg(row)); }
  void SetPopupItemChecked(int item, bool checked) override {
    calls.push_back(QStringLiteral("%1 %2").arg(checked ? "tick" : "untick").arg(item));
  }
  void UncheckRetentiveItems() override { calls.push_back("untick retentive"); }
  QStringList calls;
};

// The meaning of an item depends on the coil letter as well as on the set: in set 1, item 2 stores
// mode 68 for letter 67, mode 65 for letter 72, and does nothing for letter 84. The mode counts
// only with SetMode; rows with another verb expect 0.
TEST(PopupActions, ItemTableByCoilLetter) {
  struct Case {
    int set, item, letter;
    PopupVerb verb;
    int16_t mode;
  };
  const Case cases[] = {
      {0, 0, 84, PopupVerb::SetNormallyOpen, 0}, {0, 1, 84, PopupVerb::SetNormallyClosed, 0},
      {0, 2, 84, PopupVerb::Nothing, 0},         {0, 3, 84, PopupVerb::DeleteElement, 0},
      {0, 4, 84, PopupVerb::SetConnection, 0},   {0, 6, 84, PopupVerb::DeleteLine, 0},
      {0, 7, 84, PopupVerb::InsertLine, 0},      {0, 9, 84, PopupVerb::Properties, 0},
      {1, 0, 67, PopupVerb::SetMode, 67},        {1, 1, 67, PopupVerb::SetMode, 82},
      {1, 2, 67, PopupVerb::SetMode, 68},        {1, 4, 67, PopupVerb::DeleteElement, 0},
      {1, 6, 72, PopupVerb::DeleteLine, 0},      {1, 7, 72, PopupVerb::InsertLine, 0},
      {1, 9, 72, PopupVerb::Properties, 0},      {1, 0, 72, PopupVerb::SetMode, 69},
      {1, 2, 72, PopupVerb::SetMode, 65},        {1, 0, 84, PopupVerb::SetMode, 84},
      {1, 1, 88, PopupVerb::SetMode, 82},        {1, 2, 84, PopupVerb::Nothing, 0},
      {1, 3, 88, PopupVerb::DeleteElement, 0},   {1, 5, 84, PopupVerb::DeleteLine, 0},
      {1, 6, 84, PopupVerb::InsertLine, 0},      {1, 8, 88, PopupVerb::Properties, 0},
      {1, 1, 85, PopupVerb::SetMode, 149},       {1, 2, 86, PopupVerb::SetMode, 83},
      {1, 3, 87, PopupVerb::SetMode, 82},        {1, 5, 81, PopupVerb::DeleteElement, 0},
      {1, 7, 81, PopupVerb::DeleteLine, 0},      {1, 8, 81, PopupVerb::InsertLine, 0},
      {1, 10, 77, PopupVerb::SetMode, 148},      {1, 15, 77, PopupVerb::DeleteElement, 0},
      {1, 17, 77, PopupVerb::DeleteLine, 0},     {1, 18, 77, PopupVerb::InsertLine, 0},
      {1, 0, 128, PopupVerb::DeleteLine, 0},     {1, 1, 128, PopupVerb::InsertLine, 0},
      {1, 2, 128, PopupVerb::Nothing, 0},        {1, 10, 81, PopupVerb::Nothing, 0},
      {2, 0, 67, PopupVerb::Nothing, 0},
  };
  for (const Case& k : cases) {
    const PopupAction a = PopupActionFor(k.set, k.item, k.letter);
    // Set, item and letter are printed on failure because the loop goes on after a mismatch, and
    // the line alone would not tell which row broke.
    EXPECT_EQ(a.verb, k.verb) << k.set << " " << k.item << " " << k.letter;
    EXPECT_EQ(a.mode, k.mode) << k.set << " " << k.item << " " << k.letter;
  }
}

// Item 2 on a counter coil is the SetMode row of the table for letter 67. One edit has to give
// exactly one undo snapshot, one check and one refresh.
TEST(RunPopupItem, CounterDirectionThenCheckRedrawAndRestore) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(C(1));
  EditingFixture f(b.build());
  f.selectCoil(0);
  RecordingPopup ui;
  test::ScriptedPrompts prompts;
  RunPopupItem(f.ctx, ui, prompts, 0, 2);
  EXPECT_EQ(f.cell(0, kColCoilMode), CoilDirection);
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 1u);
  EXPECT_EQ(f.hooks.checks, 1);
  EXPECT_EQ(f.hooks.refreshes, std::vector<bool>{true});
  // A counter's mode change moves no tick, so nothing is recorded between saving and restoring the
  // selection.
  EXPECT_EQ(ui.calls, (QStringList{"save", "restore"}));
  // The mask keeps the test independent of other bits that may be set in the same table entry.
  EXPECT_EQ(f.program.CounterTable[0][0] & kFlagUsed, kFlagUsed) << "used flags recomputed";
}

// For letter 84, item 2 of the coil set gives the verb Nothing. The grid and the undo list must
// stay untouched, yet the check and the save and restore pair still run.
TEST(RunPopupItem, TimerSeparatorDoesNothingButTheTrailingSteps) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(T(1));
  EditingFixture f(b.build());
  // This copy has to be taken before the run, since f.program itself is read again afterwards for
  // the comparison.
  const ProgramData before = f.program;
  f.selectCoil(0);
  RecordingPopup ui;
  test::ScriptedPrompts prompts;
  RunPopupItem(f.ctx, ui, prompts, 0, 2);
  EXPECT_EQ(f.program.LadderGrid, before.LadderGrid);
  EXPECT_TRUE(f.hooks.undoSnapshots.empty());
  EXPECT_EQ(f.hooks.checks, 1);
  EXPECT_EQ(ui.calls, (QStringList{"save", "restore"}));
}

// The coil starts as CoilSet, so the new mode is a real change. The other three items lose their
// tick before item 0 gets one, which leaves a single tick in the group.
TEST(RunPopupItem, OutputContactorMovesTheTick) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilSet);
  EditingFixture f(b.build());
  f.selectCoil(0);
  RecordingPopup ui;
  test::ScriptedPrompts prompts;
  RunPopupItem(f.ctx, ui, prompts, 0, 0);
  EXPECT_EQ(f.cell(0, kColCoilMode), CoilContactor);
  EXPECT_EQ(ui.calls, (QStringList{"save", "untick 1", "untick 2", "untick 3", "tick 0", "restore"}));

  ProgramBuilder r;
  r.line(0).contact(I(1)).coil(M(5), CoilSetRetentive);
  EditingFixture g(r.build());
  g.selectCoil(0);
  // A second recorder keeps the relay's calls apart from those of the output above. Here the old
  // ticks are cleared by one UncheckRetentiveItems call and not item by item.
  RecordingPopup ui2;
  RunPopupItem(g.ctx, ui2, prompts, 0, 10);
  EXPECT_EQ(g.cell(0, kColCoilMode), CoilContactor);
  EXPECT_EQ(ui2.calls, (QStringList{"save", "untick retentive", "tick 10", "restore"}));
}

TEST(RunPopupItem, EmptyCoilItemZeroDeletesTheLineAndClearsTheLineSelection) {
  ProgramBuilder b;
  b.line(0).contact(I(1));
  b.line(1).contact(I(2)).coil(Q(2));
  EditingFixture f(b.build());
  f.selectCoil(0);
  RecordingPopup ui;
  test::ScriptedPrompts prompts;
  RunPopupItem(f.ctx, ui, prompts, 0, 0);
  EXPECT_EQ(f.cell(0, 1), 211) << "line 1 moved up";
  EXPECT_EQ(ui.calls, (QStringList{"save", "rung -1", "restore"}));
}

// The runs build on each other in one cell: 84 becomes 110 when normally closed, goes back to 84
// when normally open, and ends as a wire. Each of the three edits takes its own undo snapshot.
TEST(RunPopupItem, ContactItems) {
  ProgramBuilder b;
  b.line(0).contact(T(1)).coil(Q(1));
  EditingFixture f(b.build());
  f.selectContact(0);
  RecordingPopup ui;
  test::ScriptedPrompts prompts;
  RunPopupItem(f.ctx, ui, prompts, 0, 1);
  EXPECT_EQ(f.cell(0, 0), 110);
  RunPopupItem(f.ctx, ui, prompts, 0, 0);
  EXPECT_EQ(f.cell(0, 0), 84);
  RunPopupItem(f.ctx, ui, prompts, 0, 4);
  EXPECT_EQ(f.cell(0, 0), kCellWire);
  EXPECT_EQ(f.hooks.undoSnapshots.size(), 3u);
  EXPECT_EQ(f.hooks.checks, 0) << "contact items run no extra check";
  RunPopupItem(f.ctx, ui, prompts, 0, 9);
  EXPECT_EQ(f.hooks.checks, 1) << "properties always checks";
}

}  // namespace
}  // namespace mirvane::testing

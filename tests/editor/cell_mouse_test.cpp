// Cell events of the ladder window: selection, placing, toggles, guard, keys, popup.

#include "editing_fixture.h"

#include "editor/CellMouseEditing.h"
#include "model/Language.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane::testing {
namespace {

// Sends press, click, release and key events to a CellMouseEditing and checks what they do to the
// grid, the editor state and the window. FakeLadder plays the window and keeps its calls in a text
// log, counters and a list of dialogs. Selecting a cell and setting the top line also update the
// shared EditorState, so a later event sees what an earlier one left. The log keeps the order of
// calls and grows until a test clears it.
class FakeLadder : public LadderWindowOps {
 public:
  explicit FakeLadder(EditorState& s) : s_(s) {}
  void SelectCell(int kind, int index) override {
    log << QStringLiteral("select %1 %2").arg(kind).arg(index);
    s_.SelectedCellKind = kind;
    s_.SelectedScreenIndex = index;
  }
  void ShowNewSelection(int kind, int index) override { SelectCell(kind, index); }
  void DrawCell(int kind, int index, uint32_t back) override {
    log << QStringLiteral("draw %1 %2 %3").arg(kind).arg(index).arg(back, 6, 16, QLatin1Char('0'));
  }
  void SelectRung(int row) override { log << QStringLiteral("rung %1").arg(row); }
  void RefreshLadderScreen(bool check) override { log << QStringLiteral("refresh %1").arg(check); }
  void SetTopLine(int topLine) override { s_.TopLine = topLine; }
  void ShowCellContextMenu() override { ++menus; }
  void HideCellPropertyItems() override { log << "hide items"; }
  void SetPopupItemEnabled(int item, bool enabled) override {
    log << QStringLiteral("item %1 %2").arg(item).arg(enabled);
  }
  void PopupEditMenu() override { log << "popup"; }
  void RecordUndoStep() override { ++undos; }
  void OpenBlockDialog(const PropertiesTarget& t, bool) override { dialogs.push_back(t.dialog); }
  void RunProgramCheck() override { ++checks; }
  void ToolboxPickCleared(int row) override { log << QStringLiteral("toolbox row %1 white").arg(row); }

  QStringList log;
  int menus = 0, undos = 0, checks = 0;
  std::vector<BlockDialog> dialogs;

 private:
  EditorState& s_;
};

// Declaration order matters: ladder refers to editor, and cells is built from all the other
// members, so it has to come last.
struct MouseFixture {
  ProgramData program;
  EditorState editor;
  bool runMode = false;
  int language = 0;
  FakeLadder ladder{editor};
  test::ScriptedPrompts prompts;
  CellMouseEditing cells{program, editor, runMode, ladder, prompts, language};

  // Toolbox rows wrap at 16: T3 is row 2, and a number 17 would be row 0 again.
  void pick(Element e, int cls) {
    editor.PickedRow = (e.number - 1) % 16;
    editor.PickedCode = e.noCode();
    editor.PickedNumber = e.numberCode();
    editor.ToolboxCategory = cls;
  }
};

TEST(CellMouse, LeftPressWithAPickPlacesOnceAndTheClickThatFollowsOnlySelects) {
  MouseFixture f;
  f.pick(T(3), 1);
  f.cells.ContactPress(4, kButtonLeft, 50, 50, 100, 100);
  EXPECT_EQ(f.program.Cell(1, 3), 84);
  EXPECT_EQ(f.program.Cell(1, 4), 212);
  EXPECT_EQ(f.ladder.undos, 1);
  EXPECT_EQ(f.editor.PickedRow, kNoPick);
  EXPECT_TRUE(f.ladder.log.contains("toolbox row 2 white"));
  EXPECT_EQ(f.ladder.log.last(), "select 0 4");
  // The click of the same gesture: only the popup items follow the cell.
  f.cells.Pict_contact_Click(4);
  EXPECT_EQ(f.ladder.undos, 1);
  EXPECT_EQ(f.editor.CoilCellSelected, 0);
}

TEST(CellMouse, RightClickKeepsThePickAndTheNextLeftClickPlacesIt) {
  MouseFixture f;
  f.pick(Q(2), 3);
  f.cells.CoilPress(0, kButtonRight);
  EXPECT_EQ(f.editor.PickedRow, 1);
  EXPECT_EQ(f.program.Cell(0, kColCoilElement), 128);
  EXPECT_TRUE(f.ladder.log.contains("popup"));
  f.cells.CoilPress(0, kButtonLeft);
  EXPECT_EQ(f.program.Cell(0, kColCoilElement), 81);
  EXPECT_EQ(f.program.Cell(0, kColCoilNumber), 211);
  EXPECT_EQ(f.editor.SelectedCell, kColCoilElement);
  EXPECT_EQ(f.editor.CoilCellSelected, 1);
}

// Whichever cell was shown selected goes back to its colour before the cell a
// pick goes to is painted selected, for a coil as for a contact.
TEST(CellMouse, ClickWithAPickRepaintsThePreviousSelectionFirst) {
  struct Case {
    const char* what;
    int previousKind, previousIndex;
    bool coil;
    int index, button;
    QString repaint, selected;
  };
  // The resting colour depends on the kind of cell: ffffff for a contact, e0e0e0 for a link,
  // ffffc0 for a coil. The newly selected cell is painted c0c000.
  const Case cases[] = {
      {"contact, left", kKindContact, 6, false, 3, kButtonLeft, "draw 0 6 ffffff", "draw 0 3 c0c000"},
      {"coil, left", kKindContact, 6, true, 0, kButtonLeft, "draw 0 6 ffffff", "draw 2 0 c0c000"},
      {"coil after a link, left", kKindLink, 7, true, 0, kButtonLeft, "draw 1 7 e0e0e0", "draw 2 0 c0c000"},
      {"coil after a coil, right", kKindCoil, 4, true, 0, kButtonRight, "draw 2 4 ffffc0", "draw 2 0 c0c000"},
  };
  for (const Case& c : cases) {
    MouseFixture f;
    f.editor.SelectedCellKind = c.previousKind;
    f.editor.SelectedScreenIndex = c.previousIndex;
    if (c.coil) {
      f.pick(Q(1), 3);
      f.cells.CoilPress(c.index, c.button);
    } else {
      f.pick(I(1), 1);
      f.cells.ContactClick(c.index, c.button);
    }
    const qsizetype repaint = f.ladder.log.indexOf(c.repaint);
    const qsizetype selected = f.ladder.log.indexOf(c.selected);
    // indexOf returns -1 for a missing entry, and a missing repaint would pass the order check
    // below, so presence is checked first.
    EXPECT_NE(repaint, -1) << c.what << ": " << f.ladder.log.join(" | ").toStdString();
    EXPECT_NE(selected, -1) << c.what << ": " << f.ladder.log.join(" | ").toStdString();
    EXPECT_LT(repaint, selected) << c.what;
  }
}

TEST(CellMouse, RightClickOnColumnOneDisablesTheJoiningLink) {
  MouseFixture f;
  f.cells.ContactPress(3, kButtonRight, 50, 50, 100, 100);
  EXPECT_TRUE(f.ladder.log.contains("item 4 0"));
  // Otherwise the entry of the first press would still be found.
  f.ladder.log.clear();
  f.cells.ContactPress(4, kButtonRight, 50, 50, 100, 100);
  EXPECT_FALSE(f.ladder.log.contains("item 4 0"));
  EXPECT_EQ(f.editor.SelectedCell, 12 + 3);
}

// A second press would normally clear the wire again; in run mode the wire and the undo count of 1
// both stay.
TEST(CellMouse, WirePressOnlyOutsideRunAndWithoutAPick) {
  MouseFixture f;
  f.cells.ContactPress(1, kButtonLeft, 50, 50, 100, 100);
  EXPECT_EQ(f.program.Cell(0, 3), kCellWire);
  f.runMode = true;
  f.cells.ContactPress(1, kButtonLeft, 50, 50, 100, 100);
  EXPECT_EQ(f.program.Cell(0, 3), kCellWire) << "a run only selects";
  EXPECT_EQ(f.ladder.undos, 1);
}

// The guard lasts for one release, which clears it. The second release at the same point toggles
// the left arm. With TopLine 3, link 0 is grid cell 3 * 12 + 2 = 38.
TEST(CellMouse, FirstLinkReleaseAfterAScrollOnlySelects) {
  MouseFixture f;
  f.editor.TopLine = 3;
  f.editor.CellClickGuard = true;  // as the scroll left it
  f.cells.LinkRelease(0, kButtonLeft, 10, 50, 100, 100);
  EXPECT_FALSE(f.editor.CellClickGuard);
  EXPECT_EQ(f.program.Cell(3, 2), 128);
  EXPECT_EQ(f.ladder.undos, 0);
  EXPECT_TRUE(f.ladder.log.contains("hide items"));
  f.cells.LinkRelease(0, kButtonLeft, 10, 50, 100, 100);
  EXPECT_EQ(f.program.Cell(3, 2), 128 | kArmLeft);
  EXPECT_EQ(f.editor.SelectedCell, 3 * 12 + 2);
  EXPECT_EQ(f.ladder.log.last(), "select 1 0");
}

TEST(CellMouse, LinkReleaseRefusalsNeitherRedrawNorReselect) {
  MouseFixture f;
  f.cells.LinkRelease(1, kButtonLeft, 50, 10, 100, 100);
  EXPECT_FALSE(f.ladder.log.contains("refresh 1"));
  EXPECT_EQ(f.ladder.undos, 0);
  f.runMode = true;
  f.ladder.log.clear();
  f.cells.LinkRelease(1, kButtonLeft, 10, 50, 100, 100);
  EXPECT_EQ(f.ladder.log, QStringList{"rung -1"});
}

// The swallowed press has to keep the pick, or the second would have nothing to place. Row 0 is
// I1's own toolbox row.
TEST(CellMouse, ElementLabelPressAfterAScrollIsSwallowed) {
  MouseFixture f;
  f.pick(I(1), 0);
  f.editor.CellClickGuard = true;
  f.cells.ElementLabelPress(kKindContact, 0, kButtonLeft);
  EXPECT_EQ(f.program.Cell(0, 0), 128);
  EXPECT_EQ(f.editor.PickedRow, 0);
  f.cells.ElementLabelPress(kKindContact, 0, kButtonLeft);
  EXPECT_EQ(f.program.Cell(0, 0), 73);
}

// Each key acts on what the previous ones left, so the order of calls matters. Q2's number code
// 211 marks its line: 1 at first, 0 after Shift+Delete, 1 again after Shift+Insert.
TEST(CellMouse, KeysOnCells) {
  ProgramBuilder b;
  b.line(0).contact(T(1)).coil(Q(1));
  b.line(1).contact(I(1)).coil(Q(2));
  MouseFixture f;
  f.program = b.build();
  f.cells.ContactClick(0, kButtonLeft);
  EXPECT_TRUE(f.cells.CellKeyDown(kKindContact, kKeyF4, 0));
  EXPECT_EQ(f.ladder.dialogs, std::vector<BlockDialog>{BlockDialog::Timer});
  EXPECT_TRUE(f.cells.CellKeyDown(kKindContact, kKeyF4, kAltBit));
  EXPECT_EQ(f.ladder.dialogs.size(), 1u);
  f.cells.CellKeyDown(kKindContact, kKeyDelete, kCtrlBit);
  EXPECT_EQ(f.program.Cell(0, 0), 128);
  f.cells.CellKeyDown(kKindContact, kKeyDelete, kShiftBit);
  EXPECT_EQ(f.program.Cell(0, kColCoilElement), 81 + 0) << "line 1 moved up";
  EXPECT_EQ(f.program.Cell(0, kColCoilNumber), 211);
  f.cells.CellKeyDown(kKindContact, kKeyInsert, kShiftBit);
  EXPECT_EQ(f.program.Cell(1, kColCoilNumber), 211);
  EXPECT_EQ(f.program.Cell(0, kColCoilElement), 128);
  f.cells.CellKeyDown(kKindContact, kKeyInsert, kShiftBit | kCtrlBit);
  EXPECT_EQ(f.program.Cell(2, kColCoilNumber), 128);

  f.program.Cell(1, 5) = 128 | 15;
  f.cells.LinkRelease(4, kButtonLeft, 0, 0, 100, 100);  // corner: selects the link only
  f.cells.CellKeyDown(kKindLink, kKeyDelete, kShiftBit);
  EXPECT_EQ(f.program.Cell(1, 5), 128);
  EXPECT_EQ(f.program.Cell(1, kColCoilNumber), 211) << "Shift+Delete on a link clears only the link";
}

// The press comes first because the menu handler gets only an item number and works on the
// selected cell. Item 2 on a C coil sets CoilDirection.
TEST(CellMouse, PopupItemsRunThroughTheCellMenuHandler) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(C(1));
  MouseFixture f;
  f.program = b.build();
  f.cells.CoilPress(0, kButtonLeft);
  f.cells.mnuEditProperties_Click(2);
  EXPECT_EQ(f.program.Cell(0, kColCoilMode), CoilDirection);
  EXPECT_EQ(f.ladder.checks, 1);
}

}  // namespace
}  // namespace mirvane::testing

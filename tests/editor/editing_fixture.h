#pragma once
// A program, an editor state and hooks that record what the editing operations
// ask of the windows, with a copy of the program at each undo step.

#include "editor/CellEditing.h"
#include "model/ProgramData.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvane::testing {

class RecordingHooks : public EditorHooks {
 public:
  explicit RecordingHooks(const ProgramData& p) : program_(p) {}

  void RecordUndoStep() override { undoSnapshots.push_back(program_); }
  void RefreshLadderScreen(bool check) override { refreshes.push_back(check); }
  void ScrollLadderTo(int topLine) override { scrolls.push_back(topLine); }
  void ToolboxPickCleared(int row) override { clearedRows.push_back(row); }
  void RefillToolboxComments() override { ++refills; }
  void BlockReset(ElementKind kind, int index) override { resets.push_back({kind, index}); }
  void OpenBlockDialog(const PropertiesTarget& t, bool modeless) override {
    dialogs.push_back(t);
    modelessFlags.push_back(modeless);
  }
  void RunProgramCheck() override { ++checks; }
  void RefreshErrorList() override { ++errorListRefreshes; }
  void ShowVisibleElementComments() override { ++commentRefreshes; }

  std::vector<ProgramData> undoSnapshots;
  std::vector<bool> refreshes;
  std::vector<int> scrolls;
  std::vector<int> clearedRows;
  int refills = 0;
  std::vector<std::pair<ElementKind, int>> resets;
  std::vector<PropertiesTarget> dialogs;
  std::vector<bool> modelessFlags;
  int checks = 0;
  int errorListRefreshes = 0;
  int commentRefreshes = 0;

 private:
  const ProgramData& program_;
};

struct EditingFixture {
  ProgramData program;
  EditorState editor;
  bool runMode = false;
  RecordingHooks hooks{program};
  EditContext ctx{program, editor, runMode, hooks};

  EditingFixture() = default;
  explicit EditingFixture(const ProgramData& start) : program(start) {}

  // The toolbox pick of element `e` as a row click leaves it.
  void pick(Element e, int toolboxClass) {
    editor.PickedRow = (e.number - 1) % 16;
    editor.PickedCode = e.noCode();
    editor.PickedNumber = e.numberCode();
    editor.ToolboxCategory = toolboxClass;
  }
  // A contact or coil cell selected as the click handlers leave it.
  void selectContact(int screenIndex) {
    editor.SelectedCellKind = kKindContact;
    editor.SelectedScreenIndex = screenIndex;
    editor.CoilCellSelected = 0;
    editor.SelectedLineStart = (editor.TopLine + screenIndex / 3) * kCellsPerLine;
    editor.SelectedCell = editor.SelectedLineStart + (screenIndex % 3) * 3;
  }
  void selectCoil(int row) {
    editor.SelectedCellKind = kKindCoil;
    editor.SelectedScreenIndex = row;
    editor.CoilCellSelected = 1;
    editor.SelectedLineStart = (editor.TopLine + row) * kCellsPerLine;
    editor.SelectedCell = editor.SelectedLineStart + kColCoilElement;
  }
  int16_t cell(int line, int column) const { return program.Cell(line, column); }
};

}  // namespace mirvane::testing

/*
 * Edits whole ladder lines in place: a line is removed or opened by shifting both LadderGrid and
 * LineComments, which have to move in step so that each comment stays with its cells. DeleteLine
 * and InsertLine take their line from SelectedLineStart and do nothing else around the edit. The
 * two command functions wrap them with the run-mode test, the undo step and the redraw, while
 * CutLine borrows the selection for one call. The remaining functions map cells to a properties
 * dialog or to a view position.
 */
#include "editor/LineOperations.h"

#include "editor/ClipboardText.h"
#include "editor/LadderNavigation.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <algorithm>

namespace mirvane {
namespace {

constexpr int kLastLine = kLadderLines - 1;
constexpr int kMessageLinesFull = 4224;

int SelectedLine(const EditContext& c) {
  // The clamp keeps the line valid for any SelectedLineStart, so the callers index the grid
  // without a test of their own.
  return std::clamp(c.editor.SelectedLineStart / kCellsPerLine, 0, kLastLine);
}

bool LineIsEmpty(const ProgramData& p, int line) {
  for (int col = 0; col < kCellsPerLine; ++col) {
    if (p.Cell(line, col) != kCellEmpty) return false;
  }
  return true;
}

}  // namespace

void DeleteLine(EditContext& c) {
  ProgramData& p = c.program;
  const int line = SelectedLine(c);
  const int s = line * kCellsPerLine;
  // Each position is looked at while the line is still there, so a block used
  // twice within this line keeps its parameters.
  for (int column : {0, 3, 6, kColCoilElement}) {
    c.editor.SelectedCell = s + column;
    ClearFunctionBlockIfUnused(c, s + column);
  }
  // A forward copy is right here because the target lies before the source. On the last line the
  // source range is empty and only the fill below has an effect.
  std::copy(p.LadderGrid.begin() + s + kCellsPerLine, p.LadderGrid.end(), p.LadderGrid.begin() + s);
  std::fill(p.LadderGrid.end() - kCellsPerLine, p.LadderGrid.end(), kCellEmpty);
  for (int k = line + 1; k < kLadderLines; ++k) p.LineComments[k - 1] = p.LineComments[k];
  p.LineComments[kLastLine].clear();
  for (int k = 0; k < 3; ++k) {
    int16_t& link = p.Cell(0, LinkColumn(k));
    link = static_cast<int16_t>(link & ~kArmUp);
  }
}

void InsertLine(EditContext& c) {
  ProgramData& p = c.program;
  const int line = SelectedLine(c);
  const int s = line * kCellsPerLine;
  // The ranges overlap and the target lies later, so the copy runs from the end; a forward copy
  // would repeat the selected line downwards. The old last line is overwritten, which is why
  // InsertLineCommand first makes sure that it is empty.
  std::copy_backward(p.LadderGrid.begin() + s, p.LadderGrid.end() - kCellsPerLine, p.LadderGrid.end());
  std::fill(p.LadderGrid.begin() + s, p.LadderGrid.begin() + s + kCellsPerLine, kCellEmpty);
  for (int k = kLastLine; k > line; --k) p.LineComments[k] = p.LineComments[k - 1];
  p.LineComments[line].clear();
}

QString CutLine(EditContext& c, int line) {
  const QString text = CopyLineToText(c.program, line, true);
  if (line < 0 || line >= kLadderLines) return text;
  // The removal works on the selected line and moves the selected cell over
  // the line's positions; both are the user's again afterwards.
  const int lineStart = c.editor.SelectedLineStart;
  const int selected = c.editor.SelectedCell;
  c.editor.SelectedLineStart = line * kCellsPerLine;
  DeleteLine(c);
  c.editor.SelectedLineStart = lineStart;
  c.editor.SelectedCell = selected;
  return text;
}

bool DeleteLineCommand(EditContext& c) {
  if (c.runMode) return false;
  // Recorded before the edit, so that the step holds the ladder as it was.
  c.hooks.RecordUndoStep();
  DeleteLine(c);
  c.hooks.RefreshLadderScreen(true);
  return true;
}

bool InsertLineCommand(EditContext& c, Prompts& prompts, int languageOffset) {
  if (c.runMode) return false;
  // Tested before the undo step is recorded, so a refused insert leaves no step behind that
  // changes nothing.
  if (!LineIsEmpty(c.program, kLastLine) || !c.program.LineComments[kLastLine].isEmpty()) {
    prompts.Message(ResText(kMessageLinesFull, languageOffset), PromptIcon::Information, PromptButtons::Ok);
    return false;
  }
  c.hooks.RecordUndoStep();
  InsertLine(c);
  c.hooks.RefreshLadderScreen(true);
  return true;
}

// The class and row numbers match the table in ToolboxClasses.cpp and have to be changed together
// with it. The index is filled in even when no dialog is found, so callers test `dialog`, not
// `index`. Code 84 with a number that decodes to 3 gives Timer, index 3, class 1 and 16 rows.
PropertiesTarget PropertiesTargetOf(int code, int number) {
  PropertiesTarget t;
  t.index = DecodeNumber(number);
  auto set = [&](BlockDialog d, int cls, int rows, int count) {
    // A number outside the kind's range names no block: nothing to open.
    if (t.index < 0 || t.index >= count) return;
    t.dialog = d;
    t.toolboxClass = cls;
    t.toolboxRows = rows;
  };
  switch (code) {
    case 65: case 91: set(BlockDialog::Analog, 4, 12, kAnalogs); break;
    case 67: case 93: set(BlockDialog::Counter, 2, 16, kCounters); break;
    case 72: case 98: set(BlockDialog::HourMeter, 11, 4, kHourMeters); break;
    case 80: case 106: set(BlockDialog::Compare, 10, 16, kCompares); break;
    case 84: case 110: set(BlockDialog::Timer, 1, 16, kTimers); break;
    case 88: case 114: set(BlockDialog::SoftText, 9, 16, kSoftTexts); break;
    case kTimeSwitchNo: case kTimeSwitchNc: set(BlockDialog::TimeSwitch, 5, 16, kTimeSwitches); break;
    default: break;
  }
  return t;
}

void ShowElementProperties(EditContext& c) {
  const int cell = c.editor.SelectedCell;
  if (cell >= 0 && cell + 1 < kLadderCells) {
    const PropertiesTarget t = PropertiesTargetOf(c.program.LadderGrid[cell], c.program.LadderGrid[cell + 1]);
    if (t.dialog != BlockDialog::None) {
      c.hooks.OpenBlockDialog(t, c.runMode);
      // The toolbox is refilled only if it shows the class just edited. CommentFillActive is up
      // for exactly the length of the refill.
      if (!c.runMode && c.editor.ToolboxCategory == t.toolboxClass) {
        c.editor.CommentFillActive = true;
        c.hooks.RefillToolboxComments();
        c.editor.CommentFillActive = false;
      }
    }
  }
  // These three run even when the cell is out of range or has no dialog.
  c.hooks.RunProgramCheck();
  c.hooks.RefreshErrorList();
  c.hooks.ShowVisibleElementComments();
}

// Searches the cells from the bottom up, so the first hit decides: a last filled line with index 7
// gives 8.
int LastUsedLine(const ProgramData& p) {
  for (int line = kLastLine; line >= 0; --line) {
    if (!LineIsEmpty(p, line)) return line + 1;
  }
  return 0;
}

std::optional<GoToTarget> GoToCellTarget(int cell, int topLine) {
  if (cell < 0 || cell > kLadderCells - 2) return std::nullopt;
  // No value from TopLineToShow means that the view can stay, so the present top line is used.
  const int top = TopLineToShow(cell / kCellsPerLine, topLine).value_or(topLine);
  const std::optional<ScreenCell> shown = ScreenCellOfSelection(cell, top);
  if (!shown) return std::nullopt;  // never: the line is in view at `top`
  return GoToTarget{top, shown->kind, shown->index};
}

}  // namespace mirvane

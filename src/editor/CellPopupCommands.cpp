/*
 * Turns a click on a popup item into an edit of the selected ladder cell in two stages. A lookup
 * that touches no state maps the cell set, the item number and the coil letter to a PopupAction,
 * and Carry then performs that action through the editing functions, the undo hook and the popup's
 * check marks. RunPopupItem ties the stages together: it saves the selection, reads the letter
 * from the grid, runs the action, rechecks and redraws for coil cells, and then restores the
 * selection.
 */
#include "editor/CellPopupCommands.h"

#include "editor/LineOperations.h"
#include "model/ProgramOps.h"


namespace mirvane {
namespace {

enum class CoilGroup { None, Counter, HourMeter, Relay, Output, TimerOrText, Empty };

// Coil letters are character codes: 67 is C, 72 is H, 77 is M, 81 is Q, 84 is T and 88 is X. A
// letter that falls to None matches no test in CoilAction, so its items do nothing.
CoilGroup GroupOf(int letter) {
  switch (letter) {
    case 67: return CoilGroup::Counter;
    case 72: return CoilGroup::HourMeter;
    case 77: return CoilGroup::Relay;
    case 81: case 85: case 86: case 87: return CoilGroup::Output;
    case 84: case 88: return CoilGroup::TimerOrText;
    case kCellEmpty: return CoilGroup::Empty;
    default: return CoilGroup::None;
  }
}

PopupAction Verb(PopupVerb v) { return PopupAction{v}; }

PopupAction Mode(int16_t mode) { return PopupAction{PopupVerb::SetMode, mode}; }

// An output mode item: its own tick, the other three of items 0..3 cleared.
PopupAction OutputMode(int16_t mode, int item) { return PopupAction{PopupVerb::SetMode, mode, item, 0, 3}; }

PopupAction ContactAction(int item) {
  switch (item) {
    case 0: return Verb(PopupVerb::SetNormallyOpen);
    case 1: return Verb(PopupVerb::SetNormallyClosed);
    case 3: return Verb(PopupVerb::DeleteElement);
    case 4: return Verb(PopupVerb::SetConnection);
    case 6: return Verb(PopupVerb::DeleteLine);
    case 7: return Verb(PopupVerb::InsertLine);
    case 9: return Verb(PopupVerb::Properties);
    default: return {};
  }
}

// One item number stands for different commands in different groups: item 5 deletes the element of
// an output, deletes the line of a timer or text, and does nothing for a counter. A pair without a
// match breaks out of the switch to the empty action.
PopupAction CoilAction(int item, CoilGroup g) {
  using G = CoilGroup;
  const bool ch = g == G::Counter || g == G::HourMeter;
  const bool out = g == G::Output;
  const bool tx = g == G::TimerOrText;
  switch (item) {
    case 0:
      if (g == G::Counter) return Mode(CoilCount);
      if (g == G::HourMeter) return Mode(CoilEnable);
      if (out || g == G::Relay) return OutputMode(CoilContactor, 0);
      if (tx) return Mode(CoilTrigger);
      if (g == G::Empty) return Verb(PopupVerb::DeleteLine);
      break;
    case 1:
      if (ch || tx) return Mode(CoilReset);
      if (out) return OutputMode(CoilImpulse, 1);
      if (g == G::Empty) return Verb(PopupVerb::InsertLine);
      break;
    case 2:
      if (g == G::Counter) return Mode(CoilDirection);
      if (g == G::HourMeter) return Mode(CoilResetAll);
      if (out) return OutputMode(CoilSet, 2);
      break;
    case 3:
      if (out) return OutputMode(CoilReset, 3);
      if (tx) return Verb(PopupVerb::DeleteElement);
      break;
    case 4:
      if (ch) return Verb(PopupVerb::DeleteElement);
      break;
    case 5:
      if (out) return Verb(PopupVerb::DeleteElement);
      if (tx) return Verb(PopupVerb::DeleteLine);
      break;
    case 6:
      if (ch) return Verb(PopupVerb::DeleteLine);
      if (tx) return Verb(PopupVerb::InsertLine);
      break;
    case 7:
      if (ch) return Verb(PopupVerb::InsertLine);
      if (out) return Verb(PopupVerb::DeleteLine);
      break;
    case 8:
      if (out) return Verb(PopupVerb::InsertLine);
      if (tx) return Verb(PopupVerb::Properties);
      break;
    case 9:
      if (ch) return Verb(PopupVerb::Properties);
      break;
    case 10:
      if (g == G::Relay) {
        // Mode leaves the untick range at 0..-1, which is empty, so here the clearing is done
        // through untickRetentive alone.
        PopupAction a = Mode(CoilContactor);
        a.tickItem = 10;
        a.untickRetentive = true;
        return a;
      }
      break;
    case 15:
      if (g == G::Relay) return Verb(PopupVerb::DeleteElement);
      break;
    case 17:
      if (g == G::Relay) return Verb(PopupVerb::DeleteLine);
      break;
    case 18:
      if (g == G::Relay) return Verb(PopupVerb::InsertLine);
      break;
    default:
      break;
  }
  return {};
}

void Carry(EditContext& c, PopupHooks& ui, Prompts& prompts, int languageOffset, const PopupAction& a) {
  switch (a.verb) {
    case PopupVerb::Nothing:
      break;
    case PopupVerb::SetNormallyOpen:
      c.hooks.RecordUndoStep();
      SetNormallyOpen(c);
      break;
    case PopupVerb::SetNormallyClosed:
      c.hooks.RecordUndoStep();
      SetNormallyClosed(c);
      break;
    case PopupVerb::DeleteElement:
      DeleteElement(c);
      break;
    case PopupVerb::SetConnection:
      c.hooks.RecordUndoStep();
      SetConnection(c);
      break;
    case PopupVerb::DeleteLine:
      DeleteLineCommand(c);
      ui.SelectRung(-1);
      break;
    case PopupVerb::InsertLine:
      InsertLineCommand(c, prompts, languageOffset);
      ui.SelectRung(-1);
      break;
    case PopupVerb::Properties:
      ShowElementProperties(c);
      break;
    case PopupVerb::SetMode: {
      const int modeCell = c.editor.SelectedCell - 1;
      // The mode is stored one cell before the selected letter. Selected cell 0 gives -1 and is
      // refused before the undo step, so a rejected click records nothing.
      if (modeCell < 0 || modeCell >= kLadderCells) break;
      c.hooks.RecordUndoStep();
      c.program.LadderGrid[static_cast<size_t>(modeCell)] = a.mode;
      // With the range 0..3 and tickItem 2, items 0, 1 and 3 are cleared here and item 2 is ticked
      // below.
      for (int i = a.untickFirst; i <= a.untickLast; ++i) {
        if (i != a.tickItem) ui.SetPopupItemChecked(i, false);
      }
      if (a.untickRetentive) ui.UncheckRetentiveItems();
      if (a.tickItem >= 0) ui.SetPopupItemChecked(a.tickItem, true);
      break;
    }
  }
}

}  // namespace

PopupAction PopupActionFor(int coilCellSelected, int item, int coilLetter) {
  if (coilCellSelected == 0) return ContactAction(item);
  if (coilCellSelected == 1) return CoilAction(item, GroupOf(coilLetter));
  return {};
}

void RunPopupItem(EditContext& c, PopupHooks& ui, Prompts& prompts, int languageOffset, int item) {
  ui.SaveSelection();
  const int selected = c.editor.SelectedCell;
  // A selection outside the grid reads as an empty cell, so a click in the coil set then falls
  // into the Empty group, where item 0 deletes a line and item 1 inserts one.
  const int letter = selected >= 0 && selected < kLadderCells ? c.program.LadderGrid[static_cast<size_t>(selected)]
                                                               : kCellEmpty;
  const int set = c.editor.CoilCellSelected;
  if (set == 0 || set == 1) {
    Carry(c, ui, prompts, languageOffset, PopupActionFor(set, item, letter));
    // This runs for the coil set even when the item mapped to Nothing.
    if (set == 1) {
      c.hooks.RunProgramCheck();
      c.hooks.RefreshErrorList();
      c.hooks.RefreshLadderScreen(true);
    }
  }
  ui.RestoreSelection();
  UpdateBlockUsedFlags(c.program);
}

}  // namespace mirvane

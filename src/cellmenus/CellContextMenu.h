#pragma once
// The cell items of the Edit menu, which is also the right-click menu of a
// ladder cell: 19 items mnuEditProperties(0..18) and the three retentive
// sub-menus of an M coil, rebuilt for the selected cell. Works on the
// command state only; the main window mirrors it into its one QMenu.

#include "model/ProgramData.h"

#include <QString>

namespace mirvane {

class CommandSet;

// What the rebuild reads.
struct CellMenuInput {
  const ProgramData& program;
  int selectedCell = 0;       // a contact's code cell or a coil's letter cell
  int coilCellSelected = 0;   // 1 coil, 0 contact, anything else: no builder
  bool runMode = false;
  int languageOffset = 0;
};

// ShowCellContextMenu: resets items 0..9, shows the separator before the
// items, gives Cut, Copy and Paste their element captions (and makes them act
// on the element again), enables them (not during a run) and runs the
// contact or the coil builder.
void ShowCellContextMenu(CommandSet& c, const CellMenuInput& in);

// Whether the cell items last built are those of the cell selected now (the
// same cell, holding the same kind of element, or a line for the line items).
// An item chosen when they are not is not carried out.
bool CellItemsFitSelection(const CommandSet& c, const CellMenuInput& now);

void BuildContactContextMenu(CommandSet& c, const CellMenuInput& in);
void BuildCoilContextMenu(CommandSet& c, const CellMenuInput& in);

// Ticks Normally Open (item 0) or Normally Closed (item 1) for an element code.
void CheckNoNcMenu(CommandSet& c, int code);

// The menu of the line-number bar: every cell item hidden but Line Delete (6)
// and Line Insert (7), and the line captions of Cut, Copy and Paste, which
// then act on the selected line. The caller enables the clipboard commands.
void ShowLinePopupItems(CommandSet& c, int languageOffset);

// Element captions of Cut, Copy and Paste in a language.
struct ClipboardCaptions {
  QString cut, copy, paste;
};
ClipboardCaptions ElementClipboardCaptions(int languageOffset);
ClipboardCaptions LineClipboardCaptions(int languageOffset);

}  // namespace mirvane

#pragma once
// Whole-line edits, the properties command and the navigation helpers of the
// ladder editor.

#include "editor/CellEditing.h"

#include <optional>

namespace mirvane {

class Prompts;

// The bare grid operations on the line at SelectedLineStart (no undo, no redraw).
// DeleteLine also clears the blocks whose last use goes with the line.
void DeleteLine(EditContext& c);
void InsertLine(EditContext& c);

// A line cut: the clipboard text of `line`, then the line taken out (the
// lines below move up and the last line is freed). Its cells are already
// empty when it goes, so its blocks keep their parameters for a paste.
QString CutLine(EditContext& c, int line);

// The commands: refused while running; undo step, the operation, a redraw with
// the check. Insert is refused with string 4224 when line 249 holds anything
// (cells or a comment, which would otherwise be lost). True when carried out.
bool DeleteLineCommand(EditContext& c);
bool InsertLineCommand(EditContext& c, Prompts& prompts, int languageOffset);

// The dialog of an element code and number cell; dialog None for codes without one.
PropertiesTarget PropertiesTargetOf(int code, int number);

// Opens the dialog of the element at SelectedCell (when it has one), then runs
// the check, refreshes the error list and the comment labels.
void ShowElementProperties(EditContext& c);

// 1-based number of the last line holding anything, 0 for an empty ladder.
int LastUsedLine(const ProgramData& p);

// Where GoToCell puts the view and which picture it selects.
struct GoToTarget {
  int topLine;
  int kind;     // kKindContact, kKindLink or kKindCoil
  int picture;  // contact or link 0..29, coil 0..9
  friend bool operator==(const GoToTarget&, const GoToTarget&) = default;
};
// nullopt for a cell outside 0..2998.
std::optional<GoToTarget> GoToCellTarget(int cell, int topLine);

}  // namespace mirvane

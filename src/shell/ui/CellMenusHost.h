#pragma once
// Wires the clipboard text, Find, the cell menus and the comments dialog
// into the main window and the ladder window.

#include "cellmenus/CellContextMenu.h"

namespace mirvane {

class Form1;
class frmMain;
struct AppContext;
class CommandSet;

void InstallCellMenus(frmMain& main, AppContext& ctx, Form1* ladder);

// What the cell items are built from: the editor's selected cell.
CellMenuInput CellMenuInputOf(const AppContext& ctx);

// Rebuilds the cell items of the Edit menu for the editor's selected cell.
void ShowCellContextMenu(CommandSet& commands, const AppContext& ctx);

}  // namespace mirvane

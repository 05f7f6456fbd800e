#pragma once
// Puts the editing into the windows: the function toolbox as the main
// window's MDI child, the cell events of the ladder window (press, release,
// click, double click, keys, cursor), the cell popup's items and
// print-footer mode.

namespace mirvane {

class Form1;
class FunctionToolbox;
class frmMain;
struct AppContext;

FunctionToolbox* InstallLadderEditing(frmMain& main, AppContext& ctx, Form1& ladder);

}  // namespace mirvane

#pragma once
// Puts the ladder window into the main window: hosts it as the MDI child and
// connects what it announces (activation, the line-number bar's menu, dropped
// files, the check it asks for) to the main window's commands and menus.

namespace mirvane {

class Form1;
class frmMain;
struct AppContext;

Form1* InstallLadderWindow(frmMain& main, AppContext& ctx);

}  // namespace mirvane

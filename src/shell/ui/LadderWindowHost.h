#pragma once
// Puts the ladder window into the main window: hosts it as the MDI child,
// fills the main window's editor services with its operations and gives it
// what it asks of the main window (symbol style, Edit menu, commands).

namespace mirvane {

class Form1;
class frmMain;
struct AppContext;

Form1* InstallLadderWindow(frmMain& main, AppContext& ctx);

}  // namespace mirvane

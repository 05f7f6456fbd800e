#pragma once
// The program's start: settings, main window, splash, program, child windows.

namespace mirvane {

class frmMain;
class Prompts;
struct AppContext;

// The ladder window, the toolbox, the cell menus and the error list, wired into
// the main window and arranged, with the first contact selected. Tests build
// the main window through this too, so they drive what the program runs.
void InstallChildWindows(frmMain& w, AppContext& ctx);

// The language question of a first run, the process's code page set for the
// language, then the main window shown with the splash over it; returns when
// the splash has closed.
void ShowMainWindowWithSplash(frmMain& w, AppContext& ctx, Prompts& prompts);

// Runs the whole program; returns the exit code.
int RunMirvane(int argc, char** argv);

}  // namespace mirvane

#pragma once
// The program's start: settings, main window, splash, program, child windows.

#include "platform/UsbBridgeEnumerator.h"

#include <QString>

#include <memory>

namespace mirvane {

class frmMain;
class Prompts;
struct AppContext;

// The ladder window, the toolbox, the cell menus and the error list, wired into
// the main window and arranged, with the first contact selected. Tests build
// the main window through this too, so they drive what the program runs.
void InstallChildWindows(frmMain& w, AppContext& ctx);

// The language question of a first run, Qt's own texts and the process's code
// page set for the language, then the main window shown with the splash over
// it; returns when the splash has closed.
void ShowMainWindowWithSplash(frmMain& w, AppContext& ctx, Prompts& prompts);

// The program's start from the settings file to the idle main window: the
// settings read, the main window with its device link, the command-line
// program taken, the language question and the splash, the start-up program
// and the child windows. Null when the command-line program is open in
// another instance ("File already Opened!" was shown): the program ends.
// `usb`: the USB bridge lookup (the system's when null).
std::unique_ptr<frmMain> StartMainWindow(AppContext& ctx, Prompts& prompts, const QString& commandLineFile,
                                         std::unique_ptr<UsbBridgeEnumerator> usb = nullptr);

// Runs the whole program; returns the exit code.
int RunMirvane(int argc, char** argv);

}  // namespace mirvane

#pragma once
// The program's start: settings, main window, splash, program, child windows.

namespace mirvane {

// Runs the whole program; returns the exit code.
int RunMirvane(int argc, char** argv);

}  // namespace mirvane

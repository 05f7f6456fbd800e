#pragma once
// The program check and the compile on the application's live state: its
// program, settings, error list and compiled network.

namespace mirvane {

struct AppContext;

// Refills the application's error list from its program, in its language.
void RunProgramCheck(AppContext& app);

// The application's compile: its program into its network, the dump in the
// per-user writable folder, a failure shown. True when the compile succeeded.
bool CompileProgram(AppContext& app);

// The application's refusal gate: its program, network and error list.
bool WarnIfProgramHasErrors(AppContext& app);

}  // namespace mirvane

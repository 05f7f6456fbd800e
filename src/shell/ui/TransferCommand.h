#pragma once
// Transfer > Program and the toolbar's Transfer button of the main window, and
// File > Update Firmware.

namespace mirvane {

struct AppContext;
class frmMain;
class ShellLink;

void InstallTransferCommand(frmMain& main, AppContext& ctx, ShellLink& link);
// The command itself (also for tests): the Transfer dialog, modal over the main window.
void ShowProgramTransfer(frmMain& main, AppContext& ctx, ShellLink& link);
// File > Update Firmware: the question, then the firmware dialog over the main window's link.
void ShowFirmwareUpdateCommand(frmMain& main, AppContext& ctx, ShellLink& link);

}  // namespace mirvane

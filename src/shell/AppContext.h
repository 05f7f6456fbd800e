#pragma once
// The single live instance of each state struct, for the windows. Logic takes
// the structs it needs by reference, so tests make their own.

#include "check/ProgramErrorList.h"
#include "comm/LinkState.h"
#include "editor/EditorState.h"
#include "model/CompiledNetwork.h"
#include "model/FileHandling.h"
#include "model/ProgramData.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"
#include "runmode/RunClock.h"
#include "runmode/RunState.h"
#include "runmode/RunWindows.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <array>

namespace mirvane {

struct AppContext {
  // The program, its undo history and modified flag; changes go through it and are announced.
  ProgramDocument document;
  // The same program for windows that still change it in place and refresh
  // themselves (their changes are not announced).
  ProgramData& program = document.unannounced();
  Settings settings;
  EditorState editor;              // ladder selection, TopLine, toolbox pick
  ScaleFactors scale;  // window scale factors, set by the first windows that load
  ProgramErrorList ProgramErrors;  // rows of the last program check
  CompiledNetwork Network;         // as the last compile left it; read by runs
  LinkState Link;                  // flags and buffers of the device link
  RunState Run;                    // signal image and block run values of the current or last run
  SystemRunClock Clock;            // the run clock; ClockBase is the start-up date
  bool RunMode = false;
  bool StopRequest = false;
  bool MonitorActive = false;      // the device run's loop reads the device
  bool DeviceLinkOpen = false;     // a device run holds the link open
  RunWindowList RunWindows;        // windows that follow a run (block dialogs, Parameters, device screen)
  FileSession Files;               // the open program's file, lock and command-line file
  ClassUndoRedo& Undo = document.history();  // undo and redo snapshots of the open program

  // Noted once at start-up.
  QDate ClockBase;                  // today's date when the program started
  QChar DecimalSeparator = u'.';    // the locale's separator between units and tenths

  // Layout: hiding the toolbox widens the ladder window.
  bool WidenEditor = true;

  // Flags the main window's timers set.
  bool PrintWait = false;           // print pacing: cleared by the print timer's tick

  // Remembered choices of the daylight-saving dialog, "0" each at start and on File > New.
  std::array<QString, 15> DstDialogState;
};

}  // namespace mirvane

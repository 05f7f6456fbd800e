#pragma once
// Start-up and shut-down decisions of the main window that need no window:
// the stored window position and symbol style, the version text, the close
// request, File > New's save question, and the placement of the child windows.

#include "model/FileHandling.h"

#include <QRect>
#include <QString>

#include <functional>

namespace mirvane {

class Prompts;

// Error numbers of the program file operations (kSaveDone, kSaveCancelled ...)
// live with SaveProgramFile.

// ---- Registry values (sections "Settings" and "Startup") ----

struct MainWindowPlacement {  // twips
  double left = 1000;
  double top = 1000;
  double width = 6500;
  double height = 6500;
};

// Missing, unreadable, non-finite or out-of-range values (a position beyond
// 16777215 px either way, a size not within 1..16777215 px) fall back to their
// defaults one by one, so a damaged entry never keeps the program from starting.
MainWindowPlacement ReadMainWindowPlacement();
void WriteMainWindowPlacement(const MainWindowPlacement& p);

// The stored symbol style 0..2; anything else (missing, not a number, out of range) is 0.
int ReadViewMode();
void WriteViewMode(int mode);

// ---- Version ----

// major.minor.revision without leading zeros ("3.00.0001" -> "3.0.1").
QString AppVersion();
// String 116, a blank, the version and string 117: the splash/About label and
// the last part of the per-user folder name.
QString VersionText(int languageOffset);

// ---- Closing ----

// The steps a close takes on the main window.
class CloseHooks {
 public:
  virtual ~CloseHooks() = default;
  virtual void StopRun() = 0;        // Simulation > Stop
  virtual int SaveProgram() = 0;     // SaveProgramFile(false): kSaveDone, kSaveCancelled or an error
  virtual void WriteExitCopy() = 0;  // def.txt
};

enum class CloseDecision {
  Cancel,             // the program keeps running
  CloseAfterRun,      // the run was asked to stop; close again once its loop has returned
  Close,              // accepted; def.txt written
  CloseWithoutCopy,   // accepted after "No" to saving; def.txt not written
};

// The close request of the main window. A failed save cancels the close so
// unsaved work is not thrown away behind an error message.
CloseDecision QueryClose(bool runMode, bool programModified, int languageOffset, Prompts& prompts,
                         CloseHooks& hooks);

// File > New's save question: true when New may go on (saved, or the user said No).
bool ConfirmDiscardForNew(bool programModified, int languageOffset, Prompts& prompts,
                          const std::function<int()>& saveProgram);

// ---- Child window placement (twips) ----

struct ChildWindowLayout {
  QRect ladder;
  QRect toolbox;
  QPoint errorList;
};

// mainWidth/mainHeight: the main window's outer size; innerWidth: its client
// width; toolboxBarWidth: the width of the toolbox's class bar.
ChildWindowLayout ComputeChildWindowLayout(int mainWidth, int mainHeight, int statusBarHeight, int innerWidth,
                                           int toolboxBarWidth);

// "Mirvane      ( Untitled.kw6 )  (  )": six blanks before the first group, two between.
QString MainWindowCaption(const QString& programTitle, const QString& programPath);

}  // namespace mirvane

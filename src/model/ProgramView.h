#pragma once
// What the program's file and undo handling asks of the windows. The shell
// implements it; every step has a harmless default, so the logic runs (and is
// tested) without any window.

#include <QString>

namespace mirvane {

class ProgramView {
 public:
  virtual ~ProgramView() = default;

  // Shows the features of the program's DeviceModelIndex (ModelSelectionFor).
  virtual void ApplyModelSelection() {}
  // Redraws the visible ladder; with `check` also runs the program check
  // (which renews the used flags).
  virtual void RefreshLadderScreen(bool check) { (void)check; }
  // The main window caption (ProgramCaption).
  virtual void SetCaption(const QString& caption) { (void)caption; }
  // The ladder area is disabled while Open runs and enabled again 750 ms after
  // it ends (StartReenableTimer), or at once when Open stops early.
  virtual void SetLadderAreaEnabled(bool enabled) { (void)enabled; }
  virtual void StartReenableTimer() {}
  // After an open (also one refused by the lock): toolbox module 0, the
  // toolbox activated, line-number buttons released, cell 0 selected and
  // clicked, line 0 on top, the daylight-saving dialog's choices reset.
  virtual void ProgramOpened() {}
  // After a new program: toolbox module 0, line 0 on top, the program check,
  // line-number buttons released.
  virtual void ProgramRenewed() {}
  // The Undo and Redo menu items and toolbar buttons.
  virtual void SetUndoRedoCommands(bool undoEnabled, bool redoEnabled) {
    (void)undoEnabled;
    (void)redoEnabled;
  }
  // The run state that clearing a program resets (auxiliary relays off,
  // counter and hour-meter run values 0).
  virtual void ResetRunState() {}
};

}  // namespace mirvane

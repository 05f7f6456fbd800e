#pragma once
// The steps of opening and renewing a program that belong to the windows
// (what the program itself became, the program document announces). The
// shell implements it; every step has a harmless default, so the logic runs
// (and is tested) without any window.

#include <QString>

namespace mirvane {

class ProgramView {
 public:
  virtual ~ProgramView() = default;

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
  // The run state that clearing a program resets (auxiliary relays off,
  // counter and hour-meter run values 0).
  virtual void ResetRunState() {}
};

}  // namespace mirvane

#pragma once
// The open and save dialogs the program shows (Qt's own), installed for one
// test in place of the scripted ones; the previous dialogs come back after.

#include "platform/FileDialogs.h"
#include "platform/ui/QtFileDialogs.h"

namespace mirvane::test {

class ScopedQtFileDialogs {
 public:
  ScopedQtFileDialogs() : previous_(&AppFileDialogs()) { SetAppFileDialogs(&dialogs_); }
  ~ScopedQtFileDialogs() { SetAppFileDialogs(previous_); }
  ScopedQtFileDialogs(const ScopedQtFileDialogs&) = delete;
  ScopedQtFileDialogs& operator=(const ScopedQtFileDialogs&) = delete;

 private:
  QtFileDialogs dialogs_;
  FileDialogs* previous_;
};

}  // namespace mirvane::test

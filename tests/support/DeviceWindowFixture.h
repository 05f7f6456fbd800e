#pragma once
// What a window test of the device link holds: the short timing, a folder of
// its own, the device emulator, scripted prompts, the program's state, the
// main window and its link, and an owner for the polls that act on modal
// windows (destroyed first, so no poll outlives the window).

#include "comm/LinkFixture.h"
#include "shell/AppContext.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "support/WindowPolling.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace mirvane::test {

struct DeviceWindowFixture {
  template <class W>
  void OnWindow(std::function<void(W*)> act) { test::OnWindow<W>(pollOwner.get(), std::move(act)); }

  TimingProfile timing = ShortTiming();
  QTemporaryDir dir;
  DeviceEmulator emu;
  ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  ShellLink* link = nullptr;
  std::unique_ptr<QObject> pollOwner = std::make_unique<QObject>();
};

}  // namespace mirvane::test

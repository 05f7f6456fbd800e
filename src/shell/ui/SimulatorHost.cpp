/*
 * Runs the device simulator window against a simulation library, with an image file as the medium
 * between them. Opening packs the program, gives the library the file's path and starts both
 * sides' timers. Closing stops them, reads the file back into the document and deletes it. The
 * main window's edit commands stay off from the start of loading until the window closes or the
 * opening fails, and imagePath_ links the two ends.
 */
#include "shell/ui/SimulatorHost.h"

#include "check/Compiler.h"
#include "model/NetworkSplit.h"
#include "model/UndoRedo.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "shell/AppChecks.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "simulator/QuendraLibrary.h"
#include "simulator/SimulatorReadBack.h"
#include "transfer/ProgramImage.h"

#include <QFile>
#include <QThread>
#include <QTimer>

namespace mirvane {

SimulatorHost::SimulatorHost(frmMain& main, AppContext& ctx, SimulationLibraries* libraries)
    : QObject(&main), main_(main), ctx_(ctx), libs_(libraries) {
  setObjectName(QStringLiteral("SimulatorHost"));
}

SimulatorHost::~SimulatorHost() {
  if (window_) {
    // The callback holds this host, so it is cleared before the deletion: nothing the window does
    // while it goes can then call Close on a half-destroyed host.
    window_->onClose = nullptr;
    delete window_;
  }
}

SimulationLibrary& SimulatorHost::Library() {
  // Our own library is built when the simulator first opens: nothing before needs it.
  if (!libs_) {
    own_ = std::make_unique<QuendraLibraries>();
    libs_ = own_.get();
  }
  // The variant is chosen from the program's device model at each call, so a later call can return
  // a different library.
  return libs_->Library(SimVariantOf(ctx_.program.DeviceModelIndex));
}

void SimulatorHost::Wait() const {
  // The library's file hand-over: a blocking pause, as long as the profile says.
  if (Timing().SimLibraryWaitMs > 0) QThread::msleep(static_cast<unsigned long>(Timing().SimLibraryWaitMs));
}

void SimulatorHost::mnuOptionDevSim_Click() {
  CompiledNetwork scratch;
  const bool hasNetworks = FindNumBlocksUsed(ctx_.program, scratch);
  // This comes before the test for an open window, so program errors end the command without
  // raising that window. A program without networks skips the error check.
  if (hasNetworks && WarnIfProgramHasErrors(ctx_)) return;
  if (window_) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  auto* w = new frmDevSimulation(ctx_.program.DeviceModelIndex, ctx_.program.ExtModuleSelected, Library(),
                                 ctx_.settings.LanguageOffset);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Set before Load, because FailOpen deletes the window through this pointer. After a failed
  // Load, w is dangling and must not be touched.
  window_ = w;
  if (!Load(*w)) return;
  w->onClose = [this, w] { Close(*w); };
  if (showMaximized) w->showMaximized();
  else w->show();
  w->canvas()->setFocus();
}

// Ends a failed Load and destroys the window that w refers to, so the caller has to return at once
// without using w again.
void SimulatorHost::FailOpen(const QString& why, frmDevSimulation& w) {
  w.simulation().StopTimers();
  AppPrompts().Message(why, PromptIcon::Critical);
  main_.EnableEditMenus(true);
  // Load empties the path first, so a failure in packing removes nothing, while a failure in the
  // library removes the image.
  if (!imagePath_.isEmpty()) QFile::remove(imagePath_);
  w.onClose = nullptr;
  delete window_;  // never shown
}

bool SimulatorHost::Load(frmDevSimulation& w) {
  main_.EnableEditMenus(false);
  ProgramImage image;
  imagePath_.clear();
  const ImageResult packed = PackProgramImage(ctx_.program, image, false);
  if (!packed.ok) {
    FailOpen(packed.error, w);
    return false;
  }
  imagePath_ = SimulationImagePath(ctx_.program);
  Wait();
  SimulationLibrary& lib = Library();
  if (lib.InitialiseDLL(QFile::encodeName(imagePath_), SimBodyCode(ctx_.program.DeviceModelIndex)) != 0) {
    FailOpen(lib.LastError(), w);
    return false;
  }
  lib.StartDLLTimer();
  w.simulation().Start();
  return true;
}

void SimulatorHost::Close(frmDevSimulation& w) {
  w.simulation().StopTimers();
  // Taken from the window, not from Library(), which would choose by the device model of the
  // moment.
  SimulationLibrary& lib = w.simulation().Library();
  const bool ended = lib.EndDLLTimer() == 0;
  if (!ended) AppPrompts().Message(lib.LastError(), PromptIcon::Critical);
  Wait();
  main_.EnableEditMenus(true);
  if (!ended) return;  // the file stays for a look at what went wrong
  // In run mode the program is left alone and the file just goes. Otherwise a failed read-back
  // returns early and keeps the file.
  if (!ctx_.RunMode) {
    const SimReadBack back = ReadBackSimulationImage(imagePath_, ctx_.document.program());
    if (!back.ok) {
      AppPrompts().Message(back.error, PromptIcon::Critical);
      return;
    }
    if (back.changed) {
      // Parameters changed on the simulated device: one undo step, and the program counts as changed.
      ctx_.document.Edit(ctx_.editor.SelectedCell, [&](ProgramData& p) {
        p = back.program;
        // Set after the assignment, which would otherwise overwrite the flag with the one read
        // back.
        p.ProgramModified = true;
      });
    }
  }
  QFile::remove(imagePath_);
}

SimulatorHost* InstallDeviceSimulator(frmMain& main, AppContext& ctx, SimulationLibraries* libraries) {
  auto* host = new SimulatorHost(main, ctx, libraries);
  main.SetCommandHandler(CommandId::mnuOptionDevSim, [host] { host->mnuOptionDevSim_Click(); });
  return host;
}

SimulatorHost* MainSimulator(QWidget* main) {
  // The object name identifies the host: the class has no Q_OBJECT macro, so its type alone would
  // match any QObject child.
  return main ? main->findChild<SimulatorHost*>(QStringLiteral("SimulatorHost"), Qt::FindDirectChildrenOnly)
              : nullptr;
}

}  // namespace mirvane

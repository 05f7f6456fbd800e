/*
 * Opens the main window on folders under the test's own directory and closes it again; the two
 * functions pair up because the registry and application-data redirections apply beyond the
 * window.
 */
#include "support/RealMainWindow.h"

#include "model/FileHandling.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/ShellLink.h"
#include "shell/ui/frmMain.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "shell/ui/TransferCommand.h"

#include <QDir>

namespace mirvane::test {

std::unique_ptr<frmMain> OpenRealMainWindow(AppContext& ctx, const QTemporaryDir& dir, bool deviceLink) {
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  ctx.Files.AppFolder = dir.filePath("app");
  QDir().mkpath(ctx.Files.AppFolder);
  // The redirections and the application folder are in place before the window is built, so its
  // construction and Load() already work on them.
  auto w = std::make_unique<frmMain>(ctx);
  if (deviceLink)
    InstallTransferCommand(*w, ctx, *InstallShellLink(*w, ctx, std::make_unique<FakeUsbBridgeEnumerator>()));
  w->Load();
  w->resize(1280, 1000);
  w->show();
  ctx.document.Replace([&w](ProgramData& p) {
    FileContext fc = w->fileContext(p);
    LoadStartupProgram(fc);
  });
  InstallChildWindows(*w, ctx);
  return w;
}

void CloseRealMainWindow(std::unique_ptr<frmMain>& w) {
  // The window goes first, so its destruction still runs with the test's folders in effect.
  w.reset();
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

}  // namespace mirvane::test

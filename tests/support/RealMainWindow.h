#pragma once
// The real main window as the program starts it (services, start-up program,
// child windows), with the registry and the data folders inside `dir`.

#include <QTemporaryDir>

#include <memory>

namespace mirvane {
struct AppContext;
class frmMain;
}  // namespace mirvane

namespace mirvane::test {

// Shown at 1280 x 1000; pending events are left to the caller. With
// `deviceLink` the window also gets its device link (a USB bridge list of
// none, the settings file under `dir`) and Transfer > Program, as the program
// installs them.
std::unique_ptr<frmMain> OpenRealMainWindow(AppContext& ctx, const QTemporaryDir& dir, bool deviceLink = false);
// Destroys the window and lifts the folder redirections.
void CloseRealMainWindow(std::unique_ptr<frmMain>& w);

}  // namespace mirvane::test

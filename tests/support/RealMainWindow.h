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

// Shown at 1280 x 1000; pending events are left to the caller.
std::unique_ptr<frmMain> OpenRealMainWindow(AppContext& ctx, const QTemporaryDir& dir);
// Destroys the window and lifts the folder redirections.
void CloseRealMainWindow(std::unique_ptr<frmMain>& w);

}  // namespace mirvane::test

#pragma once
// Options > Device Simulator: the checks before the simulator opens, the
// hand-off of the program to the simulation library through the image file,
// and the close with the program read back.

#include "simulator/SimulationLibrary.h"
#include "simulator/ui/frmDevSimulation.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace mirvane {

class frmMain;
struct AppContext;

class SimulatorHost : public QObject {
 public:
  // `libraries` null: our own simulation library.
  SimulatorHost(frmMain& main, AppContext& ctx, SimulationLibraries* libraries = nullptr);
  ~SimulatorHost() override;

  // The menu command.
  void mnuOptionDevSim_Click();
  frmDevSimulation* window() const { return window_; }
  // Whether the last opening wanted the window shown maximised (tests show it normal).
  bool showMaximized = true;

 private:
  bool Load(frmDevSimulation& w);
  void Close(frmDevSimulation& w);
  void FailOpen(const QString& why, frmDevSimulation& w);
  SimulationLibrary& Library();
  void Wait() const;

  frmMain& main_;
  AppContext& ctx_;
  std::unique_ptr<SimulationLibraries> own_;
  SimulationLibraries* libs_;
  QPointer<frmDevSimulation> window_;
  QString imagePath_;
};

SimulatorHost* InstallDeviceSimulator(frmMain& main, AppContext& ctx, SimulationLibraries* libraries = nullptr);
SimulatorHost* MainSimulator(QWidget* main);

}  // namespace mirvane

#pragma once
// The Parameters window: six tabs of grids listing the used timers, counters,
// analog functions, time switches, compare counters and hour meters with
// their parameters; during a run the grid of the visible tab follows the
// run. A double click on a row opens that block's dialog.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"
#include "model/ProgramDocument.h"
#include "model/Settings.h"
#include "platform/WindowScaling.h"
#include "runmode/ParameterTexts.h"
#include "runmode/RunState.h"
#include "runmode/RunWindows.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace mirvane {

class CommandSet;

// The application state the Parameters window reads, filled by the main window.
struct ParametersContext {
  ProgramData& program;  // the used bits are brought up to date from the ladder
  ProgramDocument& document;
  const Settings& settings;
  const ScaleFactors& scale;
  const RunState& Run;
  const CompiledNetwork& Network;
  RunWindowList& RunWindows;  // the window follows a run
};

class run_parameters : public QWidget {
  Q_OBJECT

 public:
  run_parameters(const ParametersContext& ctx, CommandSet& commands, QWidget* owner);
  ~run_parameters() override;

  // The live columns of the visible tab; false (after its message) ends the run.
  bool ShowRunParameters();
  // Activate: the used bits from the ladder, then every grid filled again.
  void Activate();

  QTabWidget* tabs() const { return tabParameters; }
  QTableWidget* grid(int tab) const { return grids_[static_cast<size_t>(tab)]; }
  // Grid text of data row `row` (0-based) and grid column `column` (0 = the label).
  QString CellText(int tab, int row, int column) const;
  int RowCount(int tab) const;
  void SetCurrentTab(int tab);
  bool Loaded() const { return !unloaded_; }

  // Opens the dialog of block `block` of the kind of `tab` (not for hour meters).
  std::function<void(int tab, int block)> openBlockDialog;
  // Unload: the program check and the error list.
  std::function<void()> runProgramCheck;
  // The Close button gives the main window the focus first.
  std::function<void()> focusMain;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Fill(int tab);
  void ShowTab(int tab);
  void SetCell(int tab, int row, int column, const QString& text);
  void RowDoubleClicked(int tab, int row);
  void Unload();

  ParametersContext ctx_;
  CommandSet& commands_;
  QTabWidget* tabParameters = nullptr;
  std::array<QTableWidget*, kParameterTabs> grids_{};
  std::array<std::vector<int>, kParameterTabs> blocks_;  // block of each data row
  QPushButton* CloseButton = nullptr;
  RunWindowList::Handle runEntry_ = 0;
  bool filledForRun_ = false;
  bool unloaded_ = false;
};

// The open Parameters window of `main`, or null.
run_parameters* OpenParametersWindow(QWidget* main);

}  // namespace mirvane

#pragma once
// "Device clock": reads and sets the device's clock (also from the PC clock)
// and, in its lower half, the device's daylight-saving rule. Modal; while a
// command waits for the device only Stop can be used.

#include "platform/WindowScaling.h"
#include "utilities/DeviceClock.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTimeEdit;

namespace mirvane {

// What the dialog keeps between openings while the program runs: the rule's
// controls as they were left (nothing before the first close).
struct ClockDialogMemory {
  std::optional<DstRule> rule;
};

class frmClockSettings : public QDialog, private ClockDialogHost {
  Q_OBJECT
 public:
  frmClockSettings(UtilityLink& link, int languageOffset, ClockDialogMemory& memory,
                   const ScaleFactors* scale = nullptr, QWidget* parent = nullptr);
  ~frmClockSettings() override;

  void EnableControls(bool enabled) override;
  void DstControl_EnableDisable(bool enabled);
  bool busy() const { return busy_; }
  ClockCommands& commands() { return commands_; }

  void cmdReadClock_Click();
  void cmdSetClock_Click();
  void cmdSysClock_Click();
  void cmdSetSystemClock_Click();
  void CmdReadDst_Click();
  void CmdSetDst_Click();
  void StopButton_Click();

  QDateEdit* dtpDate = nullptr;
  QTimeEdit* dtpTime = nullptr;
  QPushButton* cmdSetClock = nullptr;
  QPushButton* cmdReadClock = nullptr;
  QPushButton* cmdSetSystemClock = nullptr;
  QPushButton* cmdSysClock = nullptr;
  QCheckBox* CheckDST = nullptr;
  QGroupBox* frmDst = nullptr;
  std::array<QComboBox*, 6> ComDSTDay{};
  std::array<QTimeEdit*, 2> DSTSelectByDay_Time{};
  QComboBox* cmbDSTOffHr = nullptr;
  QComboBox* cmbDSTOffMin = nullptr;
  QPushButton* CmdSetDst = nullptr;
  QPushButton* CmdReadDst = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* StopButton = nullptr;
  QPushButton* cmdClose = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QDate PickerDate() const override;
  QTime PickerTime() const override;
  void ShowClock(const QDate& date, const QTime& time) override;
  DstRule DstChoice() const override;
  void ShowDst(const DstRule& rule) override;
  void ShowRule(const DstRule& rule);
  void FillDstCombos();
  // Runs one command; a click that reaches us while one runs is dropped.
  void Run(void (*command)(ClockCommands&));
  void Unload();

  UtilityLink& u_;
  int lang_;
  ClockDialogMemory& memory_;
  ClockCommands commands_;
  bool busy_ = false;
  bool running_ = false;
  bool cursor_ = false;
  bool unloaded_ = false;
};

// Transfer > Device Clock: the dialog, modal over `parent`.
void ShowClockSettings(UtilityLink& link, int languageOffset, ClockDialogMemory& memory, const ScaleFactors* scale,
                       QWidget* parent);

}  // namespace mirvane

#pragma once
// The password panel of the Password Configuration window and of the device
// utilities window of the other models: Set Password and Remove Password
// open an Ok/Cancel entry with the New, Confirm and Old boxes of one or two
// password levels; Ok checks every box before it touches the device, then
// stops the device and writes the record once.

#include "utilities/DeviceCommandStart.h"
#include "utilities/PasswordEntry.h"

#include <QWidget>

#include <array>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirvane {

class PasswordPanel : public QWidget {
  Q_OBJECT
 public:
  PasswordPanel(UtilityLink& link, int languageOffset, QWidget* parent = nullptr);
  ~PasswordPanel() override;

  // The level question (frmPasswordSelection unless replaced, e.g. by a test).
  std::function<int(bool setting)> askLevel;
  // The host window's own controls off (false) and on again while a command runs.
  std::function<void(bool enabled)> enableHostControls;
  // Runs once the port test of Set Password has passed.
  std::function<void()> onSetPasswordStarted;

  bool EntryActive() const { return entryActive_; }
  bool Busy() const { return busy_; }
  // The level choice of the open entry (0 without levels).
  int LevelChoice() const { return entry_.Choice; }
  bool TwoColumns() const { return entryActive_ && entry_.TwoLevels && entry_.Choice == 3; }

  QLineEdit* Box(int box) const { return boxes_[static_cast<size_t>(box)]; }
  QLabel* BoxLabel(int box) const { return labels_[static_cast<size_t>(box)]; }
  QPushButton* SetPasswordButton() const { return set_; }
  QPushButton* RemovePasswordButton() const { return remove_; }
  QPushButton* OKPasswordButton() const { return ok_; }
  QPushButton* CancelPasswordButton() const { return cancel_; }

  void SetPasswordClicked() { OpenEntry(true); }
  void RemovePasswordClicked() { OpenEntry(false); }
  void OkClicked();
  void CancelClicked();
  // Drops an open entry and what it holds (the window closes).
  void DiscardEntry();

  void EnablePasswordControls(bool enabled);

 Q_SIGNALS:
  // The entry opened or closed, or its columns changed: the host relayouts.
  void EntryChanged();

 private:
  void OpenEntry(bool setting);
  void ShowPasswordEntry(bool show);
  void LayoutPasswordPanel();
  void SetBusy(bool busy);
  void Report(const EntryProblem& problem);
  void Inform(int id, bool warning);

  UtilityLink& u_;
  int lang_;
  bool entryActive_ = false;
  bool busy_ = false;
  int deviceType_ = -1;
  PasswordEntry entry_;
  DeviceConfigRecord current_;  // the record read when the entry opened; wiped when it closes
  QGridLayout* grid_ = nullptr;
  std::array<QLabel*, kPasswordBoxCount> labels_{};
  std::array<QLineEdit*, kPasswordBoxCount> boxes_{};
  QPushButton* set_;
  QPushButton* remove_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace mirvane

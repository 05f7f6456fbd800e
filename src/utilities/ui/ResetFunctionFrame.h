#pragma once
// "Password EN/DIS Reset Function": reads and configures which password the
// device's own Reset menu function asks for (devices 8..11).

#include "utilities/DeviceCommandStart.h"
#include "utilities/DeviceConfigRecord.h"

#include <QGroupBox>

#include <functional>

class QPushButton;
class QRadioButton;

namespace mirvane {

class ResetFunctionFrame : public QGroupBox {
  Q_OBJECT
 public:
  ResetFunctionFrame(UtilityLink& link, int languageOffset, QWidget* parent = nullptr);

  // The window's controls off (false) and on again around a command.
  std::function<void(bool enabled)> enableWindowControls;

  QRadioButton* radLevel1Password() const { return level1_; }
  QRadioButton* radLevel2Password() const { return level2_; }
  QRadioButton* radNoPassword() const { return none_; }
  QPushButton* btnRead() const { return read_; }
  QPushButton* btnOK() const { return configure_; }
  bool Busy() const { return busy_; }

  void ReadClicked();
  void ConfigureClicked();

 private:
  // The common start; true with the record read (busy still on).
  bool Start(DeviceConfigRecord& record);
  void SetBusy(bool busy);
  void Warn(int id);

  UtilityLink& u_;
  int lang_;
  bool busy_ = false;
  QRadioButton* level1_;
  QRadioButton* level2_;
  QRadioButton* none_;
  QPushButton* read_;
  QPushButton* configure_;
};

}  // namespace mirvane

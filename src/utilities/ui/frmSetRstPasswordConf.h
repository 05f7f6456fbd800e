#pragma once
// "Password Configuration": sets and removes the device's passwords, with the
// reset-function password frame and the Comm Port Settings and Close buttons.

#include "utilities/DeviceCommandStart.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;

namespace mirvane {

class PasswordPanel;
class ResetFunctionFrame;

class frmSetRstPasswordConf : public QDialog {
  Q_OBJECT
 public:
  frmSetRstPasswordConf(UtilityLink& link, int languageOffset, QWidget* parent = nullptr);

  PasswordPanel* Panel() const { return panel_; }
  QPushButton* cmdComPortSett() const { return comm_; }
  QPushButton* Command3() const { return close_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void EnableOwnControls(bool enabled);

  UtilityLink& u_;
  PasswordPanel* panel_;
  ResetFunctionFrame* reset_;
  QPushButton* comm_;
  QPushButton* close_;
  QHBoxLayout* top_;
};

}  // namespace mirvane

#pragma once
// "Device Utilities" of models 8..11: Configure Password opens the Password
// Configuration window; Device and Backlight mode groups; Comm Port Settings, Close.

#include "utilities/ui/DeviceUtilitiesBase.h"

namespace mirvane {

class frmDeviceUtilities : public DeviceUtilitiesBase {
  Q_OBJECT
 public:
  frmDeviceUtilities(UtilityLink& link, int deviceModelIndex, int languageOffset, QWidget* parent = nullptr);

  QPushButton* cmdSetRstPassConf() const { return configure_; }
  // Shows the Password Configuration window (replaceable by a test).
  std::function<void()> showPasswordConfiguration;

 protected:
  void EnableDeviceControls(bool enabled) override;

 private:
  QPushButton* configure_;
};

}  // namespace mirvane

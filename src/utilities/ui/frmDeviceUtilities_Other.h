#pragma once
// "Device Utilities" of the models other than 8..11: the password panel
// itself, then the Backlight mode group (models with a display) and the
// Device group. While a password entry is open the two groups are disabled.

#include "utilities/ui/DeviceUtilitiesBase.h"

namespace mirvane {

class PasswordPanel;

class frmDeviceUtilities_Other : public DeviceUtilitiesBase {
  Q_OBJECT
 public:
  frmDeviceUtilities_Other(UtilityLink& link, int deviceModelIndex, int languageOffset, QWidget* parent = nullptr);

  PasswordPanel* Panel() const { return panel_; }

 protected:
  void EnableDeviceControls(bool enabled) override;
  bool GroupsUsable() const override;
  void DiscardState() override;

 private:
  PasswordPanel* panel_;
};

}  // namespace mirvane

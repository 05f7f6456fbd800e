#pragma once
// The firmware update: which boot loader the device has, the checks before
// anything is erased, and the two update procedures (generation 1 from the
// unpacked image, generation 2 from the package's records).

#include "comm/LinkState.h"
#include "transfer/BootLink.h"
#include "transfer/FirmwarePackage.h"

#include <QString>

namespace mirvane {

// The update dialog's progress bar (1..768) and phase label.
class FirmwareUpdateHost {
 public:
  virtual ~FirmwareUpdateHost() = default;
  virtual void InitProgress() {}
  virtual void StepProgress() {}
  virtual void FillProgress() {}
  virtual void SetNote(const QString& text) { (void)text; }
};

struct FirmwareUpdateContext {
  BootLink& link;
  LinkState& state;
  FirmwarePackageState& package;
  QString imageFolder;        // where the unpacked generation-1 image lives
  int languageOffset = 0;
  bool ApplicationAnswered = false;
};

// Compatibility codes of both checks.
enum CompatCode : int { kCompatOk = 0, kCompatNotSupported = 1, kCompatOtherType = 2, kCompatVersion = 3, kCompatNoReply = 4 };

bool StartFirmwareUpdate(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);
int DetectFirmwareGeneration(FirmwareUpdateContext& ctx);
int BCL_Device_Compatibility_CheckFirmware(FirmwareUpdateContext& ctx);
int BCL_Device_Compatibility_CheckBoot(FirmwareUpdateContext& ctx, const CompatibilityBytes& bytes);
bool CompareFirmwareVersions(FirmwareUpdateContext& ctx);
int BCL_GetDeviceType(FirmwareUpdateContext& ctx);
bool ConfirmOverwrite(FirmwareUpdateContext& ctx);
bool EraseGen2(FirmwareUpdateContext& ctx);
bool UpdateFirmwareGen1(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);
bool UpdateFirmwareGen2(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);

// Start's gate: the device link's serial settings must be 9600 baud, no
// parity, 8 data bits, 1 stop bit (on TCP too); otherwise the message is shown.
bool CheckFirmwareLineSettings(const QString& settingsText);

// The link failure text of the link in use.
QString LinkFailureText(const LinkState& state);

}  // namespace mirvane

#pragma once
// The firmware update: which boot loader the device has, the checks before
// anything is erased, and the two update procedures (generation 1 from the
// unpacked image, generation 2 from the package's records).

#include "comm/LinkState.h"
#include "transfer/BootLink.h"
#include "transfer/FirmwarePackage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvane {

// The update dialog's progress bar (1..768) and phase label.
class FirmwareUpdateHost {
 public:
  virtual ~FirmwareUpdateHost() = default;
  virtual void InitProgress() {}
  virtual void StepProgress() {}
  virtual void FillProgress() {}
  virtual void SetNote(const QString& text) { (void)text; }
  // The header of the package Start read and checked, the one the update sends.
  virtual void ShowPackageHeader(const QString& version, const QString& buildDate) {
    (void)version;
    (void)buildDate;
  }
};

struct FirmwareUpdateContext {
  BootLink& link;
  LinkState& state;
  FirmwarePackageState& package;
  QString imageFolder;        // where the unpacked generation-1 image lives
  int languageOffset = 0;
  bool ApplicationAnswered = false;
  // Set when the package, read again at Start, failed its checks (unreadable,
  // damaged, a protocol level this program does not take): the message has
  // been shown and nothing went to the device.
  bool PackageRefused = false;
};

// Compatibility codes of both checks.
enum CompatCode : int { kCompatOk = 0, kCompatNotSupported = 1, kCompatOtherType = 2, kCompatVersion = 3, kCompatNoReply = 4 };

// Reads the package at `packagePath` once and checks it whole before the
// device is asked anything; everything the update sends (the compatibility
// bytes, the version it names, the image or the records) comes from those bytes.
bool StartFirmwareUpdate(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);
// The package as Start takes it: read once, refused with its message (and
// ctx.PackageRefused set) when it fails a check; otherwise ctx.package holds
// its compatibility bytes and version text and the host is shown its header.
std::optional<QByteArray> ReadPackageForUpdate(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host,
                                               const QString& packagePath);
int DetectFirmwareGeneration(FirmwareUpdateContext& ctx);
int BCL_Device_Compatibility_CheckFirmware(FirmwareUpdateContext& ctx);
int BCL_Device_Compatibility_CheckBoot(FirmwareUpdateContext& ctx, const CompatibilityBytes& bytes);
bool CompareFirmwareVersions(FirmwareUpdateContext& ctx);
int BCL_GetDeviceType(FirmwareUpdateContext& ctx);
bool ConfirmOverwrite(FirmwareUpdateContext& ctx);
bool EraseGen2(FirmwareUpdateContext& ctx);
// The two updates from a package already read and checked by ReadPackageForUpdate...
bool UpdateFirmwareGen1(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QByteArray& package);
bool UpdateFirmwareGen2(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QByteArray& package);
// ... and from the file, which they read and check first.
bool UpdateFirmwareGen1(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);
bool UpdateFirmwareGen2(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath);

// Start's gate: the device link's serial settings must be 9600 baud, no
// parity, 8 data bits, 1 stop bit (on TCP too); otherwise the message is shown.
bool CheckFirmwareLineSettings(const QString& settingsText);

// The link failure text of the link in use.
QString LinkFailureText(const LinkState& state);

}  // namespace mirvane

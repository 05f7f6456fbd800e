#include "transfer/FirmwareUpdate.h"

#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

namespace mirvane {
namespace {

constexpr int kGen1Start = 1024;
constexpr int kRegionSize = 32768;

const QString kCrlf = QStringLiteral("\r\n");
const QString kSeeHelp = QStringLiteral("See help for more detail.");

std::uint8_t U(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b.at(i)); }

// A box that sends the user to the help also offers its Help button.
void Error(const QString& text) {
  if (text.endsWith(QStringLiteral("See help for more detail.")))
    AppPrompts().MessageWithHelp(text, PromptIcon::Critical, PromptButtons::Ok, kProductTitle, kFirmwareHelpTopic);
  else
    AppPrompts().Message(text, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
}
void Plain(const QString& text) { AppPrompts().Message(text, PromptIcon::None, PromptButtons::Ok, kProductTitle); }

// After the link has shown a run-time error the update ends without a word more.
void Error(const FirmwareUpdateContext& ctx, const QString& text) {
  if (!ctx.link.ErrorShown()) Error(text);
}
void Plain(const FirmwareUpdateContext& ctx, const QString& text) {
  if (!ctx.link.ErrorShown()) Plain(text);
}

QString EraseFailedText() { return QStringLiteral("Failed to erase program memory. Try again.") + kCrlf + kSeeHelp; }
QString WriteFailedText() { return QStringLiteral("Unable to write into program memory. ") + kSeeHelp; }
QString ReadFailedText() { return QStringLiteral("Unable to read the programmed data. ") + kSeeHelp; }
QString VerifyFailedText() { return QStringLiteral("Verification of the programmed data is failed. ") + kSeeHelp; }
QString RebootFailedText() { return QStringLiteral("Unable to reboot. Reset the device manually by power ON.") + kSeeHelp; }
// The message box translates a text only whole: the link's failure text is
// translated before it goes into the hint.
QString OkKeyHintText(const LinkState& s, int languageOffset) {
  return MessageText(QStringLiteral("%1\r\n\r\nAlso verify that OK key of device is pressed."), languageOffset)
      .arg(MessageText(LinkFailureText(s), languageOffset));
}

// A reply the device really sent to this request: its CRC holds, it comes
// from the device, and the byte at `functionAt` names the request (with or
// without the refusal bit).
bool IsWholeReply(const QByteArray& rx, int check, int functionAt, std::uint8_t function) {
  if (check != kBootOk && check != kBootRefused) return false;
  return (U(rx, functionAt) & 0x7F) == function;
}

bool IsOkKeyGroup(int type) {
  for (int t : {0, 1, 4, 6, 8, 9, 10, 11})
    if (type == t) return true;
  return false;
}

// The seven digits of a version text "NN.NN.NNN" as one number (0 when not digits).
qint64 VersionNumber(const QString& digits) {
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  return ok ? n : 0;
}

void ShowCompatMessage(FirmwareUpdateContext& ctx, int code, bool bootCheck) {
  if (ctx.link.ErrorShown()) return;  // the link has said why
  switch (code) {
    case kCompatNotSupported:
      Error(QStringLiteral("The current software version does not support the connected device's firmware version.") +
            kCrlf + kCrlf + kSeeHelp);
      break;
    case kCompatOtherType:
      Error(bootCheck ? QStringLiteral("The connected device type and selected 'QOVX' file type is different.")
                      : QStringLiteral("The connected device type and selected 'QOVX' file types are different."));
      break;
    case kCompatVersion:
      if (bootCheck) {
        Error(QStringLiteral("Firmware version is incompatible.") + kCrlf + kCrlf + kSeeHelp);
      } else {
        Error(QStringLiteral("Device firmware version ") + ctx.state.DeviceFirmwareText +
              QStringLiteral(" is incompatible with the selected .QOVX files's ") + kCrlf +
              QStringLiteral("firmware version ") + ctx.package.PackageVersionText + QStringLiteral(".") + kCrlf +
              QStringLiteral("Please select proper .QOVX file and try again.") + kCrlf + kCrlf + kSeeHelp);
      }
      break;
    case kCompatNoReply: Error(LinkFailureText(ctx.state)); break;
    default: break;
  }
}

// The switch from the application into the boot loader; false (reported) when it does not answer.
bool EnterFromApplication(FirmwareUpdateContext& ctx) {
  ctx.link.ReportTimeout = false;
  ctx.link.EnterBootLoader();
  if (!ctx.link.PingBootLoader()) {
    Error(ctx, OkKeyHintText(ctx.state, ctx.languageOffset));
    return false;
  }
  ctx.link.ReportTimeout = true;
  return true;
}

// On the serial link the update's port is opened afresh (stale input dropped).
bool ReopenBootPort(FirmwareUpdateContext& ctx) {
  if (ctx.state.EthernetLink) return true;
  ctx.link.ResetBootPort();
  return ctx.link.OpenBootPort();
}

void KeyMessage(FirmwareUpdateContext& ctx, bool okKey) {
  const QString text = okKey ? ResText(328, ctx.languageOffset)
                             : QStringLiteral("Now Press and Hold the RUN/STOP key on Device.....");
  AppPrompts().Message(text, PromptIcon::Information, PromptButtons::Ok, kProductTitle);
}

// Writes `data` at `address`, reads it back and compares; false (reported) at a failure.
bool WriteAndVerify(FirmwareUpdateContext& ctx, std::uint8_t writeCmd, std::uint8_t readCmd, const QByteArray& data,
                    int address, bool verify) {
  const int n = static_cast<int>(data.size());
  if (!ctx.link.WriteImagePackets(writeCmd, data, n, address)) {
    Error(ctx, WriteFailedText());
    return false;
  }
  if (!verify) return true;
  QByteArray back;
  if (ctx.link.ReadImagePackets(readCmd, back, n, address) == 0) {
    Error(ctx, ReadFailedText());
    return false;
  }
  if (back.left(n) != data) {
    Error(ctx, VerifyFailedText());
    return false;
  }
  return true;
}

}  // namespace

QString LinkFailureText(const LinkState& state) {
  return state.EthernetLink ? EthernetFailureText() : SerialFailureText();
}

bool CheckFirmwareLineSettings(const QString& settingsText) {
  if (settingsText.compare(QStringLiteral("9600,n,8,1"), Qt::CaseInsensitive) == 0) return true;
  Error(QStringLiteral("Change Comm Port settings on both Device and Application Software to ") + kCrlf +
        QStringLiteral("Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed."));
  return false;
}

int DetectFirmwareGeneration(FirmwareUpdateContext& ctx) {
  ctx.link.ReportTimeout = false;  // a silent device is expected here
  const QString text = ctx.link.BCL_SendReadDeviceInfoQry();
  ctx.link.ReportTimeout = true;
  if (text.isEmpty()) {
    ctx.ApplicationAnswered = false;
    return 0;
  }
  ctx.ApplicationAnswered = true;
  return ctx.state.DeviceInfoBytes[1] == 1 ? 2 : 1;
}

int BCL_Device_Compatibility_CheckFirmware(FirmwareUpdateContext& ctx) {
  const CompatibilityBytes& c = ctx.package.Compatibility;
  QByteArray tx;
  for (int b : {int(ctx.link.ModbusId), 100, 0, 14, 0, 4, int(c[0]), int(c[1]), int(c[2]), int(c[3]), 0, 0})
    tx.append(static_cast<char>(b));
  QByteArray rx;
  ctx.link.BootTransaction(tx, rx, false, Timing().CompatFrameGapMs);  // the verdict is in the reply
  // A refusal fails the transaction yet is the device's verdict; a reply that
  // is cut, garbled or from elsewhere is only a failed exchange.
  if (ctx.link.ErrorShown() || !IsWholeReply(rx, CheckModbusReply(rx, ctx.link.ModbusId), 1, 100))
    return kCompatNoReply;
  auto tooShort = [&] {
    Plain(ctx, QStringLiteral("The device's reply is too short."));
    return kCompatNoReply;
  };
  // The function and its status byte decide first: a short "not supported"
  // reply is still that. Only the compatibility bytes need the whole reply.
  const bool refusal = U(rx, 1) == 228;
  const int statusAt = refusal ? 2 : 5;
  if (rx.size() <= statusAt) return tooShort();
  if (U(rx, statusAt) == (refusal ? 13 : 1)) return kCompatNotSupported;
  if (rx.size() < 10) return tooShort();
  if (refusal) {
    if (U(rx, 6) != c[0]) return kCompatVersion;
    if (U(rx, 7) != c[1]) return kCompatOtherType;
  }
  return U(rx, 9) == c[3] ? kCompatOk : kCompatVersion;
}

int BCL_Device_Compatibility_CheckBoot(FirmwareUpdateContext& ctx, const CompatibilityBytes& c) {
  QByteArray tx;
  for (int b : {int(bootcmd::kCompatibility), 0, 0, 4, int(c[0]), int(c[1]), int(c[2]), int(c[3]), 0, 0})
    tx.append(static_cast<char>(b));
  QByteArray rx;
  ctx.link.BootTransaction(tx, rx, true, Timing().CompatFrameGapMs);
  if (ctx.link.ErrorShown() || !IsWholeReply(rx, CheckBootReply(rx), 0, bootcmd::kCompatibility))
    return kCompatNoReply;
  if (U(rx, 1) == 19 || U(rx, 1) == 16) return kCompatNotSupported;
  if (rx.size() < 8) {
    Plain(ctx, QStringLiteral("The device's reply is too short."));
    return kCompatNoReply;
  }
  if (U(rx, 4) != c[0]) return kCompatVersion;
  if (U(rx, 5) != c[1]) return kCompatOtherType;
  if (U(rx, 7) != c[3]) return kCompatVersion;
  return kCompatOk;
}

bool CompareFirmwareVersions(FirmwareUpdateContext& ctx) {
  ctx.state.DeviceFirmwareText.clear();
  ctx.link.ReportTimeout = false;
  const QString t = ctx.link.BCL_SendReadDeviceInfoQry();
  ctx.link.ReportTimeout = true;
  if (t.isEmpty()) return true;
  const qint64 device = VersionNumber(t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 3));
  ctx.state.DeviceFirmwareText = t.mid(0, 2) + u'.' + t.mid(3, 2) + u'.' + t.mid(6, 3);
  const QString& p = ctx.package.PackageVersionText;
  const qint64 package = VersionNumber(p.mid(0, 2) + p.mid(3, 2) + p.right(3));
  if (device < package) return true;
  const QString text = (device > package ? QStringLiteral("Firmware in the device is of higher version.")
                                         : QStringLiteral("Firmware in the device is of same version.")) +
                       kCrlf + QStringLiteral("Do you still want to continue?");
  return AppPrompts().Message(text, PromptIcon::Question, PromptButtons::YesNo, kProductTitle) == PromptAnswer::Yes;
}

int BCL_GetDeviceType(FirmwareUpdateContext& ctx) {
  ctx.state.DeviceFirmwareText.clear();
  QByteArray rx;
  const int count = ctx.link.BCL_ReadSlaveId(rx);
  if (count <= 0) return 100;
  rx = rx.left(count);
  if (rx.size() < 48) {
    AppPrompts().Message(QStringLiteral("The device's identification is too short to hold its model."),
                         PromptIcon::Warning, PromptButtons::Ok, kProductTitle);
    return 100;
  }
  const int code = (U(rx, 46) - 48) * 10 + (U(rx, 47) - 48);
  return (code < 0 || code > 255) ? 100 : code;
}

bool ConfirmOverwrite(FirmwareUpdateContext& ctx) {
  const QString text = QStringLiteral("Firmware version - ") + ctx.package.PackageVersionText +
                       QStringLiteral(" will overwrite the present firmware in device.") + kCrlf +
                       QStringLiteral("If you still want to continue release OK key of device and press Yes button.");
  return AppPrompts().Message(text, PromptIcon::Information, PromptButtons::YesNo, kProductTitle) == PromptAnswer::Yes;
}

bool EraseGen2(FirmwareUpdateContext& ctx) {
  for (std::uint8_t cmd : {bootcmd::kEraseGen2A, bootcmd::kEraseGen2B, bootcmd::kEraseGen2C})
    if (!ctx.link.SendBootCommand(cmd)) return false;
  return true;
}

std::optional<QByteArray> ReadPackageForUpdate(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host,
                                               const QString& packagePath) {
  ctx.PackageRefused = false;
  auto refused = [&ctx]() -> std::optional<QByteArray> {
    ctx.PackageRefused = true;
    return std::nullopt;
  };
  // The header is taken from these bytes, whatever Browse read before.
  const auto package = ReadCheckedFirmwarePackage(packagePath, ctx.package, ctx.languageOffset);
  if (!package) return refused();
  host.ShowPackageHeader(ctx.package.PackageVersionText, FormatFirmwareBuildDate(*package));
  return package;
}

bool UpdateFirmwareGen1(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QByteArray& package) {
  host.InitProgress();
  // The image Browse unpacked is not needed after the update.
  struct RemoveImage {
    const QString& folder;
    ~RemoveImage() { DeleteFirmwarePayload(folder); }
  } removeImage{ctx.imageFolder};
  // The image sent is the walk of the bytes that were checked; a generation-2
  // package has none.
  std::optional<QByteArray> image;
  if (CheckFirmwarePackage(package) == FirmwareLayout::Generation1) image = Generation1Image(package);
  if (!image || image->size() != kGen1ImageSize) {
    Error(kInvalidFirmwarePackageText);
    return false;
  }
  host.SetNote(QStringLiteral("Connecting..."));
  KeyMessage(ctx, true);
  if (ctx.ApplicationAnswered && !EnterFromApplication(ctx)) return false;
  if (!ReopenBootPort(ctx)) return false;
  if (!ConfirmOverwrite(ctx)) {
    ctx.link.RebootDevice();
    return false;
  }
  host.SetNote(QStringLiteral("Updating firmware..."));
  if (!ctx.link.SendBootCommand(bootcmd::kEraseGen1)) {
    Error(ctx, EraseFailedText());
    return false;
  }
  for (int address = kGen1Start; address < kGen1ImageSize; address += kGen1PacketSize) {
    const QByteArray data = image->mid(address, kGen1PacketSize);
    if (!WriteAndVerify(ctx, bootcmd::kWriteGen1, bootcmd::kReadGen1, data, address, verify)) return false;
    host.StepProgress();
  }
  if (ctx.link.RebootDevice()) host.FillProgress();
  else Error(ctx, RebootFailedText());
  return true;  // every packet is in the device even when the reboot was not answered
}

bool UpdateFirmwareGen1(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath) {
  const auto package = ReadPackageForUpdate(ctx, host, packagePath);
  if (!package) {
    DeleteFirmwarePayload(ctx.imageFolder);
    return false;
  }
  return UpdateFirmwareGen1(ctx, host, verify, *package);
}

bool UpdateFirmwareGen2(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QByteArray& package) {
  host.InitProgress();
  // The whole package was checked before anything reaches the device; the
  // records sent are these bytes' records.
  if (CheckFirmwarePackage(package) != FirmwareLayout::Generation2) {
    Error(kInvalidFirmwarePackageText);
    return false;
  }
  host.SetNote(QStringLiteral("Connecting..."));
  if (ctx.ApplicationAnswered) {
    const int code = BCL_Device_Compatibility_CheckFirmware(ctx);
    if (code != kCompatOk) {
      ShowCompatMessage(ctx, code, false);
      return false;
    }
    if (!CompareFirmwareVersions(ctx)) return false;
    const int type = BCL_GetDeviceType(ctx);
    if (type < 0 || type > 15) return false;
    KeyMessage(ctx, IsOkKeyGroup(type));
    if (!EnterFromApplication(ctx)) return false;
  }
  const int code = BCL_Device_Compatibility_CheckBoot(ctx, ctx.package.Compatibility);
  if (code != kCompatOk) {
    ShowCompatMessage(ctx, code, true);
    return false;
  }
  if (!ReopenBootPort(ctx)) return false;
  if (ctx.ApplicationAnswered && !ConfirmOverwrite(ctx)) {
    ctx.link.RebootDevice();
    return false;
  }
  host.SetNote(QStringLiteral("Updating firmware..."));
  if (!EraseGen2(ctx)) {
    Error(ctx, EraseFailedText());
    return false;
  }
  const std::uint8_t writeCmds[3] = {bootcmd::kWriteRegion1, bootcmd::kWriteRegion2, bootcmd::kWriteRegion3};
  const std::uint8_t readCmds[3] = {bootcmd::kReadRegion1, bootcmd::kReadRegion2, bootcmd::kReadRegion3};
  int record = 0;
  for (int region = 0; region < 3; ++region) {
    for (int address = 0; address < kRegionSize; address += kGen2RecordData, ++record) {
      const QByteArray data = package.mid(kGen2HeaderSize + qint64(record) * kGen2RecordSize, kGen2RecordData);
      if (!WriteAndVerify(ctx, writeCmds[region], readCmds[region], data, address, verify)) return false;
      host.StepProgress();
    }
  }
  if (!ctx.link.RebootDevice()) {
    Error(ctx, RebootFailedText());
    return false;
  }
  host.FillProgress();
  return true;
}

bool UpdateFirmwareGen2(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath) {
  const auto package = ReadPackageForUpdate(ctx, host, packagePath);
  if (!package) return false;
  return UpdateFirmwareGen2(ctx, host, verify, *package);
}

bool StartFirmwareUpdate(FirmwareUpdateContext& ctx, FirmwareUpdateHost& host, bool verify, const QString& packagePath) {
  ctx.link.ClearError();
  // The file may have changed since Browse: it is read and checked again, and
  // nothing reaches the device when it is refused.
  const auto package = ReadPackageForUpdate(ctx, host, packagePath);
  if (!package) {
    DeleteFirmwarePayload(ctx.imageFolder);
    return false;
  }
  const int g = DetectFirmwareGeneration(ctx);
  // Stop while a step waits ends the update there, with nothing more to say:
  // an unanswered step after Stop is not the device's silence.
  if (ctx.link.ErrorShown() || ctx.link.StopAsked()) return false;
  if (g != 0) {
    ctx.link.FirmwareGeneration = g;
    return g == 1 ? UpdateFirmwareGen1(ctx, host, verify, *package) : UpdateFirmwareGen2(ctx, host, verify, *package);
  }
  // No application: the device may already wait in its boot loader.
  ctx.link.ReportTimeout = false;
  ctx.link.EnterBootLoader();
  if (!ctx.link.PingBootLoader()) {
    if (!ctx.link.StopAsked()) Error(ctx, OkKeyHintText(ctx.state, ctx.languageOffset));
    return false;
  }
  ctx.link.FirmwareGeneration = ctx.link.QueryBootGeneration() ? 2 : 1;
  if (ctx.link.ErrorShown() || ctx.link.StopAsked()) {
    ctx.link.ReportTimeout = true;
    return false;
  }
  const bool result = ctx.link.FirmwareGeneration == 2 ? UpdateFirmwareGen2(ctx, host, verify, *package)
                                                       : UpdateFirmwareGen1(ctx, host, verify, *package);
  ctx.link.ReportTimeout = true;
  return result;
}

}  // namespace mirvane

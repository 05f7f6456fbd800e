#include "transfer/ProgramTransfer.h"

#include "comm/BlockTransfer.h"
#include "comm/DeviceIdentity.h"
#include "comm/MonitorRequests.h"
#include "comm/PortReady.h"
#include "model/CellCodes.h"
#include "model/FileHandling.h"
#include "model/Language.h"
#include "model/ProgramView.h"
#include "model/ProgramLock.h"
#include "model/ProgramOps.h"
#include "platform/Prompts.h"
#include "transfer/FirmwareUpdate.h"
#include "transfer/ImageConverters.h"
#include "transfer/ProgramImage.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <vector>

namespace mirvane {
namespace {

const QString kWritingLadder = QStringLiteral("Writing Ladder into the device. Please wait...");
const QString kWritingSfb = QStringLiteral("Writing SFB Data into the device. Please wait...");
const QString kReading = QStringLiteral("Reading from the device. Please wait...");
const QString kReadingLadder = QStringLiteral("Reading Ladder from the device. Please wait...");
const QString kReadingSfb = QStringLiteral("Reading SFB Data from the device. Please wait...");
constexpr int kStrSaveChanges = 4211;
const QString kReadDone = QStringLiteral("The program has been read successfully.");
const QString kLossHead = QStringLiteral("Some values read from the device could not be taken into the program:");
const QString kReadWithLosses = QStringLiteral("The program has been read except for the values listed.");
const QString kNoProgram = QStringLiteral("The device holds no program.");
const QString kNoProgramKept = QStringLiteral("The device holds no program. The open program has not been changed.");

bool Serial(const TransferContext& c) { return !c.link.state.EthernetLink; }

PromptAnswer Box(const QString& text, PromptIcon icon, PromptButtons buttons = PromptButtons::Ok) {
  return AppPrompts().Message(text, icon, buttons, kProductTitle);
}

// The steps both transfers share up to the device stop: link, probe, the
// error already shown, the password and the stop. False: ended (reported).
bool ProbeAndStop(TransferContext& c, TransferHost& host) {
  LinkState& s = c.link.state;
  if (!ProbeDeviceLink(c.probe)) return false;
  s.CommErrorDialogMode = false;
  s.DeviceAnswered = false;
  if (s.CommErrorReported) {
    s.CommErrorReported = false;
    host.SetBusyCursor(false);
    return false;
  }
  if (!CheckDevicePassword(c.link, c.hooks)) return false;
  host.Progress().Value = 0;
  if (!SendDeviceStop(c.link, c.hooks)) return false;
  return true;
}

// Ends every exit the same way: the serial port closed, the pointer back, the
// bar hidden and the dialog idle.
struct ExitGuard {
  TransferContext& c;
  TransferHost& host;
  ~ExitGuard() {
    if (Serial(c)) CloseCommPort(c.link);
    host.SetBusyCursor(false);
    host.SetProgressVisible(false);
    host.EnableControls(true);
  }
};

void StartBlock(TransferHost& host, const QString& text) {
  host.Progress().Value = 0;
  host.SetProgressVisible(true);
  host.SetStatusText(text);
  host.SetBusyCursor(true);
}

// The model check on the port it needs. A port that does not open ends the
// transfer (never a skipped check): nullopt then.
std::optional<bool> ModelCheck(TransferContext& c, TransferHost& host, int& model) {
  ModelCheckTarget target{model, [&host] { host.ApplyModelSelection(); }};
  if (Serial(c)) {
    if (!OpenCommPort(c.link)) return std::nullopt;
    const bool ok = CheckDeviceModel(c.link, target);
    CloseCommPort(c.link);
    host.SetBusyCursor(false);
    return ok;
  }
  const bool ok = CheckDeviceModel(c.link, target);
  host.SetBusyCursor(false);
  return ok;
}

QString ErrorText(const TransferContext& c, int id) { return ResText(id, c.link.settings.LanguageOffset); }

// A compatibility query without a valid answer is a failed exchange, not a
// firmware the program refuses: the link has reported it, unless it ended
// without a word on a port that would not open, and then it is said here.
// The user's Stop needs no word.
void ReportFailedExchange(const TransferContext& c) {
  if (c.link.state.CommErrorReported || c.link.StopRequest) return;
  Box(LinkFailureText(c.link.state), PromptIcon::Warning);
}

}  // namespace

void ReplaceWithDeviceProgram(FileContext& fc, int model, const DeviceImageBytes& image,
                              const std::array<int, 3>& modules, bool endianBig) {
  ProgramData& p = fc.program;
  p.ProgramTitle = QStringLiteral("Untitled.kw6");
  fc.session.KeepModelOnNew = true;
  p.DeviceModelIndex = model;
  NewProgram(fc);
  p.DeviceModelIndex = model;
  UnpackProgramImage(image, p, endianBig);
  p.ExtModuleSelected = modules;
  p.ProgramModified = true;
}

void RequestTransferStop(LinkState& state, bool& stopRequest) {
  stopRequest = true;
  state.IdScanRunning = false;
  state.CommErrorDialogMode = false;
  state.CommFailCount = 254;
}

TransferOutcome DownloadProgram(TransferContext& c, TransferHost& host) {
  LinkState& s = c.link.state;
  s.CommErrorReported = false;
  host.EnableControls(false);
  PortHold hold(c.link);  // one open of the serial device for the whole download
  ExitGuard guard{c, host};
  host.SetStatusText(QString());
  host.Progress().Value = 0;
  host.SetProgressVisible(false);
  const int lang = c.link.settings.LanguageOffset;

  if (WarnIfProgramHasErrors(c.program, c.network, c.errors, c.compile)) return TransferOutcome::Refused;
  // What the device cannot hold is refused before the device is stopped.
  if (const ImageResult r = CheckProgramForImage(c.program); !r) {
    Box(r.error, PromptIcon::Warning);
    return TransferOutcome::Refused;
  }
  if (!ConfirmLeaveRunMode(lang)) return TransferOutcome::Refused;
  if (!CheckPortReady(c.link)) return TransferOutcome::Refused;
  c.link.StopRequest = false;
  host.SetBusyCursor(true);
  if (!ProbeAndStop(c, host)) return TransferOutcome::Refused;
  host.SetBusyCursor(true);

  auto failed = [&](const QString& why = QString()) {
    if (!why.isEmpty()) Box(why, PromptIcon::Warning);
    host.SetStatusText(ErrorText(c, 4299));
    if (Serial(c)) CloseCommPort(c.link);
    host.SetBusyCursor(false);
    Box(ErrorText(c, 4299), PromptIcon::Critical);
    return TransferOutcome::Failed;
  };

  int model = c.program.DeviceModelIndex;
  const auto checked = ModelCheck(c, host, model);
  if (!checked) return failed(c.link.serial.ErrorText());
  if (!*checked) return TransferOutcome::Refused;
  const int code = ReadDeviceModelCode(c.link);
  if (code == kModelCodeUnknown) return TransferOutcome::Refused;
  host.SetStatusText(ErrorText(c, 4297));
  host.SetBusyCursor(true);
  if (Serial(c) && !OpenCommPort(c.link)) return failed(c.link.serial.ErrorText());

  DeviceImageBytes image{};
  const bool endianBig = c.link.settings.EndianBig;
  const ImageResult packed = c.writableFolder.isEmpty() ? PackProgramImage(c.program, image, endianBig)
                                                        : PackProgramImage(c.program, image, endianBig, c.writableFolder);
  if (!packed) return failed(packed.error);

  bool success = false;
  bool writeAttempted = false;
  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  if (ReadConfigBlock(c.link, r8, r11)) {
    SwapImageHeaderBytes(r8, r11, endianBig, code);
    const int support = CheckFirmwareSupport(c.link, 0);
    if (support == kFirmwareNoAnswer) {
      host.SetStatusText(QString());
      ReportFailedExchange(c);
      return TransferOutcome::Failed;
    }
    if (support != kFirmwareOk) {
      host.SetStatusText(QString());
      return TransferOutcome::Failed;
    }
    writeAttempted = true;
    StartBlock(host, kWritingLadder);
    if (WriteLadderBlock(c.link, image, &host.Progress())) {
      StartBlock(host, kWritingSfb);
      if (WriteSfbBlock(c.link, image, &host.Progress())) {
        uint8_t* record = ConfigRecordFor(r8, r11, code);
        uint8_t mask = record[4] & 0xF8;
        for (int i = 0; i < 3; ++i)
          if (c.program.ExtModuleSelected[static_cast<size_t>(i)] != 0) mask |= static_cast<uint8_t>(1 << i);
        record[4] = mask;
        SwapImageHeaderBytes(r8, r11, endianBig, code);
        success = WriteConfigBlock(c.link, r8, r11);
      }
    }
  } else {
    writeAttempted = true;
  }
  // The simulation image of a saved program is only a by-product of the pack.
  if (writeAttempted && !c.program.ProgramPath.isEmpty()) {
    const QString lad = LadFileName(c.program.ProgramPath, c.writableFolder);
    QFile::setPermissions(lad, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(lad);
  }
  if (!success) return failed();

  SendDeviceStop(c.link, c.hooks);
  host.SetStatusText(ErrorText(c, 4298));
  if (Serial(c)) CloseCommPort(c.link);
  host.SetBusyCursor(false);
  const QString question = ErrorText(c, 4300) + QStringLiteral("\r\n\r\n\r\n") + ErrorText(c, 345);
  if (Box(question, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes) SendDeviceRun(c.link, c.hooks);
  return TransferOutcome::Done;
}

TransferOutcome UploadProgram(TransferContext& c, TransferHost& host) {
  LinkState& s = c.link.state;
  s.CommErrorReported = false;
  host.SaveSelection();
  host.SetStatusText(QString());
  host.Progress().Value = 0;
  host.EnableControls(false);
  PortHold hold(c.link);  // one open of the serial device for the whole upload
  ExitGuard guard{c, host};
  // However the upload ends, no later model check adopts the device's model.
  struct AdoptReset {
    LinkState& s;
    ~AdoptReset() { s.AdoptDeviceModel = false; }
  } adoptReset{s};
  const int lang = c.link.settings.LanguageOffset;

  if (!CheckPortReady(c.link)) return TransferOutcome::Refused;
  c.link.StopRequest = false;
  if (!ConfirmLeaveRunMode(lang)) return TransferOutcome::Refused;
  host.SetBusyCursor(true);
  if (!ProbeAndStop(c, host)) return TransferOutcome::Refused;
  host.SetBusyCursor(true);

  auto readFailed = [&](const QString& why = QString()) {
    if (!why.isEmpty()) Box(why, PromptIcon::Warning);
    if (Serial(c)) CloseCommPort(c.link);
    host.SetStatusText(ErrorText(c, 4307));
    host.SetBusyCursor(false);
    Box(ErrorText(c, 4307), PromptIcon::Critical);
    host.SelectFirstContact();
    return TransferOutcome::Failed;
  };

  // The device's model is taken into the new program only, once all of it arrived.
  int model = c.program.DeviceModelIndex;
  s.AdoptDeviceModel = true;
  const auto checked = ModelCheck(c, host, model);
  if (!checked) return readFailed(c.link.serial.ErrorText());
  if (!*checked) return TransferOutcome::Refused;
  host.SetStatusText(kReading);
  const int code = ReadDeviceModelCode(c.link);
  if (code == kModelCodeUnknown) return TransferOutcome::Refused;
  if (Serial(c) && !OpenCommPort(c.link)) return readFailed(c.link.serial.ErrorText());
  if (!Serial(c)) {
    host.SetBusyCursor(true);
    host.Progress().Value = 0;
    host.SetProgressVisible(true);
  }
  const int support = CheckFirmwareSupport(c.link, 0);
  if (support != kFirmwareOk) {
    host.SetStatusText(QString());
    if (support == kFirmwareNoAnswer) ReportFailedExchange(c);
    return TransferOutcome::Failed;
  }

  if (c.program.ProgramModified) {
    // The same question as every other save prompt, in the chosen language.
    const PromptAnswer a = Box(ErrorText(c, kStrSaveChanges), PromptIcon::Warning, PromptButtons::YesNoCancel);
    if (a == PromptAnswer::Cancel || (a == PromptAnswer::Yes && !host.SaveOpenProgram())) {
      host.SetStatusText(QString());
      return TransferOutcome::Refused;
    }
  }

  DeviceImageBytes image{};
  StartBlock(host, kReadingLadder);
  if (!ReadLadderBlock(c.link, image, &host.Progress())) return readFailed();
  StartBlock(host, kReadingSfb);
  if (!ReadSfbBlock(c.link, image, &host.Progress())) return readFailed();
  if (c.link.StopRequest) return readFailed();

  // Decoded into a program of its own first: the open one stays as it is
  // until everything has arrived.
  ProgramData decoded;
  decoded.DeviceModelIndex = model;
  UnpackProgramImage(image, decoded, c.link.settings.EndianBig);
  const QStringList losses = UnpackLosses(image, decoded, c.link.settings.EndianBig, lang);
  // Nothing of the image could be taken (a blank device): there is nothing to
  // replace the open program with.
  if (!losses.isEmpty() && HoldsNoProgram(decoded)) {
    if (Serial(c)) CloseCommPort(c.link);
    host.SetStatusText(kNoProgram);
    host.SetBusyCursor(false);
    Box(kNoProgramKept, PromptIcon::Warning);
    return TransferOutcome::Refused;
  }

  ConfigRecord8 r8{};
  ConfigRecord11 r11{};
  if (!ReadConfigBlock(c.link, r8, r11)) return readFailed();
  SwapImageHeaderBytes(r8, r11, c.link.settings.EndianBig, code);
  const uint8_t mask = ConfigRecordFor(r8, r11, code)[4];
  const std::array<int, 3> modules = {mask & 1 ? 1 : 0, mask & 2 ? 1 : 0, mask & 4 ? 1 : 0};
  r8.fill(0);
  r11.fill(0);

  host.ReplaceProgram(model, image, modules);
  // What could not be taken is never reported as a success.
  host.SetStatusText(losses.isEmpty() ? ErrorText(c, 4306) : kReadWithLosses);
  if (Serial(c)) CloseCommPort(c.link);
  host.SetBusyCursor(false);
  if (!losses.isEmpty()) {
    Box(CaptionText(kLossHead, lang) + QStringLiteral("\r\n") + losses.join(QStringLiteral("\r\n")),
        PromptIcon::Warning);
  }
  Box(losses.isEmpty() ? kReadDone : kReadWithLosses, PromptIcon::Information);
  host.SelectFirstContact();
  c.program.ProgramModified = true;
  return TransferOutcome::Done;
}

bool HoldsNoProgram(const ProgramData& decoded) {
  // A block record is in use only through an element that names it, so the
  // elements alone decide.
  for (int line = 0; line < kLadderLines; ++line) {
    for (int column : {0, 3, 6, kColCoilElement}) {
      ElementKind kind;
      if (!KindOfElementCode(decoded.Cell(line, column), &kind)) continue;
      const int number = decoded.Cell(line, column + 1);
      if (number >= kNumberBase && number - kNumberBase < KindInfo(kind).count) return false;
    }
  }
  return true;
}

QStringList UnpackLosses(const DeviceImageBytes& image, const ProgramData& decoded, bool endianBig,
                         int languageOffset) {
  // A byte outside the device's tables decodes to a cell that names nothing,
  // which packing refuses. Its line is lost whatever such a cell is packed
  // as, so it is packed as an empty one and the line is listed like any other.
  ProgramData packable = decoded;
  for (int line = 0; line < kLadderLines; ++line) {
    for (int column : {0, 3, 6, kColCoilElement}) {
      int16_t& cell = packable.Cell(line, column);
      if (!HasDeviceElementCode(cell, column == kColCoilElement)) cell = kCellEmpty;
    }
    if (!IsCoilFunctionCode(packable.Cell(line, kColCoilMode))) packable.Cell(line, kColCoilMode) = kCellEmpty;
  }
  ProgramImage again{};
  const ImageResult packed = PackImageTables(packable, again, endianBig);
  if (!packed) return {MessageText(packed.error, languageOffset)};
  // A record that no element of the ladder uses holds nothing of the program:
  // what it held on the device (zeros on a blank one) is no loss.
  ProgramData uses = decoded;
  UpdateBlockUsedFlags(uses);
  auto flagged = [](const auto& table) {
    return [&table](int n) { return (table[static_cast<size_t>(n)][0] & kFlagUsed) != 0; };
  };
  struct Area {
    int offset, size, count;
    const char* one;
    const char* many;
    const char* prefix;
    std::function<bool(int)> used;
  };
  const Area areas[] = {
      {kLadderBlockOffset, kCellsPerLine, kLadderLines, "line", "lines", "", [](int) { return true; }},
      {kTimerRecordOffset, kTimerRecordSize, kTimers, "timer", "timers", "T", flagged(uses.TimerTable)},
      {kCounterRecordOffset, kCounterRecordSize, kCounters, "counter", "counters", "C", flagged(uses.CounterTable)},
      {kTimeSwitchRecordOffset, kTimeSwitchRecordSize, kTimeSwitches, "time switch", "time switches", "",
       flagged(uses.TimeSwitchTable)},
      {kAnalogRecordOffset, kAnalogRecordSize, kAnalogs, "analog function", "analog functions", "A",
       flagged(uses.AnalogTable)},
      {kCompareRecordOffset, kCompareRecordSize, kCompares, "compare counter", "compare counters", "P",
       flagged(uses.CompareTable)},
      {kHourMeterRecordOffset, kHourMeterRecordSize, kHourMeters, "hour meter", "hour meters", "H",
       flagged(uses.HourMeterTable)},
      {kSoftTextRecordOffset, kSoftTextRecordSize, kSoftTexts, "soft text", "soft texts", "X",
       [&uses](int n) { return uses.SoftTextUsed[static_cast<size_t>(n)] != 0; }},
      // The input channels' scaling belongs to the device, whatever the ladder uses.
      {kScalingRecordOffset, kScalingRecordSize, kScalingChannels, "analog scaling", "analog scaling", "V",
       [](int) { return true; }},
  };
  QStringList out;
  for (const Area& a : areas) {
    std::vector<int> lost;  // 1-based record numbers, ascending
    for (int n = 0; n < a.count; ++n) {
      const auto first = image.begin() + a.offset + n * a.size;
      if (a.used(n) && !std::equal(first, first + a.size, again.begin() + a.offset + n * a.size)) lost.push_back(n + 1);
    }
    if (lost.empty()) continue;
    // Runs of neighbours as "T1-T3", so a whole ladder is one short line.
    const QString prefix = QString::fromLatin1(a.prefix);
    QStringList runs;
    for (size_t i = 0; i < lost.size();) {
      size_t j = i;
      while (j + 1 < lost.size() && lost[j + 1] == lost[j] + 1) ++j;
      runs << (j == i ? prefix + QString::number(lost[i])
                      : prefix + QString::number(lost[i]) + QLatin1Char('-') + prefix + QString::number(lost[j]));
      i = j + 1;
    }
    const QString name = CaptionText(QString::fromLatin1(lost.size() == 1 ? a.one : a.many), languageOffset);
    out << name + QLatin1Char(' ') + runs.join(QStringLiteral(", "));
  }
  return out;
}

}  // namespace mirvane

/*
 * Runs the device clock and daylight-saving commands and converts between register bytes and date,
 * time and rule values. A command builds one Command object, passes its gates in order (port,
 * firmware, for some the password, then opening for requests), exchanges data and ends in CleanUp.
 * FirmwareGate, DeviceGates and OpenForRequests give the dialog back themselves when they fail, so
 * a caller then simply returns. Replies are decoded into optionals, and the dialog is handed only
 * values that passed the checks. A device version code of 0 selects the older protocol, with
 * separate date and time items and no daylight-saving rule.
 */
#include "utilities/DeviceClock.h"

#include "comm/DeviceIdentity.h"
#include "comm/DeviceRequests.h"
#include "comm/MonitorRequests.h"
#include "comm/PortReady.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "utilities/DeviceConfigRecord.h"

#include <QThread>

namespace mirvane {
namespace {

// QByteArray holds char, which may be signed, so the cast comes before any arithmetic. The year
// bytes 07 E8 give 7 * 256 + 232 = 2024; with a signed E8 (-24) they would give 1768.
uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }
bool Serial(const DeviceLink& link) { return !link.state.EthernetLink; }

void Box(const QString& text, PromptIcon icon) { AppPrompts().Message(text, icon, PromptButtons::Ok, kProductTitle); }

// Lives on the stack of one command function, so that the port hold ends on every return path.
class Command {
 public:
  explicit Command(ClockCommands& c) : c_(c), link_(c.u.link) {}

  QString Text(int id) const { return ResText(id, c_.languageOffset); }
  QString Caption(const QString& english) const { return CaptionText(english, c_.languageOffset); }
  void Warn(int id) const { Box(Text(id), PromptIcon::Warning); }
  void Inform(int id) const { Box(Text(id), PromptIcon::Information); }

  // Port closed (serial), window usable again.
  void CleanUp() {
    if (Serial(link_)) CloseCommPort(link_);
    c_.host.EnableControls(true);
  }

  // Port test, busy, probe; Try Again in the error dialog starts over.
  bool PortAndProbe() {
    CommandSteps steps;
    steps.busy = [this](bool on) { c_.host.EnableControls(!on); };
    return StartDeviceCommand(c_.u, steps);
  }

  // The device information text must name a firmware this program knows.
  bool FirmwareGate() {
    // An empty text ends the command without a message from here, while a text that does not start
    // with 06 is reported as unsupported firmware.
    const QString text = ReadDeviceInfoText(link_);
    if (text.isEmpty()) {
      c_.host.EnableControls(true);
      return false;
    }
    if (!text.startsWith(QLatin1String("06"))) {
      c_.host.EnableControls(true);
      ShowFirmwareNotSupported();
      return false;
    }
    return true;
  }

  // Device type, its record and, when the record's (level-1) password is in
  // force, the password: on every type, as the device utilities ask it before
  // they change a device.
  bool DeviceGates() {
    const int type = ReadDeviceModelCode(link_);
    if (type == kModelCodeUnknown) return Fail();
    DeviceConfigRecord record;
    if (!ReadDeviceConfig(link_, type, record)) return Fail();
    // Only the flag and the password are copied out, so the record can be wiped before the prompt
    // opens and on every path after it.
    const bool ask = PasswordEnabled(record.PasswordFlags1);
    const uint16_t password = record.Password1;
    WipeConfigRecord(record);
    if (!ask) return true;
    // Without an AskPassword hook the result is empty, just as when no password is entered: the
    // command ends without a message. Only a wrong password gets warning 4256.
    const std::optional<int> entered = c_.u.hooks.AskPassword ? c_.u.hooks.AskPassword() : std::nullopt;
    if (!entered) return Fail();
    if (*entered != password) {
      Warn(4256);
      return Fail();
    }
    return true;
  }

  // Second port test; the serial port stays open for the command's requests.
  bool OpenForRequests(bool portTest = true) {
    if (portTest && !CheckPortReady(link_)) return Fail();
    // A Stop left over from an earlier exchange would otherwise still be set when this command's
    // requests begin.
    link_.StopRequest = false;
    if (Serial(link_) && !OpenCommPort(link_)) return Fail();
    return true;
  }

  bool Fail() {
    CleanUp();
    return false;
  }

  ClockCommands& c_;
  DeviceLink& link_;
  // Must stay declared after link_, because members are initialized in declaration order and this
  // one uses link_.
  PortHold hold_{link_};  // one open of the serial device for the whole command
};

// Takes a register reply for the dialog: nothing is shown before all six
// values were found to fit.
class ClockReceiver : public ClockDialogReceiver {
 public:
  explicit ClockReceiver(ClockDialogHost& host, int languageOffset) : host_(host), lang_(languageOffset) {}
  // The decoded value is also kept in `clock`, where ReadDeviceClock looks to tell a reply with
  // unusable values from a good one.
  void SetClockSettings(const QByteArray& RxBuff, int dataPosition) override {
    clock = DecodeClockRegisters(RxBuff, dataPosition);
    if (clock) host_.ShowClock(clock->date(), clock->time());
  }
  // Shows one warning for each id the decoder collected. The false result makes ReadDstCommand
  // report 4307 after those warnings.
  bool SetDSTSettings(const QByteArray& RxBuff) override {
    const DstDecoded d = DecodeDstRegisters(RxBuff);
    for (int id : d.messages) Box(ResText(id, lang_), PromptIcon::Warning);
    if (!d.rule) return false;
    host_.ShowDst(*d.rule);
    return true;
  }
  std::optional<QDateTime> clock;

 private:
  ClockDialogHost& host_;
  int lang_;
};

bool ReadDeviceClock(Command& cmd) {
  DeviceLink& link = cmd.link_;
  ClockDialogHost& host = cmd.c_.host;
  if (ReadDeviceVersionCode(link) != 0) {
    ClockReceiver receiver(host, cmd.c_.languageOffset);
    if (!ReadClockRegisters(link, receiver)) return false;
    // The registers were read, but no valid date and time came out of them. The user sees this
    // warning first and then the command's 4307.
    if (!receiver.clock) {
      cmd.Warn(4244);
      return false;
    }
    return true;
  }
  // An older device: both items must come, and both must be a date and a time.
  const auto dateBytes = ReadDateOrTimeItem(link, kItemDate);
  if (!dateBytes) return false;
  const auto timeBytes = ReadDateOrTimeItem(link, kItemTime);
  if (!timeBytes) return false;
  const auto date = DecodeDeviceDateItem(*dateBytes);
  const auto time = DecodeDeviceTimeItem(*timeBytes);
  if (!date || !time) {
    cmd.Warn(4244);
    return false;
  }
  host.ShowClock(*date, *time);
  return true;
}

// The clock write; `failure` names what an older device did not take.
bool WriteDeviceClock(Command& cmd, bool fromPcClock, QString* failure) {
  DeviceLink& link = cmd.link_;
  ClockDialogHost& host = cmd.c_.host;
  const uint8_t version = ReadDeviceVersionCode(link);
  QDate date = host.PickerDate();
  QTime time = host.PickerTime();
  if (fromPcClock) {
    // The PC's time now, not when the command began: the checks and the
    // password before this may have taken a while. Rounded to the second.
    const QDateTime now = cmd.c_.pcClock().addMSecs(500);
    // Date and time come from the same rounded moment, so midnight carries over: 23:59:59.600 plus
    // 500 ms is 00:00:00.100 on the next day, and both parts show that day's start.
    date = now.date();
    time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    host.ShowClock(date, time);
  }
  if (version != 0) return WriteClockRegisters(link, 6, 12, ClockRegisterWords(date, time));
  const QDateTime value(date, time);
  // A date that fails does not keep the time from being tried. Each result is kept, so the message
  // can name exactly what was not written.
  const bool dateOk = WriteDeviceDateOrTime(link, value, kItemDate);
  bool timeOk = false;
  // After a Stop the time item is not sent and counts as not written, even if the date went
  // through.
  if (!link.StopRequest) {
    QThread::msleep(static_cast<unsigned long>(Timing().DateTimeItemPauseMs));
    timeOk = WriteDeviceDateOrTime(link, value, kItemTime);
  }
  if (!dateOk && !timeOk) *failure = QStringLiteral("Neither the date nor the time was written.");
  else if (!dateOk) *failure = QStringLiteral("The date was not written.");
  else if (!timeOk) *failure = QStringLiteral("The time was not written.");
  return dateOk && timeOk;
}

}  // namespace

// The order must match what DecodeClockRegisters reads back. Both values must be valid: an invalid
// QTime has hour -1, which the cast would turn into 65535.
std::vector<uint16_t> ClockRegisterWords(const QDate& date, const QTime& time) {
  return {static_cast<uint16_t>(date.day()),  static_cast<uint16_t>(date.month()),
          static_cast<uint16_t>(date.year()), static_cast<uint16_t>(time.hour()),
          static_cast<uint16_t>(time.minute()), static_cast<uint16_t>(time.second())};
}

// `p` is the low byte of the day word. With p = 4 the last value lies at byte 14 and two CRC bytes
// follow, so at least 17 bytes are needed. The high bytes of the other five words are not looked
// at.
std::optional<QDateTime> DecodeClockRegisters(const QByteArray& reply, int p) {
  // The six words lie before the CRC.
  if (p < 0 || reply.size() < p + 11 + 2) return std::nullopt;
  const int day = U(reply, p);
  const int month = U(reply, p + 2);
  const int year = U(reply, p + 3) * 256 + U(reply, p + 4);
  const QDate date(year, month, day);
  const QTime time(U(reply, p + 6), U(reply, p + 8), U(reply, p + 10));
  if (!date.isValid() || date < kClockFirstDate || date > kClockLastDate || !time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

// The bytes 15, 3, 24 give 15 March 2024. One year byte reaches from 2000 to 2255, which is inside
// the pickers' range, so validity is the only check.
std::optional<QDate> DecodeDeviceDateItem(const std::array<uint8_t, 3>& b) {
  const QDate date(2000 + b[2], b[1], b[0]);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<QTime> DecodeDeviceTimeItem(const std::array<uint8_t, 3>& b) {
  const QTime time(b[0], b[1], b[2]);
  if (!time.isValid()) return std::nullopt;
  return time;
}

// The first word is fixed at 1 whatever `r.on` says, so this may be used only for a rule that is
// on. The positions are the same ones DecodeDstRegisters reads by index.
std::vector<uint16_t> DstRegisterWords(const DstRule& r) {
  auto w = [](int v) { return static_cast<uint16_t>(v); };
  return {1,
          w(r.beginWeek),
          w(r.beginDay),
          w(r.beginMonth),
          w(r.beginTime.hour()),
          w(r.beginTime.minute()),
          w(r.endWeek),
          w(r.endDay),
          w(r.endMonth),
          w(r.endTime.hour()),
          w(r.endTime.minute()),
          w(r.offsetHours),
          w(r.offsetMinutes)};
}

// Begin 02:00 and end 03:00 on the same week, day and month still count as equal.
bool DstBeginEndDifferent(const DstRule& r) {
  return r.beginWeek != r.endWeek || r.beginDay != r.endDay || r.beginMonth != r.endMonth;
}

DstDecoded DecodeDstRegisters(const QByteArray& reply) {
  DstDecoded out;
  // Low byte of register 390 + k at 4 + 2k; the high bytes must be 0.
  if (reply.size() < 3 + 26) {
    out.messages.push_back(4244);
    return out;
  }
  // Both bytes are joined so that a stray high byte fails the range checks: 01 02 becomes 258 and
  // is rejected instead of passing as 2.
  auto reg = [&](int k) { return (U(reply, 3 + 2 * k) << 8) | U(reply, 4 + 2 * k); };
  // Each value is held against the entries its list has, so no control
  // is changed by a reply that one of them cannot show.
  auto date = [&](int k) {
    if (reg(k) >= kDstWeeks) return 301;
    if (reg(k + 1) >= kDstDays) return 302;
    if (reg(k + 2) >= kDstMonths) return 303;
    return 0;
  };
  auto time = [&](int k) {
    if (reg(k) > 23) return 299;
    if (reg(k + 1) > 59) return 300;
    return 0;
  };
  // Registers 1 to 5 are the begin and 6 to 10 the end. A half can add one date and one time
  // message; a bad begin returns before the end is checked. Hour 24 in register 4, for example,
  // yields 299. This applies to a rule that is off as well.
  for (int half : {1, 6}) {
    for (int id : {date(half), time(half + 3)})
      if (id) out.messages.push_back(id);
    if (!out.messages.empty()) return out;
  }
  const int on = reg(0);
  // The offsets are checked only when the rule is on. With it off they are copied below unchecked.
  if (on > 1 || (on == 1 && (reg(11) >= kDstOffsetHours || reg(12) >= kDstOffsetMinutes))) {
    out.messages.push_back(4244);
    return out;
  }
  DstRule r;
  r.on = on == 1;
  r.beginWeek = reg(1);
  r.beginDay = reg(2);
  r.beginMonth = reg(3);
  r.beginTime = QTime(reg(4), reg(5));
  r.endWeek = reg(6);
  r.endDay = reg(7);
  r.endMonth = reg(8);
  r.endTime = QTime(reg(9), reg(10));
  r.offsetHours = reg(11);
  r.offsetMinutes = reg(12);
  out.rule = r;
  return out;
}

// Reading the clock does not go through DeviceGates, so no password is asked, unlike in the other
// three commands.
void ReadDeviceClockCommand(ClockCommands& c) {
  Command cmd(c);
  if (!cmd.PortAndProbe() || !cmd.FirmwareGate()) return;
  // Over TCP there is no port to test or open.
  if (!cmd.OpenForRequests(Serial(cmd.link_))) return;
  const bool ok = ReadDeviceClock(cmd);
  cmd.Inform(ok ? 4306 : 4307);
  cmd.CleanUp();
}

void SetDeviceClockCommand(ClockCommands& c, bool fromPcClock) {
  Command cmd(c);
  if (!cmd.PortAndProbe() || !cmd.FirmwareGate() || !cmd.DeviceGates() || !cmd.OpenForRequests()) return;
  QString failure;
  const bool ok = WriteDeviceClock(cmd, fromPcClock, &failure);
  if (ok) cmd.Inform(4298);
  else Box(failure.isEmpty() ? cmd.Text(4299) : cmd.Text(4299) + QStringLiteral("\r\n") + cmd.Caption(failure),
           PromptIcon::Information);
  cmd.CleanUp();
}

void ReadDstCommand(ClockCommands& c) {
  Command cmd(c);
  c.host.EnableControls(false);
  if (!CheckPortReady(cmd.link_)) return c.host.EnableControls(true);
  if (!cmd.FirmwareGate() || !cmd.DeviceGates() || !cmd.OpenForRequests()) return;
  // Asked only once the port is open for requests; a device with version code 0 is refused before
  // any rule register is read.
  if (ReadDeviceVersionCode(cmd.link_) == 0) {
    cmd.Warn(304);
    return cmd.CleanUp();
  }
  ClockReceiver receiver(c.host, c.languageOffset);
  cmd.Inform(ReadDstRegisters(cmd.link_, receiver) ? 4306 : 4307);
  cmd.CleanUp();
}

void SetDstCommand(ClockCommands& c) {
  Command cmd(c);
  DeviceLink& link = cmd.link_;
  // Only a Yes given in this exchange leads to the save command.
  c.DstSaveConfirmed = false;
  // The rule is taken once, before the controls are disabled, and this copy is what gets written
  // later.
  const DstRule rule = c.host.DstChoice();
  // Refused before any contact with the device, while the controls are still enabled, so there is
  // nothing to clean up. A rule that is off skips the check.
  if (rule.on && !DstBeginEndDifferent(rule)) return cmd.Warn(111);
  c.host.EnableControls(false);
  if (!CheckPortReady(link)) return c.host.EnableControls(true);
  if (!cmd.FirmwareGate()) return;
  if (!CheckPortReady(link)) return cmd.CleanUp();
  link.StopRequest = false;
  // The port was tested just above, before the password question, so OpenForRequests is told not
  // to test it again.
  if (!cmd.DeviceGates() || !cmd.OpenForRequests(false)) return;
  const uint8_t version = ReadDeviceVersionCode(link);
  if (version == 0) {
    cmd.Warn(304);
    return cmd.CleanUp();
  }
  FirmwareQuestions questions;
  questions.ConfirmSavePermanently = [&c] {
    // The answer goes both to the firmware check and into the context, because the choice of
    // saving is made only after the rule has been written.
    c.DstSaveConfirmed = AskSaveDstPermanently(c.languageOffset);
    return c.DstSaveConfirmed;
  };
  questions.StopDeviceForSave = [&c] { return SendDeviceStop(c.u.link, c.u.hooks); };
  const int support = CheckFirmwareSupport(link, version, questions);
  if (support == kFirmwareNoAnswer) {
    // On a serial link an error already reported is not shown a second time; over TCP the box is
    // shown in each case.
    if (!Serial(link) || !link.state.CommErrorReported) Box(SerialFailureText(), PromptIcon::Warning);
    return cmd.CleanUp();
  }
  if (support == kFirmwareNotSupported) return cmd.CleanUp();
  if (Serial(link) && !OpenCommPort(link)) return cmd.CleanUp();
  const bool written = rule.on ? WriteDstRegisters(link, 13, 26, DstRegisterWords(rule)) : WriteDstRegister(link, 1, 2);
  if (!written) {
    cmd.Inform(4299);
    return cmd.CleanUp();
  }
  // The save command is sent only for a support level other than level one and after a Yes.
  // Otherwise a successful write is all that is reported.
  if (support == kFirmwareLevelOne || !c.DstSaveConfirmed) cmd.Inform(4298);
  else if (SendSaveCommand(link)) cmd.Inform(4298);
  else Box(SerialFailureText(), PromptIcon::Warning);  // the rule holds only until the device restarts
  cmd.CleanUp();
}

// Any answer other than Yes counts as a refusal.
bool AskSaveDstPermanently(int lang) {
  const QString text = ResText(196, lang) + QStringLiteral("\r\n") + ResText(197, lang) + QStringLiteral("\r\n") +
                       ResText(198, lang);
  return AppPrompts().Message(text, PromptIcon::Question, PromptButtons::YesNo, kProductTitle) == PromptAnswer::Yes;
}

// Only sets flags on the link and closes nothing; the running command does its own CleanUp when it
// returns. WriteDeviceClock also reads StopRequest between its date and time items.
void RequestClockCommandStop(DeviceLink& link) {
  link.state.IdScanRunning = false;
  link.state.CommErrorDialogMode = false;
  link.state.CommFailCount = 254;
  link.StopRequest = true;
}

}  // namespace mirvane

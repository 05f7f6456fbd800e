/*
 * Asks the connected device what it is and compares the answer with the program's model or with
 * what this software can handle. Both model checks go through ReadIdentity, which also refreshes
 * the firmware text in the link's state. They and the version read open no port themselves, while
 * the information text and the firmware check open and close it. The firmware check turns one
 * exchange, and for some replies two questions, into a FirmwareSupport result.
 */
#include "comm/DeviceIdentity.h"

#include "comm/DeviceRequests.h"
#include "comm/MonitorRequests.h"
#include "comm/RequestHelpers.h"
#include "model/Language.h"
#include "platform/Prompts.h"

namespace mirvane {
using namespace requests;
namespace {

constexpr int kSlaveIdModelBytes = 48;  // a reply that holds the model digits

void Show(const QString& text, PromptIcon icon) { AppPrompts().Message(text, icon, PromptButtons::Ok, kProductTitle); }

// Function 17: the firmware text and the model code; nullopt (after its
// message when the reply was too short) when not read.
std::optional<int> ReadIdentity(DeviceLink& link) {
  link.state.DeviceFirmwareText.clear();
  QByteArray reply;
  const int count = ReadSlaveIdBytes(link, reply);
  if (count <= 0) return std::nullopt;
  if (count < kSlaveIdModelBytes || !Holds(reply, kSlaveIdModelBytes)) {
    Show(QStringLiteral("The device's identification is too short to hold its model."), PromptIcon::Warning);
    return std::nullopt;
  }
  link.state.DeviceFirmwareText = QString::fromLatin1(reply.mid(35, 9));
  // Two ASCII digits: '1' and '2' (49 and 50) give 1 * 10 + 2 = 12. Other characters are not
  // refused here and can give a negative number, so callers must test the range or compare.
  return (U(reply, 46) - 48) * 10 + (U(reply, 47) - 48);
}

}  // namespace

bool CheckDeviceModel(DeviceLink& link, ModelCheckTarget target) {
  // Taken and cleared before the exchange, so a failed read cannot leave the request standing for
  // a later check.
  const bool adopt = link.state.AdoptDeviceModel;
  link.state.AdoptDeviceModel = false;
  const auto code = ReadIdentity(link);
  if (!code) return false;
  const int lang = link.settings.LanguageOffset;
  if (adopt) {
    if (*code < 0 || *code > 15) {
      Show(ResText(520, lang), PromptIcon::Warning);
      return false;
    }
    // The member is a reference, so this changes the program's own model, and it does so before
    // the hook runs.
    target.DeviceModelIndex = *code;
    if (target.ApplyModelSelection) target.ApplyModelSelection();
    return true;
  }
  if (*code != target.DeviceModelIndex) {
    Show(ResText(4296, lang), PromptIcon::Information);
    return false;
  }
  return true;
}

bool CheckDeviceModelGroup(DeviceLink& link, int deviceModelIndex) {
  const auto code = ReadIdentity(link);
  if (!code) return false;
  static constexpr int kFamilyA[] = {0, 1, 4, 6, 8, 9, 10, 11};
  static constexpr int kFamilyB[] = {2, 3, 5, 7, 12, 13, 14, 15};
  auto in = [&](const int(&family)[8]) {
    for (int m : family)
      if (m == deviceModelIndex) return true;
    return false;
  };
  // Code 1 accepts program model 9 and refuses 12; a code outside 0..3 is refused for every
  // program model.
  bool accepted = false;
  if (*code == 0 || *code == 1) accepted = in(kFamilyA);
  else if (*code == 2 || *code == 3) accepted = in(kFamilyB);
  if (!accepted) Show(ResText(4296, link.settings.LanguageOffset), PromptIcon::Information);
  return accepted;
}

uint8_t ReadDeviceVersionCode(DeviceLink& link) {
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnReadItem, kPhaseSingle, kItemDeviceInfo);
  QByteArray reply;
  if (!ExecuteTransaction(link, q, reply, Gap()) || !Holds(reply, 18)) return 0;
  const uint8_t b = U(reply, 17);
  // Each half of the byte is one decimal digit: 0x25 gives 25, while 0x1A has 10 in its low half
  // and gives 0.
  const int hi = b >> 4, lo = b & 0x0F;
  if (hi > 9 || lo > 9) return 0;
  return static_cast<uint8_t>(hi * 10 + lo);
}

QString ReadDeviceInfoText(DeviceLink& link) {
  if (Serial(link) && OpenCommPort(link)) link.StopRequest = false;
  QByteArray q = ItemRequest(link.settings.ModbusId, kFnReadItem, kPhaseSingle, kItemDeviceInfo);
  QByteArray reply;
  QString text;
  if (ExecuteTransaction(link, q, reply, Gap())) {
    if (Holds(reply, 20)) {
      text = QString::fromLatin1(reply.mid(6, 9));
      for (int i = 0; i < 5; ++i) link.state.DeviceInfoBytes[static_cast<size_t>(i)] = U(reply, 15 + i);
    } else {
      Show(kShortReply, PromptIcon::None);
    }
  }
  if (Serial(link)) CloseCommPort(link);
  return text;
}

QString FirmwareNotSupportedText() {
  return QStringLiteral(
      "The current software version does not support the connected device's firmware version.\r\n\r\n"
      "See help for more detail.");
}

void ShowFirmwareNotSupported() {
  AppPrompts().MessageWithHelp(FirmwareNotSupportedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle,
                               kFirmwareNotSupportedHelp);
}

int CheckFirmwareSupport(DeviceLink& link, uint8_t argument, const FirmwareQuestions& questions) {
  if (Serial(link)) OpenCommPort(link);
  QByteArray q(12, '\0');
  q[0] = static_cast<char>(link.settings.ModbusId);
  q[1] = static_cast<char>(kFnReadItem);
  q[2] = 1;
  q[3] = kItemCompat;
  q[4] = 0;
  q[5] = 4;
  q[6] = 1;  // protocol level
  q[7] = 0;  // model byte
  q[8] = 1;  // series
  q[9] = 0;  // feature flag
  QByteArray reply;
  // Every return below goes through this, so the serial port is closed on each path.
  auto done = [&](int result) {
    if (Serial(link)) CloseCommPort(link);
    return result;
  };
  auto notSupported = [&] {
    ShowFirmwareNotSupported();
    return done(kFirmwareNotSupported);
  };
  if (!ExecuteTransaction(link, q, reply, Timing().CompatFrameGapMs)) return done(kFirmwareNoAnswer);
  // The count must be 4 and the four bytes must be there.
  if (!Holds(reply, 6) || U(reply, 5) != 4 || !Holds(reply, 10)) return notSupported();
  // This is the 0 sent in the request. The series is compared when the device answers with that
  // same model; a different model skips the comparison.
  const uint8_t model = U(q, 7);
  if (U(reply, 7) == model) {
    if (model > 15 || DeviceSeriesTable[model] != U(reply, 8)) return notSupported();
  }
  if (argument == 0) return done(kFirmwareOk);
  const uint8_t level = U(reply, 6);
  if (level == 1) return done(kFirmwareLevelOne);
  if (level >= 2 && level <= 244) {
    // Only a 2 in byte 9 brings up the save question. Declining still ends in kFirmwareOk, but
    // agreeing when the device is not stopped, or without that hook, ends in kFirmwareNoAnswer.
    if (U(reply, 9) != 2) return done(kFirmwareOk);
    const bool save = questions.ConfirmSavePermanently && questions.ConfirmSavePermanently();
    if (!save) return done(kFirmwareOk);
    const bool stopped = questions.StopDeviceForSave && questions.StopDeviceForSave();
    return done(stopped ? kFirmwareOk : kFirmwareNoAnswer);
  }
  // Levels 0 and 245 to 255 end here.
  return notSupported();
}

}  // namespace mirvane

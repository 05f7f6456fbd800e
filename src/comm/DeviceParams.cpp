/*
 * Reads and writes a device's four communication parameters with Modbus functions 3 and 16, and
 * runs the two dialog commands built on them. A command settles the port through ChoosePort and
 * CheckPortReady, disables the controls, exchanges one parameter frame and enables the controls
 * again whether it succeeded or not. The serial port is opened and closed around that exchange,
 * while an Ethernet link uses the connection already open. The shared Settings take new parameter
 * values through StoreParams only after a successful exchange.
 */
#include "comm/DeviceParams.h"

#include "comm/PortReady.h"
#include "comm/RequestHelpers.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <cmath>

namespace mirvane {
using namespace requests;
namespace {

void Show(const QString& text, PromptIcon icon) { AppPrompts().Message(text, icon, PromptButtons::Ok, kProductTitle); }

QString NotConnectedText(bool write) {
  return QStringLiteral("Please check IP Address and/or Port Number may be wrong OR\r\n"
                        "May not be connected to Ethernet.\r\n") +
         (write ? QStringLiteral("To connect to Ethernet click on Connect button.")
                : QStringLiteral("To connect with Ethernet click on Connect button."));
}

// Step 1 of both commands: CommPort from the option buttons; false after its warning.
bool ChoosePort(DeviceLink& link, CommParamsView& view, bool write) {
  Settings& s = link.settings;
  switch (view.Option()) {
    case PortOption::Usb:
      s.CommPort = kCommPortUsbFlag;
      return true;
    case PortOption::Serial: {
      const QString entry = view.SelectedComEntry();
      if (entry.isEmpty()) {
        // 4289 is shown when the list has ports but none is selected, 4223 when the list is empty.
        Show(ResText(view.ComEntryCount() > 0 ? 4289 : 4223, s.LanguageOffset), PromptIcon::Warning);
        return false;
      }
      // The entry has to be a bare number: "3" gives 3, while text that is not a number gives 0.
      s.CommPort = static_cast<int16_t>(entry.toInt());
      return true;
    }
    case PortOption::Ethernet:
      // Set before the connection test, so CommPort stays on TCP even when the warning follows and
      // false is returned.
      s.CommPort = kCommPortTcp;
      if (!link.tcp.IsOpen()) {
        Show(NotConnectedText(write), PromptIcon::Warning);
        return false;
      }
      return true;
  }
  return false;
}

// Function 3 for four registers from 1000 (0x03E8, high byte first): 1, 3, 3, 232, 0, 4, then two
// zero bytes as room for the CRC.
QByteArray ParamsReadRequest() {
  QByteArray q;
  q.append(static_cast<char>(kParamsSlaveId));
  q.append(3);
  q.append(static_cast<char>(kParamsFirstRegister >> 8));
  q.append(static_cast<char>(kParamsFirstRegister & 0xFF));
  q.append('\0');
  q.append(4);
  q.append(2, '\0');
  return q;
}

void StoreParams(Settings& s, int id, int baud, int parity, int stop) {
  s.ModbusId = static_cast<uint8_t>(id);
  s.BaudIndex = static_cast<uint8_t>(baud);
  s.ParityIndex = static_cast<uint8_t>(parity);
  s.StopBitIndex = static_cast<uint8_t>(stop);
  s.BaudText = BaudRateTexts().value(baud);
  s.ParityText = ParityTexts().value(parity);
  s.StopBitText = StopBitTexts().value(stop);
}

}  // namespace

bool ReadDeviceCommParams(DeviceLink& link) {
  QByteArray q = ParamsReadRequest();
  QByteArray reply;
  if (!ExecuteTransaction(link, q, reply, Gap())) return false;
  // Three bytes (address, function, byte count) precede the four registers of two bytes each.
  if (!Holds(reply, 3 + 8)) {
    Warn(kShortReply);
    return false;
  }
  uint16_t reg[4];
  // Registers arrive high byte first: register k lies in bytes 3 + 2k and 4 + 2k, so bytes 0 and 7
  // give 7.
  for (int k = 0; k < 4; ++k) reg[k] = static_cast<uint16_t>(U(reply, 3 + 2 * k) * 256 + U(reply, 4 + 2 * k));
  if (reg[1] > 3) {
    Show(QStringLiteral("Invalid Baud Rate.\r\n\r\nPlease configure Baud Rate between 9600-1200 and try again."),
         PromptIcon::None);
    return false;
  }
  // Parity and stop codes outside their lists are refused like the baud code.
  if (reg[2] > 2) {
    Show(QStringLiteral("Invalid Parity.\r\n\r\nPlease configure Parity as None, Even or Odd and try again."),
         PromptIcon::None);
    return false;
  }
  if (reg[3] > 1) {
    Show(QStringLiteral("Invalid Stop Bits.\r\n\r\nPlease configure 1 or 2 Stop Bits and try again."),
         PromptIcon::None);
    return false;
  }
  // Tested here because StoreParams narrows the ID to a byte, which would turn 256 into 0.
  if (reg[0] > 255) {
    Show(QStringLiteral("The device reported the slave ID %1, which does not fit a byte.").arg(reg[0]),
         PromptIcon::None);
    return false;
  }
  StoreParams(link.settings, reg[0], reg[1], reg[2], reg[3]);
  // StoreParams set the texts; the link keeps its 9600,N,8,1 until the settings are saved.
  return true;
}

// Function 16 for the same four registers: 7 header bytes, 8 data bytes and 2 for the CRC, 17 in
// all. Each value fits a byte, so the high byte of its register is zero.
bool WriteDeviceCommParams(DeviceLink& link, uint8_t id, uint8_t baud, uint8_t parity, uint8_t stop) {
  QByteArray q;
  q.append(static_cast<char>(kParamsSlaveId));
  q.append(16);
  q.append(static_cast<char>(kParamsFirstRegister >> 8));
  q.append(static_cast<char>(kParamsFirstRegister & 0xFF));
  q.append('\0');
  q.append(4);
  q.append(8);
  for (uint8_t v : {id, baud, parity, stop}) {
    q.append('\0');
    q.append(static_cast<char>(v));
  }
  q.append(2, '\0');
  QByteArray reply;
  return ExecuteTransaction(link, q, reply, Gap());
}

void ReadParametersCommand(DeviceLink& link, CommParamsView& view) {
  // Both checks come before any control is disabled, so these returns have nothing to restore.
  if (!ChoosePort(link, view, false)) return;
  if (!CheckPortReady(link)) return;
  view.EnableFrames(false);
  view.SetBusy(true);
  link.serial.SetSettingsText(kParamsSerialSettings);
  view.SetOkEnabled(false);
  const int lang = link.settings.LanguageOffset;
  // Shows what ReadDeviceCommParams has just stored in the settings, so it may run only after that
  // succeeded.
  auto shown = [&] {
    const Settings& s = link.settings;
    view.ShowParams(s.ModbusId, s.BaudIndex, s.ParityIndex, s.StopBitIndex);
    Show(ResText(4306, lang), PromptIcon::Information);
  };
  if (!link.state.EthernetLink) {
    if (OpenCommPort(link) && ReadDeviceCommParams(link)) shown();
    // Runs after a failed open or read as well; the Ethernet branch leaves its connection open.
    CloseCommPort(link);
  } else if (ReadDeviceCommParams(link)) {
    shown();
    view.DisableEthernetBoxes();
  }
  view.SetOkEnabled(true);
  view.EnableFrames(true);
  view.SetBusy(false);
}

void WriteParametersCommand(DeviceLink& link, CommParamsView& view, const DeviceCommandHooks& hooks) {
  view.EnableFrames(false);
  auto leave = [&] { view.EnableFrames(true); };
  // Ethernet chosen: this dialog's Connect opens the connection, with the
  // address its boxes show; the command does not connect by itself.
  if (EthernetChosen(link) && !link.tcp.IsOpen()) {
    Show(NotConnectedText(true), PromptIcon::Warning);
    return leave();
  }
  if (!link.state.EthernetLink && !CheckPortReady(link)) return leave();
  Settings& s = link.settings;
  const uint8_t keptId = s.ModbusId;
  // The device keeps to slave address 1 here, and CheckDevicePassword gets its address only
  // through the settings. The user's ID must be back before the result is tested, or the early
  // return would leave 1 in its place.
  s.ModbusId = kParamsSlaveId;
  link.serial.SetSettingsText(kParamsSerialSettings);
  const bool passed = CheckDevicePassword(link, hooks);
  s.ModbusId = keptId;
  if (!passed) return leave();
  bool number = false;
  const double typed = view.ModbusIdText().trimmed().toDouble(&number);
  // Fractions are rounded, so "7.5" becomes 8; text that is no number becomes 0 and goes through
  // the same range test.
  const long id = number ? std::lround(typed) : 0;
  if (id < kMinModbusId || id > kMaxModbusId) {
    Show(ModbusIdRangeText(), PromptIcon::Information);
    // The frames are enabled first because a box in a disabled frame cannot take the focus.
    leave();
    view.FocusModbusId();
    return;
  }
  if (!ChoosePort(link, view, true)) return leave();
  // Repeated because ChoosePort may have changed CommPort since the first check.
  if (!CheckPortReady(link)) return leave();
  // One snapshot serves both the frame and StoreParams, so the device and the settings get the
  // same codes.
  const auto pos = view.ListPositions();
  view.EnableFrames(false);
  view.SetBusy(true);
  view.SetOkEnabled(false);
  auto stored = [&] {
    StoreParams(s, static_cast<int>(id), pos[0], pos[1], pos[2]);
    Show(ResText(4298, s.LanguageOffset), PromptIcon::Information);
  };
  const auto b = [&](int i) { return static_cast<uint8_t>(pos[static_cast<size_t>(i)]); };
  if (!link.state.EthernetLink) {
    if (OpenCommPort(link) && WriteDeviceCommParams(link, static_cast<uint8_t>(id), b(0), b(1), b(2))) stored();
    CloseCommPort(link);
  } else if (WriteDeviceCommParams(link, static_cast<uint8_t>(id), b(0), b(1), b(2))) {
    stored();
    view.DisableEthernetBoxes();
  }
  view.SetOkEnabled(true);
  view.SetBusy(false);
  view.EnableFrames(true);
}

}  // namespace mirvane

#include "comm/PortReady.h"

#include "comm/PortSettings.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "platform/ComPortDirectory.h"
#include "platform/Prompts.h"

namespace mirvane {
namespace {

void Show(const QString& text, PromptIcon icon) { AppPrompts().Message(text, icon, PromptButtons::Ok, kProductTitle); }

// The serial device that belongs to the bridge with these ids: its COM number, or -1.
int UsbPortFromSystem(const std::vector<UsbBridgeInfo>& bridges, uint16_t vid, uint16_t pid, const QString& serial) {
  for (const UsbBridgeInfo& b : bridges) {
    if (b.vendorId != vid || b.productId != pid || b.serialNumber != serial) continue;
    const int n = ComPortDirectory::NumberForPath(b.portPath);
    if (n >= 1 && n <= 0x7FFF) return n;
  }
  return -1;
}

}  // namespace

bool EthernetChosen(const DeviceLink& link) {
  return link.state.EthernetLink || link.settings.CommPort == kCommPortTcp;
}

bool CheckPortReady(DeviceLink& link) {
  Settings& s = link.settings;
  if (s.CommPort == 0) {
    if (link.ShowPortSettingsDialog) link.ShowPortSettingsDialog();
    if (s.CommPort == 0) return false;
  }
  if (EthernetChosen(link)) {
    // Also when the choice comes from the settings file alone: the link runs
    // over TCP, connected once here with the saved address when it is not
    // (a failure shows the socket's text), and never tries a COM port.
    link.state.EthernetLink = true;
    if (link.tcp.IsOpen() || !link.ConnectSocket) return true;
    if (s.IpAddress.isEmpty() || s.IpAddress == kNoIpAddress) {
      // No address was ever saved: nothing to connect to.
      link.state.EthernetConnected = false;
      Show(SocketErrorText(LinkSocketError::HostNotFound), PromptIcon::Critical);
      return false;
    }
    return link.ConnectSocket();
  }
  if ((s.CommPort & kCommPortUsbFlag) == 0) {
    // Test-open the COM port and leave it closed.
    const bool opened = OpenCommPort(link);
    const QString why = opened ? QString() : link.serial.ErrorText();
    CloseCommPort(link);
    if (!opened) {
      // Which port and why, before the general advice.
      Show(why.isEmpty() ? SerialFailureText() : PortFailureMessage(why, SerialFailureText(), s.LanguageOffset),
           PromptIcon::Critical);
      return false;
    }
    return true;
  }
  CountUsbBridges(link);
  if (link.state.UsbBridgeCount == 0) {
    Show(UsbCableMissingText(), PromptIcon::Information);
    return false;
  }
  if (link.state.UsbBridgeCount > 1) {
    Show(ResText(333, s.LanguageOffset) + QStringLiteral("\r\n") + ResText(332, s.LanguageOffset),
         PromptIcon::Warning);
    return false;
  }
  FindUsbComPort(link);
  if (s.CommPort == kCommPortUsbNotFound) {
    Show(QStringLiteral("USB Port is unavailable, it may be busy or cable driver are not properly installed.\r\n\r\n"
                        "Please check details and try again."),
         PromptIcon::Critical);
    return false;
  }
  return true;
}

QString CommSettingsText(const Settings& settings) {
  return settings.BaudText + QLatin1Char(',') + settings.ParityText.left(1) + QStringLiteral(",8,") +
         settings.StopBitText;
}

bool ApplyCommSettings(DeviceLink& link) { return link.serial.SetSettingsText(CommSettingsText(link.settings)); }

std::vector<int> SystemComPortNumbers() {
  std::vector<int> out;
  for (const auto& [n, path] : ComPortDirectory::AvailablePorts()) out.push_back(n);
  return out;
}

std::vector<int> OpenableComPorts(SerialLinkPort& port, const std::vector<int>& candidates) {
  const int keep = port.PortNumber();
  std::vector<int> out;
  for (int n : candidates) {
    if (n < 1 || n > ComPortDirectory::kMaxComNumber) continue;
    port.SetPortNumber(n);
    if (port.Open()) out.push_back(n);
    port.CloseDevice();
  }
  port.SetPortNumber(keep);
  return out;
}

void CountUsbBridges(DeviceLink& link) {
  link.state.UsbBridgeCount = static_cast<int32_t>(link.usb.Bridges().size());
}

void FindUsbComPort(DeviceLink& link) {
  const std::vector<UsbBridgeInfo> bridges = link.usb.Bridges();
  const int count = std::min<int>(link.state.UsbBridgeCount, static_cast<int>(bridges.size()));
  for (int i = 0; i < count; ++i) {
    const UsbBridgeInfo& b = bridges[static_cast<size_t>(i)];
    const int n = UsbPortFromSystem(bridges, b.vendorId, b.productId, b.serialNumber);
    link.settings.CommPort = n < 0 ? kCommPortUsbNotFound : static_cast<int16_t>(0x8000 | n);
  }
}

}  // namespace mirvane

#pragma once
// Makes sure a link is chosen and usable before a device operation, finds the
// COM port of the USB bridge, and builds the serial settings text.

#include "comm/Modbus.h"

#include <QString>

#include <vector>

namespace mirvane {

inline constexpr int16_t kCommPortTcp = 1000;
inline constexpr int16_t kCommPortUsbFlag = static_cast<int16_t>(0x8000);
inline constexpr int16_t kCommPortUsbNotFound = -1;

// The device is reached over TCP: connected through the port dialog, or
// Ethernet is the stored choice (CommPort 1000).
bool EthernetChosen(const DeviceLink& link);

// True when the link may be used; false when the reason has been shown or the
// user closed the settings dialog without choosing a link. With Ethernet
// chosen it sets EthernetLink and, unless the socket is connected, connects
// once through ConnectSocket with the saved address.
bool CheckPortReady(DeviceLink& link);

// "9600,N,8,1" from BaudText, ParityText and StopBitText.
QString CommSettingsText(const Settings& settings);
// Gives the serial port that settings text; false when the text is malformed.
bool ApplyCommSettings(DeviceLink& link);

// The COM numbers of ComPortDirectory::AvailablePorts.
std::vector<int> SystemComPortNumbers();
// The candidates (COM 1..255) whose port opens, in their order. Each is
// test-opened and closed again; a port that is absent or in use is left out
// without a message. The port keeps the number it had.
std::vector<int> OpenableComPorts(SerialLinkPort& port, const std::vector<int>& candidates);

// Number of bridges plugged in, into UsbBridgeCount.
void CountUsbBridges(DeviceLink& link);
// CommPort := 0x8000 + the bridge's COM number, or -1 when it has none.
void FindUsbComPort(DeviceLink& link);

}  // namespace mirvane

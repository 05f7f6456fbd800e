#pragma once
// The device link: serial port open/close, the transaction driver and the TCP
// client. Exactly one transaction runs at a time (the ID scan nests inside a
// probe's final-failure step); while it waits, events run on a local event loop.

#include "comm/LinkState.h"
#include "model/Settings.h"
#include "platform/LinkDevices.h"
#include "platform/LinkTransport.h"
#include "platform/UsbBridgeEnumerator.h"

#include <QByteArray>

#include <functional>

namespace mirvane {

class TcpTransport;

// What the link works with: its state, the settings, the shared stop flag,
// the two transports and the hooks into windows that are not built here.
struct DeviceLink {
  LinkState& state;
  Settings& settings;
  bool& StopRequest;
  SerialLinkPort& serial;
  LinkTransport& tcp;
  UsbBridgeEnumerator& usb;
  // Modal communication error dialog of the probe (Try Again / Cancel / Scan).
  std::function<void()> ShowCommErrorDialog;
  // Closes that dialog when it is open.
  std::function<void()> CloseCommErrorDialog;
  // Modal port settings dialog, shown when no link has been chosen.
  std::function<void()> ShowPortSettingsDialog;
  // ConnectEthernet on the link's socket (the TCP transport).
  std::function<bool()> ConnectSocket = {};
};

// Opens the serial port COM (CommPort AND 0x7FFF) with the current settings;
// false (no message) when it cannot be opened. A port already open stays open
// on its device: what waits in its buffers is dropped and changed settings
// are applied.
bool OpenCommPort(DeviceLink& link);
void CloseCommPort(DeviceLink& link);

// Keeps the serial port's device open for as long as it lives, however often
// the port is closed and opened meanwhile (see SerialLinkPort::Hold). A whole
// device operation holds the port, so it opens the device once.
class PortHold {
 public:
  explicit PortHold(DeviceLink& link) : port_(link.serial) { port_.Hold(); }
  ~PortHold() { port_.Release(); }
  PortHold(const PortHold&) = delete;
  PortHold& operator=(const PortHold&) = delete;

 private:
  SerialLinkPort& port_;
};

// One request and its reply with CRC, time-out and up to three tries.
// `query` carries two bytes for the CRC at its end; `gap` is the frame gap in
// ms at 9600 baud (Timing().FrameGapMs, or CompatFrameGapMs for the
// firmware-compatibility query); `segmented` lets a retried next segment of a
// block write go out as a repeat segment. True: `reply` holds a valid reply.
bool ExecuteTransaction(DeviceLink& link, QByteArray& query, QByteArray& reply, int gap, bool segmented = false);

// TCP client: connects to IpAddress:EthernetPort and waits until connected,
// failed or timed out; a failure shows its text and leaves the link not connected.
bool ConnectEthernet(DeviceLink& link, TcpTransport& socket);
// Sends raw bytes when connected; otherwise connects and sends nothing.
bool SendEthernet(DeviceLink& link, TcpTransport& socket, const QByteArray& bytes);

// The text shown for a failure of the TCP socket.
QString SocketErrorText(LinkSocketError error);

}  // namespace mirvane

#pragma once
// The flags and buffers of the device link, shared by the transaction engine,
// the link probe and the device operations.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

struct LinkState {
  bool ReplyTimeout = false;         // the response time-out fired
  bool FrameComplete = false;        // a whole reply lies in the receive buffer
  QByteArray SerialRxBuffer;         // last frame received on the serial link
  QByteArray EthRxBuffer;            // reply being received on the TCP link
  bool CommErrorReported = false;    // this transaction has shown its failure
  bool CommErrorDialogMode = false;  // the link probe runs (probe mode)
  bool IdScanRunning = false;        // the slave-ID scan runs
  uint8_t CommFailCount = 0;         // the probe's attempt counter (254: end)
  bool DeviceAnswered = false;       // a device echoed address and function
  bool CommRetryChosen = false;      // Try Again in the communication error dialog
  bool CommCancelChosen = false;     // Cancel in that dialog
  bool EthernetLink = false;         // the link runs over TCP
  bool EthernetConnected = false;    // the TCP socket is connected
  bool EthernetLost = false;         // the last TCP try found the connection ended by the device
  int32_t UsbBridgeCount = 0;        // bridges found by the last discovery
  bool WaitActive = false;           // a transaction waits; new ones are refused
  int LastTryCode = 0;               // result code of the last try (0 ok, 1..9 why it failed)
  int LastFailedTries = 0;           // tries of the last transaction that failed before its end

  // What the device told about itself.
  QString DeviceFirmwareText;        // function 17 bytes 35..43, kept by the model checks
  QString ReportedFirmwareText;      // the same bytes, kept by the model-code read
  bool AdoptDeviceModel = false;     // the next model check takes the device's model
  std::array<uint8_t, 5> DeviceInfoBytes{};  // item 1 reply bytes 15..19
};

// Firmware series per model code 0..15.
inline constexpr std::array<uint8_t, 16> DeviceSeriesTable = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};

}  // namespace mirvane

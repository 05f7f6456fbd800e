#pragma once
// The firmware update's own link: Modbus requests to the device's application
// and address-less frames to its boot loader, one transaction at a time with
// CRC, four tries and the time-outs of the timing profile. On the serial side
// it owns a port of its own (always 9600,n,8,1); on TCP it shares the device
// link's socket. Every wait runs window events, so Stop can end it through
// StopRequest.

#include "comm/LinkState.h"
#include "platform/LinkTransport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mirvane {

// Result codes of a wait or a reply check.
enum BootCode : int {
  kBootOk = 0,
  kBootRuntimeError = 1,  // already shown
  kBootStopped = 2,       // StopRequest (also a serial response time-out)
  kBootWrongAddress = 4,
  kBootRefused = 5,       // refusal or exception bit
  kBootBadCrc = 6,
  kBootTooShort = 7,      // fewer than 4 bytes
  kBootNothing = 8,       // one byte or none
  kBootTimeout = 9,       // response time-out on TCP
  kBootBadLength = 10,    // a read reply whose length byte does not fit
};

// Boot-loader commands.
namespace bootcmd {
inline constexpr std::uint8_t kEraseGen1 = 1;
inline constexpr std::uint8_t kWriteGen1 = 4;
inline constexpr std::uint8_t kReadGen1 = 7;
inline constexpr std::uint8_t kReboot = 13;
inline constexpr std::uint8_t kConnect = 14;
inline constexpr std::uint8_t kQueryGen2 = 35;
inline constexpr std::uint8_t kEraseGen2A = 42, kEraseGen2B = 24, kEraseGen2C = 23;
inline constexpr std::uint8_t kWriteRegion1 = 43, kWriteRegion2 = 29, kWriteRegion3 = 28;
inline constexpr std::uint8_t kReadRegion1 = 44, kReadRegion2 = 34, kReadRegion3 = 33;
inline constexpr std::uint8_t kCompatibility = 45;
}  // namespace bootcmd

inline constexpr int kBootMaxReply = 256;
inline constexpr int kGen1PacketSize = 200;
inline constexpr int kGen2PacketSize = 128;

// Pure reply checks.
int CheckReplyCrc(const QByteArray& reply);
int CheckBootReply(const QByteArray& reply);
int CheckModbusReply(const QByteArray& reply, std::uint8_t modbusId);
// The data count of a read reply (byte 1), or -1 unless the count equals the
// data the reply actually carries and is at most `requested`.
int BootReadReplyCount(const QByteArray& reply, int requested);

// Frames without their CRC bytes yet (two zero bytes at the end).
QByteArray BootCommandFrame(std::uint8_t cmd);
QByteArray BootWriteFrame(std::uint8_t cmd, int address, const QByteArray& data);
QByteArray BootReadFrame(std::uint8_t cmd, int address, int count);

class BootLink {
 public:
  // `serial`: the update's own port; `tcp`: the device link's socket.
  BootLink(LinkState& state, bool& stopRequest, SerialLinkPort& serial, LinkTransport& tcp);

  std::uint8_t ModbusId = 254;
  int CommPort = 0;            // the link choice; bit 15 (USB bridge) is dropped for the port number
  bool ReportTimeout = false;  // a serial response time-out shows the failure text
  int FirmwareGeneration = 1;  // packet size 200 (1) or 128 (2)

  // The user's Stop: unlike StopRequest, which every transaction clears when it
  // starts, it holds until ClearStop, so the update ends at its next step
  // instead of going on with the one after the stopped transaction.
  void RequestStop();
  void ClearStop() { stopAsked_ = false; }
  bool StopAsked() const { return stopAsked_; }

  // A run-time error (a reply longer than kBootMaxReply, a write the port
  // refuses) is shown once and ends the update: no try repeats it, every later
  // transaction is refused until ClearError, and the update adds no message.
  bool ErrorShown() const { return errorShown_; }
  void ClearError() { errorShown_ = false; }

  bool OpenBootPort();
  void ResetBootPort();
  bool IsBootPortOpen() const;

  // Appends the CRC, sends, waits and checks; rx keeps the last reply even on failure.
  bool BootTransaction(QByteArray& tx, QByteArray& rx, bool bootFraming, int gapMs);
  int LastCode() const { return lastCode_; }
  int Tries() const { return tries_; }

  bool SendBootCommand(std::uint8_t cmd);  // the long gap of the erase commands
  bool PingBootLoader();
  bool RebootDevice();
  bool QueryBootGeneration();
  bool EnterBootLoader();
  // The device-info text ("" on failure); bytes 15..19 go to DeviceInfoBytes.
  QString BCL_SendReadDeviceInfoQry();
  // Function 17: the reply's byte count, 0 on failure.
  int BCL_ReadSlaveId(QByteArray& rx);

  bool WriteImagePackets(std::uint8_t cmd, const QByteArray& buffer, int count, int address);
  // Bytes read into buffer (resized as needed); 0 = failure.
  int ReadImagePackets(std::uint8_t cmd, QByteArray& buffer, int count, int address);

 private:
  bool Command(std::uint8_t cmd, int gapMs);
  bool WriteImagePacket(std::uint8_t cmd, const QByteArray& buffer, int size, int address, int offset);
  int ReadImagePacket(std::uint8_t cmd, QByteArray& buffer, int size, int address, int offset);
  int PacketSize() const { return FirmwareGeneration == 1 ? kGen1PacketSize : kGen2PacketSize; }
  bool Ethernet() const { return state_.EthernetLink; }
  int Wait(QByteArray& rx, int gapMs);
  int Send(const QByteArray& tx);
  int RuntimeError(const QString& text);

  LinkState& state_;
  bool& stop_;
  SerialLinkPort& serial_;
  LinkTransport& tcp_;
  int lastCode_ = 0;
  int tries_ = 0;
  bool busy_ = false;
  bool stopAsked_ = false;
  bool errorShown_ = false;
};

}  // namespace mirvane

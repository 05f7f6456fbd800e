#pragma once
// A device of the family as the PC side sees it: a Modbus RTU slave written
// from the frames the program sends and reads, served on a pseudo-terminal
// and on a TCP port of 127.0.0.1 (the same RTU frames as the TCP payload).
// Requests are framed by their length (a pty has no line timing); every frame
// is logged unless the log is turned off, and faults can be injected into the
// next replies.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
struct termios;

namespace mirvane::test {

class Pty;

enum class EmulatorFault {
  Silence,       // no reply
  WrongAddress,  // reply from slave address + 1
  BadCrc,        // reply with its CRC inverted
  Exception,     // exception reply, code = param (default 2)
  Refusal,       // function byte 0xE4, code = param (default 1)
  OneByte,       // only the first byte of the reply
  ShortReply,    // only the first three bytes
  PauseInside,   // the first half, param ms of silence, then the rest
  SplitWrite,    // two writes param ms apart (default 5)
  Stream,        // no reply, but one byte every param ms (default 10) until the faults are cleared
  BootRefusal,   // boot-loader reply with the refusal bit (bit 7 of byte 0) set
  Delay,         // the whole reply, param ms late
  HangUp,        // no reply: a TCP connection is closed instead (the pty stays silent)
};

enum class EmulatorChannel { Pty, Tcp };

struct EmulatorFrame {
  EmulatorChannel channel;
  QByteArray bytes;
  qint64 atMs = 0;  // when it was received, ms since the emulator was made
};

// What the device holds. Tests change it directly.
struct EmulatedDevice {
  uint8_t slaveId = 1;
  int modelCode = 9;                            // reported by function 17 as two ASCII digits
  QByteArray firmwareText = "06.10.002";        // 9 characters, function 17 bytes 35..43
  QByteArray deviceText = "TRV-12RC ";          // 9 characters, item 1 bytes 6..14
  std::array<uint8_t, 5> infoBytes = {0, 0, 0x25, 0, 0};  // item 1 bytes 15..19; [2] = version 25
  QByteArray ladder = QByteArray(3000, 0);      // item 2
  QByteArray sfb = QByteArray(1190, 0);         // item 3
  QByteArray config = QByteArray(11, 0);        // item 4 (8 bytes on models 0..7)
  // Clock: items 5, 6 and holding registers 384..389. Devices whose version
  // code (infoBytes[2]) is 0 have only the items: registers 384..402 are
  // refused there. Values out of range are refused (exception 3) and not kept.
  int day = 5, month = 3, year = 2024, hour = 7, minute = 5, second = 9;
  std::array<uint16_t, 13> dst = {};            // holding registers 390..402 (daylight-saving rule)
  std::array<uint16_t, 4> serialParams = {1, 0, 0, 0};  // holding registers 1000..1003
  std::array<uint8_t, 5> discreteInputs = {};   // inputs 0..39 (function 2)
  std::array<int16_t, 8> analogInputs = {};     // input registers 64..71 (function 4)
  std::array<uint8_t, 2> coils = {};            // coils 0..15 (function 15)
  bool running = true;                          // item 9
  bool monitoring = false;                      // item 8
  uint8_t errorFlag = 0;                        // item 13
  int saveCount = 0;                            // function 102
  bool bootLoader = false;                      // item 11
  // Item 14: the device's compatibility bytes; a query carrying others is refused with them.
  uint8_t protocolLevel = 1, compatModel = 0, series = 1, featureFlag = 0;

  // Boot loader, which answers instead of the application while bootLoader is set.
  int bootGeneration = 1;      // 1: commands 1/4/7, 64 KB; 2: commands 42.., three 32 KB regions
  QByteArray bootMemory;       // program memory (generation 2: regions 1..3 one after the other)
  uint8_t bootStatus = 0;      // byte 1 of the reply to command 45 (16 or 19: not supported)
  int rebootCount = 0;         // command 13 answered
  int eraseCount = 0;          // erase commands answered

  // A device of model `code`: function 17 and item 14 both name the model;
  // models 8..15 keep the 11-byte configuration record and series 2, the
  // others the 8-byte record and series 1.
  void SetModel(int code) {
    modelCode = code;
    const bool second = code >= 8 && code <= 15;
    config = QByteArray(second ? 11 : 8, 0);
    series = second ? 2 : 1;
    compatModel = static_cast<uint8_t>(code);
  }
  // The application names its boot loader's generation in item 1 (byte 16: 1 for generation 2).
  void SetBootGeneration(int generation) {
    bootGeneration = generation;
    infoBytes[1] = generation == 2 ? 1 : 0;
  }

  // A device of model `code` (0..15) as a user meets one: SetModel's identity,
  // a boot loader of `bootGeneration`, and current firmware: kCurrentFirmware
  // in function 17 and as the item-1 text, clock registers, protocol level 2
  // and the feature byte that has the daylight-saving rule kept on request.
  static EmulatedDevice OfModel(int code, int bootGeneration);
  static constexpr const char* kCurrentFirmware = "06.40.001";
  static constexpr uint8_t kCurrentProtocolLevel = 2;
  static constexpr uint8_t kKeepRuleOnRequest = 2;  // item-14 feature byte
};

class DeviceEmulator : public QObject {
  Q_OBJECT
 public:
  explicit DeviceEmulator(QObject* parent = nullptr);
  ~DeviceEmulator() override;

  // Opens the pty and listens on 127.0.0.1 (port 0: any free port).
  bool Start(quint16 tcpPort = 0);
  QString PtyPath() const;
  // Bytes on the pty that answer no request (line noise, a late reply).
  void SendUnasked(const QByteArray& bytes);
  // The line settings (baud rate, parity, stop bits) the program set on the pty.
  bool PtyLineSettings(termios* out) const;
  quint16 TcpPort() const;
  // The device leaves the network: the TCP port stops listening and every
  // open connection is closed from the device's side.
  void StopTcp();

  EmulatedDevice& device() { return dev_; }

  // The fault applies to the next `count` replies (-1: every reply until cleared).
  void InjectFault(EmulatorFault fault, int count = 1, int param = 0);
  void ClearFaults();  // also stops a Stream fault's bytes
  // Closes every TCP connection from the device's side, as a device that is
  // switched off or reset does; the port keeps listening.
  void HangUp();
  // The fault applies to the replies of the next `count` requests that `match`
  // accepts (after the device has handled them).
  void InjectFaultWhen(std::function<bool(const QByteArray& request)> match, EmulatorFault fault, int count = 1,
                       int param = 0);
  // The fault applies instead of handling the next `count` requests: the
  // device state stays as it was (a lost request for Silence), and any reply
  // is the one the device would have given, faulted.
  void InjectFaultBeforeHandling(EmulatorFault fault, int count = 1, int param = 0);

  // The logs hold every frame with the password bytes of the configuration
  // record (block 4) masked as 0xFF; the device state keeps the real bytes.
  const std::vector<EmulatorFrame>& Requests() const { return requests_; }
  const std::vector<EmulatorFrame>& Replies() const { return replies_; }
  void ClearLog() { requests_.clear(); replies_.clear(); }
  // The logs grow with every frame, so a device that serves for hours (the
  // standalone program) keeps none; turning them off also empties them.
  void KeepLog(bool keep);
  // The request RequestReceived announces, masked as in the log; kept with or
  // without the log.
  const EmulatorFrame& LastRequest() const { return lastRequest_; }

  // Rewrites a reply before faults apply (tests that need a device's oddities);
  // gets the request and the reply the device would give.
  std::function<QByteArray(const QByteArray& request, const QByteArray& reply)> ReplyHook;

  // The reply the device gives to one whole request (empty: none), without faults.
  QByteArray Answer(const QByteArray& request);
  // The boot loader's reply to one whole boot frame (empty: none).
  QByteArray BootAnswer(const QByteArray& request);
  // Length of the boot frame that begins the buffer (nullopt: need more bytes).
  static std::optional<int> BootRequestLength(const QByteArray& buffer);

  // The emulator's own CRC (bitwise form), low byte first on the wire.
  static uint16_t Crc(const QByteArray& bytes, int n);
  static QByteArray WithCrc(QByteArray frameWithoutCrc);

 Q_SIGNALS:
  void RequestReceived();

 private:
  struct Fault {
    EmulatorFault fault;
    int remaining;
    int param;
  };
  struct MatchedFault {
    std::function<bool(const QByteArray&)> match;
    EmulatorFault fault;
    int remaining;
    int param;
  };
  struct Stream {
    QByteArray buffer;
    QTimer* staleTimer = nullptr;
    qint64 lastArrivalMs = 0;
    int boundary = -1;  // where bytes began after a pause, while an earlier frame is incomplete
  };
  void OnBytes(EmulatorChannel ch, QObject* source, const QByteArray& bytes);
  void Frame(EmulatorChannel ch, QObject* source);
  void Send(EmulatorChannel ch, QObject* source, const QByteArray& reply);
  void Write(EmulatorChannel ch, QObject* source, const QByteArray& bytes);
  QByteArray ApplyFault(const QByteArray& request, const QByteArray& reply, int* pauseMs, int* splitAt);
  void StartStream(EmulatorChannel ch, QObject* source, int intervalMs);

  QByteArray Exception(const QByteArray& req, uint8_t code) const;
  QByteArray ReadItem(const QByteArray& req);
  QByteArray WriteItem(const QByteArray& req);
  QByteArray* Block(uint8_t item);
  bool ReadHolding(int reg, uint16_t* value) const;
  bool WriteHolding(int reg, uint16_t value);
  static bool HoldingValueAccepted(int reg, uint16_t value);

  EmulatedDevice dev_;
  Pty* pty_ = nullptr;
  QTcpServer* server_ = nullptr;
  std::map<QObject*, Stream> streams_;
  std::deque<Fault> faults_;
  std::vector<EmulatorFrame> requests_;
  std::vector<EmulatorFrame> replies_;
  bool keepLog_ = true;
  EmulatorFrame lastRequest_{EmulatorChannel::Pty, QByteArray()};
  void LogReply(EmulatorChannel ch, const QByteArray& reply);
  std::map<uint8_t, int> readCursor_;  // next segment of a block read, per item
  QTimer* stream_ = nullptr;           // the Stream fault's byte clock
  std::deque<Fault> preFaults_;        // faults instead of handling a request
  std::vector<MatchedFault> matched_;  // faults for the requests they match
  QElapsedTimer clock_;
  QByteArray MaskSecrets(const QByteArray& frame, bool reply) const;
  QByteArray HandleWithFault(const QByteArray& request, int* pauseMs, int* splitAt, bool* faulted);
};

}  // namespace mirvane::test

/*
 * Sends framed requests over a serial port or a TCP socket and turns each reply into a result
 * code. The public operations build a frame with two spare bytes, and BootTransaction fills in the
 * CRC and repeats Send, Wait and a reply check until one try succeeds or the tries end. The image
 * methods cut a block into packets and run one transaction for each. Two kinds of stop steer all
 * this: stop_, shared with the owner and cleared by a new transaction, and the latches stopAsked_
 * and errorShown_, which refuse further transactions until cleared. On serial, OpenBootPort must
 * come first.
 */
#include "transfer/BootLink.h"

#include "comm/Crc.h"
#include "comm/TransactionEngine.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"

#include <QEventLoop>
#include <algorithm>
#include <QThread>
#include <QTimer>

namespace mirvane {
namespace {

constexpr int kTries = 4;
constexpr int kWriteSends = 6;
constexpr int kReadAttempts = 5;
constexpr int kStopPollMs = 10;

// A plain char may be signed, so the cast keeps bytes from 0x80 up from turning negative in
// comparisons.
std::uint8_t U(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b.at(i)); }

void Warn(const QString& text) { AppPrompts().Message(text, PromptIcon::Warning, PromptButtons::Ok, kProductTitle); }

// Blocks the thread without running events, so a Stop pressed now is noticed only afterwards.
void Pause() { QThread::msleep(static_cast<unsigned long>(Timing().RetryPauseMs)); }

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  b.append(2, '\0');  // room for the CRC
  return b;
}

}  // namespace

int CheckReplyCrc(const QByteArray& reply) {
  // Besides the CRC, this length guarantees the callers that bytes 0 and 1 exist.
  if (reply.size() < 4) return kBootTooShort;
  return HasValidCrc(reply) ? kBootOk : kBootBadCrc;
}

int CheckBootReply(const QByteArray& reply) {
  if (const int c = CheckReplyCrc(reply)) return c;
  // Boot replies carry no address, so the refusal bit is in byte 0; in a Modbus reply it is in
  // byte 1.
  return (U(reply, 0) & 0x80) ? kBootRefused : kBootOk;
}

int CheckModbusReply(const QByteArray& reply, std::uint8_t modbusId) {
  if (const int c = CheckReplyCrc(reply)) return c;
  if (U(reply, 0) != modbusId) return kBootWrongAddress;
  return (U(reply, 1) & 0x80) ? kBootRefused : kBootOk;
}

int BootReadReplyCount(const QByteArray& reply, int requested) {
  if (reply.size() < 4) return -1;
  const int count = U(reply, 1);
  // Two leading bytes and two CRC bytes surround the data, so 128 data bytes must come as 132.
  if (count != reply.size() - 4 || count > requested) return -1;
  return count;
}

QByteArray BootCommandFrame(std::uint8_t cmd) { return Bytes({cmd, 0, 0, 0}); }

QByteArray BootWriteFrame(std::uint8_t cmd, int address, const QByteArray& data) {
  QByteArray f;
  f.append(static_cast<char>(cmd));
  // Low address byte first: 0x1234 goes out as 34 12. Higher bits are cut off.
  f.append(static_cast<char>(address & 0xFF));
  f.append(static_cast<char>((address >> 8) & 0xFF));
  // The length is a single byte, so data must stay at or below 255 bytes; both packet sizes do.
  f.append(static_cast<char>(data.size()));
  f.append(data);
  f.append(2, '\0');
  return f;
}

QByteArray BootReadFrame(std::uint8_t cmd, int address, int count) {
  return Bytes({cmd, address & 0xFF, (address >> 8) & 0xFF, count & 0xFF});
}

BootLink::BootLink(LinkState& state, bool& stopRequest, SerialLinkPort& serial, LinkTransport& tcp)
    : state_(state), stop_(stopRequest), serial_(serial), tcp_(tcp) {}

void BootLink::RequestStop() {
  stopAsked_ = true;
  // Ends a wait in progress, while stopAsked_ outlives the clearing of this flag at the next
  // transaction.
  stop_ = true;
}

bool BootLink::OpenBootPort() {
  serial_.Close();
  serial_.SetPortNumber(CommPort & 0x7FFF);
  serial_.SetSettingsText(QStringLiteral("9600,N,8,1"));
  if (!serial_.Open()) return false;
  serial_.Discard();
  return true;
}

void BootLink::ResetBootPort() {
  serial_.Close();
  if ((CommPort & 0x7FFF) != 0) serial_.SetPortNumber(CommPort & 0x7FFF);
}

bool BootLink::IsBootPortOpen() const { return serial_.IsOpen(); }

int BootLink::RuntimeError(const QString& text) {
  Warn(text);
  errorShown_ = true;
  return kBootRuntimeError;
}

int BootLink::Send(const QByteArray& tx) {
  LinkTransport& port = Ethernet() ? tcp_ : serial_;
  // No message is shown and errorShown_ stays clear, so BootTransaction may try again.
  if (!port.IsOpen()) return kBootRuntimeError;
  // Whatever is pending belongs to an earlier request.
  port.ReadAll();
  port.Discard();
  if (!port.Write(tx)) return RuntimeError(port.ErrorText());
  return kBootOk;
}

int BootLink::Wait(QByteArray& rx, int gapMs) {
  LinkTransport& port = Ethernet() ? tcp_ : serial_;
  QEventLoop loop;
  // The handlers below capture locals by reference. As their context object, this one ends the
  // connections when Wait returns.
  QObject ctx;
  QTimer gap, timeout, poll;
  gap.setSingleShot(true);
  gap.setTimerType(Qt::PreciseTimer);
  gap.setInterval(gapMs);
  timeout.setSingleShot(true);
  timeout.setTimerType(Qt::PreciseTimer);
  const int timeoutMs = Ethernet() ? Timing().ReplyTimeoutMs : Timing().BootReplyTimeoutMs;
  QByteArray buf;
  bool complete = false, timedOut = false, overflow = false;
  QObject::connect(&port, &LinkTransport::BytesArrived, &ctx, [&] {
    // Keeps at most one byte beyond the limit, enough to detect the excess: with 250 bytes held
    // and 20 arriving, 7 are added and 257 is too long.
    buf += port.ReadAll().left(kBootMaxReply + 1 - buf.size());
    if (buf.size() > kBootMaxReply) {
      overflow = true;
      loop.quit();
      return;
    }
    if (Ethernet()) {
      // A TCP stream may split a reply: whole when its CRC fits, else after a gap.
      if (CheckReplyCrc(buf) == kBootOk) {
        complete = true;
        loop.quit();
      } else {
        // Each new piece restarts the gap, but not the response time-out, which on TCP runs from
        // the start of the wait.
        gap.start();
      }
    } else if (buf.size() >= 2) {
      // A single byte is not a reply; from two bytes on the reply ends with
      // a gap of silence, and the time-out counts from the last bytes.
      gap.start();
      timeout.start(timeoutMs);
    }
  });
  QObject::connect(&gap, &QTimer::timeout, &ctx, [&] {
    complete = true;
    loop.quit();
  });
  QObject::connect(&timeout, &QTimer::timeout, &ctx, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(&poll, &QTimer::timeout, &ctx, [&] {
    // stop_ is a plain bool that changes without a signal, so it has to be polled.
    if (stop_ || stopAsked_) loop.quit();
  });
  timeout.start(timeoutMs);
  poll.start(kStopPollMs);
  state_.FrameComplete = false;
  state_.ReplyTimeout = false;
  // Events run during the loop; this flag makes BootTransaction refuse a request started from one
  // of them.
  state_.WaitActive = true;
  while (!complete && !timedOut && !overflow && !stop_ && !stopAsked_) loop.exec();
  state_.WaitActive = false;
  gap.stop();
  timeout.stop();
  poll.stop();
  if (overflow) return RuntimeError(QStringLiteral("The device sent a reply longer than %1 bytes.").arg(kBootMaxReply));
  // A complete reply is delivered even if a stop or time-out came at the same moment.
  if (!complete) {
    if (stopAsked_) {
      stop_ = true;
      return kBootStopped;
    }
    if (timedOut && Ethernet()) {
      state_.ReplyTimeout = true;
      return kBootTimeout;
    }
    if (timedOut) {
      // Serial silence ends the transaction after this one try, whereas a TCP time-out returns a
      // code that BootTransaction tries again.
      stop_ = true;
      if (ReportTimeout) Warn(SerialFailureText());
    }
    return kBootStopped;
  }
  (Ethernet() ? state_.EthRxBuffer : state_.SerialRxBuffer) = buf;
  // Possible on TCP, where even a single byte starts the gap; rx is then left untouched.
  if (buf.size() <= 1) return kBootNothing;
  rx = buf;
  return kBootOk;
}

bool BootLink::BootTransaction(QByteArray& tx, QByteArray& rx, bool bootFraming, int gapMs) {
  // One transaction at a time: a request from inside a wait is refused.
  if (busy_ || state_.WaitActive || tx.size() < 4) return false;
  AppendCrc(tx);
  tries_ = 0;
  if (stopAsked_ || errorShown_) {
    // Nothing more goes to the device once the user has stopped the update
    // or it has ended on a run-time error.
    stop_ = true;
    lastCode_ = stopAsked_ ? kBootStopped : kBootRuntimeError;
    return false;
  }
  stop_ = false;
  lastCode_ = kBootOk;
  if (!Ethernet() && !serial_.IsOpen()) return false;
  busy_ = true;
  // Clears busy_ on every return below, so an early exit cannot lock out later transactions.
  struct Release {
    bool& b;
    ~Release() { b = false; }
  } release{busy_};
  for (int t = 1; t <= kTries; ++t) {
    tries_ = t;
    int code = Send(tx);
    const bool sent = code == kBootOk;
    if (sent) {
      QByteArray reply;
      code = Wait(reply, gapMs);
      if (code == kBootStopped) {
        lastCode_ = code;
        return false;
      }
      if (code == kBootOk) {
        // Stored before the check, so the caller can look at a refused or damaged reply too.
        rx = reply;
        code = bootFraming ? CheckBootReply(reply) : CheckModbusReply(reply, ModbusId);
        if (code == kBootOk) {
          lastCode_ = code;
          return true;
        }
      }
    }
    lastCode_ = code;
    if (errorShown_) {
      // Shown once: another try would only show it again.
      stop_ = true;
      return false;
    }
    if (sent) Pause();  // a send that failed is tried again at once
    if (t == kTries) {
      // Tells the packet loops that the tries are used up, so they do not send the packet again.
      stop_ = true;
      return false;
    }
    // Catches a stop that came in while the failed try was running.
    if (stop_) return false;
  }
  return false;
}

bool BootLink::Command(std::uint8_t cmd, int gapMs) {
  QByteArray tx = BootCommandFrame(cmd);
  QByteArray rx;
  return BootTransaction(tx, rx, true, gapMs);
}

bool BootLink::SendBootCommand(std::uint8_t cmd) { return Command(cmd, Timing().BootEraseGapMs); }
bool BootLink::PingBootLoader() { return Command(bootcmd::kConnect, Timing().FrameGapMs); }
bool BootLink::RebootDevice() { return Command(bootcmd::kReboot, Timing().FrameGapMs); }
bool BootLink::QueryBootGeneration() { return Command(bootcmd::kQueryGen2, Timing().FrameGapMs); }

bool BootLink::EnterBootLoader() {
  // Still addressed to the device's application, hence the ModbusId in front and the Modbus reply
  // check.
  QByteArray tx = Bytes({ModbusId, 101, 0, 11, 0, 0});
  QByteArray rx;
  return BootTransaction(tx, rx, false, Timing().FrameGapMs);
}

QString BootLink::BCL_SendReadDeviceInfoQry() {
  QByteArray tx = Bytes({ModbusId, 100, 0, 1, 0, 0});
  QByteArray rx;
  if (!BootTransaction(tx, rx, false, Timing().FrameGapMs)) return QString();
  // Text at bytes 6..14 and the five info bytes 15..19, then the CRC.
  if (rx.size() < 22) return QString();
  QString text;
  for (int i = 6; i <= 14; ++i) text += QChar(U(rx, i));
  // Reached only after the length check, so a failed query leaves the earlier info bytes in place.
  for (int i = 0; i < 5; ++i) state_.DeviceInfoBytes[static_cast<size_t>(i)] = U(rx, 15 + i);
  return text;
}

int BootLink::BCL_ReadSlaveId(QByteArray& rx) {
  QByteArray tx = Bytes({ModbusId, 17});
  if (!BootTransaction(tx, rx, false, Timing().FrameGapMs) || rx.size() <= 2) return 0;
  return U(rx, 2);
}

bool BootLink::WriteImagePacket(std::uint8_t cmd, const QByteArray& buffer, int size, int address, int offset) {
  // The offset serves twice, as position in the buffer and as distance from the device address:
  // 0x1000 with offset 200 writes to 0x10C8.
  QByteArray tx = BootWriteFrame(cmd, address + offset, buffer.mid(offset, size));
  QByteArray rx;
  return BootTransaction(tx, rx, true, Timing().FrameGapMs);
}

bool BootLink::WriteImagePackets(std::uint8_t cmd, const QByteArray& buffer, int count, int address) {
  const int size = PacketSize();
  // Keeps the packets inside the buffer when the caller asks for more than it holds.
  count = std::clamp(count, 0, int(buffer.size()));
  int offset = 0;
  // Runs at least once, so a count of 0 still sends one write frame without data.
  do {
    // The last packet may be shorter: 450 bytes in packets of 200 go as 200, 200 and 50.
    const int n = std::min(size, count - offset);
    bool sent = false;
    for (int s = 0; s < kWriteSends && !sent; ++s) {
      // Another send makes sense only if the last one failed without raising stop_, for instance
      // because the serial port was not open.
      if (s > 0 && stop_) return false;
      sent = WriteImagePacket(cmd, buffer, n, address, offset);
    }
    if (!sent) return false;
    offset += n;
  } while (offset < count);
  return true;
}

int BootLink::ReadImagePacket(std::uint8_t cmd, QByteArray& buffer, int size, int address, int offset) {
  QByteArray tx = BootReadFrame(cmd, address + offset, size);
  QByteArray rx;
  if (!BootTransaction(tx, rx, true, Timing().FrameGapMs)) return 0;
  const int count = BootReadReplyCount(rx, size);
  if (count < 0) {
    // The transaction itself succeeded, so stop_ was not raised here and ReadImagePackets can ask
    // again.
    lastCode_ = kBootBadLength;
    return 0;
  }
  // Grows but never shrinks the buffer, so bytes beyond the data read stay as they were.
  if (buffer.size() < offset + count) buffer.resize(offset + count);
  for (int i = 0; i < count; ++i) buffer[offset + i] = rx[2 + i];
  return count;
}

int BootLink::ReadImagePackets(std::uint8_t cmd, QByteArray& buffer, int count, int address) {
  if (count <= 0) return 0;
  int done = 0;
  while (done < count) {
    const int size = std::min(PacketSize(), count - done);
    int got = 0;
    for (int a = 0; a < kReadAttempts && got == 0; ++a) {
      got = ReadImagePacket(cmd, buffer, size, address, done);
      if (got == 0 && stop_) return 0;
    }
    // One failed packet makes the whole read return 0, although earlier packets are already in the
    // buffer.
    if (got == 0) return 0;
    // A short reply is accepted and the next request starts right after it: 100 bytes for a
    // request of 128 continue at offset 100.
    done += got;
  }
  return done;
}

}  // namespace mirvane

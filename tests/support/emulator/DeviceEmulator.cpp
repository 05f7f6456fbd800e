/*
 * Plays a device on a pseudo-terminal and a local TCP port. Bytes from either reach OnBytes(),
 * Frame() cuts them into requests, Answer() works out the reply from dev_, and Send() applies a
 * waiting fault before Write() puts the reply on the channel it came from. Each source has its own
 * buffer in streams_, while the device state, the read cursors, the fault queues and the log are
 * shared by both channels. Faults injected before handling take a side path through
 * HandleWithFault(), which leaves the device state as it was. In boot loader mode the same path
 * uses BootRequestLength() and BootAnswer().
 */
#include "support/emulator/DeviceEmulator.h"

#include "support/emulator/Pty.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace mirvane::test {
namespace {

constexpr int kSegment = 200;
constexpr int kStaleMs = 200;  // a partial request this old is dropped
constexpr int kPauseMs = 20;   // bytes after this much silence may start a new request
// Replies a TCP client has left unread beyond what the kernel holds: past this
// the device drops further replies to it, as a device's full output would,
// rather than queue them without end.
constexpr qint64 kUnreadReplyBytes = 1 << 20;

uint8_t U(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }
// High byte first, as register numbers and values travel. The CRC travels low byte first, so its
// bytes must be swapped before they are read with this.
uint16_t Word(const QByteArray& b, int i) { return static_cast<uint16_t>((U(b, i) << 8) | U(b, i + 1)); }
void PutWord(QByteArray& b, uint16_t w) {
  b.append(static_cast<char>(w >> 8));
  b.append(static_cast<char>(w & 0xFF));
}

// Length of the request that begins the buffer; 0 when the function is unknown.
std::optional<int> RequestLength(const QByteArray& b) {
  // Nullopt means that the length cannot be told yet. Function 16 writing two registers has 4 in
  // byte 6 and is 13 bytes long: 7 before the data, 4 of data and 2 of CRC.
  if (b.size() < 2) return std::nullopt;
  switch (U(b, 1)) {
    case 1: case 2: case 3: case 4: case 5: case 6: return 8;
    case 15: case 16:
      if (b.size() < 7) return std::nullopt;
      return 9 + U(b, 6);
    case 17: case 102: return 4;
    // Six bytes come before the data, with the data count in the last of them; the CRC adds two.
    // Setting the date with 3 data bytes takes 11.
    case 100: case 101:
      if (b.size() < 6) return std::nullopt;
      return 8 + U(b, 5);
    default: return 0;
  }
}

// The serial parameter registers answer at slave address 1 whatever the device's own ID.
bool SerialParamsAtAddressOne(const QByteArray& req) {
  // The whole range has to lie in 1000..1003: two registers from 1002 pass, three do not.
  if (U(req, 0) != 1 || (U(req, 1) != 3 && U(req, 1) != 16)) return false;
  const int start = Word(req, 2), qty = Word(req, 4);
  return qty >= 1 && start >= 1000 && start + qty <= 1004;
}

}  // namespace

EmulatedDevice EmulatedDevice::OfModel(int code, int bootGeneration) {
  EmulatedDevice d;
  d.SetModel(code);
  d.SetBootGeneration(bootGeneration);
  d.firmwareText = kCurrentFirmware;
  d.deviceText = kCurrentFirmware;
  // Anything but 0 here makes ReadHolding() offer the clock registers.
  d.infoBytes[2] = 0x25;
  d.protocolLevel = kCurrentProtocolLevel;
  d.featureFlag = kKeepRuleOnRequest;
  return d;
}

// The CRC-16 of Modbus RTU over the first n bytes; a caller checking a received frame passes the
// length without its last two bytes.
uint16_t DeviceEmulator::Crc(const QByteArray& bytes, int n) {
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < n; ++i) {
    crc ^= U(bytes, i);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

QByteArray DeviceEmulator::WithCrc(QByteArray f) {
  const uint16_t crc = Crc(f, static_cast<int>(f.size()));
  f.append(static_cast<char>(crc & 0xFF));
  f.append(static_cast<char>(crc >> 8));
  return f;
}

DeviceEmulator::DeviceEmulator(QObject* parent) : QObject(parent) { clock_.start(); }

DeviceEmulator::~DeviceEmulator() {
  // The stale timers are created without a parent, so nothing else would delete them.
  for (auto& [src, st] : streams_) delete st.staleTimer;
}

// Needs a running event loop afterwards, since requests arrive by signals. Port 0 lets the system
// choose one, which TcpPort() then tells.
bool DeviceEmulator::Start(quint16 tcpPort) {
  pty_ = new Pty(this);
  if (!pty_->Open()) return false;
  connect(pty_, &Pty::Received, this, [this](const QByteArray& b) { OnBytes(EmulatorChannel::Pty, pty_, b); });
  server_ = new QTcpServer(this);
  if (!server_->listen(QHostAddress::LocalHost, tcpPort)) return false;
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
      // A pending connection belongs to the server at first. HangUp() and StopTcp() look for
      // sockets among the direct children of this object, so it has to be moved here.
      s->setParent(this);
      // Without this the system may hold back a small write, and the two parts of a split reply
      // could arrive together.
      s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      connect(s, &QTcpSocket::readyRead, this, [this, s] { OnBytes(EmulatorChannel::Tcp, s, s->readAll()); });
      connect(s, &QTcpSocket::disconnected, this, [this, s] {
        // The stream's state goes with the connection, since the socket's address is its key and a
        // later socket may get the same one.
        auto it = streams_.find(s);
        if (it != streams_.end()) {
          delete it->second.staleTimer;
          streams_.erase(it);
        }
        // The socket is still emitting its signal here, so it must not be deleted at once.
        s->deleteLater();
      });
    }
  });
  return true;
}

QString DeviceEmulator::PtyPath() const { return pty_ ? pty_->SlavePath() : QString(); }

// Goes straight to the pseudo-terminal: neither logged nor touched by faults.
void DeviceEmulator::SendUnasked(const QByteArray& bytes) {
  if (pty_) pty_->Write(bytes);
}

bool DeviceEmulator::PtyLineSettings(termios* out) const { return pty_ && pty_->LineSettings(out); }
quint16 DeviceEmulator::TcpPort() const { return server_ ? server_->serverPort() : 0; }

void DeviceEmulator::StopTcp() {
  // Closing the server only ends listening; open connections have to be closed one by one.
  if (server_) server_->close();
  for (QTcpSocket* s : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) s->disconnectFromHost();
}

void DeviceEmulator::KeepLog(bool keep) {
  keepLog_ = keep;
  if (!keep) {
    // Frees the storage too: clear() alone would keep the capacity.
    std::vector<EmulatorFrame>().swap(requests_);
    std::vector<EmulatorFrame>().swap(replies_);
  }
}

void DeviceEmulator::LogReply(EmulatorChannel ch, const QByteArray& reply) {
  if (keepLog_) replies_.push_back({ch, MaskSecrets(reply, true)});
}

// Faults are used up in the order they were queued, each for `count` replies. A count of 0 or less
// is never counted down and lasts until ClearFaults().
void DeviceEmulator::InjectFault(EmulatorFault fault, int count, int param) {
  faults_.push_back({fault, count, param});
}

// The rule waits beside the queue; Frame() turns a match into a single-use fault for that very
// reply.
void DeviceEmulator::InjectFaultWhen(std::function<bool(const QByteArray&)> match, EmulatorFault fault, int count,
                                     int param) {
  matched_.push_back({std::move(match), fault, count, param});
}

// Also stops a running stream, but a delayed reply or the second half of a split one is already on
// its timer and still goes out.
void DeviceEmulator::ClearFaults() {
  faults_.clear();
  preFaults_.clear();
  matched_.clear();
  if (stream_) stream_->stop();
}

// Unlike StopTcp() this keeps listening, so the client can connect again.
void DeviceEmulator::HangUp() {
  for (QTcpSocket* s : findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly)) s->disconnectFromHost();
}

void DeviceEmulator::StartStream(EmulatorChannel ch, QObject* source, int intervalMs) {
  if (!stream_) stream_ = new QTimer(this);
  stream_->stop();
  // There is one stream timer for both channels. Without dropping the old connection, each tick
  // would write to the earlier source as well.
  stream_->disconnect();
  stream_->setInterval(intervalMs > 0 ? intervalMs : 10);
  // The socket can be deleted while the stream runs; the pointer then turns null and the next tick
  // stops the timer.
  QPointer<QObject> guard(source);
  connect(stream_, &QTimer::timeout, this, [this, ch, guard] {
    if (guard) Write(ch, guard, QByteArray(1, '\x55'));
    else stream_->stop();
  });
  stream_->start();
}

// For a request that is to have no effect on the device; faults queued by InjectFault() act after
// the request has been carried out.
void DeviceEmulator::InjectFaultBeforeHandling(EmulatorFault fault, int count, int param) {
  preFaults_.push_back({fault, count, param});
}

QByteArray DeviceEmulator::MaskSecrets(const QByteArray& frame, bool reply) const {
  // Block 4 travels as item 4 of functions 100 (reply) and 101 (request); its
  // data start at byte 6. Bytes 0-1 hold the (level-1) password, 6-7 the
  // level-2 password of the 11-byte record.
  if (frame.size() < 8 || U(frame, 3) != 4) return frame;
  const uint8_t fn = U(frame, 1);
  // Phase 0 of function 100 answers with the segment count and no data, so there is nothing to
  // mask.
  if (!((reply && fn == 100 && U(frame, 2) != 0) || (!reply && fn == 101))) return frame;
  QByteArray masked = frame;
  const int n = U(frame, 5);
  for (int i : {0, 1, 6, 7}) {
    // Keeps to the data bytes the count announces and off the CRC. The CRC is not worked out anew,
    // so a masked frame no longer matches it.
    if (i < n && 6 + i < masked.size() - 2) masked[6 + i] = static_cast<char>(0xFF);
  }
  return masked;
}

void DeviceEmulator::OnBytes(EmulatorChannel ch, QObject* source, const QByteArray& bytes) {
  Stream& st = streams_[source];
  if (!st.staleTimer) {
    st.staleTimer = new QTimer;
    st.staleTimer->setSingleShot(true);
    st.staleTimer->setInterval(kStaleMs);
    // Looks the stream up again instead of keeping a reference, since its entry is erased when the
    // connection closes.
    connect(st.staleTimer, &QTimer::timeout, this, [this, source] {
      auto it = streams_.find(source);
      if (it != streams_.end()) it->second.buffer.clear();
    });
  }
  // Bytes after a pause while a frame is still incomplete may be a new request
  // that follows a cut-off one: Frame() tries them on their own.
  const qint64 now = clock_.elapsed();
  // Marks where the bytes after the pause begin: with 50 bytes waiting, the boundary is 50. A
  // later pause moves it on.
  if (!st.buffer.isEmpty() && now - st.lastArrivalMs >= kPauseMs) st.boundary = static_cast<int>(st.buffer.size());
  st.lastArrivalMs = now;
  st.buffer += bytes;
  // Frame() works on the same entry of streams_, and st is used again below, so the entry must not
  // be erased during the call.
  Frame(ch, source);
  // Restarted on each arrival, so the time counts from the last byte and not from the first.
  if (st.buffer.isEmpty()) st.staleTimer->stop(); else st.staleTimer->start();
}

void DeviceEmulator::Frame(EmulatorChannel ch, QObject* source) {
  QByteArray& buf = streams_[source].buffer;
  for (;;) {
    // Asked anew for each request, because the one before may have switched the device into or out
    // of its boot loader.
    const auto len = dev_.bootLoader ? BootRequestLength(buf) : RequestLength(buf);
    if (!len) return;  // wait for more bytes
    // The last two bytes are swapped to make a high-first word of the low-first CRC.
    if (*len == 0 || (buf.size() >= *len && Crc(buf, *len - 2) != Word(buf.mid(*len - 1, 1) + buf.mid(*len - 2, 1), 0))) {
      buf.remove(0, 1);  // not a frame here: look one byte further
      // The boundary moves along with the removed byte so that it still marks the same place.
      if (streams_[source].boundary > 0) --streams_[source].boundary;
      continue;
    }
    if (buf.size() < *len) {
      Stream& st = streams_[source];
      // A cut-off write of 200 data bytes announces 208. With 50 of them received and an 8-byte
      // request after the pause, the buffer holds 58 and would go on waiting; the boundary at 50
      // lets the second request be tried alone.
      if (st.boundary <= 0 || st.boundary >= buf.size()) return;
      const QByteArray tail = buf.mid(st.boundary);
      const auto tailLen = dev_.bootLoader ? BootRequestLength(tail) : RequestLength(tail);
      if (!tailLen) return;  // not enough of it yet
      if (*tailLen != 0 && tail.size() >= *tailLen &&
          Crc(tail, *tailLen - 2) == Word(tail.mid(*tailLen - 1, 1) + tail.mid(*tailLen - 2, 1), 0)) {
        buf.remove(0, st.boundary);  // the cut-off frame is dropped, the whole one kept
        st.boundary = -1;
        continue;
      }
      // The tail is no request, so it counts as the rest of the first frame and is not tried
      // again. While it is merely too short, the boundary stays for the next bytes.
      if (*tailLen == 0 || tail.size() >= *tailLen) st.boundary = -1;
      return;
    }
    streams_[source].boundary = -1;
    const QByteArray req = buf.left(*len);
    buf.remove(0, *len);
    // Recorded before the address is looked at, so requests meant for another device show up here
    // and in the log as well.
    lastRequest_ = {ch, MaskSecrets(req, false), clock_.elapsed()};
    if (keepLog_) requests_.push_back(lastRequest_);
    // The boot loader has no address.
    const bool mine = dev_.bootLoader || U(req, 0) == dev_.slaveId || SerialParamsAtAddressOne(req);
    // Such a fault takes the request out of the normal path: rules set by InjectFaultWhen() are
    // not tried, and the reply does not pass Send().
    if (!preFaults_.empty() && mine) {
      int pauseMs = 0, splitAt = 0;
      bool faulted = false;
      const QByteArray out = HandleWithFault(req, &pauseMs, &splitAt, &faulted);
      // Emitted before the reply is written, here as in the normal path.
      Q_EMIT RequestReceived();
      if (!out.isEmpty()) {
        LogReply(ch, out);
        Write(ch, source, splitAt > 0 ? out.left(splitAt) : out);
        if (splitAt > 0) {
          QPointer<QObject> guard(source);
          QTimer::singleShot(pauseMs, this, [this, ch, guard, rest = out.mid(splitAt)] {
            if (guard) Write(ch, guard, rest);
          });
        }
      }
      continue;
    }
    // A request for another address gets no reply, as on a shared line.
    QByteArray reply = mine ? Answer(req) : QByteArray();
    if (ReplyHook && !reply.isEmpty()) reply = ReplyHook(req, reply);
    for (auto it = matched_.begin(); mine && it != matched_.end(); ++it) {
      if (!it->match(req)) continue;
      // Put at the front so that it hits this reply ahead of the faults already queued. Erasing
      // the rule invalidates the iterator, so the loop must end here.
      faults_.push_front({it->fault, 1, it->param});
      if (it->remaining > 0 && --it->remaining == 0) matched_.erase(it);
      break;
    }
    Q_EMIT RequestReceived();
    if (!reply.isEmpty()) Send(ch, source, reply);
  }
}

void DeviceEmulator::Send(EmulatorChannel ch, QObject* source, const QByteArray& reply) {
  int pauseMs = 0;
  int splitAt = 0;
  // Stream, HangUp and Delay need the channel or a timer, so they are carried out here;
  // ApplyFault() is called merely to count them off. The parameter is read first, because that
  // call may remove the fault.
  if (!faults_.empty() && faults_.front().fault == EmulatorFault::Stream) {
    StartStream(ch, source, faults_.front().param);
    ApplyFault(QByteArray(), reply, &pauseMs, &splitAt);  // counts the fault off
    return;
  }
  // Only a TCP connection can be closed; on the pseudo-terminal this fault amounts to silence.
  if (!faults_.empty() && faults_.front().fault == EmulatorFault::HangUp) {
    ApplyFault(QByteArray(), reply, &pauseMs, &splitAt);  // counts the fault off
    // After the request's handling is over: the close drops the connection's state.
    if (auto* s = qobject_cast<QTcpSocket*>(source)) QTimer::singleShot(0, s, [s] { s->disconnectFromHost(); });
    return;
  }
  if (!faults_.empty() && faults_.front().fault == EmulatorFault::Delay) {
    const int ms = faults_.front().param;
    ApplyFault(QByteArray(), reply, &pauseMs, &splitAt);  // counts the fault off
    // Logged now and not when written, so the log keeps the order of the requests even if a later
    // reply overtakes this one.
    LogReply(ch, reply);
    QPointer<QObject> guard(source);
    QTimer::singleShot(ms, this, [this, ch, guard, reply] {
      if (guard) Write(ch, guard, reply);
    });
    return;
  }
  const QByteArray out = ApplyFault(QByteArray(), reply, &pauseMs, &splitAt);
  // A silenced reply is not logged either.
  if (out.isEmpty()) return;
  LogReply(ch, out);
  if (splitAt <= 0) {
    Write(ch, source, out);
    return;
  }
  // The first half goes out at once, the rest after the pause unless the source is gone by then: 9
  // bytes are sent as 4 and 5.
  Write(ch, source, out.left(splitAt));
  QPointer<QObject> guard(source);
  QTimer::singleShot(pauseMs, this, [this, ch, guard, rest = out.mid(splitAt)] {
    if (guard) Write(ch, guard, rest);
  });
}

void DeviceEmulator::Write(EmulatorChannel ch, QObject* source, const QByteArray& bytes) {
  if (ch == EmulatorChannel::Pty) {
    pty_->Write(bytes);
  } else if (auto* s = qobject_cast<QTcpSocket*>(source)) {
    if (s->bytesToWrite() > kUnreadReplyBytes) return;
    s->write(bytes);
    // Hands the bytes to the system now, so that a first half leaves before the pause and not
    // together with the rest.
    s->flush();
  }
}

QByteArray DeviceEmulator::ApplyFault(const QByteArray&, const QByteArray& reply, int* pauseMs, int* splitAt) {
  if (faults_.empty()) return reply;
  // The kind and parameter are copied because pop_front() ends the life of f.
  Fault& f = faults_.front();
  const EmulatorFault kind = f.fault;
  const int param = f.param;
  if (f.remaining > 0 && --f.remaining == 0) faults_.pop_front();
  QByteArray r = reply;
  switch (kind) {
    case EmulatorFault::Silence:
    case EmulatorFault::Stream:
    case EmulatorFault::HangUp: return QByteArray();
    case EmulatorFault::WrongAddress:
      // The CRC is taken off and worked out anew, so the address is the one thing wrong with the
      // reply.
      r.chop(2);
      r[0] = static_cast<char>(U(r, 0) + 1);
      return WithCrc(r);
    case EmulatorFault::BadCrc:
      // Inverting both bytes makes sure that the CRC differs from the right one.
      r[r.size() - 1] = static_cast<char>(~U(r, static_cast<int>(r.size()) - 1));
      r[r.size() - 2] = static_cast<char>(~U(r, static_cast<int>(r.size()) - 2));
      return r;
    case EmulatorFault::Exception:
      // A parameter of 0 stands for code 2 here and for code 1 in a refusal. In the normal path
      // the request has already been carried out when this reply replaces the real one.
      return WithCrc(QByteArray() + r[0] + static_cast<char>(U(r, 1) | 0x80) + static_cast<char>(param ? param : 2));
    case EmulatorFault::Refusal:
      return WithCrc(QByteArray() + r[0] + static_cast<char>(0xE4) + static_cast<char>(param ? param : 1));
    case EmulatorFault::BootRefusal:
      r.chop(2);
      r[0] = static_cast<char>(U(r, 0) | 0x80);
      return WithCrc(r);
    case EmulatorFault::Delay: return r;
    case EmulatorFault::OneByte: return r.left(1);
    case EmulatorFault::ShortReply: return r.left(3);
    case EmulatorFault::PauseInside:
      *pauseMs = param;
      *splitAt = static_cast<int>(r.size() / 2);
      return r;
    case EmulatorFault::SplitWrite:
      *pauseMs = param ? param : 5;
      *splitAt = static_cast<int>(r.size() / 2);
      return r;
  }
  return r;
}

QByteArray DeviceEmulator::HandleWithFault(const QByteArray& req, int* pauseMs, int* splitAt, bool* faulted) {
  // The reply the device would give, from a copy of its state that is thrown away.
  const EmulatedDevice kept = dev_;
  // Answer() also moves the read cursors, so they are put back along with the device state.
  const auto cursor = readCursor_;
  QByteArray reply = Answer(req);
  dev_ = kept;
  readCursor_ = cursor;
  if (ReplyHook && !reply.isEmpty()) reply = ReplyHook(req, reply);
  std::deque<Fault> later;
  // ApplyFault() works on faults_, so the queue is set aside and replaced by this one fault, then
  // swapped back. Faults waiting for later replies are not used up.
  later.swap(faults_);
  faults_.push_back(preFaults_.front());
  if (preFaults_.front().remaining > 0 && --preFaults_.front().remaining == 0) preFaults_.pop_front();
  // One use is enough for the copy; the count of the original has been taken down above.
  faults_.back().remaining = 1;
  // Stream and HangUp merely give an empty reply here, and Delay returns it unchanged, since their
  // special handling is in Send().
  const QByteArray out = reply.isEmpty() ? QByteArray() : ApplyFault(QByteArray(), reply, pauseMs, splitAt);
  faults_.swap(later);
  *faulted = true;
  return out;
}

// The function comes back with its high bit set: 3 becomes 0x83.
QByteArray DeviceEmulator::Exception(const QByteArray& req, uint8_t code) const {
  return WithCrc(QByteArray() + req[0] + static_cast<char>(U(req, 1) | 0x80) + static_cast<char>(code));
}

// False means that the register does not exist. The write function relies on this as a probe
// before it changes anything.
bool DeviceEmulator::ReadHolding(int reg, uint16_t* value) const {
  const bool clockRegisters = dev_.infoBytes[2] != 0;  // version code 0: an older device
  const int clock[6] = {dev_.day, dev_.month, dev_.year, dev_.hour, dev_.minute, dev_.second};
  if (reg >= 384 && reg <= 389 && clockRegisters) *value = static_cast<uint16_t>(clock[reg - 384]);
  else if (reg >= 390 && reg <= 402 && clockRegisters) *value = dev_.dst[static_cast<size_t>(reg - 390)];
  else if (reg >= 1000 && reg <= 1003) *value = dev_.serialParams[static_cast<size_t>(reg - 1000)];
  else return false;
  return true;
}

bool DeviceEmulator::HoldingValueAccepted(int reg, uint16_t v) {
  // What the device's clock and rule can hold.
  static constexpr int kClockRange[6][2] = {{1, 31}, {1, 12}, {2000, 2099}, {0, 23}, {0, 59}, {0, 59}};
  // The values are unsigned, so an upper limit is enough for these; register 393 is entry 3 and
  // takes 0..11.
  static constexpr int kDstMax[13] = {1, 4, 6, 11, 23, 59, 4, 6, 11, 23, 59, 3, 59};
  if (reg >= 384 && reg <= 389) return v >= kClockRange[reg - 384][0] && v <= kClockRange[reg - 384][1];
  if (reg >= 390 && reg <= 402) return v <= kDstMax[reg - 390];
  return true;
}

// Does no checking of values and does not look at the version code: Answer() must have asked
// ReadHolding() and HoldingValueAccepted() before.
bool DeviceEmulator::WriteHolding(int reg, uint16_t v) {
  int* clock[6] = {&dev_.day, &dev_.month, &dev_.year, &dev_.hour, &dev_.minute, &dev_.second};
  if (reg >= 384 && reg <= 389) *clock[reg - 384] = v;
  else if (reg >= 390 && reg <= 402) dev_.dst[static_cast<size_t>(reg - 390)] = v;
  else if (reg >= 1000 && reg <= 1003) dev_.serialParams[static_cast<size_t>(reg - 1000)] = v;
  else return false;
  return true;
}

// Gives the live data, so WriteItem() changes the device through the pointer; null means that the
// item is not a segmented block.
QByteArray* DeviceEmulator::Block(uint8_t item) {
  switch (item) {
    case 2: return &dev_.ladder;
    case 3: return &dev_.sfb;
    case 4: return &dev_.config;
    default: return nullptr;
  }
}

QByteArray DeviceEmulator::Answer(const QByteArray& req) {
  if (dev_.bootLoader) return BootAnswer(req);
  const uint8_t fn = U(req, 1);
  QByteArray r;
  r.append(req[0]);
  r.append(req[1]);
  switch (fn) {
    case 2: {
      const int start = Word(req, 2), qty = Word(req, 4);
      // The quantity is checked before the address: a wrong quantity gives code 3, a range past
      // the end code 2.
      if (qty < 1 || qty > 2000) return Exception(req, 3);
      if (start + qty > 40) return Exception(req, 2);
      const int bytes = (qty + 7) / 8;
      r.append(static_cast<char>(bytes));
      for (int b = 0; b < bytes; ++b) {
        uint8_t v = 0;
        for (int k = 0; k < 8; ++k) {
          // Inputs are packed from the lowest bit on. With start 5 and quantity 10 the reply has
          // two bytes; bit 3 of the first is input 8, which is bit 0 of the second stored byte.
          const int bit = b * 8 + k;
          if (bit >= qty) break;
          const int in = start + bit;
          if (dev_.discreteInputs[static_cast<size_t>(in / 8)] & (1 << (in % 8))) v |= static_cast<uint8_t>(1 << k);
        }
        r.append(static_cast<char>(v));
      }
      return WithCrc(r);
    }
    case 3: case 4: {
      const int start = Word(req, 2), qty = Word(req, 4);
      // 125 registers make 250 data bytes, which still fits the one-byte count.
      if (qty < 1 || qty > 125) return Exception(req, 3);
      r.append(static_cast<char>(qty * 2));
      for (int i = 0; i < qty; ++i) {
        uint16_t v = 0;
        if (fn == 3) {
          if (!ReadHolding(start + i, &v)) return Exception(req, 2);
        } else {
          if (start + i < 64 || start + i > 71) return Exception(req, 2);
          v = static_cast<uint16_t>(dev_.analogInputs[static_cast<size_t>(start + i - 64)]);
        }
        PutWord(r, v);
      }
      return WithCrc(r);
    }
    case 15: {
      const int start = Word(req, 2), qty = Word(req, 4), count = U(req, 6);
      // The byte count must agree with the quantity: 10 coils need 2 bytes.
      if (qty < 1 || qty > 1968 || count != (qty + 7) / 8) return Exception(req, 3);
      if (start + qty > 16) return Exception(req, 2);
      for (int i = 0; i < qty; ++i) {
        const bool on = U(req, 7 + i / 8) & (1 << (i % 8));
        const int c = start + i;
        auto& byte = dev_.coils[static_cast<size_t>(c / 8)];
        byte = static_cast<uint8_t>(on ? (byte | (1 << (c % 8))) : (byte & ~(1 << (c % 8))));
      }
      return WithCrc(req.left(6));
    }
    case 16: {
      const int start = Word(req, 2), qty = Word(req, 4), count = U(req, 6);
      if (qty < 1 || qty > 123 || count != qty * 2) return Exception(req, 3);
      // Three passes over the registers, existence, then values, then writing, so that a refused
      // request leaves nothing half written.
      uint16_t probe = 0;
      for (int i = 0; i < qty; ++i)
        if (!ReadHolding(start + i, &probe)) return Exception(req, 2);
      for (int i = 0; i < qty; ++i)
        if (!HoldingValueAccepted(start + i, Word(req, 7 + 2 * i))) return Exception(req, 3);
      for (int i = 0; i < qty; ++i) WriteHolding(start + i, Word(req, 7 + 2 * i));
      return WithCrc(req.left(6));
    }
    case 17: {
      // 48 data bytes: id, run indicator, device text, firmware at frame bytes 35..43, model digits at 46..47.
      QByteArray data(48, ' ');
      data[0] = static_cast<char>(dev_.slaveId);
      data[1] = static_cast<char>(dev_.running ? 0xFF : 0x00);
      // Cut and padded to exactly nine characters, so the replacement keeps the data at 48 bytes
      // and the later fields in place.
      data.replace(2, 9, dev_.deviceText.left(9).leftJustified(9, ' '));
      data.replace(32, 9, dev_.firmwareText.left(9).leftJustified(9, ' '));
      const int code = dev_.modelCode;
      // Two digits, the last two of the code: 7 is sent as "07".
      data[43] = static_cast<char>('0' + (code / 10) % 10);
      data[44] = static_cast<char>('0' + code % 10);
      r.append(static_cast<char>(data.size()));
      r.append(data);
      return WithCrc(r);
    }
    case 100: return ReadItem(req);
    case 101: return WriteItem(req);
    case 102:
      ++dev_.saveCount;
      return WithCrc(r);
    default:
      return Exception(req, 1);
  }
}

QByteArray DeviceEmulator::ReadItem(const QByteArray& req) {
  const uint8_t phase = U(req, 2), item = U(req, 3);
  // Replies repeat the first five bytes of the request, with byte 4 set anew; data() adds the
  // count, the data and the CRC.
  QByteArray r = req.left(5);
  r[4] = 0;
  auto data = [&](const QByteArray& d) {
    r.append(static_cast<char>(d.size()));
    r.append(d);
    return WithCrc(r);
  };
  if (QByteArray* block = Block(item)) {
    // Rounded up: a block of 450 bytes has 3 segments, the last one of 50.
    const int segments = static_cast<int>((block->size() + kSegment - 1) / kSegment);
    int seg = 0;
    switch (phase) {
      case 0:
        r[4] = static_cast<char>(segments);
        return data(QByteArray());
      // Phase 4 starts with the first segment, 1 goes on to the next and 2 repeats the last one
      // sent. The cursor is kept per item, not per connection.
      case 4: seg = 1; break;
      case 1: seg = readCursor_[item] + 1; break;
      case 2: seg = readCursor_[item]; break;
      default: return Exception(req, 3);
    }
    // Checked before the cursor moves, so a read past the end leaves it where it was.
    if (seg < 1 || seg > segments) return Exception(req, 3);
    readCursor_[item] = seg;
    // Phase 3 in the reply marks the last segment; a block of one segment has it in its first
    // answer.
    r[2] = static_cast<char>(seg == segments ? 3 : phase);
    r[4] = static_cast<char>(seg);
    return data(block->mid((seg - 1) * kSegment, kSegment));
  }
  switch (item) {
    case 1: {
      QByteArray d = dev_.deviceText.left(9).leftJustified(9, ' ');
      for (uint8_t b : dev_.infoBytes) d.append(static_cast<char>(b));
      return data(d);
    }
    case 5: return data(QByteArray() + char(dev_.day) + char(dev_.month) + char(dev_.year - 2000));
    case 6: return data(QByteArray() + char(dev_.hour) + char(dev_.minute) + char(dev_.second));
    case 13:
      // The flag travels in byte 4 and the data stay empty.
      r[4] = static_cast<char>(dev_.errorFlag);
      return data(QByteArray());
    case 14: {
      // The four data bytes are at 6..9 of the request. Three are compared below; byte 8, the
      // place of the series, is not.
      if (U(req, 5) != 4) return Exception(req, 3);
      QByteArray own;
      own.append(static_cast<char>(dev_.protocolLevel));
      own.append(static_cast<char>(dev_.compatModel));
      own.append(static_cast<char>(dev_.series));
      own.append(static_cast<char>(dev_.featureFlag));
      if (U(req, 6) != dev_.protocolLevel || U(req, 7) != dev_.compatModel || U(req, 9) != dev_.featureFlag) {
        // Refused, carrying the device's own values for the retry.
        QByteArray refusal = req.left(6);
        refusal[1] = static_cast<char>(0xE4);
        refusal.append(own);
        return WithCrc(refusal);
      }
      return data(own);
    }
    default: return Exception(req, 2);
  }
}

QByteArray DeviceEmulator::WriteItem(const QByteArray& req) {
  const uint8_t phase = U(req, 2), item = U(req, 3), seg = U(req, 4), n = U(req, 5);
  const QByteArray d = req.mid(6, n);
  // The acknowledgement is the same for each item: the first five bytes of the request, a count of
  // 0 and the CRC.
  QByteArray ack = req.left(5);
  ack.append('\0');
  ack = WithCrc(ack);
  if (QByteArray* block = Block(item)) {
    if (phase != 4 && phase != 1 && phase != 2 && phase != 3) return Exception(req, 3);
    if (seg < 1 || (phase == 4 && seg != 1)) return Exception(req, 3);
    // The place comes from the segment number in the request and not from a cursor, so a segment
    // sent twice just overwrites itself.
    const int offset = (seg - 1) * kSegment;
    // A block never grows: segment 3 starts at 400, so a block of 450 bytes takes at most 50
    // there.
    if (offset + n > block->size()) return Exception(req, 3);
    block->replace(offset, n, d);
    return ack;
  }
  switch (item) {
    case 5:
      // The count is tested first, so the bytes of d are read only when all three are there.
      if (n != 3 || U(d, 0) < 1 || U(d, 0) > 31 || U(d, 1) < 1 || U(d, 1) > 12 || U(d, 2) > 99)
        return Exception(req, 3);
      dev_.day = U(d, 0); dev_.month = U(d, 1); dev_.year = 2000 + U(d, 2);
      return ack;
    case 6:
      if (n != 3 || U(d, 0) > 23 || U(d, 1) > 59 || U(d, 2) > 59) return Exception(req, 3);
      dev_.hour = U(d, 0); dev_.minute = U(d, 1); dev_.second = U(d, 2);
      return ack;
    case 8:
      dev_.monitoring = true;
      return ack;
    case 9:
      // 1 starts the program and 3 stops it; other values are refused.
      if (n != 1 || (U(d, 0) != 1 && U(d, 0) != 3)) return Exception(req, 3);
      dev_.running = U(d, 0) == 1;
      return ack;
    case 11:
      // The acknowledgement is already built and still goes out in the ordinary form; the next
      // bytes are read as boot loader frames, until command 13 ends that mode.
      dev_.bootLoader = true;
      return ack;
    default: return Exception(req, 2);
  }
}

}  // namespace mirvane::test

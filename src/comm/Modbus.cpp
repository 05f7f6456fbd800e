#include "comm/Modbus.h"

#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"
#include "platform/Prompts.h"
#include "platform/TcpTransport.h"
#include "platform/TimingProfile.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace mirvane {
namespace {

constexpr int kStopPollMs = 10;

void Warn(const QString& text) { AppPrompts().Message(text, PromptIcon::Warning, PromptButtons::Ok, kProductTitle); }

// The receive paths, the two timers and the wait of one transaction.
// Neither path lets a peer hold the wait or grow the buffer for as long as it
// sends: past the longest reply the protocol has the try ends as an overflow,
// and the reply time-out bounds every try.
class TransactionDriver {
 public:
  TransactionDriver(DeviceLink& link, int gapMs)
      : link_(link), s_(link.state), ethernet_(link.state.EthernetLink),
        gapMs_(FrameGapInterval(gapMs, link.settings.BaudText)) {
    gap_.setSingleShot(true);
    gap_.setTimerType(Qt::PreciseTimer);
    gap_.setInterval(gapMs_);
    timeout_.setSingleShot(true);
    timeout_.setTimerType(Qt::PreciseTimer);
    stopPoll_.setInterval(kStopPollMs);
    QObject::connect(&timeout_, &QTimer::timeout, &ctx_, [this] {
      s_.ReplyTimeout = true;
      loop_.quit();
    });
    QObject::connect(&stopPoll_, &QTimer::timeout, &ctx_, [this] {
      if (link_.StopRequest) loop_.quit();
    });
    if (ethernet_) {
      // A connection that ends while a reply is awaited ends the wait: no
      // reply can come on it.
      socket_ = qobject_cast<TcpTransport*>(&link.tcp);
      if (socket_) {
        QObject::connect(socket_, &TcpTransport::ConnectionLost, &ctx_, [this](LinkSocketError) {
          if (!receiving_) return;
          lost_ = true;
          loop_.quit();
        });
      }
      // A TCP stream may split a reply. Data does not stop the time-out; the
      // reply is whole when its bytes reach the length its header announces
      // or, when the header tells no length, carry a valid CRC. One gap of
      // silence ends a reply that stays short of either.
      QObject::connect(&link.tcp, &LinkTransport::BytesArrived, &ctx_, [this] {
        if (!receiving_) return;  // a transaction nested in one of our steps reads its own reply
        const QByteArray bytes = link_.tcp.ReadAll();
        if (overflow_) return;
        s_.EthRxBuffer += bytes.left(kMaxReplyBytes + 1 - s_.EthRxBuffer.size());
        if (s_.EthRxBuffer.size() > kMaxReplyBytes) {
          EndWithOverflow();
        } else if (IsWholeReply(s_.EthRxBuffer)) {
          gap_.stop();
          s_.FrameComplete = true;
          loop_.quit();
        } else {
          gap_.start();
        }
      });
      QObject::connect(&gap_, &QTimer::timeout, &ctx_, [this] {
        if (receiving_ && !s_.EthRxBuffer.isEmpty()) {
          s_.FrameComplete = true;
          loop_.quit();
        }
      });
    } else {
      // A reply is whole after one gap of silence. From its first byte on the
      // reply time-out runs afresh (one gap longer, so a reply that started in
      // time can still end in silence): a port that never falls silent fails
      // the try there.
      QObject::connect(&link.serial, &LinkTransport::BytesArrived, &ctx_, [this] {
        if (!receiving_) return;
        const QByteArray bytes = link_.serial.ReadAll();
        if (overflow_ || bytes.isEmpty()) return;
        if (rx_.isEmpty()) {
          timeout_.stop();
          timeout_.start(tryMs_ + gapMs_);
        }
        rx_ += bytes.left(kMaxReplyBytes + 1 - rx_.size());
        if (rx_.size() > kMaxReplyBytes) {
          EndWithOverflow();
          return;
        }
        gap_.start();
      });
      QObject::connect(&gap_, &QTimer::timeout, &ctx_, [this] {
        if (!receiving_ || !link_.serial.IsOpen() || overflow_) return;
        rx_ += link_.serial.ReadAll().left(kMaxReplyBytes + 1 - rx_.size());
        if (rx_.size() > kMaxReplyBytes) {
          EndWithOverflow();
          return;
        }
        if (!rx_.isEmpty()) s_.SerialRxBuffer = rx_;
        if (!s_.SerialRxBuffer.isEmpty()) {
          timeout_.stop();
          s_.FrameComplete = true;
          loop_.quit();
        }
      });
    }
  }

  ~TransactionDriver() {
    timeout_.stop();
    gap_.stop();
  }

  int Send(const QByteArray& query, int timeoutMs) {
    const QByteArray tx = query;
    tryMs_ = timeoutMs;
    if (ethernet_) {
      s_.EthernetLost = PeerGone();
      if (!link_.tcp.IsOpen()) return kLinkRefused;
      link_.tcp.Discard();  // a late reply to an earlier query is not this query's reply
      overflow_ = false;
      lost_ = false;
      if (!link_.tcp.Write(tx)) {
        // A connection that has just gone is reported once, by the failure's text.
        s_.EthernetLost = PeerGone();
        if (!s_.EthernetLost) Warn(link_.tcp.ErrorText());
        return kLinkRefused;
      }
      lost_ = PeerGone();  // gone while sending: the wait has nothing to wait for
    } else {
      // Every try re-opens the port, which also drops stale input; the device
      // stays open through it.
      bool opened = false;
      {
        PortHold hold(link_);
        CloseCommPort(link_);
        opened = OpenCommPort(link_);
      }
      if (!opened) {
        openFailure_ = link_.serial.ErrorText();
        return kLinkRefused;
      }
      openFailure_.clear();
      link_.serial.Discard();
      overflow_ = false;
      rx_.clear();
      if (!link_.serial.Write(tx)) {
        Warn(link_.serial.ErrorText());
        return kLinkRefused;
      }
    }
    timeout_.stop();
    s_.ReplyTimeout = false;
    timeout_.start(timeoutMs);
    receiving_ = true;
    return kLinkOk;
  }

  int Wait(QByteArray& reply) {
    // Only our own framer's buffer is cleared here: the port's input was
    // dropped before the send, and a fast device may already have answered.
    if (ethernet_) s_.EthRxBuffer.clear(); else s_.SerialRxBuffer.clear();
    s_.FrameComplete = false;
    gap_.stop();
    s_.WaitActive = true;
    stopPoll_.start();
    while (!s_.FrameComplete && !overflow_ && !lost_ && !link_.StopRequest && !s_.ReplyTimeout) loop_.exec();
    stopPoll_.stop();
    s_.WaitActive = false;
    receiving_ = false;
    gap_.stop();
    if (overflow_) {
      Warn(QStringLiteral("Overflow"));
      return kLinkRefused;
    }
    if (!s_.FrameComplete && lost_) {
      s_.EthernetLost = true;
      return kLinkRefused;
    }
    if (!s_.FrameComplete) return link_.StopRequest ? kLinkStopped : kLinkTimeout;
    s_.FrameComplete = false;
    const QByteArray& rx = ethernet_ ? s_.EthRxBuffer : s_.SerialRxBuffer;
    if (rx.size() == 1) return kLinkOneByte;
    reply = rx;
    return kLinkOk;
  }

  void StopTimeout() { timeout_.stop(); }

  // Why the serial port did not open on the last try; empty when it did.
  const QString& OpenFailure() const { return openFailure_; }

 private:
  // More bytes than any reply can have: the try is over, whatever follows.
  void EndWithOverflow() {
    overflow_ = true;
    gap_.stop();
    timeout_.stop();
    loop_.quit();
  }

  // The TCP connection ended other than by our own close.
  bool PeerGone() const { return socket_ && socket_->WasLost(); }

  DeviceLink& link_;
  LinkState& s_;
  bool ethernet_;
  TcpTransport* socket_ = nullptr;  // the TCP link's socket, when it is one
  bool lost_ = false;               // the connection ended during this try's wait
  int gapMs_;
  int tryMs_ = 0;
  bool receiving_ = false;  // from a sent query to the end of its wait
  bool overflow_ = false;
  QByteArray rx_;  // serial bytes of the reply being received
  QString openFailure_;
  QObject ctx_;
  QEventLoop loop_;
  QTimer gap_;
  QTimer timeout_;
  QTimer stopPoll_;
};

}  // namespace

bool OpenCommPort(DeviceLink& link) {
  PortHold hold(link);
  link.serial.Close();
  link.serial.SetPortNumber(link.settings.CommPort & 0x7FFF);
  return link.serial.Open();
}

void CloseCommPort(DeviceLink& link) {
  link.serial.Close();
  if ((link.settings.CommPort & 0x7FFF) != 0) link.serial.SetPortNumber(link.settings.CommPort & 0x7FFF);
}

bool ExecuteTransaction(DeviceLink& link, QByteArray& query, QByteArray& reply, int gap, bool segmented) {
  // A command started from inside a wait is refused, never nested.
  if (link.state.WaitActive) return false;
  if (query.size() < 4) return false;  // no room for address, function and CRC
  const TimingProfile& timing = Timing();
  TransactionEngine engine(link.state, link.StopRequest, timing, query, segmented);
  TransactionDriver driver(link, gap);
  LinkStep step = engine.Begin(link.serial.IsOpen());
  for (;;) {
    switch (step.action) {
      case LinkAction::Send:
        step = engine.Sent(driver.Send(query, step.ms));
        break;
      case LinkAction::Wait: {
        QByteArray rx;
        const int w = driver.Wait(rx);
        if (w == kLinkOk) reply = rx;
        step = engine.Waited(w, reply);
        break;
      }
      case LinkAction::Pause:
        QThread::msleep(static_cast<unsigned long>(step.ms));
        step = engine.Resume();
        break;
      case LinkAction::Message: {
        driver.StopTimeout();
        // When the port itself would not open, say which port and why first.
        const bool notOpened = !link.state.EthernetLink && !driver.OpenFailure().isEmpty() &&
                               link.state.LastTryCode == kLinkRefused;
        AppPrompts().Message(
            notOpened ? PortFailureMessage(driver.OpenFailure(), step.text, link.settings.LanguageOffset) : step.text,
            step.icon, PromptButtons::Ok, kProductTitle);
        step = engine.Resume();
        break;
      }
      case LinkAction::ShowCommErrorDialog:
        driver.StopTimeout();
        if (link.ShowCommErrorDialog) link.ShowCommErrorDialog();
        step = engine.Resume();
        break;
      case LinkAction::CloseCommErrorDialog:
        if (link.CloseCommErrorDialog) link.CloseCommErrorDialog();
        step = engine.Resume();
        break;
      case LinkAction::Finish:
        driver.StopTimeout();
        link.state.LastFailedTries = engine.tries();
        return step.result;
    }
  }
}

QString SocketErrorText(LinkSocketError error) {
  switch (error) {
    case LinkSocketError::ConnectionRefused:
      return QStringLiteral("Invalid Port Number. Please enter a valid Port Number.");
    case LinkSocketError::AddressInUse:
      return QStringLiteral("Port Number is busy.\r\nPlease enter a valid available Port Number.");
    case LinkSocketError::RemoteHostClosed:
      return EthernetClosedText();
    default:
      return QStringLiteral(
          "Connection with Ethernet Port could not be established because \r\n"
          "1. IP Address may be incorrect or \r\n"
          "2. Communication cable may be faulty or not connected properly or \r\n"
          "3. Ethernet cable may be faulty or not connected properly.");
  }
}

bool ConnectEthernet(DeviceLink& link, TcpTransport& socket) {
  if (link.state.WaitActive) return false;
  if (socket.IsOpen()) {
    link.state.EthernetConnected = true;
    return true;
  }
  if (link.settings.EthernetPort <= 0 || link.settings.EthernetPort > 65535) {
    AppPrompts().Message(SocketErrorText(LinkSocketError::ConnectionRefused), PromptIcon::Critical,
                         PromptButtons::Ok, kProductTitle);
    link.state.EthernetConnected = false;
    return false;
  }
  QEventLoop loop;
  bool failed = false;
  LinkSocketError error = LinkSocketError::Other;
  QObject ctx;
  QObject::connect(&socket, &TcpTransport::Connected, &ctx, [&] { loop.quit(); });
  QObject::connect(&socket, &TcpTransport::SocketError, &ctx, [&](LinkSocketError e) {
    failed = true;
    error = e;
    loop.quit();
  });
  // An address that never answers would otherwise keep the program waiting for good.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, &ctx, [&] {
    failed = true;
    error = LinkSocketError::SocketTimeout;
    loop.quit();
  });
  giveUp.start(Timing().TcpConnectTimeoutMs);
  if (!socket.ConnectToHost(link.settings.IpAddress, static_cast<quint16>(link.settings.EthernetPort))) {
    // No socket to be had at all (the link module is missing): say why.
    AppPrompts().Message(socket.ErrorText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    link.state.EthernetConnected = false;
    return false;
  }
  link.state.WaitActive = true;
  while (!failed && !socket.IsOpen()) loop.exec();
  link.state.WaitActive = false;
  if (failed) {
    AppPrompts().Message(SocketErrorText(error), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    socket.Close();
    link.state.EthernetConnected = false;
    return false;
  }
  link.state.EthernetConnected = true;
  return true;
}

bool SendEthernet(DeviceLink& link, TcpTransport& socket, const QByteArray& bytes) {
  if (socket.IsOpen()) return socket.Write(bytes);
  ConnectEthernet(link, socket);
  return false;
}

}  // namespace mirvane

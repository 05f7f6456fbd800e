// libmirvane_link: the serial port and TCP socket over QtSerialPort and
// QtNetwork, loaded by the program on first use (platform/LinkModule.h).
// It shares no state with the program; everything passes through the
// classes of platform/LinkDevices.h.

#include "platform/LinkDevices.h"
#include "platform/LinkTransport.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>

namespace mirvane {
namespace {

// The readyRead connection has no receiver object that could end it, so its handle is kept and the
// destructor cuts it by hand.
class QtSerialDevice final : public SerialDevice {
 public:
  explicit QtSerialDevice(std::function<void()> readyRead)
      : readyRead_(QObject::connect(&port_, &QSerialPort::readyRead, std::move(readyRead))) {}
  ~QtSerialDevice() override {
    // Cut before the port closes, so the callback cannot run while this device is being torn down.
    QObject::disconnect(readyRead_);
    port_.close();
  }

  bool Open(const QString& path) override {
    port_.setPortName(path);
    return port_.open(QIODevice::ReadWrite);
  }
  void Close() override { port_.close(); }
  bool IsOpen() const override { return port_.isOpen(); }
  // Stops at the first setting the port refuses; those before it stay applied. Values outside the
  // known ones fall back: data bits other than 7 mean 8, a parity other than capital E or O means
  // none, and stop bits other than 2 mean 1. So 7, E, 1 sets seven data bits, even parity and one
  // stop bit.
  bool Apply(const SerialSettings& s) override {
    return port_.setBaudRate(s.baud) && port_.setDataBits(s.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) &&
           port_.setParity(s.parity == 'E'   ? QSerialPort::EvenParity
                           : s.parity == 'O' ? QSerialPort::OddParity
                                             : QSerialPort::NoParity) &&
           port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
           port_.setFlowControl(QSerialPort::NoFlowControl);
  }
  // A port that vanished while open reports ResourceError, which lands in Other here; Lost is the
  // call that tells it apart.
  Failure LastFailure() const override {
    switch (port_.error()) {
      case QSerialPort::NoError: return Failure::None;
      case QSerialPort::DeviceNotFoundError: return Failure::NotFound;
      case QSerialPort::PermissionError: return Failure::Permission;
      default: return Failure::Other;
    }
  }
  bool Lost() const override { return port_.error() == QSerialPort::ResourceError; }
  void ClearError() override { port_.clearError(); }
  QString ErrorString() const override { return port_.errorString(); }
  // On Unix the handle is the port's file descriptor; -1 stands for a closed port.
  int Handle() const override { return port_.isOpen() ? static_cast<int>(port_.handle()) : -1; }
  // The bytes go into the port's buffer, so the count returned says what was accepted, not what
  // has left the line.
  qint64 Write(const QByteArray& bytes) override { return port_.write(bytes); }
  QByteArray ReadAll() override { return port_.readAll(); }
  // Drops the waiting bytes of both directions, unsent output included.
  void Clear() override { port_.clear(); }

 private:
  QSerialPort port_;
  QMetaObject::Connection readyRead_;
};

// The default also takes in Qt's UnknownSocketError, which a socket holds before anything has
// failed, so Other alone does not prove a failure.
LinkSocketError ErrorOf(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return LinkSocketError::ConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return LinkSocketError::RemoteHostClosed;
    case QAbstractSocket::HostNotFoundError: return LinkSocketError::HostNotFound;
    case QAbstractSocket::AddressInUseError: return LinkSocketError::AddressInUse;
    case QAbstractSocket::SocketTimeoutError: return LinkSocketError::SocketTimeout;
    default: return LinkSocketError::Other;
  }
}

// Turns the socket's signals into the four callbacks of Events. They are called without a check,
// and an empty std::function throws when called, so all four must be set.
class QtTcpDevice final : public TcpDevice {
 public:
  explicit QtTcpDevice(Events events) : events_(std::move(events)) {
    // The events hold on to the transport: they go before the socket does.
    QObject::connect(&socket_, &QTcpSocket::readyRead, &context_, [this] { events_.readyRead(); });
    QObject::connect(&socket_, &QTcpSocket::connected, &context_, [this] { events_.connected(); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError e) { events_.error(ErrorOf(e)); });
    // Only the final state is passed on. It is reached after a failed connect as well as after a
    // lost or closed connection.
    QObject::connect(&socket_, &QTcpSocket::stateChanged, &context_, [this](QAbstractSocket::SocketState s) {
      if (s == QAbstractSocket::UnconnectedState) events_.unconnected();
    });
  }
  // Destroying a connected socket changes its state once more; without this the unconnected
  // callback would run in the middle of the teardown.
  ~QtTcpDevice() override { QObject::disconnect(&socket_, nullptr, &context_, nullptr); }

  void SetReadBufferSize(qint64 bytes) override { socket_.setReadBufferSize(bytes); }
  void ConnectToHost(const QString& host, uint16_t port) override { socket_.connectToHost(host, port); }
  bool IsConnected() const override { return socket_.state() == QAbstractSocket::ConnectedState; }
  // Covers the name lookup as well as the connect itself. A socket that is closing is neither
  // connecting nor connected.
  bool IsConnecting() const override {
    const auto s = socket_.state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
  }
  // Closes at once and discards unsent bytes; the unconnected callback can run before this
  // returns.
  void Abort() override { socket_.abort(); }
  LinkSocketError LastError() const override { return ErrorOf(socket_.error()); }
  QString ErrorString() const override { return socket_.errorString(); }
  qintptr Descriptor() const override { return socket_.socketDescriptor(); }
  qint64 Write(const QByteArray& bytes) override { return socket_.write(bytes); }
  void Flush() override { socket_.flush(); }
  QByteArray ReadAll() override { return socket_.readAll(); }
  // Blocks for up to ms milliseconds, and the readyRead callback can run inside the call.
  bool WaitForReadyRead(int ms) override { return socket_.waitForReadyRead(ms); }

 private:
  Events events_;
  QObject context_;  // receiver of the socket's signals (declared before it: outlives it)
  QTcpSocket socket_;
};

class QtLinkModule final : public LinkModuleApi {
 public:
  std::unique_ptr<SerialDevice> NewSerialDevice(std::function<void()> readyRead) override {
    return std::make_unique<QtSerialDevice>(std::move(readyRead));
  }
  std::unique_ptr<TcpDevice> NewTcpDevice(TcpDevice::Events events) override {
    return std::make_unique<QtTcpDevice>(std::move(events));
  }
  // Asks the system anew on each call. A missing id is stored as 0, so the flags are what tells a
  // missing id from a real zero.
  std::vector<SystemSerialPort> SerialPorts() override {
    std::vector<SystemSerialPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
      SystemSerialPort p;
      p.path = info.systemLocation();
      p.hasVendorId = info.hasVendorIdentifier();
      p.vendorId = p.hasVendorId ? info.vendorIdentifier() : 0;
      p.hasProductId = info.hasProductIdentifier();
      p.productId = p.hasProductId ? info.productIdentifier() : 0;
      p.serialNumber = info.serialNumber();
      ports.push_back(p);
    }
    return ports;
  }
};

}  // namespace
}  // namespace mirvane

// C linkage keeps the exported name unmangled, so it can be looked up by name. The caller gets a
// pointer to the library's one static module and must not delete it. A different ABI number gets
// nullptr, because the two sides could then disagree on the layout of the shared classes.
extern "C" Q_DECL_EXPORT mirvane::LinkModuleApi* mirvane_link_module(int abi) {
  static mirvane::QtLinkModule module;
  return abi == mirvane::kLinkModuleAbi ? &module : nullptr;
}

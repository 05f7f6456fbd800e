#pragma once
// The serial port and TCP socket as the link module (libmirvane_link, loaded
// on first use by LinkModule) provides them. Only QtCore types cross: the
// program itself does not link the Qt network and serial port libraries,
// which would cost every start the time to load them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mirvane {

struct SerialSettings;

// The failures of the TCP socket that the program tells apart.
enum class LinkSocketError { ConnectionRefused, RemoteHostClosed, HostNotFound, AddressInUse, SocketTimeout, Other };

// A serial device of the system as its port list gives it.
struct SystemSerialPort {
  QString path;
  bool hasVendorId = false;
  uint16_t vendorId = 0;
  bool hasProductId = false;
  uint16_t productId = 0;
  QString serialNumber;
};

// One serial device, opened by path. The callback runs on the thread that
// made the device, never after the device is gone.
class SerialDevice {
 public:
  // How an open failed, as far as the device tells.
  enum class Failure { None, NotFound, Permission, Other };
  virtual ~SerialDevice() = default;
  virtual bool Open(const QString& path) = 0;  // read and write
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Apply(const SerialSettings& settings) = 0;  // no flow control
  virtual Failure LastFailure() const = 0;
  // The device has gone (unplugged, or failing every access).
  virtual bool Lost() const = 0;
  virtual void ClearError() = 0;
  virtual QString ErrorString() const = 0;
  virtual int Handle() const = 0;  // the open file's descriptor, -1 when closed
  virtual qint64 Write(const QByteArray& bytes) = 0;
  virtual QByteArray ReadAll() = 0;
  virtual void Clear() = 0;  // drops what waits in both directions
};

// One TCP client socket. The callbacks run on the thread that made the
// socket, never after the socket is gone.
class TcpDevice {
 public:
  struct Events {
    std::function<void()> readyRead;
    std::function<void()> connected;
    std::function<void(LinkSocketError)> error;
    std::function<void()> unconnected;  // the socket has come to the unconnected state
  };
  virtual ~TcpDevice() = default;
  virtual void SetReadBufferSize(qint64 bytes) = 0;
  virtual void ConnectToHost(const QString& host, uint16_t port) = 0;
  virtual bool IsConnected() const = 0;
  virtual bool IsConnecting() const = 0;  // looking the host up or connecting
  virtual void Abort() = 0;
  virtual LinkSocketError LastError() const = 0;
  virtual QString ErrorString() const = 0;
  virtual qintptr Descriptor() const = 0;
  virtual qint64 Write(const QByteArray& bytes) = 0;
  virtual void Flush() = 0;
  virtual QByteArray ReadAll() = 0;
  virtual bool WaitForReadyRead(int ms) = 0;
};

// What the module hands out. Bump kLinkModuleAbi with every change of the
// classes above, so a stale module is refused rather than misread.
class LinkModuleApi {
 public:
  virtual ~LinkModuleApi() = default;
  virtual std::unique_ptr<SerialDevice> NewSerialDevice(std::function<void()> readyRead) = 0;
  virtual std::unique_ptr<TcpDevice> NewTcpDevice(TcpDevice::Events events) = 0;
  virtual std::vector<SystemSerialPort> SerialPorts() = 0;
};

constexpr int kLinkModuleAbi = 1;
// The module's one exported function (extern "C"): its LinkModuleApi for
// `abi`, null for another.
constexpr char kLinkModuleEntry[] = "mirvane_link_module";
using LinkModuleEntry = LinkModuleApi* (*)(int abi);

}  // namespace mirvane

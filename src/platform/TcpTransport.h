#pragma once
// The TCP link: the same RTU frames as the payload, no other header. Its
// socket comes from the link module when it first connects.

#include "platform/LinkDevices.h"
#include "platform/LinkTransport.h"

#include <memory>

namespace mirvane {

class LinkModule;

class TcpTransport final : public LinkTransport {
  Q_OBJECT
 public:
  // Most bytes held on our side at once; far more than the longest reply.
  static constexpr qint64 kReadBufferBytes = 4096;
  static constexpr int kDiscardRounds = 256;

  // `module`: where the socket comes from (the program's module when null).
  explicit TcpTransport(QObject* parent = nullptr, LinkModule* module = nullptr);
  ~TcpTransport() override;

  // Starts connecting (local port chosen by the system); the outcome comes as
  // Connected() or SocketError(). An open connection is closed first. False,
  // with nothing started, when the link module cannot be loaded (ErrorText
  // says why).
  bool ConnectToHost(const QString& host, quint16 port);
  bool IsConnecting() const;

  bool Open() override { return IsOpen(); }  // the socket is connected elsewhere
  // Closes without ConnectionLost().
  void Close() override;
  bool IsOpen() const override;
  bool Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  // Drops what the peer has sent so far, also what already waits in the
  // system's buffers (at most kDiscardRounds buffers full); never waits for more.
  void Discard() override;
  QString ErrorText() const override;
  // The last connection ended other than by Close() (the peer closed it, or
  // the system dropped it), and no connection has been started since.
  bool WasLost() const { return lost_; }

 Q_SIGNALS:
  void Connected();
  // Every error the socket reports, including those that leave it connected.
  void SocketError(LinkSocketError error);
  // A connection that was up has ended other than by Close(); `error` is the
  // socket's last error (RemoteHostClosed when the peer closed it).
  void ConnectionLost(LinkSocketError error);

 private:
  LinkModule& module_;
  std::unique_ptr<TcpDevice> socket_;  // made by the first ConnectToHost
  QString moduleError_;                // why there is no socket
  bool up_ = false;                    // connected, and not closed by us since
  bool lost_ = false;                  // see WasLost()
};

}  // namespace mirvane

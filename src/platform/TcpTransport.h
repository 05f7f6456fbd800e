#pragma once
// The TCP link over QTcpSocket: the same RTU frames as the payload, no other header.

#include "platform/LinkTransport.h"

#include <QTcpSocket>

namespace mirvane {

class TcpTransport final : public LinkTransport {
  Q_OBJECT
 public:
  // Most bytes held on our side at once; far more than the longest reply.
  static constexpr qint64 kReadBufferBytes = 4096;
  static constexpr int kDiscardRounds = 256;

  explicit TcpTransport(QObject* parent = nullptr);

  // Starts connecting (local port chosen by the system); the outcome comes as
  // Connected() or SocketError(). An open connection is closed first.
  void ConnectToHost(const QString& host, quint16 port);
  bool IsConnecting() const;

  bool Open() override { return IsOpen(); }  // the socket is connected elsewhere
  // Closes without ConnectionLost().
  void Close() override;
  bool IsOpen() const override { return socket_.state() == QAbstractSocket::ConnectedState; }
  bool Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override { return socket_.readAll(); }
  // Drops what the peer has sent so far, also what already waits in the
  // system's buffers (at most kDiscardRounds buffers full); never waits for more.
  void Discard() override;
  QString ErrorText() const override { return socket_.errorString(); }

 Q_SIGNALS:
  void Connected();
  // Every error the socket reports, including those that leave it connected.
  void SocketError(QAbstractSocket::SocketError error);
  // A connection that was up has ended other than by Close(); `error` is the
  // socket's last error (RemoteHostClosedError when the peer closed it).
  void ConnectionLost(QAbstractSocket::SocketError error);

 private:
  QTcpSocket socket_;
  bool up_ = false;  // connected, and not closed by us since
};

}  // namespace mirvane

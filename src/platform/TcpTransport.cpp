#include "platform/TcpTransport.h"

#include <sys/ioctl.h>

namespace mirvane {
namespace {

// Bytes the system holds for the socket that Qt has not read yet.
int PendingInSystem(const QTcpSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  int pending = 0;
  if (fd < 0 || ::ioctl(static_cast<int>(fd), FIONREAD, &pending) != 0) return 0;
  return pending;
}

}  // namespace

TcpTransport::TcpTransport(QObject* parent) : LinkTransport(parent) {
  // A peer that keeps sending waits in the kernel's buffers, not in ours.
  socket_.setReadBufferSize(kReadBufferBytes);
  connect(&socket_, &QTcpSocket::readyRead, this, &LinkTransport::BytesArrived);
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    up_ = true;
    Q_EMIT Connected();
  });
  connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpTransport::SocketError);
  // Errors do not tell a lost connection: some leave it up, and the others
  // come while the socket still counts as connected. Its arrival in the
  // unconnected state does.
  connect(&socket_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
    if (!up_ || s != QAbstractSocket::UnconnectedState) return;
    up_ = false;
    Q_EMIT ConnectionLost(socket_.error());
  });
}

void TcpTransport::ConnectToHost(const QString& host, quint16 port) {
  Close();
  socket_.connectToHost(host, port);
}

bool TcpTransport::IsConnecting() const {
  const auto s = socket_.state();
  return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void TcpTransport::Close() {
  up_ = false;  // our own close is no loss
  socket_.abort();
}

void TcpTransport::Discard() {
  socket_.readAll();
  // Only bytes already waiting are fetched: a wait with nothing to read would
  // end as a time-out error of the socket.
  for (int i = 0; i < kDiscardRounds && IsOpen() && PendingInSystem(socket_) > 0; ++i) {
    if (!socket_.waitForReadyRead(0)) break;
    socket_.readAll();
  }
}

bool TcpTransport::Write(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  if (socket_.write(bytes) != bytes.size()) return false;
  socket_.flush();
  return true;
}

}  // namespace mirvane

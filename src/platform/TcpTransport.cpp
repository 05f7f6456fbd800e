#include "platform/TcpTransport.h"

namespace mirvane {

TcpTransport::TcpTransport(QObject* parent) : LinkTransport(parent) {
  // A peer that keeps sending waits in the kernel's buffers, not in ours.
  socket_.setReadBufferSize(kReadBufferBytes);
  connect(&socket_, &QTcpSocket::readyRead, this, &LinkTransport::BytesArrived);
  connect(&socket_, &QTcpSocket::connected, this, &TcpTransport::Connected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpTransport::SocketError);
}

void TcpTransport::ConnectToHost(const QString& host, quint16 port) {
  socket_.abort();
  socket_.connectToHost(host, port);
}

bool TcpTransport::IsConnecting() const {
  const auto s = socket_.state();
  return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void TcpTransport::Close() { socket_.abort(); }

void TcpTransport::Discard() {
  socket_.readAll();
  for (int i = 0; i < kDiscardRounds && socket_.waitForReadyRead(0); ++i) socket_.readAll();
}

bool TcpTransport::Write(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  if (socket_.write(bytes) != bytes.size()) return false;
  socket_.flush();
  return true;
}

}  // namespace mirvane

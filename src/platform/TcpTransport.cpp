#include "platform/TcpTransport.h"

#include "platform/LinkModule.h"

#include <sys/ioctl.h>

namespace mirvane {
namespace {

// Bytes the system holds for the socket that Qt has not read yet.
int PendingInSystem(const TcpDevice& socket) {
  const qintptr fd = socket.Descriptor();
  int pending = 0;
  if (fd < 0 || ::ioctl(static_cast<int>(fd), FIONREAD, &pending) != 0) return 0;
  return pending;
}

}  // namespace

TcpTransport::TcpTransport(QObject* parent, LinkModule* module)
    : LinkTransport(parent), module_(module ? *module : LinkModule::Program()) {}

TcpTransport::~TcpTransport() = default;

bool TcpTransport::ConnectToHost(const QString& host, quint16 port) {
  Close();
  if (!socket_) {
    TcpDevice::Events events;
    events.readyRead = [this] { Q_EMIT BytesArrived(); };
    events.connected = [this] {
      up_ = true;
      Q_EMIT Connected();
    };
    events.error = [this](LinkSocketError e) { Q_EMIT SocketError(e); };
    // Errors do not tell a lost connection: some leave it up, and the others
    // come while the socket still counts as connected. Its arrival in the
    // unconnected state does.
    events.unconnected = [this] {
      if (!up_) return;
      up_ = false;
      lost_ = true;
      Q_EMIT ConnectionLost(socket_->LastError());
    };
    socket_ = module_.NewTcpDevice(std::move(events));
    if (!socket_) {
      moduleError_ = module_.ErrorText();
      return false;
    }
    // A peer that keeps sending waits in the kernel's buffers, not in ours.
    socket_->SetReadBufferSize(kReadBufferBytes);
  }
  lost_ = false;
  socket_->ConnectToHost(host, port);
  return true;
}

bool TcpTransport::IsConnecting() const { return socket_ && socket_->IsConnecting(); }

bool TcpTransport::IsOpen() const { return socket_ && socket_->IsConnected(); }

void TcpTransport::Close() {
  up_ = false;  // our own close is no loss
  if (socket_) socket_->Abort();
}

QByteArray TcpTransport::ReadAll() { return socket_ ? socket_->ReadAll() : QByteArray(); }

QString TcpTransport::ErrorText() const { return socket_ ? socket_->ErrorString() : moduleError_; }

void TcpTransport::Discard() {
  if (!socket_) return;
  socket_->ReadAll();
  // Only bytes already waiting are fetched: a wait with nothing to read would
  // end as a time-out error of the socket.
  for (int i = 0; i < kDiscardRounds && IsOpen() && PendingInSystem(*socket_) > 0; ++i) {
    if (!socket_->WaitForReadyRead(0)) break;
    socket_->ReadAll();
  }
}

bool TcpTransport::Write(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  if (socket_->Write(bytes) != bytes.size()) return false;
  socket_->Flush();
  return true;
}

}  // namespace mirvane

/*
 * Carries bytes between a test and whatever opens the slave path. Open has to succeed first, as it
 * creates both descriptors and the notifier. Received then needs a running Qt event loop, while
 * Write works directly in the caller.
 */
#include "support/emulator/Pty.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace mirvane::test {

Pty::Pty(QObject* parent) : QObject(parent) {}

Pty::~Pty() {
  delete notifier_;
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool Pty::Open() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) return false;
  char name[128] = {};
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) return false;
  slavePath_ = QString::fromLocal8Bit(name);
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave_ < 0) return false;
  termios t{};
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
  return true;
}

// Drains the master into one signal. The descriptor is non-blocking, so an empty queue ends the
// loop with an error instead of stalling it.
void Pty::OnReadable() {
  QByteArray all;
  char buf[1024];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      all.append(buf, static_cast<qsizetype>(n));
      continue;
    }
    break;
  }
  if (!all.isEmpty()) Q_EMIT Received(all);
}

bool Pty::LineSettings(termios* out) const { return slave_ >= 0 && ::tcgetattr(slave_, out) == 0; }

bool Pty::Write(const QByteArray& bytes) {
  qsizetype done = 0;
  // Counts waits over the whole call, with no reset after progress: 99 polls of up to 10 ms limit
  // the waiting to about a second. False may follow a partial write.
  int spins = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
    } else if (n < 0 && errno == EAGAIN && ++spins < 100) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace mirvane::test

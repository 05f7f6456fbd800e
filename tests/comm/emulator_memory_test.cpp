// The standalone emulator program, run as a user runs it, for as long as a
// user runs it: a long session of requests over TCP must not make it grow.
#include "support/emulator/DeviceEmulator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>

namespace mirvane::test {
namespace {

QByteArray Frame(std::initializer_list<int> bytes) {
  QByteArray f;
  for (int b : bytes) f.append(static_cast<char>(b));
  return DeviceEmulator::WithCrc(f);
}

// mirvane-device-emulator in its own process with its default options; what it
// prints goes to a file, so its per-request lines cost the test no reading.
class EmulatorProcess {
 public:
  ~EmulatorProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool Start() {
    if (!dir_.isValid()) return false;
    process_.setStandardOutputFile(OutputPath());
    process_.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.txt")));
    process_.start(QStringLiteral(MIRVANE_DEVICE_EMULATOR), {});
    if (!process_.waitForStarted(5000)) return false;
    static const QRegularExpression kTcpLine(QStringLiteral("^tcp: 127\\.0\\.0\\.1:(\\d+)$"),
                                             QRegularExpression::MultilineOption);
    for (int i = 0; i < 500 && port_ == 0 && process_.state() == QProcess::Running; ++i) {
      const auto m = kTcpLine.match(QString::fromLatin1(Output()));
      if (m.hasMatch()) port_ = static_cast<quint16>(m.captured(1).toUInt());
      else QThread::msleep(10);
    }
    return port_ != 0;
  }

  quint16 Port() const { return port_; }
  bool Running() const { return process_.state() == QProcess::Running; }

  // VmRSS of the process in kB (-1: not found).
  long ResidentKb() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
  }

  // Waits until the program has printed its line for `count` requests in all.
  bool WaitForRequestLines(long count, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (RequestLines() >= count) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QByteArray LastLine() const {
    const QByteArray out = Output().trimmed();
    return out.mid(out.lastIndexOf('\n') + 1);
  }

  // One line per request after the two that name the pty and the port.
  long RequestLines() const { return static_cast<long>(Output().count('\n')) - 2; }

 private:
  QString OutputPath() const { return dir_.filePath(QStringLiteral("stdout.txt")); }
  QByteArray Output() const {
    QFile f(OutputPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

// A blocking client of our own on 127.0.0.1; a stalled emulator fails its
// reads and writes after a few seconds instead of hanging the test.
class RawClient {
 public:
  explicit RawClient(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }

  bool Send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }

  bool Receive(qsizetype count, QByteArray* out) {
    out->resize(count);
    qsizetype done = 0;
    while (done < count) {
      const ssize_t n = ::recv(fd_, out->data() + done, static_cast<size_t>(count - done), 0);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

TEST(StandaloneEmulatorMemory, AMillionInputReadsOverTcpLeaveItSmallAndFlat) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start());

  // The 40 inputs, as a run with the device reads them, 50 requests to a
  // write; every 1,000 requests the client hangs up and comes back, so what
  // a connection leaves behind would add up too.
  constexpr int kBatch = 50;
  constexpr long kTotal = 1'000'000;
  constexpr long kFirstReading = 100'000;
  constexpr long kPerConnection = 1'000;
  const QByteArray request = Frame({1, 2, 0, 0, 0, 40});
  const QByteArray reply = Frame({1, 2, 5, 0, 0, 0, 0, 0});
  const QByteArray requests = request.repeated(kBatch);
  const QByteArray replies = reply.repeated(kBatch);

  long afterFirst = -1;
  long sent = 0;
  QByteArray got;
  while (sent < kTotal) {
    RawClient client(emulator.Port());
    ASSERT_TRUE(client.Connected()) << "after " << sent << " requests";
    for (long n = 0; n < kPerConnection; n += kBatch, sent += kBatch) {
      ASSERT_TRUE(client.Send(requests)) << "after " << sent << " requests";
      ASSERT_TRUE(client.Receive(replies.size(), &got)) << "after " << sent << " requests";
      ASSERT_EQ(got, replies) << "after " << sent << " requests";
    }
    if (sent == kFirstReading) afterFirst = emulator.ResidentKb();
  }
  const long afterAll = emulator.ResidentKb();
  ASSERT_TRUE(emulator.Running());
  ASSERT_GT(afterFirst, 0);
  EXPECT_LT(afterAll, 50 * 1024) << "kB resident after " << kTotal << " requests";
  EXPECT_LE(afterAll - afterFirst, 2 * 1024)
      << "kB resident: " << afterFirst << " after " << kFirstReading << " requests, " << afterAll << " after " << kTotal;
}

TEST(StandaloneEmulatorMemory, AClientThatNeverReadsItsRepliesCannotMakeItGrow) {
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start());
  const long atStart = emulator.ResidentKb();

  // 8-byte reads of the first program segment, each answered with 208 bytes
  // that nobody takes: 80 MB of replies.
  constexpr long kRequests = 400'000;
  const QByteArray request = Frame({1, 100, 4, 2, 0, 0});
  {
    RawClient greedy(emulator.Port());
    ASSERT_TRUE(greedy.Connected());
    const QByteArray chunk = request.repeated(1000);
    for (long n = 0; n < kRequests; n += 1000) ASSERT_TRUE(greedy.Send(chunk)) << "after " << n << " requests";
    ASSERT_TRUE(emulator.WaitForRequestLines(kRequests, 30'000)) << emulator.RequestLines() << " requests handled";
    const long resident = emulator.ResidentKb();
    EXPECT_LT(resident, 50 * 1024) << "kB resident after " << kRequests << " unread replies; " << atStart
                                   << " kB at the start";
  }

  // The next client is served as usual, and its request printed.
  RawClient next(emulator.Port());
  ASSERT_TRUE(next.Connected());
  const QByteArray read8 = Frame({1, 2, 0, 0, 0, 8});
  ASSERT_TRUE(next.Send(read8));
  QByteArray got;
  ASSERT_TRUE(next.Receive(6, &got));
  EXPECT_EQ(got, Frame({1, 2, 1, 0}));
  EXPECT_EQ(emulator.LastLine(), "tcp " + read8.toHex(' '));
}

}  // namespace
}  // namespace mirvane::test

// A device operation keeps the serial device open from its start to its end:
// the link's closes and opens between its steps and tries only drop what
// waits in the port's buffers and apply settings that changed. What a fresh
// open would show stays: stale bytes are gone, the line runs with the new
// settings, and a port that vanished fails as a port that cannot be opened.

#include "comm/LinkFixture.h"
#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "transfer/TransferFixture.h"

#include <QThread>

#include <memory>
#include <optional>
#include <thread>

#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace mirvane::test {
namespace {

// Counts the opens of a device file as the system reports them.
class DeviceOpenCounter {
 public:
  explicit DeviceOpenCounter(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, path.toLocal8Bit().constData(), IN_OPEN);
  }
  ~DeviceOpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Watching() const { return watch_ >= 0; }
  int Opens() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->mask & IN_OPEN) ++opens_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return opens_;
  }

 private:
  int fd_;
  int watch_ = -1;
  int opens_ = 0;
};

QString LeaveRunQuestion() { return ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0); }
QString BackToRunQuestion() { return ResText(4300, 0) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, 0); }

using PortHoldTransfer = TransferFixture;

TEST_F(PortHoldTransfer, AWholeDownloadAndUploadOpenTheDeviceOnceEach) {
  const ProgramData original = FullProgram();
  rig.program = original;
  struct Case {
    const char* name;
    bool download;
    QStringList texts;
  };
  const Case cases[] = {
      {"download", true, {LeaveRunQuestion(), BackToRunQuestion()}},
      {"upload", false, {LeaveRunQuestion(), QStringLiteral("The program has been read successfully.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceOpenCounter opens(emu.PtyPath());
    ASSERT_TRUE(opens.Watching());
    box.clear();
    box.QueueAnswer(PromptAnswer::Yes);                 // leave Run mode
    if (c.download) box.QueueAnswer(PromptAnswer::No);  // stay stopped afterwards
    rig.program.ProgramModified = false;
    ASSERT_EQ(c.download ? DownloadProgram(ctx, host) : UploadProgram(ctx, host), TransferOutcome::Done)
        << box.texts().join('|').toStdString();
    EXPECT_EQ(box.texts(), c.texts);
    EXPECT_EQ(opens.Opens(), 1);
    // The device is free again once the operation is over.
    EXPECT_FALSE(serial.IsOpen());
    SerialTransport other;
    other.SetPortNumber(kCom);
    EXPECT_TRUE(other.Open()) << other.ErrorText().toStdString();
  }
  EXPECT_EQ(rig.program.LadderGrid, original.LadderGrid);
}

// The device is pulled out between two ladder segments: the next segment's
// open fails as it does for a port that cannot be opened, and nothing
// further goes out.
TEST_F(PortHoldTransfer, APortThatVanishesMidDownloadEndsItAsBefore) {
  auto device = std::make_unique<DeviceEmulator>();
  ASSERT_TRUE(device->Start());
  qputenv("MIRVANE_COM7", device->PtyPath().toLocal8Bit());
  settings.ModbusId = device->device().slaveId;
  rig.program = FullProgram();
  int segments = 0;
  host.bar.TransferDialogOpen = true;
  host.bar.changed = [&] {
    if (device && !host.statuses.isEmpty() && host.statuses.last() == QStringLiteral("Writing Ladder into the device. Please wait...") &&
        host.bar.Value > 0 && ++segments == 3)
      device.reset();
  };
  box.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Failed);
  EXPECT_FALSE(device);
  EXPECT_EQ(box.texts(), (QStringList{LeaveRunQuestion(), ResText(4299, 0)}));
  EXPECT_EQ(host.statuses.last(), ResText(4299, 0));
  EXPECT_FALSE(serial.IsOpen());
}

using HeldPort = LinkFixture;

TEST_F(HeldPort, AVanishedPortFailsTheTransactionAsAPortThatCannotBeOpened) {
  auto device = std::make_unique<DeviceEmulator>();
  ASSERT_TRUE(device->Start());
  const QString path = device->PtyPath();
  qputenv("MIRVANE_COM7", path.toLocal8Bit());
  PortHold hold(link);
  ASSERT_TRUE(OpenCommPort(link));
  QByteArray q = Query({1, 100, 0, 6, 0, 0});
  QByteArray reply;
  ASSERT_TRUE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
  device.reset();
  q = Query({1, 100, 0, 6, 0, 0});
  EXPECT_FALSE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
  EXPECT_EQ(prompts.texts(), QStringList{SerialOpenFailureText(path, SerialOpenCause::NotFound) +
                                         QStringLiteral("\r\n\r\n") + SerialFailureText()});
  EXPECT_EQ(state.LastTryCode, kLinkRefused);
  EXPECT_TRUE(stop);
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_FALSE(OpenCommPort(link));
}

// Bytes that answer nothing wait on the port: in the system's buffer, or
// already read into ours. Whether the port stays open between the two
// transactions or is closed and opened again, the second one sees only its
// own reply.
TEST_F(HeldPort, StaleBytesBeforeATransactionAreDropped) {
  struct Case {
    const char* name;
    bool closeBetween;
    bool eventsRun;  // the port read the stale bytes before the next transaction
  };
  const Case cases[] = {{"open, unread", false, false},
                        {"open, read", false, true},
                        {"closed, unread", true, false},
                        {"closed, read", true, true}};
  PortHold hold(link);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.ClearLog();
    ASSERT_TRUE(OpenCommPort(link));
    QByteArray q = Query({1, 100, 0, 6, 0, 0});
    QByteArray reply;
    ASSERT_TRUE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
    if (c.closeBetween) CloseCommPort(link);
    emu.SendUnasked(QByteArray::fromHex("0164000607"));
    if (c.eventsRun) RunEventsFor(20);
    if (c.closeBetween) {
      ASSERT_TRUE(OpenCommPort(link));
    }
    q = Query({1, 100, 0, 5, 0, 0});
    ASSERT_TRUE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
    ASSERT_EQ(emu.Requests().size(), 2u);
    EXPECT_EQ(reply, emu.Replies()[1].bytes);
    EXPECT_EQ(state.LastFailedTries, 0);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

// A reply that comes too late waits on the port when the next try starts:
// the try drops it and takes its own reply.
TEST_F(HeldPort, StaleBytesBeforeARetryAreDropped) {
  timing.RetryPauseMs = 300;  // the late bytes arrive in the middle of this pause
  emu.InjectFault(EmulatorFault::Silence, 1);
  PortHold hold(link);
  ASSERT_TRUE(OpenCommPort(link));
  QByteArray q = Query({1, 100, 0, 6, 0, 0});
  QByteArray reply;
  const int lateAtMs = timing.ReplyTimeoutMs + timing.RetryPauseMs / 2;
  std::thread late([&] {
    QThread::msleep(static_cast<unsigned long>(lateAtMs));
    emu.SendUnasked(QByteArray::fromHex("01640006070509"));
  });
  const bool ok = ExecuteTransaction(link, q, reply, timing.FrameGapMs);
  late.join();
  ASSERT_TRUE(ok);
  ASSERT_EQ(emu.Requests().size(), 2u);
  EXPECT_EQ(reply, emu.Replies().back().bytes);
  EXPECT_TRUE(prompts.shown().empty());
}

// The line runs with what the settings say at each open, also when the
// device stayed open since the last one.
TEST_F(HeldPort, ChangedLineSettingsAreAppliedAtTheNextOpen) {
  struct Case {
    const char* baud;
    const char* parity;
    const char* stop;
    speed_t speed;
    tcflag_t parityFlags;
    bool twoStop;
  };
  // A pty refuses parity, so the cases change the baud rate and the stop bits.
  const Case cases[] = {{"19200", "NONE", "2", B19200, 0, true},
                        {"115200", "NONE", "1", B115200, 0, false},
                        {"4800", "NONE", "2", B4800, 0, true},
                        {"9600", "NONE", "1", B9600, 0, false}};
  for (bool held : {true, false}) {
    std::optional<PortHold> hold;
    if (held) hold.emplace(link);
    ASSERT_TRUE(OpenCommPort(link));
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(held).arg(c.baud, c.parity, c.stop).toStdString());
      settings.BaudText = QString::fromLatin1(c.baud);
      settings.ParityText = QString::fromLatin1(c.parity);
      settings.StopBitText = QString::fromLatin1(c.stop);
      ASSERT_TRUE(ApplyCommSettings(link));
      if (held) CloseCommPort(link);
      ASSERT_TRUE(OpenCommPort(link)) << serial.ErrorText().toStdString();
      termios t{};
      ASSERT_TRUE(emu.PtyLineSettings(&t));
      EXPECT_EQ(::cfgetospeed(&t), c.speed);
      EXPECT_EQ(::cfgetispeed(&t), c.speed);
      EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parityFlags);
      EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
      EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
      // The link still talks on the changed line.
      QByteArray q = Query({1, 100, 0, 6, 0, 0});
      QByteArray reply;
      EXPECT_TRUE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
    }
    CloseCommPort(link);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
}  // namespace mirvane::test

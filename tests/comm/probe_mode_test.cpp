// Probe and scan modes of the transaction engine, over a scripted transport.
#include "comm/Modbus.h"
#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"
#include "platform/TimingProfile.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedTransport.h"
#include "support/emulator/DeviceEmulator.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// Six request bytes followed by two zeros, which hold the place of the CRC that the engine writes
// into the same buffer.
QByteArray TimeQuery(int id) {
  QByteArray q;
  for (int b : {id, 100, 0, 6, 0, 0, 0, 0}) q.append(static_cast<char>(b));
  return q;
}

// Runs whole transactions over scripted transports with waits of a few milliseconds. Tests pick
// the situation through the state flags and the responder, then count the frames written and the
// prompts shown.
class ProbeMode : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.ReplyTimeoutMs = 40;
    timing.ScanReplyTimeoutMs = 10;
    timing.FrameGapMs = 5;
    timing.RetryPauseMs = 1;
    // Only the address of the member is passed on, so a test may still change the timing later.
    // TearDown() has to withdraw it because the profile dies with the fixture.
    SetTiming(&timing);
    settings.CommPort = 3;
    settings.BaudText = QStringLiteral("9600");
    serial.Open();
    // Turns on probe mode for all tests of the fixture; those about ordinary commands switch it
    // off again.
    state.CommErrorDialogMode = true;
  }
  void TearDown() override { SetTiming(nullptr); }

  // The device at slave `id` answers like the emulator; others stay silent.
  void DeviceAt(int id) {
    device.device().slaveId = static_cast<uint8_t>(id);
    serial.SetResponder([this](const QByteArray& q) {
      // The cast matters because char may be signed: an ID such as 247 would otherwise be negative
      // and never match. An empty list means silence.
      if (static_cast<uint8_t>(q[0]) != device.device().slaveId) return QList<QByteArray>{};
      return QList<QByteArray>{device.Answer(q)};
    });
  }

  // Builds a new query for each call, since the engine changes the buffer, and drops the reply:
  // only the verdict matters here.
  bool Probe(int id) {
    QByteArray q = TimeQuery(id);
    QByteArray reply;
    return ExecuteTransaction(link, q, reply, timing.FrameGapMs);
  }

  TimingProfile timing;
  // -1 until the nested probe has run, then 0 for refused or failed and 1 for answered, so a probe
  // that never ran cannot pass for a refused one.
  int nestedResult = -1;
  DeviceEmulator device;  // used only for its answers, never started
  Settings settings;
  LinkState state;
  bool stop = false;
  ScriptedTransport serial;
  ScriptedTransport tcp;
  FakeUsbBridgeEnumerator usb;
  ScopedScriptedPrompts prompts;
  // Declared last because it is built from the members above, which must exist first.
  DeviceLink link{state, settings, stop, serial, tcp, usb, {}, {}, {}};
};

TEST_F(ProbeMode, SilentDeviceMakesThreeTriesAndShowsNothingBeforeTheLastAttempt) {
  int dialogs = 0;
  link.ShowCommErrorDialog = [&dialogs] { ++dialogs; };
  // Attempts 0 and 1 come before the last one, which is 2. Both must fail quietly, with only the
  // stop flag set.
  for (uint8_t attempt : {0, 1}) {
    serial.written.clear();
    state.CommFailCount = attempt;
    EXPECT_FALSE(Probe(1));
    EXPECT_EQ(serial.written.size(), 3u);
    EXPECT_TRUE(stop);
  }
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_FALSE(state.CommErrorReported);
}

TEST_F(ProbeMode, LastAttemptShowsTheDialogOnSerialAndTheTextOnTcp) {
  int dialogs = 0;
  link.ShowCommErrorDialog = [&dialogs] { ++dialogs; };
  state.CommFailCount = 2;
  EXPECT_FALSE(Probe(1));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_FALSE(state.CommErrorReported);

  // With the Ethernet flag set the same failure goes over the TCP transport and ends in a text
  // prompt, so the dialog count stays at 1.
  state.EthernetLink = true;
  tcp.Open();
  EXPECT_FALSE(Probe(1));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(prompts.texts(), QStringList{EthernetFailureText()});
  EXPECT_EQ(tcp.written.size(), 3u);
  EXPECT_FALSE(state.CommErrorReported);
}

TEST_F(ProbeMode, EchoOfAddressAndFunctionCountsAsAnAnswer) {
  // Address and function echoed, CRC wrong: every try fails its test, yet a device is there.
  serial.SetResponder([](const QByteArray& q) {
    // The length 7 is given because the data contains zero bytes, which would end a plain C
    // string. Flipping one bit of the last byte then spoils the CRC.
    QByteArray r = DeviceEmulator::WithCrc(q.left(2) + QByteArray("\x00\x06\x00\x03\x07\x05\x09", 7));
    r[r.size() - 1] = static_cast<char>(r[r.size() - 1] ^ 1);
    return QList<QByteArray>{r};
  });
  state.CommFailCount = 2;
  int dialogs = 0;
  link.ShowCommErrorDialog = [&dialogs] { ++dialogs; };
  // The probe succeeds even on the last attempt, where silence would have brought up the dialog,
  // but only after all three tries are used.
  EXPECT_TRUE(Probe(1));
  EXPECT_EQ(serial.written.size(), 3u);
  EXPECT_TRUE(state.DeviceAnswered);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProbeMode, ReplyWithoutEchoShowsInvalidResponseAtOnce) {
  serial.SetResponder([](const QByteArray& q) {
    // For a query to ID 1 the reply carries address 2 with a valid CRC. Such a reply ends the
    // probe after one frame, with no retry, and unlike silence it leaves the stop flag clear.
    return QList<QByteArray>{DeviceEmulator::WithCrc(QByteArray() + char(q[0] + 1) + q[1] + '\x00')};
  });
  EXPECT_FALSE(Probe(1));
  EXPECT_EQ(serial.written.size(), 1u);
  EXPECT_EQ(prompts.texts(), QStringList{InvalidResponseText()});
  EXPECT_TRUE(state.CommErrorReported);
  EXPECT_FALSE(stop);
}

TEST_F(ProbeMode, StopDoesNotEndAProbeTry) {
  stop = false;
  // Fires inside the first 40 ms wait, which keeps the event loop running. All three tries must
  // still go out.
  QTimer::singleShot(5, [this] { stop = true; });
  EXPECT_FALSE(Probe(1));
  EXPECT_EQ(serial.written.size(), 3u);
}

// The dialog's scan runs nested inside the outer probe transaction's final
// failure: one short try per slave ID, and a found device makes the outer
// transaction succeed.
TEST_F(ProbeMode, ScanNestedInTheFinalFailureFindsTheDevice) {
  DeviceAt(5);
  std::vector<int> tried;
  // Plays the part of the dialog. It runs while the outer transaction is finishing, after its last
  // wait, so the nested probes are allowed; one started during a wait is refused.
  link.ShowCommErrorDialog = [&] {
    state.IdScanRunning = true;
    for (int id = 2; id <= 247 && !state.DeviceAnswered; ++id) {
      const size_t before = serial.written.size();
      // Setting the flag ends the loop, and it is also what the outer transaction goes by
      // afterwards.
      if (Probe(id)) state.DeviceAnswered = true;
      EXPECT_EQ(serial.written.size() - before, 1u) << "one try per ID";
      tried.push_back(id);
    }
    state.IdScanRunning = false;
    state.CommErrorDialogMode = false;
    state.CommFailCount = 254;
  };
  state.CommFailCount = 2;
  QByteArray q = TimeQuery(1);
  QByteArray reply;
  // Succeeds although ID 1 never answered, because the scan found the device at ID 5.
  EXPECT_TRUE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
  EXPECT_EQ(tried, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProbeMode, ScanTryWaitsTheShortTimeout) {
  // Far above the 10 ms scan timeout, so finishing in less than this shows that the normal timeout
  // was not used, even on a slow machine.
  timing.ReplyTimeoutMs = 3000;
  state.IdScanRunning = true;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(Probe(9));
  EXPECT_EQ(serial.written.size(), 1u);
  EXPECT_LT(clock.elapsed(), timing.ReplyTimeoutMs);
}

using LinkDriver = ProbeMode;

TEST_F(LinkDriver, TransactionStartedInsideAWaitIsRefused) {
  state.CommErrorDialogMode = false;
  DeviceAt(1);
  serial.SetResponder([this](const QByteArray& q) -> QList<QByteArray> {
    // The frame being answered is already counted, so 1 means the first query. It stays unanswered
    // to make the outer transaction wait, and the timer fires within that wait.
    if (serial.written.size() == 1) {
      // While the outer transaction waits, a second command tries to use the link.
      QTimer::singleShot(0, [this] { nestedResult = Probe(1) ? 1 : 0; });
      return {};
    }
    return {device.Answer(q)};
  });
  EXPECT_TRUE(Probe(1));
  EXPECT_EQ(nestedResult, 0);
  EXPECT_EQ(serial.written.size(), 2u);  // the outer query twice, nothing from the refused one
}

TEST_F(LinkDriver, OversizedFrameIsARunTimeFailureOfTheTry) {
  state.CommErrorDialogMode = false;
  serial.SetResponder([](const QByteArray& q) {
    // The reply is 302 bytes long with address and function echoed, so its length is what makes
    // the try fail.
    return QList<QByteArray>{q.left(2) + QByteArray(300, '\x55')};
  });
  EXPECT_FALSE(Probe(1));
  EXPECT_EQ(state.LastTryCode, kLinkRefused);
  EXPECT_EQ(serial.written.size(), 3u);
  // One warning per try, then the final failure text.
  ASSERT_EQ(prompts.shown().size(), 4u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(prompts.shown()[3].text, SerialFailureText());
}

// The pure machine: what each step asks for.
TEST(TransactionMachine, NormalModeStepsAndPauses) {
  TimingProfile t;
  LinkState s;
  bool stop = true;
  QByteArray q = TimeQuery(1);
  TransactionEngine m(s, stop, t, q, false);
  LinkStep step = m.Begin(true);
  // The flag was set on purpose beforehand: a new transaction has to clear what an earlier failure
  // left behind.
  EXPECT_FALSE(stop);
  ASSERT_EQ(step.action, LinkAction::Send);
  EXPECT_EQ(step.ms, 3000);
  QByteArray expected = TimeQuery(1);
  // Removes the two placeholder bytes so that WithCrc() can append the real checksum for
  // comparison.
  expected.chop(2);
  EXPECT_EQ(q, DeviceEmulator::WithCrc(expected));  // CRC filled in
  QByteArray none;
  // The caller does the sending and waiting and reports each outcome back. The pause also follows
  // the third try; only the Resume() after it gives the message instead of another send.
  for (int tryNo = 0; tryNo < 3; ++tryNo) {
    ASSERT_EQ(m.Sent(kLinkOk).action, LinkAction::Wait);
    step = m.Waited(kLinkTimeout, none);
    ASSERT_EQ(step.action, LinkAction::Pause);
    EXPECT_EQ(step.ms, 50);
    step = m.Resume();
    if (tryNo < 2) {
      ASSERT_EQ(step.action, LinkAction::Send);
    }
  }
  ASSERT_EQ(step.action, LinkAction::Message);
  EXPECT_EQ(step.text, SerialFailureText());
  // The caller must resume once more after showing the message to get the final result.
  step = m.Resume();
  EXPECT_EQ(step.action, LinkAction::Finish);
  EXPECT_FALSE(step.result);
  EXPECT_TRUE(stop);
  // Not sent: no wait and no pause.
  TransactionEngine n(s, stop, t, q, false);
  n.Begin(true);
  // A refused send goes straight to the next try, since there is no reply to wait for.
  step = n.Sent(kLinkRefused);
  EXPECT_EQ(step.action, LinkAction::Send);
  // A serial port that is not open: over at once.
  TransactionEngine c(s, stop, t, q, false);
  // No send and no message here: the result is a plain failure.
  step = c.Begin(false);
  EXPECT_EQ(step.action, LinkAction::Finish);
  EXPECT_FALSE(step.result);
}

}  // namespace
}  // namespace mirvane::test

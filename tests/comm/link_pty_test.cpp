// The transaction engine against the emulated device over a pseudo-terminal.
#include "LinkFixture.h"

#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"

#include <QElapsedTimer>

namespace mirvane::test {
namespace {

using LinkPty = LinkFixture;

TEST_F(LinkPty, StandardAndDeviceFunctionsSucceed) {
  emu.device().serialParams = {5, 1, 1, 1};
  emu.device().discreteInputs = {0x81, 0, 0, 0, 0x01};
  emu.device().analogInputs[0] = -100;
  QByteArray reply;
  ASSERT_TRUE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4}), &reply));
  EXPECT_EQ(lastQuery.toHex(' '), "01 03 03 e8 00 04 c4 79");
  EXPECT_EQ(reply.mid(0, 11).toHex(' '), "01 03 08 00 05 00 01 00 01 00 01");
  ASSERT_TRUE(Exchange(Query({1, 2, 0, 0, 0, 40}), &reply));
  EXPECT_EQ(reply.mid(2, 6).toHex(' '), "05 81 00 00 00 01");
  ASSERT_TRUE(Exchange(Query({1, 4, 0, 64, 0, 8}), &reply));
  EXPECT_EQ(reply.mid(3, 2).toHex(' '), "ff 9c");
  ASSERT_TRUE(Exchange(Query({1, 15, 0, 0, 0, 16, 2, 0x34, 0x12})));
  EXPECT_EQ(emu.device().coils[0], 0x34);
  EXPECT_EQ(emu.device().coils[1], 0x12);
  ASSERT_TRUE(Exchange(Query({1, 16, 1, 134, 0, 1, 2, 0, 0})));
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  ASSERT_GE(reply.size(), 48);
  EXPECT_EQ(reply.mid(35, 9), emu.device().firmwareText);
  EXPECT_EQ(reply.mid(46, 2), "09");
  ASSERT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply));
  EXPECT_EQ(reply.mid(6, 3).toHex(' '), "07 05 09");
  ASSERT_TRUE(Exchange(Query({1, 101, 0, 9, 0, 1, 3})));
  EXPECT_FALSE(emu.device().running);
  ASSERT_TRUE(Exchange(Query({1, 102})));
  EXPECT_EQ(emu.device().saveCount, 1);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(emu.Requests().size(), 9u);
}

// A device that pauses inside its reply: at 2400 baud the gap (4 x the
// 9600 gap) spans the pause, at 9600 it does not and the query goes again.
TEST_F(LinkPty, PauseInsideReplyIsOneFrameOnlyWhenTheGapSpansIt) {
  timing.FrameGapMs = 50;  // 200 ms at 2400 baud; wide margins on both sides of the pause
  const int pause = 120;
  UseBaud("2400");
  emu.InjectFault(EmulatorFault::PauseInside, 1, pause);
  ASSERT_TRUE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4})));
  EXPECT_EQ(emu.Requests().size(), 1u);

  emu.ClearLog();
  UseBaud("9600");
  emu.InjectFault(EmulatorFault::PauseInside, 1, pause);
  // The late half may still spoil the second try's reply; a third try then succeeds.
  ASSERT_TRUE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4})));
  ASSERT_GE(emu.Requests().size(), 2u);
  for (const auto& r : emu.Requests()) EXPECT_EQ(r.bytes, emu.Requests()[0].bytes);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LinkPty, SilentDeviceGivesThreeQueriesAndOneFailureText) {
  emu.InjectFault(EmulatorFault::Silence, -1);
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(emu.Requests().size(), 3u);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, SerialFailureText());
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Mirvane"));
  EXPECT_TRUE(stop);
  EXPECT_TRUE(state.CommErrorReported);
}

TEST_F(LinkPty, FailingRepliesAreTriedThreeTimes) {
  struct Case {
    EmulatorFault fault;
    int param;
    const char* text;  // shown once after the third try
    bool stopAfter;
  };
  const Case cases[] = {
      {EmulatorFault::WrongAddress, 0, "Invalid response from device.", false},
      {EmulatorFault::BadCrc, 0, "Invalid response from device.", false},
      {EmulatorFault::Exception, 2, "Invalid response from device.", false},
      {EmulatorFault::Refusal, 1, "Invalid response from device.", false},
      {EmulatorFault::ShortReply, 0, "Invalid response from device.", false},
      {EmulatorFault::OneByte, 0, nullptr, true},  // not a reply at all: the serial failure text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    emu.ClearLog();
    emu.ClearFaults();
    prompts.clear();
    stop = false;
    emu.InjectFault(c.fault, -1, c.param);
    EXPECT_FALSE(Exchange(Query({1, 100, 0, 5, 0, 0})));
    EXPECT_EQ(emu.Requests().size(), 3u);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, c.text ? QString::fromLatin1(c.text) : SerialFailureText());
    EXPECT_EQ(prompts.shown()[0].icon, c.text ? PromptIcon::Critical : PromptIcon::Warning);
    EXPECT_EQ(stop, c.stopAfter);
    EXPECT_TRUE(state.CommErrorReported);
  }
}

TEST_F(LinkPty, OneBadReplyIsRecoveredByTheNextTry) {
  for (EmulatorFault f : {EmulatorFault::Silence, EmulatorFault::WrongAddress, EmulatorFault::Exception,
                          EmulatorFault::OneByte, EmulatorFault::BadCrc}) {
    emu.ClearLog();
    emu.InjectFault(f, 2);
    QByteArray reply;
    EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply)) << static_cast<int>(f);
    EXPECT_EQ(emu.Requests().size(), 3u);
    EXPECT_EQ(reply.mid(6, 3).toHex(' '), "07 05 09");
  }
  EXPECT_TRUE(prompts.shown().empty());
}

// Every try leaves its result code in the link state; the last one tells why
// the transaction failed.
TEST_F(LinkPty, EachFaultGivesItsResultCode) {
  struct Case { EmulatorFault fault; int code; };
  for (const Case c : {Case{EmulatorFault::Exception, kLinkException}, Case{EmulatorFault::Refusal, kLinkRefused},
                       Case{EmulatorFault::WrongAddress, kLinkWrongAddress}, Case{EmulatorFault::BadCrc, kLinkCrcError},
                       Case{EmulatorFault::ShortReply, kLinkTooShort}, Case{EmulatorFault::OneByte, kLinkOneByte},
                       Case{EmulatorFault::Silence, kLinkTimeout}}) {
    emu.ClearFaults();
    emu.InjectFault(c.fault, -1, 2);
    EXPECT_FALSE(Exchange(Query({1, 3, 0x03, 0xE8, 0, 4})));
    EXPECT_EQ(state.LastTryCode, c.code) << static_cast<int>(c.fault);
  }
  emu.ClearFaults();
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(state.LastTryCode, kLinkOk);
}

TEST_F(LinkPty, PortNotOpenFailsAtOnceWithoutMessage) {
  QByteArray q = Query({1, 100, 0, 6, 0, 0});
  QByteArray reply;
  EXPECT_FALSE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_FALSE(state.CommErrorReported);
}

TEST_F(LinkPty, MissingPortCountsAsNotSentThreeTimes) {
  ASSERT_TRUE(OpenCommPort(link));
  qputenv("MIRVANE_COM7", "/nonexistent/tty");
  QByteArray q = Query({1, 100, 0, 6, 0, 0});
  QByteArray reply;
  EXPECT_FALSE(ExecuteTransaction(link, q, reply, timing.FrameGapMs));
  // The failure names the port and why it did not open.
  ASSERT_EQ(prompts.texts(),
            QStringList{SerialOpenFailureText(QStringLiteral("/nonexistent/tty"), SerialOpenCause::NotFound) +
                        QStringLiteral("\r\n\r\n") + SerialFailureText()});
  EXPECT_TRUE(stop);
}

TEST_F(LinkPty, StopDuringTheWaitEndsQuietly) {
  emu.InjectFault(EmulatorFault::Silence, -1);
  QTimer::singleShot(timing.ReplyTimeoutMs / 3, [this] { stop = true; });
  int closed = 0;
  link.CloseCommErrorDialog = [&closed] { ++closed; };
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(emu.Requests().size(), 1u);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(stop);
  EXPECT_EQ(closed, 1);
}

TEST_F(LinkPty, RetriedNextSegmentGoesAgainAsRepeat) {
  emu.InjectFault(EmulatorFault::Silence, 1);
  QByteArray seg(200, 'x');
  QByteArray q = Query({1, 101, 1, 2, 2, 200});
  q.insert(6, seg);
  ASSERT_TRUE(Exchange(q, nullptr, true));
  ASSERT_EQ(emu.Requests().size(), 2u);
  EXPECT_EQ(static_cast<int>(emu.Requests()[0].bytes[2]), 1);
  EXPECT_EQ(static_cast<int>(emu.Requests()[1].bytes[2]), 2);
  EXPECT_EQ(emu.device().ladder.mid(200, 200), seg);
  // First and last segments keep their phase; without the flag nothing changes.
  for (int phase : {4, 3}) {
    emu.ClearLog();
    emu.InjectFault(EmulatorFault::Silence, 1);
    QByteArray p = Query({1, 101, phase, 2, phase == 4 ? 1 : 15, 1, 7});
    ASSERT_TRUE(Exchange(p, nullptr, true));
    EXPECT_EQ(emu.Requests()[1].bytes[2], static_cast<char>(phase));
  }
  emu.ClearLog();
  emu.InjectFault(EmulatorFault::Silence, 1);
  QByteArray read = Query({1, 100, 1, 2, 0, 0});
  Exchange(read, nullptr, false);
  ASSERT_GE(emu.Requests().size(), 2u);
  EXPECT_EQ(emu.Requests()[1].bytes[2], 1);
}

TEST_F(LinkPty, CompatibilityRefusalRetriesWithTheDevicesValues) {
  emu.device().protocolLevel = 3;
  emu.device().compatModel = 9;
  emu.device().series = 2;
  emu.device().featureFlag = 2;
  QByteArray reply;
  if (!OpenCommPort(link)) FAIL();
  QByteArray q = Query({1, 100, 1, 14, 0, 4, 1, 0, 1, 0});
  ASSERT_TRUE(ExecuteTransaction(link, q, reply, timing.CompatFrameGapMs));
  CloseCommPort(link);
  ASSERT_EQ(emu.Requests().size(), 2u);
  EXPECT_EQ(emu.Requests()[1].bytes.mid(6, 4).toHex(' '), "03 09 02 02");
  EXPECT_EQ(reply.mid(5, 5).toHex(' '), "04 03 09 02 02");
}

// A port that never falls silent: one byte every 10 ms for as long as the
// test lets it. Each try ends about one reply time-out after its first byte,
// the transaction fails with the link's own text, and the next one works.
TEST_F(LinkPty, EndlessByteStreamFailsEachTryAfterOneTimeOut) {
  emu.InjectFault(EmulatorFault::Stream, -1, 10);
  QTimer::singleShot(20000, &emu, [this] { emu.ClearFaults(); });  // a hung wait fails instead of hanging
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  const qint64 ms = clock.elapsed();
  EXPECT_EQ(emu.Requests().size(), 3u);
  EXPECT_EQ(prompts.texts(), QStringList{SerialFailureText()});
  EXPECT_EQ(state.LastTryCode, kLinkTimeout);
  EXPECT_TRUE(stop);
  EXPECT_GE(ms, 3 * timing.ReplyTimeoutMs);
  EXPECT_LT(ms, 3 * (timing.ReplyTimeoutMs + 4 * timing.FrameGapMs) + 1000);

  emu.ClearFaults();
  emu.ClearLog();
  prompts.clear();
  QByteArray reply;
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0}), &reply));
  EXPECT_EQ(emu.Requests().size(), 1u);
  EXPECT_EQ(reply.mid(6, 3).toHex(' '), "07 05 09");
  EXPECT_TRUE(prompts.shown().empty());
}

// A stream fast enough to pass the longest reply within the time-out ends
// the try there, as the overflow a too long reply is.
TEST_F(LinkPty, FastByteStreamEndsTheTryAtTheLongestReply) {
  timing.ReplyTimeoutMs = 5000;
  emu.InjectFault(EmulatorFault::Stream, -1, 1);
  QTimer::singleShot(30000, &emu, [this] { emu.ClearFaults(); });
  EXPECT_FALSE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_EQ(emu.Requests().size(), 3u);
  EXPECT_EQ(state.LastTryCode, kLinkRefused);
  EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Overflow"), QStringLiteral("Overflow"),
                                          QStringLiteral("Overflow"), SerialFailureText()}));
  emu.ClearFaults();
  prompts.clear();
  EXPECT_TRUE(Exchange(Query({1, 100, 0, 6, 0, 0})));
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
}  // namespace mirvane::test

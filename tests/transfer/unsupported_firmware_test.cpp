// A device whose firmware this program does not support refuses the download
// and the upload with one box that has a Help button to the firmware topic.
// A compatibility query that dies on the link (no answer, the connection
// closed) is a failed exchange: the link's own failure text, never that box.

#include "comm/DeviceIdentity.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "transfer/TransferFixture.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

uint8_t B(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

using UnsupportedFirmware = TransferFixture;

bool IsCompatQuery(const QByteArray& q) { return B(q, 1) == kFnReadItem && B(q, 3) == kItemCompat; }

enum class LinkDeath { None, Silence, ConnectionClosed, UserStop };

TEST_F(UnsupportedFirmware, OnlyARealMismatchSaysTheFirmwareIsNotSupported) {
  const ShownPrompt leaveRun{ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0), PromptIcon::Question,
                             PromptButtons::YesNo, kProductTitle};
  const ShownPrompt refused{FirmwareNotSupportedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle,
                            false, 15};
  const ShownPrompt serialFailure{SerialFailureText(), PromptIcon::Warning, PromptButtons::Ok, kProductTitle};
  const ShownPrompt tcpFailure{EthernetFailureText(), PromptIcon::Warning, PromptButtons::Ok, kProductTitle};
  // A closed connection has the error icon wherever it is reported.
  const ShownPrompt tcpClosed{EthernetClosedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle};
  struct Case {
    const char* name;
    bool upload;
    bool tcp;
    LinkDeath death;  // at the compatibility query
    std::vector<ShownPrompt> shown;
  } cases[] = {
      {"download, another series", false, false, LinkDeath::None, {leaveRun, refused}},
      {"download, no answer", false, false, LinkDeath::Silence, {leaveRun, serialFailure}},
      {"download over TCP, no answer", false, true, LinkDeath::Silence, {leaveRun, tcpFailure}},
      {"download over TCP, connection closed", false, true, LinkDeath::ConnectionClosed, {leaveRun, tcpClosed}},
      {"upload, another series", true, false, LinkDeath::None, {leaveRun, refused}},
      {"upload over TCP, another series", true, true, LinkDeath::None, {leaveRun, refused}},
      {"upload, no answer", true, false, LinkDeath::Silence, {leaveRun, serialFailure}},
      {"upload over TCP, connection closed", true, true, LinkDeath::ConnectionClosed, {leaveRun, tcpClosed}},
      // Stop pressed while the query waits: no failure to report.
      {"download, stopped", false, false, LinkDeath::UserStop, {leaveRun}},
      {"upload over TCP, stopped", true, true, LinkDeath::UserStop, {leaveRun}},
  };
  timing.ReplyTimeoutMs = 250;  // the silent query's tries
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.ClearFaults();
    emu.ReplyHook = nullptr;
    emu.device().SetModel(9);
    emu.device().compatModel = 9;
    // The device's own series is not that of its model: the one real refusal.
    emu.device().series = c.death == LinkDeath::None ? 1 : 2;
    if (c.death == LinkDeath::Silence) emu.InjectFaultWhen(IsCompatQuery, EmulatorFault::Silence, -1);
    if (c.death == LinkDeath::ConnectionClosed || c.death == LinkDeath::UserStop) {
      emu.ReplyHook = [this, &c](const QByteArray& q, const QByteArray& reply) {
        if (!IsCompatQuery(q)) return reply;
        if (c.death == LinkDeath::UserStop) RequestTransferStop(state, link.StopRequest);
        else
          for (QTcpSocket* s : emu.findChildren<QTcpSocket*>())
            QMetaObject::invokeMethod(s, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        return QByteArray();
      };
    }
    tcp.Close();
    state.EthernetLink = false;
    settings.CommPort = kCom;
    if (c.tcp) UseTcp();
    rig.program = FullProgram();
    rig.program.ProgramModified = false;
    emu.ClearLog();
    box.clear();
    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    EXPECT_EQ(c.upload ? UploadProgram(ctx, host) : DownloadProgram(ctx, host), TransferOutcome::Failed);
    EXPECT_EQ(box.shown(), c.shown);
    EXPECT_FALSE(ItemRequests(kFnReadItem, kItemCompat).empty());
    EXPECT_EQ(BlockWrites(), 0);
    EXPECT_TRUE(ItemRequests(kFnReadItem, kItemLadder).empty());
    EXPECT_EQ(rig.program.LadderGrid, FullProgram().LadderGrid);
    EXPECT_EQ(host.enables.back(), true);
    EXPECT_FALSE(serial.IsOpen());
  }
  emu.ReplyHook = nullptr;
}

}  // namespace
}  // namespace mirvane::test

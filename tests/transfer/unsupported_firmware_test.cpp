// A device whose firmware this program does not support refuses the download
// and the upload with one box that has a Help button to the firmware topic,
// whether its compatibility reply names another series or never comes.

#include "comm/DeviceIdentity.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "transfer/TransferFixture.h"

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

uint8_t B(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

using UnsupportedFirmware = TransferFixture;

TEST_F(UnsupportedFirmware, DownloadAndUploadAreRefusedWithTheFirmwareHelpTopic) {
  const ShownPrompt leaveRun{ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0), PromptIcon::Question,
                             PromptButtons::YesNo, kProductTitle};
  const ShownPrompt refused{FirmwareNotSupportedText(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle,
                            false, 15};
  // A query that is never answered is reported by the link first.
  const ShownPrompt silent{SerialFailureText(), PromptIcon::Warning, PromptButtons::Ok, kProductTitle};
  struct Case {
    const char* name;
    bool upload;
    bool silent;  // the compatibility query is never answered
    std::vector<ShownPrompt> shown;
  } cases[] = {
      {"download, another series", false, false, {leaveRun, refused}},
      {"download, no answer", false, true, {leaveRun, silent, refused}},
      {"upload, another series", true, false, {leaveRun, refused}},
      {"upload, no answer", true, true, {leaveRun, silent, refused}},
  };
  timing.ReplyTimeoutMs = 250;  // the silent query's tries
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.ClearFaults();
    emu.device().SetModel(9);
    emu.device().compatModel = 9;
    emu.device().series = c.silent ? 2 : 1;
    if (c.silent)
      emu.InjectFaultWhen([](const QByteArray& q) { return B(q, 1) == kFnReadItem && B(q, 3) == kItemCompat; },
                          EmulatorFault::Silence, -1);
    rig.program = FullProgram();
    rig.program.ProgramModified = false;
    emu.ClearLog();
    box.clear();
    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    EXPECT_EQ(c.upload ? UploadProgram(ctx, host) : DownloadProgram(ctx, host), TransferOutcome::Failed);
    EXPECT_EQ(box.shown(), c.shown);
    EXPECT_EQ(BlockWrites(), 0);
    EXPECT_TRUE(ItemRequests(kFnReadItem, kItemLadder).empty());
    EXPECT_EQ(rig.program.LadderGrid, FullProgram().LadderGrid);
    EXPECT_EQ(host.enables.back(), true);
    EXPECT_FALSE(serial.IsOpen());
  }
}

}  // namespace
}  // namespace mirvane::test

#include "transfer/TransferFixture.h"

#include "model/Language.h"
#include "comm/DeviceIdentity.h"

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

uint8_t B(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

// What the device should give back for `p`: its image decoded into a fresh program.
ProgramData AsDeviceKeepsIt(const ProgramData& p, bool big) {
  ProgramImage image{};
  EXPECT_TRUE(PackImageTables(p, image, big).ok);
  ProgramData q;
  UnpackProgramImage(image, q, big);
  return q;
}

void ExpectSameTables(const ProgramData& a, const ProgramData& b) {
  EXPECT_EQ(a.LadderGrid, b.LadderGrid);
  EXPECT_EQ(a.TimerTable, b.TimerTable);
  EXPECT_EQ(a.CounterTable, b.CounterTable);
  EXPECT_EQ(a.TimeSwitchTable, b.TimeSwitchTable);
  EXPECT_EQ(a.AnalogTable, b.AnalogTable);
  EXPECT_EQ(a.CompareTable, b.CompareTable);
  EXPECT_EQ(a.HourMeterTable, b.HourMeterTable);
  EXPECT_EQ(a.ScalingTable, b.ScalingTable);
  EXPECT_EQ(a.SoftTextTable, b.SoftTextTable);
}

using ProgramTransfer = TransferFixture;

TEST_F(ProgramTransfer, DownloadThenUploadGivesTheSameTablesOnBothLinks) {
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pty");
    if (tcp) UseTcp();
    emu.ClearLog();
    box.clear();
    emu.device().config = QByteArray(11, '\0');
    emu.device().config[4] = static_cast<char>(0xC2);
    const ProgramData original = FullProgram();
    rig.program = original;

    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    box.QueueAnswer(PromptAnswer::Yes);  // ... and goes back to Run
    ASSERT_EQ(DownloadProgram(ctx, host), TransferOutcome::Done) << box.texts().join('|').toStdString();
    EXPECT_EQ(host.statuses.last(), ResText(4298, 0));
    EXPECT_FALSE(host.barVisible);
    EXPECT_EQ(host.enables.front(), false);
    EXPECT_EQ(host.enables.back(), true);

    // Blocks 2 and 3 in 15 + 6 segments, phases 4, 1 ..., 3.
    const auto ladder = ItemRequests(kFnWriteItem, kItemLadder);
    const auto sfb = ItemRequests(kFnWriteItem, kItemSfb);
    ASSERT_EQ(ladder.size(), 15u);
    ASSERT_EQ(sfb.size(), 6u);
    for (const auto* block : {&ladder, &sfb}) {
      for (size_t i = 0; i < block->size(); ++i) {
        const int want = i == 0 ? kPhaseFirst : (i + 1 == block->size() ? kPhaseLast : kPhaseNext);
        EXPECT_EQ(B((*block)[i], 2), want) << i;
        EXPECT_EQ(B((*block)[i], 4), i + 1);
      }
    }
    // The record goes back with the program's modules (A and C) and the other bits kept.
    ASSERT_EQ(ItemRequests(kFnWriteItem, kItemConfig).size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(emu.device().config[4]), 0xC5);
    // Exactly one run command after Yes; the device runs.
    int runs = 0;
    for (const auto& q : ItemRequests(kFnWriteItem, kItemRunStop)) runs += B(q, 6) == 1;
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(emu.device().running);

    // Upload into an editor holding another program.
    rig.program = ProgramData();
    rig.program.DeviceModelIndex = 3;
    rig.program.ProgramModified = false;
    emu.ClearLog();
    box.clear();
    box.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
    ASSERT_EQ(UploadProgram(ctx, host), TransferOutcome::Done) << box.texts().join('|').toStdString();
    ExpectSameTables(rig.program, AsDeviceKeepsIt(original, true));
    EXPECT_EQ(rig.program.LadderGrid, original.LadderGrid);
    EXPECT_EQ(rig.program.DeviceModelIndex, 9);
    EXPECT_EQ(rig.program.ExtModuleSelected, (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(rig.program.ProgramTitle, QStringLiteral("Untitled.kw6"));
    EXPECT_TRUE(rig.program.ProgramPath.isEmpty());
    EXPECT_TRUE(rig.program.ProgramModified);
    EXPECT_FALSE(emu.device().running);
    EXPECT_FALSE(state.AdoptDeviceModel);
    EXPECT_TRUE(box.texts().contains(QStringLiteral("The program has been read successfully.")));
    EXPECT_EQ(host.statuses.last(), ResText(4306, 0));
    EXPECT_FALSE(serial.IsOpen());
  }
}

TEST_F(ProgramTransfer, AProgramWithAnErrorRowSendsNoFrame) {
  rig.program = FullProgram();
  errors.SetRows({ErrorRow{1, 0, 0, QStringLiteral("x")}}, 0);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Refused);
  EXPECT_TRUE(emu.Requests().empty());
  EXPECT_EQ(box.texts().value(0), ResText(4257, 0) + ResText(4258, 0));
  EXPECT_EQ(host.enables.back(), true);
}

TEST_F(ProgramTransfer, AModelMismatchLeavesTheDeviceStopped) {
  rig.program = FullProgram();
  emu.device().SetModel(3);
  emu.device().running = true;
  box.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Refused);
  EXPECT_TRUE(box.texts().contains(ResText(4296, 0)));
  EXPECT_FALSE(emu.device().running);
  EXPECT_EQ(BlockWrites(), 0);
}

TEST_F(ProgramTransfer, NoToRunModeQuestionLeavesTheDeviceStopped) {
  rig.program = FullProgram();
  box.QueueAnswer(PromptAnswer::Yes);
  box.QueueAnswer(PromptAnswer::No);
  ASSERT_EQ(DownloadProgram(ctx, host), TransferOutcome::Done);
  EXPECT_FALSE(emu.device().running);
}

TEST_F(ProgramTransfer, StopDuringTheLadderBlockWritesNoRecord) {
  rig.program = FullProgram();
  int ladderSegments = 0;
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (B(req, 1) == kFnWriteItem && B(req, 3) == kItemLadder && ++ladderSegments == 3)
      RequestTransferStop(state, stop);  // as the dialog's Stop, while the transfer waits
    return reply;
  };
  box.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Failed);
  EXPECT_LE(ItemRequests(kFnWriteItem, kItemLadder).size(), 4u);
  EXPECT_TRUE(ItemRequests(kFnWriteItem, kItemConfig).empty());
  EXPECT_TRUE(ItemRequests(kFnWriteItem, kItemSfb).empty());
  EXPECT_EQ(host.statuses.last(), ResText(4299, 0));
  EXPECT_TRUE(box.texts().contains(ResText(4299, 0)));
  EXPECT_EQ(host.enables.back(), true);
  EXPECT_FALSE(serial.IsOpen());
}

TEST_F(ProgramTransfer, ACompatibilityReplyOfAnotherCountWritesNothing) {
  rig.program = FullProgram();
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (B(req, 1) != kFnReadItem || B(req, 3) != kItemCompat || B(reply, 1) != kFnReadItem) return reply;
    QByteArray r = reply.left(reply.size() - 2);
    r[5] = 3;
    return DeviceEmulator::WithCrc(r);
  };
  box.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Failed);
  EXPECT_EQ(BlockWrites(), 0);
  EXPECT_TRUE(box.texts().contains(FirmwareNotSupportedText()));
}

TEST_F(ProgramTransfer, APortThatDoesNotOpenForTheModelCheckEndsTheDownload) {
  rig.program = FullProgram();
  // The port goes away once the device has been stopped.
  emu.ReplyHook = [](const QByteArray& req, const QByteArray& reply) {
    if (B(req, 1) == kFnWriteItem && B(req, 3) == kItemRunStop) qputenv("MIRVANE_COM7", "/nonexistent/tty");
    return reply;
  };
  box.QueueAnswer(PromptAnswer::Yes);
  EXPECT_EQ(DownloadProgram(ctx, host), TransferOutcome::Failed);
  // Only the password gate asked the model (three times); the model check itself never ran.
  EXPECT_EQ(RequestsWithFunction(17), 3);
  EXPECT_EQ(BlockWrites(), 0);
  EXPECT_TRUE(box.texts().contains(ResText(4299, 0)));
}

TEST_F(ProgramTransfer, ADeviceThatFallsSilentMidUploadLeavesTheProgramAsItWas) {
  const ProgramData original = FullProgram(3);
  emu.device().ladder = QByteArray(3000, '\x01');
  rig.program = original;
  rig.program.ProgramPath = rig.doc(QStringLiteral("kept.kw6"));
  rig.program.ProgramTitle = QStringLiteral("kept.kw6");
  rig.program.ProgramModified = true;
  int segments = 0;
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (B(req, 1) == kFnReadItem && B(req, 3) == kItemLadder && B(req, 2) == kPhaseNext && ++segments == 4)
      emu.InjectFault(EmulatorFault::Silence, -1);
    return reply;
  };
  box.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
  box.QueueAnswer(PromptAnswer::No);   // do not save the changes
  EXPECT_EQ(UploadProgram(ctx, host), TransferOutcome::Failed);
  EXPECT_EQ(rig.program.LadderGrid, original.LadderGrid);
  EXPECT_EQ(rig.program.TimerTable, original.TimerTable);
  EXPECT_EQ(rig.program.ProgramTitle, QStringLiteral("kept.kw6"));
  EXPECT_EQ(rig.program.DeviceModelIndex, 9);
  EXPECT_TRUE(rig.program.ProgramModified);
  EXPECT_EQ(host.statuses.last(), ResText(4307, 0));
  EXPECT_FALSE(state.AdoptDeviceModel);
  EXPECT_EQ(host.enables.back(), true);
}

TEST_F(ProgramTransfer, AFailedSaveOfTheChangesStopsTheUpload) {
  rig.program = FullProgram(5);
  rig.program.DeviceModelIndex = 3;  // the device's 9 is not adopted into the kept program
  rig.program.ProgramModified = true;
  const ProgramData before = rig.program;
  host.saveResult = false;
  box.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
  box.QueueAnswer(PromptAnswer::Yes);  // save the changes: fails
  EXPECT_EQ(UploadProgram(ctx, host), TransferOutcome::Refused);
  EXPECT_EQ(host.saves, 1);
  EXPECT_EQ(rig.program.LadderGrid, before.LadderGrid);
  EXPECT_EQ(rig.program.DeviceModelIndex, 3);
  EXPECT_TRUE(ItemRequests(kFnReadItem, kItemLadder).empty());
  EXPECT_FALSE(state.AdoptDeviceModel);
}

TEST_F(ProgramTransfer, UploadNamesWhatItCouldNotTake) {
  ProgramData p = FullProgram();
  ProgramImage image{};
  ASSERT_TRUE(PackImageTables(p, image, true).ok);
  EXPECT_TRUE(UnpackLosses(image, AsDeviceKeepsIt(p, true), true).isEmpty());
  // An element code the editor does not know, in a contact cell of line 3.
  ProgramImage damaged = image;
  damaged[2 * 12] = 0xEE;
  ProgramData q;
  UnpackProgramImage(damaged, q, true);
  const QStringList losses = UnpackLosses(damaged, q, true);
  EXPECT_TRUE(losses.contains(QStringLiteral("line 3"))) << losses.join(',').toStdString();
}

}  // namespace
}  // namespace mirvane::test

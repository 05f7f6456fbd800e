#include "transfer/TransferFixture.h"

#include "model/Language.h"
#include "comm/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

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

// The boxes an upload showed, as (text, icon, buttons).
using Box = std::tuple<QString, PromptIcon, PromptButtons>;
std::vector<Box> Boxes(const ScriptedPrompts& prompts) {
  std::vector<Box> out;
  for (const ShownPrompt& p : prompts.shown()) out.emplace_back(p.text, p.icon, p.buttons);
  return out;
}


// What an upload makes of what a device can hold: the outcome, the exact
// boxes, the last status and the program afterwards. Blank memory (zeros, as
// the emulated device comes; 0xFF, as erased memory reads) holds nothing that
// can be taken: one box says so and the open program stays exactly as it
// was. An empty and a tiny program are read as they are. What is read with
// losses lists them and is never called a success.
TEST_F(ProgramTransfer, UploadsOfBlankEmptyTinyAndDamagedMemories) {
  const QString leaveRun = ResText(4279, 0) + QStringLiteral("\r\n") + ResText(4282, 0);
  const QString readDone = QStringLiteral("The program has been read successfully.");
  const QString lossHead = QStringLiteral("Some values read from the device could not be taken into the program:\r\n");
  const QString readWithLosses = QStringLiteral("The program has been read except for the values listed.");
  const QString noProgram = QStringLiteral("The device holds no program.");
  const QString noProgramKept = QStringLiteral("The device holds no program. The open program has not been changed.");
  const Box leaveRunBox{leaveRun, PromptIcon::Question, PromptButtons::YesNo};
  auto memory = [](const ProgramData& p) {
    ProgramImage image{};
    EXPECT_TRUE(PackImageTables(p, image, true).ok);
    return QByteArray(reinterpret_cast<const char*>(image.data()), kProgramImageSize);
  };
  using Grid = decltype(ProgramData::LadderGrid);
  auto everyLine = [](std::array<int16_t, kCellsPerLine> cells) {
    Grid g;
    for (int line = 0; line < kLadderLines; ++line) std::copy(cells.begin(), cells.end(), g.begin() + line * kCellsPerLine);
    return g;
  };
  // Zeros are I contacts and I coils whose numbers (0) name no element.
  const Grid zeroLines = everyLine({73, 128, 0, 73, 128, 0, 73, 128, 0, CoilContactor, 73, 128});
  const ProgramData tiny = testing::ProgramBuilder().line(0).contact(testing::I(1)).coil(testing::Q(1)).build();

  QByteArray zeros(kProgramImageSize, '\0');
  QByteArray oneContact = zeros;
  oneContact[1] = 1;  // line 1: I1, the rest as blank
  Grid oneContactLines = zeroLines;
  oneContactLines[1] = EncodeNumber(0);
  QByteArray emptyLadder = zeros;
  emptyLadder.replace(0, kLadderBlockSize, QByteArray(kLadderBlockSize, static_cast<char>(kCellEmpty)));
  QByteArray damaged = memory(FullProgram());
  damaged[2 * kCellsPerLine + 1] = 0;        // line 3: the first contact's number
  damaged[kTimerRecordOffset + 2] = 200;     // T1: a mode the device does not have
  Grid damagedLines = FullProgram().LadderGrid;
  damagedLines[2 * kCellsPerLine + 1] = kCellEmpty;

  struct Case {
    const char* name;
    QByteArray memory;  // the device's blocks 2 and 3
    TransferOutcome outcome;
    std::vector<Box> boxes;
    QString status;
    std::optional<Grid> ladder;  // the program read; none: the open program stays
  } cases[] = {
      {"blank device", zeros, TransferOutcome::Refused,
       {leaveRunBox, {noProgramKept, PromptIcon::Warning, PromptButtons::Ok}}, noProgram, std::nullopt},
      {"erased memory", QByteArray(kProgramImageSize, '\xFF'), TransferOutcome::Refused,
       {leaveRunBox, {noProgramKept, PromptIcon::Warning, PromptButtons::Ok}}, noProgram, std::nullopt},
      {"packed empty program", memory(ProgramData()), TransferOutcome::Done,
       {leaveRunBox, {readDone, PromptIcon::Information, PromptButtons::Ok}}, ResText(4306, 0),
       everyLine({128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128})},
      {"empty ladder, zero records", emptyLadder, TransferOutcome::Done,
       {leaveRunBox, {readDone, PromptIcon::Information, PromptButtons::Ok}}, ResText(4306, 0),
       everyLine({128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128})},
      {"one contact and one coil", memory(tiny), TransferOutcome::Done,
       {leaveRunBox, {readDone, PromptIcon::Information, PromptButtons::Ok}}, ResText(4306, 0), tiny.LadderGrid},
      {"blank but for one contact", oneContact, TransferOutcome::Done,
       {leaveRunBox,
        {lossHead + QStringLiteral("lines 1-250"), PromptIcon::Warning, PromptButtons::Ok},
        {readWithLosses, PromptIcon::Information, PromptButtons::Ok}},
       readWithLosses, oneContactLines},
      {"a damaged program", damaged, TransferOutcome::Done,
       {leaveRunBox,
        {lossHead + QStringLiteral("line 3\r\ntimer T1"), PromptIcon::Warning, PromptButtons::Ok},
        {readWithLosses, PromptIcon::Information, PromptButtons::Ok}},
       readWithLosses, damagedLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu.device().ladder = c.memory.left(kLadderBlockSize);
    emu.device().sfb = c.memory.mid(kSfbBlockOffset);
    emu.device().config = QByteArray(11, '\0');
    emu.device().config[4] = 0x02;  // Ext B
    emu.device().running = true;
    rig.program = FullProgram(11);
    rig.program.DeviceModelIndex = 3;
    rig.program.ProgramTitle = QStringLiteral("open.kw6");
    rig.program.ProgramModified = false;
    const ProgramData before = rig.program;
    box.clear();
    host.statuses.clear();
    box.QueueAnswer(PromptAnswer::Yes);  // leave Run mode
    EXPECT_EQ(UploadProgram(ctx, host), c.outcome);
    EXPECT_EQ(Boxes(box), c.boxes);
    EXPECT_EQ(host.statuses.last(), c.status);
    EXPECT_FALSE(emu.device().running);
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(host.enables.back(), true);
    if (!c.ladder) {
      ExpectSameTables(rig.program, before);
      EXPECT_EQ(rig.program.DeviceModelIndex, 3);
      EXPECT_EQ(rig.program.ExtModuleSelected, before.ExtModuleSelected);
      EXPECT_EQ(rig.program.ProgramTitle, QStringLiteral("open.kw6"));
      EXPECT_FALSE(rig.program.ProgramModified);
      continue;
    }
    EXPECT_EQ(rig.program.LadderGrid, *c.ladder);
    EXPECT_EQ(rig.program.DeviceModelIndex, 9);
    EXPECT_EQ(rig.program.ExtModuleSelected, (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(rig.program.ProgramTitle, QStringLiteral("Untitled.kw6"));
    EXPECT_TRUE(rig.program.ProgramModified);
  }
}

// What a loss report names: the places of the image that did not come
// through, only where the program uses them, neighbours as ranges.
TEST(UploadLosses, NameOnlyWhatTheProgramUsesInRanges) {
  ProgramData p = FullProgram();  // uses T1, C2, A3, P4, H1, time switch 5, X4
  ProgramImage good{};
  ASSERT_TRUE(PackImageTables(p, good, true).ok);
  auto at = [](ProgramImage& image, int offset) -> uint8_t& { return image[static_cast<size_t>(offset)]; };
  struct Case {
    const char* name;
    std::function<void(ProgramImage&)> damage;
    QStringList losses;
  } cases[] = {
      {"nothing damaged", [](ProgramImage&) {}, {}},
      {"a number byte of one line", [&](ProgramImage& i) { at(i, 2 * 12 + 1) = 0; }, {"line 3"}},
      {"lines 3 and 5 to 7",
       [&](ProgramImage& i) {
         for (int line : {2, 4, 5, 6}) at(i, line * 12 + 1) = 0;
       },
       {"lines 3, 5-7"}},
      {"every line blank", [](ProgramImage& i) { std::fill_n(i.begin(), kLadderBlockSize, 0); }, {"lines 1-250"}},
      {"an unknown timer mode of the used T1 and the unused T2",
       [&](ProgramImage& i) {
         at(i, kTimerRecordOffset + 2) = 200;
         at(i, kTimerRecordOffset + kTimerRecordSize + 2) = 200;
       },
       {"timer T1"}},
      {"compare counters P1 to P16 zeroed, P4 used",
       [](ProgramImage& i) { std::fill_n(i.begin() + kCompareRecordOffset, 16 * kCompareRecordSize, 0); },
       {"compare counter P4"}},
      {"every block record zeroed",
       [](ProgramImage& i) { std::fill(i.begin() + kSfbBlockOffset, i.end(), 0); },
       {"analog function A3", "compare counter P4"}},
      {"a decimal point position the scaling cannot hold",
       [&](ProgramImage& i) {
         at(i, kScalingRecordOffset) = 9;
         at(i, kScalingRecordOffset + 2 * kScalingRecordSize) = 7;
         at(i, kScalingRecordOffset + 3 * kScalingRecordSize) = 7;
       },
       {"analog scaling V1, V3-V4"}},
      {"the reserved bytes", [&](ProgramImage& i) { at(i, kImageReservedOffset) = at(i, kImageReservedOffset + 1) = 0x5A; }, {}},
      {"a line and a timer",
       [&](ProgramImage& i) {
         at(i, 7 * 12 + 11) = 99;  // Q number 99
         at(i, kTimerRecordOffset + 2) = 14;
       },
       {"line 8", "timer T1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramImage image = good;
    c.damage(image);
    ProgramData decoded;
    UnpackProgramImage(image, decoded, true);
    EXPECT_EQ(UnpackLosses(image, decoded, true), c.losses);
  }
}

// The loss list in each language: the kinds' names, one and many, with the
// places as they are.
TEST(UploadLosses, AreNamedInTheChosenLanguage) {
  ProgramData p = FullProgram();  // uses T1, A3, P4 ...
  p = testing::ProgramBuilder(p).line(8).contact(testing::T(2)).coil(testing::Q(2)).build();
  ProgramImage image{};
  ASSERT_TRUE(PackImageTables(p, image, true).ok);
  for (int line : {0, 4, 5, 6}) image[static_cast<size_t>(line * kCellsPerLine + 1)] = 0;
  std::fill(image.begin() + kSfbBlockOffset, image.end(), 0);  // A3 and P4 cannot be zero
  image[kTimerRecordOffset + 2] = image[kTimerRecordOffset + kTimerRecordSize + 2] = 200;
  for (int channel : {0, 2, 3}) image[static_cast<size_t>(kScalingRecordOffset + channel * kScalingRecordSize)] = 9;
  ProgramData decoded;
  UnpackProgramImage(image, decoded, true);
  struct Case {
    int language;
    QStringList losses;
  } cases[] = {
      {kLanguageEnglish,
       {"lines 1, 5-7", "timers T1-T2", "analog function A3", "compare counter P4", "analog scaling V1, V3-V4"}},
      {kLanguagePortuguese,
       {"linhas 1, 5-7", "temporizadores T1-T2", "função analógica A3", "contador de comparação P4",
        "escala analógica V1, V3-V4"}},
      {kLanguagePolish,
       {"linie 1, 5-7", "czasomierze T1-T2", "funkcja analogowa A3", "licznik porównujący P4",
        "skalowanie analogowe V1, V3-V4"}},
      {kLanguageSpanish,
       {"líneas 1, 5-7", "temporizadores T1-T2", "función analógica A3", "contador de comparación P4",
        "escalado analógico V1, V3-V4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(UnpackLosses(image, decoded, true, c.language), c.losses);
  }
}

// The device is pulled out while PC > Device writes the ladder (and while
// Device > PC reads it): the box that says so names the port and why, then
// gives the general advice, all of it in the chosen language -- the message
// box translates a text only whole, so the link translates both parts before
// it joins them. The box as recorded and as the message box shows it.
TEST_F(ProgramTransfer, APulledDeviceIsReportedWhollyInTheLanguage) {
  struct Texts {
    int language;
    const char* portGone;
    const char* advice;
  };
  const Texts all[] = {
      {kLanguageEnglish,
       "The serial port %1 could not be opened: it does not exist.\r\n"
       "Check that the cable is plugged in and that the port number is the right one.",
       "The communication with the device was unsuccessful because \r\n"
       "1. The communication cable may be faulty or not connected OR \r\n"
       "2. The device may not be powered ON.\r\n"
       "Please verify the proper connection and try again. \r\n\r\n"
       "Please also verify the MODBUS ID settings."},
      {kLanguagePortuguese,
       "Não foi possível abrir a porta serial %1: ela não existe.\r\n"
       "Verifique se o cabo está conectado e se o número da porta está correto.",
       "A comunicação com o dispositivo falhou porque \r\n"
       "1. O cabo de comunicação pode estar com defeito ou desconectado OU \r\n"
       "2. O dispositivo pode não estar ligado.\r\n"
       "Verifique a conexão e tente de novo. \r\n\r\n"
       "Verifique também as configurações de ID MODBUS."},
      {kLanguagePolish,
       "Nie można otworzyć portu szeregowego %1: port nie istnieje.\r\n"
       "Sprawdź, czy kabel jest podłączony i czy numer portu jest właściwy.",
       "Komunikacja z urządzeniem nie powiodła się, ponieważ \r\n"
       "1. kabel komunikacyjny może być uszkodzony lub niepodłączony ALBO \r\n"
       "2. urządzenie może nie być zasilane.\r\n"
       "Sprawdź połączenie i spróbuj ponownie. \r\n\r\n"
       "Sprawdź także ustawienia ID MODBUS."},
      {kLanguageSpanish,
       "No se pudo abrir el puerto serie %1: no existe.\r\n"
       "Compruebe que el cable esté conectado y que el número de puerto sea el correcto.",
       "La comunicación con el dispositivo falló porque \r\n"
       "1. El cable de comunicación puede estar dañado o desconectado O \r\n"
       "2. El dispositivo puede no estar encendido.\r\n"
       "Verifique la conexión e inténtelo de nuevo. \r\n\r\n"
       "Verifique también la configuración del ID MODBUS."},
  };
  for (const Texts& t : all) {
    for (const bool download : {true, false}) {
      SCOPED_TRACE(std::to_string(t.language) + (download ? " download" : " upload"));
      auto device = std::make_unique<DeviceEmulator>();
      ASSERT_TRUE(device->Start());
      const QString path = device->PtyPath();
      qputenv("MIRVANE_COM7", path.toLocal8Bit());
      settings.ModbusId = device->device().slaveId;
      settings.LanguageOffset = t.language;
      rig.program = FullProgram();
      rig.program.ProgramModified = false;
      // Pulled once the device has taken (or sent) the ladder's first segment.
      device->ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
        if (B(req, 1) == (download ? kFnWriteItem : kFnReadItem) && B(req, 3) == kItemLadder)
          QTimer::singleShot(0, [&device] { device.reset(); });
        return reply;
      };
      box.clear();
      box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
      EXPECT_EQ(download ? DownloadProgram(ctx, host) : UploadProgram(ctx, host), TransferOutcome::Failed);
      EXPECT_FALSE(device);
      const QString expected = QString::fromUtf8(t.portGone).arg(path) + QStringLiteral("\r\n\r\n") +
                               QString::fromUtf8(t.advice);
      const QString failed = ResText(download ? 4299 : 4307, t.language);
      ASSERT_EQ(box.shown().size(), 3u) << box.texts().join(u'|').toStdString();
      EXPECT_EQ(box.shown()[1].text, expected);
      EXPECT_EQ(MessageText(box.shown()[1].text, t.language), expected);  // as the message box shows it
      EXPECT_EQ(box.shown()[1].icon, PromptIcon::Warning);
      EXPECT_EQ(box.shown()[2].text, failed);
      EXPECT_EQ(host.statuses.last(), failed);
    }
  }
}

}  // namespace
}  // namespace mirvane::test
